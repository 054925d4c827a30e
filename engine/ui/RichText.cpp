/*
 * Turns marked-up UTF-8 into positioned glyphs in two steps. ParseRichText decodes the bytes and
 * cuts them into runs of one style, using a stack of open tags; LayoutText then measures the runs
 * through the caller's functions and breaks them into lines. Text is handled as code points
 * throughout, so neither a cut nor a break can split a character's bytes. Malformed bytes become
 * U+FFFD and malformed tags stay visible as text, so bad input does not stop either step.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace engine::ui {

namespace {

// Decides where a line may break without a space. Hangul syllables (from 0xAC00) lie outside these
// ranges and so break at spaces like Latin words.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F);
}

int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Each entry holds the complete style, so popping one restores both colour and size as they were
// before its tag.
struct Style {
    Color32 color;
    int size;
    bool isColor;  // which tag opened it
};

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length: 0xE4 >> 4 is 14, so three bytes. A
        // stray continuation byte gets 0 and is replaced on its own.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte. E4 B8 AD starts as 4, becomes
        // 0x138 and ends as 0x4E2D.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            ok = ok && (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad continuation only the lead byte is skipped, so readable characters behind it
        // survive: E4 41 42 gives U+FFFD, then A and B.
        i += ok ? len : 1;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Names match exactly, in lower case and without trimming. The output is written only on success,
// so a caller's colour survives a bad value.
bool ParseColor(std::string_view text, Color32& color) {
    static const std::pair<std::string_view, Color32> names[] = {
        {"red", {255, 0, 0, 255}},       {"green", {0, 128, 0, 255}},     {"blue", {0, 0, 255, 255}},
        {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},       {"yellow", {255, 255, 0, 255}},
        {"cyan", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}}, {"grey", {128, 128, 128, 255}},
        {"orange", {255, 165, 0, 255}},
    };
    for (const auto& [name, value] : names) {
        if (text == name) {
            color = value;
            return true;
        }
    }
    if (text.size() != 7 && text.size() != 9)
        return false;
    if (text[0] != '#')
        return false;
    // Alpha starts at 255 and is overwritten only by the nine-character form: #FF8000 gives 255,
    // 128, 0, 255.
    std::uint8_t parts[4] = {0, 0, 0, 255};
    for (std::size_t k = 0; k * 2 + 1 < text.size(); ++k) {
        const int hi = Hex(text[1 + k * 2]), lo = Hex(text[2 + k * 2]);
        if (hi < 0 || lo < 0)
            return false;
        parts[k] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    color = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

std::vector<TextRun> ParseRichText(std::string_view utf8, Color32 color, int size, bool rich) {
    const std::u32string text = DecodeUtf8(utf8);
    std::vector<TextRun> runs;
    // The bottom entry is the caller's style. Closing tags pop only while more than one entry is
    // left, so back() is valid throughout.
    std::vector<Style> stack{{color, size, false}};
    auto append = [&](std::u32string_view piece) {
        if (piece.empty())
            return;
        const Style& s = stack.back();
        // Neighbouring pieces of equal style are joined, so a literal "<" or a refused tag does
        // not split a run.
        if (!runs.empty() && runs.back().color == s.color && runs.back().size == s.size)
            runs.back().text += piece;
        else
            runs.push_back({std::u32string(piece), s.color, s.size});
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = rich ? text.find(U'<', i) : std::u32string::npos;
        if (open == std::u32string::npos) {
            append(std::u32string_view(text).substr(i));
            break;
        }
        append(std::u32string_view(text).substr(i, open - i));
        const std::size_t close = text.find(U'>', open);
        const std::size_t nextOpen = text.find(U'<', open + 1);
        // A "<" with no ">" before the next "<" is plain text. In "1 < 2 <size=20>" the first
        // stays as written and the second is still read as a tag.
        if (close == std::u32string::npos || (nextOpen != std::u32string::npos && nextOpen < close)) {
            append(U"<");
            i = open + 1;
            continue;
        }
        const std::string tag = EncodeUtf8(std::u32string_view(text).substr(open + 1, close - open - 1));
        bool taken = false;
        if (tag == "/color" || tag == "/size") {
            const bool isColor = tag == "/color";
            // A closing tag matches the innermost open tag only. In
            // "<color=red><size=20>x</color>" the size is innermost, so "</color>" stays in the
            // text.
            if (stack.size() > 1 && stack.back().isColor == isColor) {
                stack.pop_back();
                taken = true;
            }
        } else if (tag.starts_with("color=")) {
            Color32 c;
            if (ParseColor(std::string_view(tag).substr(6), c)) {
                stack.push_back({c, stack.back().size, true});
                taken = true;
            }
        } else if (tag.starts_with("size=")) {
            const std::string_view digits = std::string_view(tag).substr(5);
            int n = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
            // The number must fill the rest of the tag and lie in 1 to 500, so "20px", "0" and an
            // overflowing value are refused.
            if (ec == std::errc() && end == digits.data() + digits.size() && n > 0 && n <= 500) {
                stack.push_back({stack.back().color, n, false});
                taken = true;
            }
        }
        if (!taken)
            append(std::u32string_view(text).substr(open, close - open + 1));
        i = close + 1;
    }
    return runs;
}

// Fills lines greedily: a glyph goes after the last one until it would pass the wrap width, then
// the line is cut at its latest break point and the remainder starts the next line. With advances
// of 10 and a width of 50, "ab cdef" overflows at "e": "ab" is finished with width 20, "cd" moves
// down to x 0 and 10, and "e" follows at 20.
TextLayout LayoutText(const std::vector<TextRun>& runs, float wrapWidth, const AdvanceFn& advance,
                      const LineHeightFn& lineHeight) {
    TextLayout layout;
    TextLine line;
    int lastSize = runs.empty() ? 0 : runs.front().size;
    // Closes a line and leaves the variable empty for the next one. layout.height is the running
    // sum, so it must be read as the line's top before the line's height is added.
    auto finish = [&](TextLine& l) {
        float h = 0;
        for (const GlyphPlace& g : l.glyphs)
            h = std::max(h, lineHeight(g.size));
        // A line without glyphs takes the height of the current run's size, so blank lines keep
        // their space.
        l.height = h > 0 ? h : lineHeight(lastSize);
        l.width = l.glyphs.empty() ? 0 : l.glyphs.back().x + l.glyphs.back().advance;
        l.top = layout.height;
        layout.height += l.height;
        layout.width = std::max(layout.width, l.width);
        layout.lines.push_back(std::move(l));
        l = TextLine{};
    };
    // The index in the line after which it may break (the glyph there stays on this line).
    auto lastBreak = [&](const TextLine& l, char32_t next) -> int {
        for (int k = static_cast<int>(l.glyphs.size()) - 1; k >= 0; --k) {
            const char32_t c = l.glyphs[k].codepoint;
            // The overflowing glyph is not in the line yet, so it is passed in as the neighbour of
            // the last one.
            const char32_t after =
                k + 1 < static_cast<int>(l.glyphs.size()) ? l.glyphs[k + 1].codepoint : next;
            if (c == U' ' || IsCjk(c) || IsCjk(after))
                return k;
        }
        return -1;
    };
    for (const TextRun& run : runs) {
        lastSize = run.size;
        for (char32_t c : run.text) {
            if (c == U'\n') {
                finish(line);
                continue;
            }
            const float adv = advance(c, run.size);
            float x = line.glyphs.empty() ? 0 : line.glyphs.back().x + line.glyphs.back().advance;
            // The small tolerance absorbs float rounding in the summed advances. Requiring a
            // non-empty line gives each line at least one glyph, even when the width is narrower
            // than that glyph.
            if (wrapWidth > 0 && !line.glyphs.empty() && x + adv > wrapWidth + 0.01f) {
                if (c == U' ') {
                    finish(line);  // the line breaks at the space, which is dropped
                    continue;
                }
                const int at = lastBreak(line, c);
                TextLine next;
                // Nothing moves when the break is after the last glyph, or when there is none
                // (-1). In the latter case the word is cut here and the new glyph opens the next
                // line.
                if (at >= 0 && at + 1 < static_cast<int>(line.glyphs.size())) {
                    next.glyphs.assign(line.glyphs.begin() + at + 1, line.glyphs.end());
                    line.glyphs.resize(at + 1);
                }
                // Spaces at the break are removed before finish measures the line, so they do not
                // count in its width.
                while (!line.glyphs.empty() && line.glyphs.back().codepoint == U' ')
                    line.glyphs.pop_back();
                finish(line);
                float nx = 0;
                for (GlyphPlace& g : next.glyphs) {
                    g.x = nx;
                    nx += g.advance;
                }
                line = std::move(next);
                x = nx;
            }
            line.glyphs.push_back({c, x, adv, run.color, run.size});
        }
    }
    // The last line is closed even when empty: empty text gives one line, and text ending in a
    // newline gives a blank last one.
    finish(line);
    return layout;
}

}  // namespace engine::ui
