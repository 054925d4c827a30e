#include "framework/CSV.h"

#include "engine/core/Text.h"
#include "framework/CellNumbers.h"

namespace csv_detail {

namespace {

// The white space a text trim removes beyond the ASCII blanks, as UTF-8: next line, no-break space,
// ogham space, the spaces U+2000 to U+200A, line and paragraph separators, narrow no-break space,
// medium mathematical space and the ideographic space that Chinese spreadsheets leave in cells.
constexpr std::string_view kWideSpaces[] = {"\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80",
                                            "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
                                            "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
                                            "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9",
                                            "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

bool TrimWideFront(std::string_view& s) {
    for (std::string_view w : kWideSpaces) {
        if (s.starts_with(w)) {
            s.remove_prefix(w.size());
            return true;
        }
    }
    return false;
}

bool TrimWideBack(std::string_view& s) {
    for (std::string_view w : kWideSpaces) {
        if (s.ends_with(w)) {
            s.remove_suffix(w.size());
            return true;
        }
    }
    return false;
}

}  // namespace

std::string_view Trim(std::string_view s) {
    do {
        s = engine::TrimBlanks(s);
    } while (TrimWideFront(s) || TrimWideBack(s));
    return s;
}

std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace csv_detail

std::vector<std::string> CSV::SplitLine(std::string_view line) {
    std::vector<std::string> cells;
    const std::size_t n = line.size();
    std::size_t p = 0;
    while (p <= n) {
        // A plain cell: after the start or a comma, up to the next comma or the end, with no quote.
        if (p == 0 || line[p - 1] == ',') {
            std::size_t q = p;
            while (q < n && line[q] != ',' && line[q] != '"')
                ++q;
            if (q == n || line[q] == ',') {
                cells.emplace_back(line.substr(p, q - p));
                p = q > p ? q : p + 1;
                continue;
            }
        }
        // A quoted cell: after the start or a comma-quote pair, up to the first quote not doubled.
        if (p == 0 || (p >= 2 && line[p - 2] == ',' && line[p - 1] == '"')) {
            std::size_t q = p;
            while (q < n) {
                if (line[q] == '"') {
                    if (q + 1 < n && line[q + 1] == '"') {
                        q += 2;
                        continue;
                    }
                    break;
                }
                ++q;
            }
            cells.emplace_back(line.substr(p, q - p));
            p = q > p ? q : p + 1;
            continue;
        }
        ++p;
    }
    return cells;
}

void CSV::loadData(std::string_view data) {
    _arrayData.clear();
    std::size_t i = 0;
    const std::size_t n = data.size();
    while (i < n) {
        std::size_t end = i;
        while (end < n && data[end] != '\n' && data[end] != '\r')
            ++end;
        _arrayData.push_back(SplitLine(data.substr(i, end - i)));
        if (end < n && data[end] == '\r' && end + 1 < n && data[end + 1] == '\n')
            ++end;
        i = end + 1;
    }
}
