/*
 * Turns the text of table cells into numbers, strings, vectors and lists. The ExcelImportUtils
 * parsers for bracketed cells first copy the cell without its brackets, cut the copy into views at
 * "&" or ",", and hand each numeric piece to ReadInt or ReadFloat, which throw CellParseError on
 * bad text. Since the views point into that copy, it has to stay alive and unchanged until the
 * last piece is read. ListCellReader works on its cell directly and answers with a bool or an
 * empty optional instead of throwing.
 */
#include "framework/ExcelImportUtils.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Text.h"
#include "framework/CellNumbers.h"
#include "framework/StringUtils.h"

std::string_view CellParseError::KindName() const {
    switch (kind_) {
        case Kind::FormatError:
            return "FormatError";
        case Kind::IndexError:
            return "IndexError";
        case Kind::OverflowError:
            return "OverflowError";
    }
    return "Error";
}

CellParseError CellParseError::Format(std::string_view cell) {
    return CellParseError(Kind::FormatError,
                          fmt::format("Input string was not in a correct format: '{0}'", cell));
}

CellParseError CellParseError::Index(std::string_view cell) {
    return CellParseError(Kind::IndexError,
                          fmt::format("Index was outside the bounds of the array: '{0}'", cell));
}

namespace {

// Splits at `sep` into `pieces`; empty pieces are dropped.
void SplitDropEmpty(std::string_view s, char sep, std::vector<std::string_view>& pieces) {
    pieces.clear();
    std::size_t start = 0;
    // The end of `s` counts as a last separator: `at` becomes s.size() and `start` then passes it,
    // which ends the loop. "1&&2" gives "1" at 0, nothing at 2 because `at` equals `start`, and
    // "2" at 3.
    while (start <= s.size()) {
        std::size_t at = s.find(sep, start);
        if (at == std::string_view::npos)
            at = s.size();
        if (at > start)
            pieces.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

std::vector<std::string_view> SplitDropEmpty(std::string_view s, char sep) {
    std::vector<std::string_view> pieces;
    SplitDropEmpty(s, sep, pieces);
    return pieces;
}

// `s` without any of `chars`, into `out`. The set is two or four brackets: a loop over it beats a
// library search per byte.
void Without(std::string_view s, std::string_view chars, std::string& out) {
    out.clear();
    out.reserve(s.size());
    for (char c : s) {
        if (std::none_of(chars.begin(), chars.end(), [c](char x) { return x == c; }))
            out.push_back(c);
    }
}

std::string Without(std::string_view s, std::string_view chars) {
    std::string out;
    out.reserve(s.size());
    Without(s, chars, out);
    return out;
}

// The "&" pieces of a cell without its square brackets, in buffers kept per thread: the list cells
// of a table are read one after the other, and their copies need no allocation each. Valid until the
// next call on the thread.
const std::vector<std::string_view>& BracketFreePieces(std::string_view value) {
    thread_local std::string plain;
    thread_local std::vector<std::string_view> pieces;
    // `plain` is filled before the split because the views in `pieces` point into it.
    // "[1,2]&[3,4]" becomes "1,2&3,4" and then the pieces "1,2" and "3,4".
    Without(value, "[]", plain);
    SplitDropEmpty(plain, '&', pieces);
    return pieces;
}

// The first `need` numbers of one "x,y[,z]" piece (empty parts skipped), or an index error.
std::array<int, 3> PieceNumbers(std::string_view piece, std::size_t need) {
    std::array<int, 3> numbers{};
    std::size_t found = 0;
    std::size_t start = 0;
    // Stops as soon as `need` numbers are read, so later parts are not looked at: "1,2,x" with a
    // need of 2 gives 1 and 2. `need` may be at most 3, the size of the array.
    while (found < need && start <= piece.size()) {
        std::size_t at = piece.find(',', start);
        if (at == std::string_view::npos)
            at = piece.size();
        if (at > start)
            numbers[found++] = ExcelImportUtils::ReadInt(piece.substr(start, at - start));
        start = at + 1;
    }
    if (found < need)
        throw CellParseError::Index(piece);
    return numbers;
}

}  // namespace

// Reached from ReadInt when a cell is empty, longer than nine characters or holds anything but
// digits; nine digits reach at most 999999999, which the inline loop can hold in an int.
int ExcelImportUtils::ReadIntFull(std::string_view value) {
    auto v = cell_numbers::ReadInt(value);
    if (v)
        return *v;
    // A well-formed number that does not fit is an overflow rather than a format error.
    std::string_view t = engine::TrimBlanks(value);
    // One sign is dropped, so "-99999999999" leaves digits only and counts as an overflow, while
    // "--5" keeps a sign and falls through to the format error.
    if (!t.empty() && (t.front() == '-' || t.front() == '+'))
        t.remove_prefix(1);
    if (!t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos)
        Overflow(value);
    throw CellParseError::Format(value);
}

void ExcelImportUtils::Overflow(std::string_view value) {
    throw CellParseError(CellParseError::Kind::OverflowError,
                         fmt::format("Value was either too large or too small for an integer: '{0}'", value));
}

float ExcelImportUtils::ReadFloat(std::string_view value) {
    return static_cast<float>(ReadDouble(value));
}

double ExcelImportUtils::ReadDouble(std::string_view value) {
    auto v = cell_numbers::ReadFloat(value);
    if (!v)
        throw CellParseError::Format(value);
    return *v;
}

std::vector<int> ExcelImportUtils::ParseToIntList(std::string_view value) {
    std::vector<int> out;
    if (!value.empty())
        out.reserve(static_cast<std::size_t>(std::count(value.begin(), value.end(), '&')) + 1);
    ParseToIntList(value, out);
    return out;
}

// Brackets are not removed here, and an exception halfway leaves `out` with the numbers before the
// bad piece.
void ExcelImportUtils::ParseToIntList(std::string_view value, std::vector<int>& out) {
    out.clear();
    std::size_t start = 0;
    while (start < value.size()) {
        std::size_t at = value.find('&', start);
        if (at == std::string_view::npos)
            at = value.size();
        if (at > start)
            out.push_back(ReadInt(value.substr(start, at - start)));
        start = at + 1;
    }
}

std::vector<engine::Vector2Int> ExcelImportUtils::ParseToVector2List(std::string_view value) {
    std::vector<engine::Vector2Int> out;
    for (std::string_view piece : BracketFreePieces(value)) {
        const auto n = PieceNumbers(piece, 2);
        out.push_back({n[0], n[1]});
    }
    return out;
}

std::optional<engine::Vector2Int> ExcelImportUtils::FirstVector2(std::string_view value) {
    std::optional<engine::Vector2Int> first;
    for (std::string_view piece : BracketFreePieces(value)) {
        const auto n = PieceNumbers(piece, 2);
        // Going on after the first pair is what checks the rest: "[1,2]&[3]" throws an index error
        // although (1,2) was found.
        if (!first)
            first = engine::Vector2Int{n[0], n[1]};
    }
    return first;
}

std::vector<engine::Vector3Int> ExcelImportUtils::ParseToVector3List(std::string_view value) {
    std::vector<engine::Vector3Int> out;
    for (std::string_view piece : BracketFreePieces(value)) {
        const auto n = PieceNumbers(piece, 3);
        out.push_back({n[0], n[1], n[2]});
    }
    return out;
}

std::optional<engine::Vector3Int> ExcelImportUtils::FirstVector3(std::string_view value) {
    std::optional<engine::Vector3Int> first;
    for (std::string_view piece : BracketFreePieces(value)) {
        const auto n = PieceNumbers(piece, 3);
        if (!first)
            first = engine::Vector3Int{n[0], n[1], n[2]};
    }
    return first;
}

std::vector<std::string> ExcelImportUtils::ParseStrings(std::string_view value) {
    // Brackets vanish wherever they stand, so "a[0],b" gives "a0" and "b"; blanks stay in the
    // strings.
    std::string plain = Without(value, "[]");
    std::vector<std::string> out;
    for (std::string_view piece : SplitDropEmpty(plain, ','))
        out.emplace_back(piece);
    return out;
}

std::vector<std::vector<std::string>> ExcelImportUtils::ParseStringList(std::string_view value) {
    std::string plain = Without(value, "[]");
    std::vector<std::vector<std::string>> out;
    for (std::string_view piece : SplitDropEmpty(plain, '&')) {
        std::vector<std::string> inner;
        for (std::string_view part : SplitDropEmpty(piece, ','))
            inner.emplace_back(part);
        // Inner lists can be empty: "a&,&b" gives {a}, {} and {b}, because the piece "," is not
        // empty itself but has no parts.
        out.push_back(std::move(inner));
    }
    return out;
}

std::vector<float> ExcelImportUtils::Parsefloats(std::string_view value) {
    std::string plain = Without(value, "[]");
    std::vector<float> out;
    // Commas separate here and never reach ReadFloat as group separators: "1,500" gives 1 and 500.
    for (std::string_view piece : SplitDropEmpty(plain, ','))
        out.push_back(ReadFloat(piece));
    return out;
}

std::vector<engine::Vector2Int> ExcelImportUtils::ParseVector2Ints(std::string_view value) {
    std::string plain = Without(value, "[]()");
    std::vector<std::string_view> pieces = SplitDropEmpty(plain, ',');
    // With the brackets gone, pairs come from the count alone: "(1,2),(3,4)" is four pieces and
    // two pairs. An odd count throws before any number is read.
    if (pieces.size() % 2 != 0)
        throw CellParseError::Index(value);
    std::vector<engine::Vector2Int> out;
    for (std::size_t k = 0; k + 1 < pieces.size(); k += 2)
        out.push_back({ReadInt(pieces[k]), ReadInt(pieces[k + 1])});
    return out;
}

bool ListCellReader::String(std::string& out) const {
    out = std::string(cell_);
    return true;
}

bool ListCellReader::Bool(bool& out) const {
    out = cell_ == "1" || cell_ == "true";
    return true;
}

bool ListCellReader::Integer(int& out) const {
    if (cell_.empty()) {
        out = 0;
        return true;
    }
    auto v = cell_numbers::ReadInt(cell_);
    if (v)
        out = *v;
    return v.has_value();
}

std::optional<double> ListCellReader::Number() const {
    return cell_numbers::ReadNumberAny(cell_);
}

std::optional<double> ListCellReader::WholeNumber() const {
    auto v = Number();
    // 3.0 passes and 2.5 does not. A NaN is unequal to itself and drops out here; an infinity
    // would equal its own trunc, and the range check of the Integer template rejects it.
    if (!v || *v != std::trunc(*v))
        return std::nullopt;
    return v;
}

bool ListCellReader::List(std::vector<int>& out) const {
    out.clear();
    if (cell_.empty())
        return true;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = cell_.find(',', start);
        std::string_view piece =
            cell_.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Each piece takes a place, so later numbers keep their positions: "1,x,3" gives 1, 0, 3,
        // and "5," gives two entries.
        out.push_back(cell_numbers::ReadInt(piece).value_or(0));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return true;
}

bool ListCellReader::Other(engine::ColorF& out) const {
    // The length test comes first so that front() is not called on an empty cell, and it makes
    // index 8, the last digit read below, valid. Characters beyond it are ignored.
    if (cell_.size() <= 8 || cell_.front() != '#') {
        out = engine::ColorF{0, 0, 0, 1};
        return true;
    }
    float parts[4];
    for (int k = 0; k < 4; ++k) {
        int hi = StringUtils::HexDigit(cell_[1 + 2 * k]);
        int lo = StringUtils::HexDigit(cell_[2 + 2 * k]);
        if (hi < 0 || lo < 0)
            return false;
        // "#FF800040" gives 1, 128/255 (about 0.502), 0 and 64/255 (about 0.251). The parts gather
        // in a local array so that a bad digit leaves `out` unchanged.
        parts[k] = static_cast<float>((hi * 16 + lo) / 255.0);
    }
    out = engine::ColorF{parts[0], parts[1], parts[2], parts[3]};
    return true;
}
