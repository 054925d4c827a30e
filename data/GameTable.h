// What every game table shares: its ordered list of rows (`Items`) and the row loop its
// LoadFromString runs. The loop splits the text, skips the header row, reads each following row by
// column position through RowCells, adds it under its key and appends it to Items. A row that fails
// (a cell that does not parse, a list cell of the wrong shape, a missing column) is dropped, logged
// as "Load Data Error. Table:{0} Line:{1}" plus the failure's text, and the table stops there; rows
// before it stay. A text the splitter cannot read leaves the table empty with one error line.
// Nothing is raised to the caller. The rows a load reads lie in one block of the table's, which
// keeps them in place until Clear, and their texts and lists in one TableStore per load, freed with
// the block; a row a caller pushes onto Items (a std::unique_ptr) is owned by Items, its texts and
// lists by the row. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "data/TableStore.h"
#include "engine/core/Log.h"
#include "engine/core/MathTypes.h"
#include "framework/CSVUtil.h"
#include "framework/ExcelImportUtils.h"
#include "framework/MyDataBaseList.h"

// The cells of one row by position; every reader throws CellParseError, which fails the row. Texts
// and id lists for the row's members are kept in the load's store.
class RowCells {
  public:
    RowCells(const CsvGrid& grid, std::size_t row, TableStore& store)
        : cells_(grid.Row(row)), width_(grid.Width()), store_(&store) {}

    std::string_view At(std::size_t col) const {
        if (col >= width_) [[unlikely]]
            ThrowMissingColumn(col);
        return cells_.Cell(col);
    }
    int Int(std::size_t col) const { return ExcelImportUtils::ReadInt(At(col)); }
    std::uint8_t Byte(std::size_t col) const;
    float Float(std::size_t col) const;
    StoredText Text(std::size_t col) const { return store_->Keep(At(col)); }
    // A piece of a cell, or any text the reader made, for a TableString member.
    StoredText Keep(std::string_view text) const { return store_->Keep(text); }
    // True exactly when the number is 1.
    bool Flag(std::size_t col) const { return Int(col) == 1; }
    // True for any number above 0 (the map-item flags).
    bool FlagAbove0(std::size_t col) const { return Int(col) > 0; }
    template <class E>
    E Enum(std::size_t col) const {
        return static_cast<E>(Int(col));
    }
    StoredList<int> IdList(std::size_t col) const;
    // A list the reader built, for a TableList member.
    template <class T>
    StoredList<T> Keep(const std::vector<T>& items) const {
        return store_->Keep(std::span<const T>(items));
    }
    std::vector<engine::Vector2Int> PairList(std::size_t col) const {
        return ExcelImportUtils::ParseToVector2List(At(col));
    }
    std::vector<engine::Vector3Int> TripleList(std::size_t col) const {
        return ExcelImportUtils::ParseToVector3List(At(col));
    }
    std::vector<std::vector<std::string>> TextLists(std::size_t col) const {
        return ExcelImportUtils::ParseStringList(At(col));
    }
    std::vector<float> FloatList(std::size_t col) const { return ExcelImportUtils::Parsefloats(At(col)); }
    // The first pair when the cell holds "[", else (0, 0).
    engine::Vector2Int OnePair(std::size_t col) const;
    engine::Vector3Int OneTriple(std::size_t col) const;
    bool HasBracket(std::size_t col) const { return At(col).find('[') != std::string_view::npos; }

  private:
    [[noreturn]] void ThrowMissingColumn(std::size_t col) const;

    CsvGrid::RowView cells_;
    std::size_t width_;
    TableStore* store_;
};

namespace game_table_detail {
void LogRowError(const std::string& table, std::size_t line, std::string_view failure);
void LogSplitError(const std::string& table, std::string_view failure);
}  // namespace game_table_detail

// Frees a row of Items that the table's caller handed over; leaves alone one that the table read,
// which lies in one of the table's row blocks.
template <class Row>
struct TableRowDeleter {
    bool owned = true;

    TableRowDeleter() = default;
    explicit TableRowDeleter(bool own) : owned(own) {}
    // A caller's std::make_unique row goes into Items as it is.
    TableRowDeleter(std::default_delete<Row>) {}
    void operator()(Row* row) const {
        if (owned)
            delete row;
    }
};

template <class Row>
class GameTable : public MyDataIDList<Row> {
  public:
    using RowPtr = std::unique_ptr<Row, TableRowDeleter<Row>>;
    using RowList = std::vector<RowPtr>;

    explicit GameTable(std::string name) { this->tableName = std::move(name); }

    RowList Items;

    void Clear() override {
        this->IDList.clear();
        Items.clear();
        blocks_.clear();
        stores_.clear();
    }

  protected:
    // read(row, cells) fills the row and returns its key. With onlyAccepted, a row whose key is
    // refused is dropped instead of appended.
    template <class ReadFn>
    void LoadRows(std::string_view text, ReadFn read, bool onlyAccepted = false) {
        CsvGrid grid;
        try {
            grid = CSVUtil::SplitCSV(text);
        } catch (const CsvSplitError& e) {
            game_table_detail::LogSplitError(this->tableName, e.what());
            return;
        }
        if (grid.RowCount() <= 1)
            return;
        const std::size_t rows = grid.RowCount() - 1;
        Items.reserve(Items.size() + rows);
        this->IDList.reserve(this->IDList.size() + rows);
        // One allocation for the table's rows instead of one per row; a row that fails or is refused
        // stays unused in the block.
        Row* const block = blocks_.emplace_back(std::make_unique_for_overwrite<Row[]>(rows)).get();
        TableStore& store = *stores_.emplace_back(std::make_unique<TableStore>(text.size()));
        for (std::size_t r = 1; r < grid.RowCount(); ++r) {
            try {
                Row* const row = block + (r - 1);
                const int key = read(*row, RowCells(grid, r, store));
                const bool accepted = this->AddItem(key, row);
                if (accepted || !onlyAccepted)
                    Items.emplace_back(row, TableRowDeleter<Row>(false));
            } catch (const CellParseError& e) {
                game_table_detail::LogRowError(this->tableName, r,
                                               fmt::format("{0}: {1}", e.KindName(), e.what()));
                return;
            } catch (const std::exception& e) {
                game_table_detail::LogRowError(this->tableName, r, e.what());
                return;
            }
        }
    }

  private:
    std::vector<std::unique_ptr<Row[]>> blocks_;       // the rows LoadRows read; Items points into them
    std::vector<std::unique_ptr<TableStore>> stores_;  // their texts and lists, one per block
};
