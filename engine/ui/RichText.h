// Rich text and line layout for interface texts.
//
// The markup is a small subset: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name> (red, green, blue,
// white, black, yellow, cyan, magenta, grey, orange) and <size=N>, each closed by </color> or
// </size>, nested freely. A tag that is unknown or malformed, and a closing tag that closes nothing,
// stays in the text as it is written; a tag left open runs to the end. Lines break at "\n" and, with
// a wrap width, between two Chinese characters or at a space (a word longer than the line breaks
// where it must). Layout measures by glyph advances through a function, so it runs without a
// renderer and tests can give fixed advances. Pure functions; any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/DrawTypes.h"

namespace engine::ui {

struct TextRun {
    std::u32string text;
    Color32 color;
    int size = 0;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

// Runs of equal style, in order; without markup (rich off) one run of the whole text.
std::vector<TextRun> ParseRichText(std::string_view utf8, Color32 color, int size, bool rich = true);
// The named colour or #RRGGBB / #RRGGBBAA; false for anything else.
bool ParseColor(std::string_view text, Color32& color);

struct GlyphPlace {
    char32_t codepoint = 0;
    float x = 0;
    float advance = 0;
    Color32 color;
    int size = 0;
};
struct TextLine {
    std::vector<GlyphPlace> glyphs;
    float width = 0;
    float height = 0;
    float top = 0;  // from the top of the text
};
struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0;
    float height = 0;
};

using AdvanceFn = std::function<float(char32_t codepoint, int size)>;
using LineHeightFn = std::function<float(int size)>;

// Lines of the runs within `wrapWidth` (0: no wrapping).
TextLayout LayoutText(const std::vector<TextRun>& runs, float wrapWidth, const AdvanceFn& advance,
                      const LineHeightFn& lineHeight);

}  // namespace engine::ui
