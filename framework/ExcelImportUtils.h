// The cell converters of the two table formats. The game tables (data/GameTable.h) read cells through
// ExcelImportUtils: single values by their kind (ParseTo, on the type descriptions' value visitor that
// the XML binding and the configuration assets share), and cells that pack several values: lists
// separated by "&", pairs and triples in square brackets with their numbers separated by ",". Pieces
// are never trimmed; numbers may have blanks around them. A piece that is not a number throws
// CellParseError of kind FormatError, a pair or triple with too few numbers one of kind IndexError, a
// number outside its type one of kind OverflowError; the table row readers catch them per row.
// The auxiliary lists (framework/CSV.h) read their cells through ListCellReader, which reports a cell
// that does not convert instead of throwing. Any thread.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/reflect/Describe.h"

class CellParseError : public std::runtime_error {
  public:
    enum class Kind { FormatError, IndexError, OverflowError };
    CellParseError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }
    std::string_view KindName() const;

    static CellParseError Format(std::string_view cell);
    static CellParseError Index(std::string_view cell);

  private:
    Kind kind_;
};

class ExcelImportUtils {
  public:
    // An integer cell (optional sign, blanks around it). Inline for the cells of a few plain digits,
    // which are most of every table.
    static int ReadInt(std::string_view value) {
        if (value.empty() || value.size() > 9)
            return ReadIntFull(value);
        int fast = 0;
        for (char c : value) {
            if (c < '0' || c > '9')
                return ReadIntFull(value);
            fast = fast * 10 + (c - '0');
        }
        return fast;
    }
    // A float cell ("." decimal point, sign, exponent, "," group separators).
    static float ReadFloat(std::string_view value);
    static double ReadDouble(std::string_view value);

    // One cell as a T, by T's kind. Empty cell: T's empty value. Integers as ReadInt (OverflowError
    // outside T), bool true when the number is 1, floats as ReadFloat, texts as they stand,
    // enumerations by member name or by number; any other T gives its empty value.
    template <class T>
    static T ParseTo(std::string_view value) {
        T out{};
        if (!value.empty())
            engine::reflect::VisitValue(out, TableCell{value});
        return out;
    }

    static std::vector<int> ParseToIntList(std::string_view value);
    // The same list into `out`, for a reader that keeps one buffer for many cells.
    static void ParseToIntList(std::string_view value, std::vector<int>& out);
    static std::vector<engine::Vector2Int> ParseToVector2List(std::string_view value);
    static std::vector<engine::Vector3Int> ParseToVector3List(std::string_view value);
    // The first pair or triple of a list cell, the whole cell checked as the lists check it; empty
    // when the list is.
    static std::optional<engine::Vector2Int> FirstVector2(std::string_view value);
    static std::optional<engine::Vector3Int> FirstVector3(std::string_view value);
    static std::vector<std::string> ParseStrings(std::string_view value);
    static std::vector<std::vector<std::string>> ParseStringList(std::string_view value);
    static std::vector<float> Parsefloats(std::string_view value);
    static std::vector<engine::Vector2Int> ParseVector2Ints(std::string_view value);

  private:
    static int ReadIntFull(std::string_view value);
    [[noreturn]] static void Overflow(std::string_view value);

    struct TableCell {
        std::string_view cell;

        void Bool(bool& out) const { out = ReadInt(cell) == 1; }
        template <class N>
        void Integer(N& out) const {
            const int v = ReadInt(cell);
            if (!std::in_range<N>(v))
                Overflow(cell);
            out = static_cast<N>(v);
        }
        void Float(float& out) const { out = ReadFloat(cell); }
        void Float(double& out) const { out = ReadDouble(cell); }
        void String(std::string& out) const { out = std::string(cell); }
        template <class E>
        void Enum(E& out) const {
            if constexpr (engine::reflect::DescribedEnum<E>) {
                if (auto named = engine::reflect::EnumParse<E>(engine::TrimBlanks(cell))) {
                    out = *named;
                    return;
                }
            }
            std::underlying_type_t<E> number{};
            Integer(number);
            out = static_cast<E>(number);
        }
        template <class T>
        void Other(T&) const {}
    };
};

// The auxiliary lists' rules for one cell (already trimmed) by the field's kind: an empty cell is the
// empty value; texts as they stand; a flag is true for "1" or "true"; int as a table integer; other
// integers and floats in the most permissive number style (a whole number within the type for an
// integer); enumerations by member name or by number; a list of int from ","-separated numbers (a
// piece that is no number counts 0); a colour from "#RRGGBBAA" (black when the cell is shorter). Each
// gives false, the value unchanged, when the cell does not convert. A field of another type is left
// at its empty value.
class ListCellReader {
  public:
    explicit ListCellReader(std::string_view cell) : cell_(cell) {}

    bool String(std::string& out) const;
    bool Bool(bool& out) const;
    bool Integer(int& out) const;
    template <class N>
    bool Integer(N& out) const {
        if (cell_.empty()) {
            out = 0;
            return true;
        }
        auto v = WholeNumber();
        if (!v || *v < static_cast<double>(std::numeric_limits<N>::lowest()) ||
            *v > static_cast<double>(std::numeric_limits<N>::max()))
            return false;
        out = static_cast<N>(*v);
        return true;
    }
    template <class N>
    bool Float(N& out) const {
        if (cell_.empty()) {
            out = 0;
            return true;
        }
        auto v = Number();
        if (v)
            out = static_cast<N>(*v);
        return v.has_value();
    }
    template <class E>
    bool Enum(E& out) const {
        if (cell_.empty()) {
            out = E{};
            return true;
        }
        return engine::reflect::TextValueReader(cell_).Enum(out);
    }
    bool List(std::vector<int>& out) const;
    bool Other(engine::ColorF& out) const;
    template <class T>
    bool Other(T& out) const {
        out = T{};
        return true;
    }

  private:
    std::optional<double> Number() const;
    std::optional<double> WholeNumber() const;
    std::string_view cell_;
};
