// Parsers for table cells that pack several values into one cell: lists separated by "&", pairs and
// triples in square brackets with their numbers separated by ",". Pieces are never trimmed; numbers
// may have blanks around them. A piece that is not a number throws CellParseError of kind
// FormatError, a pair or triple with too few numbers one of kind IndexError; the table row readers
// catch them per row.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/MathTypes.h"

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
    // An integer cell (optional sign, blanks around it).
    static int ReadInt(std::string_view value);
    // A float cell ("." decimal point, sign, exponent, "," group separators).
    static float ReadFloat(std::string_view value);

    // Empty cell: T's empty value. int, bool (true when the number is 1), std::string, float; any
    // other T gives its empty value.
    template <class T>
    static T ParseTo(std::string_view value) {
        if (value.empty())
            return T{};
        if constexpr (std::is_same_v<T, int>) {
            return ReadInt(value);
        } else if constexpr (std::is_same_v<T, bool>) {
            return ReadInt(value) == 1;
        } else if constexpr (std::is_same_v<T, std::string>) {
            return std::string(value);
        } else if constexpr (std::is_same_v<T, float>) {
            return ReadFloat(value);
        } else {
            return T{};
        }
    }

    static std::vector<int> ParseToIntList(std::string_view value);
    static std::vector<engine::Vector2Int> ParseToVector2List(std::string_view value);
    static std::vector<engine::Vector3Int> ParseToVector3List(std::string_view value);
    static std::vector<std::string> ParseStrings(std::string_view value);
    static std::vector<std::vector<std::string>> ParseStringList(std::string_view value);
    static std::vector<float> Parsefloats(std::string_view value);
    static std::vector<engine::Vector2Int> ParseVector2Ints(std::string_view value);
};
