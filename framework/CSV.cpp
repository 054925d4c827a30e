#include "framework/CSV.h"

#include "framework/StringUtils.h"

#include <cmath>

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

bool ConvertCell(std::string_view cell, std::string& out) {
    out = std::string(cell);
    return true;
}

bool ConvertCell(std::string_view cell, bool& out) {
    out = cell == "1" || cell == "true";
    return true;
}

bool ConvertCell(std::string_view cell, int& out) {
    if (cell.empty()) {
        out = 0;
        return true;
    }
    auto v = cell_numbers::ReadInt(cell);
    if (!v)
        return false;
    out = *v;
    return true;
}

bool ConvertCell(std::string_view cell, float& out) {
    double d = 0;
    if (!ConvertCell(cell, d))
        return false;
    out = static_cast<float>(d);
    return true;
}

bool ConvertCell(std::string_view cell, double& out) {
    if (cell.empty()) {
        out = 0;
        return true;
    }
    auto v = cell_numbers::ReadNumberAny(cell);
    if (!v)
        return false;
    out = *v;
    return true;
}

bool ConvertCell(std::string_view cell, std::int64_t& out) {
    if (cell.empty()) {
        out = 0;
        return true;
    }
    auto v = cell_numbers::ReadNumberAny(cell);
    if (!v || *v != std::trunc(*v) || std::fabs(*v) > 9.2e18)
        return false;
    out = static_cast<std::int64_t>(*v);
    return true;
}

bool ConvertCell(std::string_view cell, engine::ColorF& out) {
    if (cell.size() <= 8 || cell.front() != '#') {
        out = engine::ColorF{0, 0, 0, 1};
        return true;
    }
    float parts[4];
    for (int k = 0; k < 4; ++k) {
        int hi = StringUtils::HexDigit(cell[1 + 2 * k]);
        int lo = StringUtils::HexDigit(cell[2 + 2 * k]);
        if (hi < 0 || lo < 0)
            return false;
        parts[k] = static_cast<float>((hi * 16 + lo) / 255.0);
    }
    out = engine::ColorF{parts[0], parts[1], parts[2], parts[3]};
    return true;
}

bool ConvertCell(std::string_view cell, std::vector<int>& out) {
    out.clear();
    if (cell.empty())
        return true;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = cell.find(',', start);
        std::string_view piece =
            cell.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        out.push_back(cell_numbers::ReadInt(piece).value_or(0));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return true;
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
