// Splits the whole text of a game table into a rectangular grid of cells: quoting, doubled quotes and
// line breaks inside quoted cells. Every game table's loader calls it and then reads the grid by
// column position. Stateless; main thread only.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Every row has Width() cells; cells that a shorter row of the text lacks are empty.
class CsvGrid {
  public:
    std::size_t RowCount() const { return width_ == 0 ? 0 : ends_.size() / width_; }
    std::size_t Width() const { return width_; }
    std::string_view Cell(std::size_t row, std::size_t col) const {
        std::size_t i = row * width_ + col;
        std::uint32_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(start, ends_[i] - start);
    }
    std::vector<std::vector<std::string>> ToRows() const;

  private:
    friend class CSVUtil;
    std::string text_;                 // the cells' texts one after another
    std::vector<std::uint32_t> ends_;  // end of each cell in text_, row by row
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
};
