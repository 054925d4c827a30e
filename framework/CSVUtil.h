// Splits the whole text of a game table into rows of cells: quoting, doubled quotes and line breaks
// inside quoted cells. Every game table's loader calls it and then reads the grid by column
// position. Texts whose quotes all open a cell, close one or are doubled inside one (every table the
// game ships) are scanned 64 bytes at a time; any other text goes through the byte-at-a-time
// splitter, which gives the same grid, so the two differ only in speed. Cells are views into the split text
// wherever the text holds them as they read (all but those with doubled quotes), so the grid refers into that
// text, which must outlive it; its size is bounded by the text's, whatever the shape of the rows. Stateless;
// main thread only.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Rows keep the cells their text has; a cell that a row shorter than the widest lacks reads as empty.
class CsvGrid {
  public:
    // Where one cell's text lies.
    struct Span {
        static constexpr std::uint32_t kInArena = 0x80000000u;  // in arena_ rather than the split text
        std::uint32_t start = 0;
        std::uint32_t length = 0;  // with kInArena
    };

    std::size_t RowCount() const { return rowStarts_.empty() ? 0 : rowStarts_.size() - 1; }
    // The widest row's number of cells.
    std::size_t Width() const { return width_; }
    std::string_view Cell(std::size_t row, std::size_t col) const {
        const std::size_t at = rowStarts_[row] + col;
        if (at >= rowStarts_[row + 1])
            return {};
        const Span s = cells_[at];
        return {((s.length & Span::kInArena) ? arena_.data() : src_) + s.start, s.length & ~Span::kInArena};
    }
    // One row's cells, for a reader that takes many of them; valid as long as the grid.
    class RowView {
      public:
        std::size_t Count() const { return count_; }
        // Empty past the row's last cell.
        std::string_view Cell(std::size_t col) const {
            if (col >= count_)
                return {};
            const Span s = cells_[col];
            return {((s.length & Span::kInArena) ? arena_ : src_) + s.start, s.length & ~Span::kInArena};
        }

      private:
        friend class CsvGrid;
        const Span* cells_ = nullptr;
        std::size_t count_ = 0;
        const char* src_ = nullptr;
        const char* arena_ = nullptr;
    };
    RowView Row(std::size_t row) const {
        RowView v;
        v.cells_ = cells_.data() + rowStarts_[row];
        v.count_ = rowStarts_[row + 1] - rowStarts_[row];
        v.src_ = src_;
        v.arena_ = arena_.data();
        return v;
    }
    // Every row padded to Width() cells.
    std::vector<std::vector<std::string>> ToRows() const;

  private:
    friend class CSVUtil;
    const char* src_ = nullptr;
    std::string arena_;                     // the unescaped texts of cells with doubled quotes
    std::vector<Span> cells_;               // row by row
    std::vector<std::uint32_t> rowStarts_;  // first cell of each row, then the end
    std::size_t width_ = 0;
};

// A text the splitter cannot read; what() is the reason as the game logs it.
class CsvSplitError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class CSVUtil {
  public:
    // Throws CsvSplitError for a stray quote in a quoted cell or a quoted last cell left open.
    static CsvGrid SplitCSV(std::string_view src);
    // The byte-at-a-time splitter alone, which SplitCSV falls back to; the tests hold the two equal.
    static CsvGrid SplitCSVByteWise(std::string_view src);

  private:
    // False, the grid half filled, when a quote stands anywhere else than where the block scan
    // expects it (or the text ends inside quotes): SplitCSV then starts again byte by byte.
    static bool SplitByBlocks(std::string_view src, CsvGrid& grid);
};
