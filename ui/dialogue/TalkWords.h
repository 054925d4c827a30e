// One dialogue text as coloured characters laid out in rows, and the typewriter that prints it one
// character a step behind a three-row page. The authors colour a run of characters with either
// "<color=NAME>run</color>" or "[C=NAME,run]"; everything else prints as it stands and a newline
// starts a row. The model keeps UTF-16 units so its limits (256 units, 10 runs) hold for any
// text; a surrogate pair always prints and takes its colour as one character. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine::ui {
class Text;
}

struct TalkChar {
    char16_t Char = 0;
    std::uint8_t ColorId = 0;  // 0: default colour; k: the k-th run of the text
    std::uint8_t RowId = 0;    // 1-based
};

class TalkWords {
  public:
    static constexpr int MaxLength = 256;
    static constexpr int MaxColors = 10;
    static constexpr int MaxRows = 255;
    // A glyph's advance in the units of the row width.
    using AdvanceFn = std::function<float(char32_t)>;

    std::array<TalkChar, MaxLength> Words{};
    std::array<std::string, MaxColors> Colors{};
    int Length = 0;
    std::uint8_t RowCount = 1;
    std::string PrintWords;
    int PrintIndex = -1;
    int PrintRow = 1;

    // Lays the text out with the font and size of the component that will show it.
    void Init(std::string_view words, const engine::ui::Text& text, int uiWidth);
    void Init(std::string_view words, const AdvanceFn& advance, int uiWidth);

    std::string AutoPrint(bool& roll, bool& finish);
    // Prints at once up to the end of the current page.
    std::string GetNowPrintWords();
    void PrintDebug() const;

  private:
    void Parse(std::u16string_view text, std::string_view original);
    void Append(std::u16string_view units, std::uint8_t colorId, std::string_view original);
    void LayOut(const AdvanceFn& advance, int uiWidth);
    // Prints the character at n (with its low surrogate when it starts a pair); returns the last
    // index printed.
    int PrintAt(int n);

    bool warnedLength_ = false;
};
