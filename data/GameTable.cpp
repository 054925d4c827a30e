/*
 * Holds the RowCells readers that need more than one line and the error logging of the row loop. A
 * reader signals a bad cell by throwing, which LoadRows catches, logs through LogRowError and
 * answers by ending the load.
 */
#include "data/GameTable.h"

void RowCells::ThrowMissingColumn(std::size_t col) const {
    throw CellParseError(CellParseError::Kind::IndexError,
                         fmt::format("Row has {0} columns, column {1} was read", width_, col));
}

std::uint8_t RowCells::Byte(std::size_t col) const {
    const int v = Int(col);
    // 0 and 255 pass, -1 and 256 throw. Without the test the cast would turn 256 into 0.
    if (v < 0 || v > 255) {
        throw CellParseError(
            CellParseError::Kind::OverflowError,
            fmt::format("Value was either too large or too small for a byte: '{0}'", At(col)));
    }
    return static_cast<std::uint8_t>(v);
}

StoredList<int> RowCells::IdList(std::size_t col) const {
    // A scratch buffer reused between calls; the list the row keeps comes from the store.
    thread_local std::vector<int> ids;
    ExcelImportUtils::ParseToIntList(At(col), ids);
    return Keep(ids);
}

float RowCells::Float(std::size_t col) const {
    return ExcelImportUtils::ReadFloat(At(col));
}

engine::Vector2Int RowCells::OnePair(std::size_t col) const {
    // No "[" means the cell is unset and gives zeros; a "[" without a readable pair is an error.
    if (!HasBracket(col))
        return {};
    const auto first = ExcelImportUtils::FirstVector2(At(col));
    if (!first)
        throw CellParseError::Index(At(col));
    return *first;
}

engine::Vector3Int RowCells::OneTriple(std::size_t col) const {
    if (!HasBracket(col))
        return {};
    const auto first = ExcelImportUtils::FirstVector3(At(col));
    if (!first)
        throw CellParseError::Index(At(col));
    return *first;
}

namespace game_table_detail {

void LogRowError(const std::string& table, std::size_t line, std::string_view failure) {
    // The line is the grid row with the header as 0, so the first data row is Line:1.
    engine::Log::Error(fmt::format("Load Data Error. Table:{0} Line:{1}", table, line));
    engine::Log::Error(failure);
}

void LogSplitError(const std::string& table, std::string_view failure) {
    engine::Log::Error(fmt::format("Load Data Error. Table:{0} Error:{1}", table, failure));
}

}  // namespace game_table_detail
