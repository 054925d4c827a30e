#include "ui/dialogue/TalkWords.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "framework/Utf16.h"

namespace {

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool HasAt(std::u16string_view text, std::size_t i, std::u16string_view prefix) {
    return text.size() > i && text.substr(i, prefix.size()) == prefix;
}

std::string FirstCharacters(std::string_view original, std::size_t count) {
    const std::u32string all = engine::ui::DecodeUtf8(original);
    return engine::ui::EncodeUtf8(std::u32string_view(all).substr(0, count));
}

}  // namespace

void TalkWords::Init(std::string_view words, const engine::ui::Text& text, int uiWidth) {
    const int size = text.fontSize;
    Init(
        words, [size](char32_t c) { return engine::ui::Text::Advance(c, size); }, uiWidth);
}

void TalkWords::Init(std::string_view words, const AdvanceFn& advance, int uiWidth) {
    Parse(ToUtf16(words), words);
    LayOut(advance, uiWidth);
    PrintWords.clear();
    PrintIndex = -1;
    PrintRow = 1;
}

void TalkWords::Parse(std::u16string_view text, std::string_view original) {
    Length = 0;
    warnedLength_ = false;
    bool warnedRuns = false;
    int runs = 0;
    // A run's colour id: 0 past the tenth run or for a colour the text cannot show, so the run
    // prints plain instead of as tag text.
    auto openRun = [&](std::u16string_view name) -> std::uint8_t {
        ++runs;
        if (runs > MaxColors) {
            if (!warnedRuns)
                engine::Log::Warning(fmt::format(
                    "TalkWords: more than {} colour runs in \"{}\"; the rest print in the default colour",
                    MaxColors, FirstCharacters(original, 20)));
            warnedRuns = true;
            return 0;
        }
        const std::string utf8 = FromUtf16(name);
        Colors[runs - 1] = utf8;
        engine::Color32 colour;
        if (!engine::ui::ParseColor(utf8, colour)) {
            engine::Log::Warning(
                fmt::format("TalkWords: unknown colour \"{}\"; its run prints in the default colour", utf8));
            return 0;
        }
        return static_cast<std::uint8_t>(runs);
    };
    auto broken = [&](std::size_t at) {
        engine::Log::Warning(fmt::format("TalkWords: broken colour markup at {}", at));
        Append(text.substr(at), 0, original);
    };

    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'<' && HasAt(text, i + 1, u"color=")) {
            const std::size_t nameStart = i + 7;
            const std::size_t close = text.find(u'>', nameStart);
            if (close == std::u16string_view::npos) {
                broken(i);
                return;
            }
            const std::uint8_t id = openRun(text.substr(nameStart, close - nameStart));
            const std::u16string_view rest = text.substr(close + 1);
            const std::size_t p = rest.find(u'<');
            const std::size_t q = rest.find(u'>');
            if (p != std::u16string_view::npos && p >= 1)
                Append(rest.substr(0, p), id, original);
            i = close + 1 + (q == std::u16string_view::npos ? 0 : q + 1);
        } else if (text[i] == u'[' && HasAt(text, i + 1, u"C=")) {
            const std::size_t nameStart = i + 3;
            const std::size_t comma = text.find(u',', nameStart);
            if (comma == std::u16string_view::npos) {
                broken(i);
                return;
            }
            const std::uint8_t id = openRun(text.substr(nameStart, comma - nameStart));
            const std::u16string_view rest = text.substr(comma + 1);
            const std::size_t p = rest.find(u']');
            if (p != std::u16string_view::npos && p >= 1)
                Append(rest.substr(0, p), id, original);
            i = comma + 1 + (p == std::u16string_view::npos ? 0 : p + 1);
        } else {
            const std::size_t n = IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]) ? 2 : 1;
            Append(text.substr(i, n), 0, original);
            i += n;
        }
    }
}

void TalkWords::Append(std::u16string_view units, std::uint8_t colorId, std::string_view original) {
    for (std::size_t i = 0; i < units.size();) {
        const std::size_t n = IsHigh(units[i]) && i + 1 < units.size() && IsLow(units[i + 1]) ? 2 : 1;
        if (Length + static_cast<int>(n) > MaxLength) {
            if (!warnedLength_)
                engine::Log::Warning(fmt::format("TalkWords: text beyond {} characters is cut: \"{}\"",
                                                 MaxLength, FirstCharacters(original, 20)));
            warnedLength_ = true;
            return;
        }
        for (std::size_t k = 0; k < n; ++k)
            Words[Length++] = TalkChar{units[i + k], colorId, 0};
        i += n;
    }
}

void TalkWords::LayOut(const AdvanceFn& advance, int uiWidth) {
    int rows = 1;
    float w = 0;
    for (int k = 0; k < Length; ++k) {
        const char16_t c = Words[k].Char;
        if (c == u'\n') {
            ++rows;
            w = 0;
        } else if (IsLow(c) && k > 0 && IsHigh(Words[k - 1].Char)) {
            // The second half of a pair stays with the first.
        } else {
            char32_t codepoint = c;
            if (IsHigh(c) && k + 1 < Length && IsLow(Words[k + 1].Char))
                codepoint = 0x10000 + ((c - 0xD800) << 10) + (Words[k + 1].Char - 0xDC00);
            const float a = advance(codepoint);
            w += a;
            if (w > static_cast<float>(uiWidth)) {
                ++rows;
                w = a;
            }
        }
        rows = std::min(rows, MaxRows);
        Words[k].RowId = static_cast<std::uint8_t>(rows);
    }
    RowCount = static_cast<std::uint8_t>(rows);
}

int TalkWords::PrintAt(int n) {
    int last = n;
    if (IsHigh(Words[n].Char) && n + 1 < Length && IsLow(Words[n + 1].Char))
        last = n + 1;
    std::u16string units;
    for (int k = n; k <= last; ++k)
        units += Words[k].Char;
    const std::string ch = FromUtf16(units);
    const int colorId = Words[n].ColorId;
    if (colorId != 0)
        PrintWords += fmt::format("<color={0}>{1}</color>", Colors[colorId - 1], ch);
    else
        PrintWords += ch;
    PrintIndex = last;
    return last;
}

std::string TalkWords::AutoPrint(bool& roll, bool& finish) {
    roll = false;
    finish = false;
    const int n = PrintIndex + 1;
    if (n >= Length) {
        PrintIndex = n;
        finish = true;
        return PrintWords;
    }
    const int r = Words[n].RowId;
    if (r >= 4 && PrintRow < r) {
        roll = PrintRow % 2 == 1 && PrintRow >= 3;
        PrintRow = r;
        return PrintWords;
    }
    PrintAt(n);
    PrintRow = r;
    return PrintWords;
}

std::string TalkWords::GetNowPrintWords() {
    if (PrintRow < RowCount && (PrintRow == 1 || PrintRow == 2))
        PrintRow = 3;
    while (true) {
        const int n = PrintIndex + 1;
        if (n >= Length) {
            PrintIndex = n;
            return PrintWords;
        }
        if (Words[n].RowId > PrintRow) {
            PrintRow = Words[n].RowId;
            return PrintWords;
        }
        PrintAt(n);
    }
}

void TalkWords::PrintDebug() const {
    for (int k = 0; k < Length; ++k)
        engine::Log::Info(fmt::format("Word:{0} Color:{1} Row:{2}",
                                      FromUtf16(std::u16string_view(&Words[k].Char, 1)), Words[k].ColorId,
                                      Words[k].RowId));
}
