// Fonts for all player-facing text. The game's text is Chinese, so the default face is a CJK one
// found through fontconfig (language zh-cn, checked to cover common Hanzi); the environment variable
// TAVREL_FONT (with TAVREL_FONT_INDEX for a collection) or SetCjkFontOverride() replaces it.
//
// A Font may outlive the backend: the font library stays up while any font is open. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct FontFile {
    std::string path;
    int index = 0;  // face inside a collection (.ttc)
};

// The CJK face to use; empty path when none was found (logged once).
FontFile FindCjkFont();
// Used by FindCjkFont() from now on; an empty path goes back to the search.
void SetCjkFontOverride(FontFile file);

struct TextSize {
    int width = 0;
    int height = 0;
};

class Font {
  public:
    // Null, with a log line, when the file cannot be opened.
    static std::unique_ptr<Font> Open(const FontFile& file, int pointSize);
    // The CJK face at this size.
    static std::unique_ptr<Font> OpenDefault(int pointSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int pointSize() const { return pointSize_; }
    // Distance from one line's top to the next.
    int lineHeight() const;
    // Size of the text on one line.
    TextSize Measure(std::string_view utf8) const;
    // How many characters (code points) of the text fit in `width` pixels on one line.
    int FitCount(std::string_view utf8, int width) const;
    // The pen advance of one character in pixels; 0 when the face lacks it.
    int GlyphAdvance(char32_t codepoint) const;
    bool HasGlyph(char32_t codepoint) const;

    // The text drawn on one line as coverage bytes (0 to 255, row by row from the top); empty when
    // the face cannot draw it.
    std::vector<std::uint8_t> RenderCoverage(std::string_view utf8, int& width, int& height) const;

    TTF_Font* handle() const { return font_; }
    // Distinguishes fonts in caches (never reused within a run).
    std::uint64_t id() const { return id_; }

  private:
    Font(TTF_Font* font, int pointSize, std::shared_ptr<void> library);
    TTF_Font* font_;
    int pointSize_;
    std::uint64_t id_;
    std::shared_ptr<void> library_;
};

}  // namespace engine
