#include "framework/CSVUtil.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <fmt/format.h>

std::vector<std::vector<std::string>> CsvGrid::ToRows() const {
    std::vector<std::vector<std::string>> rows(RowCount());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < width_; ++c)
            rows[r].emplace_back(Cell(r, c));
    }
    return rows;
}

namespace {

// Collects rows of cells as they are scanned, then pads them to the widest.
class GridBuilder {
  public:
    explicit GridBuilder(std::size_t sizeHint) {
        text_.reserve(sizeHint);
        rowEnds_.reserve(sizeHint / 4);
    }

    std::string& Text() { return text_; }
    bool PendingEmpty() const { return text_.size() == pendingStart_; }
    std::size_t CellsInRow() const { return rowEnds_.size() - rowStart_; }

    void EndCell() {
        rowEnds_.push_back(static_cast<std::uint32_t>(text_.size()));
        pendingStart_ = text_.size();
    }
    void EndRow() {
        rowCounts_.push_back(CellsInRow());
        width_ = std::max(width_, CellsInRow());
        rowStart_ = rowEnds_.size();
    }

    void Finish(std::string& text, std::vector<std::uint32_t>& ends, std::size_t& width) {
        width = width_;
        text = std::move(text_);
        if (std::all_of(rowCounts_.begin(), rowCounts_.end(), [&](std::size_t n) { return n == width_; })) {
            ends = std::move(rowEnds_);
            return;
        }
        ends.reserve(rowCounts_.size() * width_);
        std::size_t at = 0;
        for (std::size_t n : rowCounts_) {
            for (std::size_t k = 0; k < n; ++k)
                ends.push_back(rowEnds_[at + k]);
            at += n;
            std::uint32_t last = ends.empty() ? 0 : ends.back();
            for (std::size_t k = n; k < width_; ++k)
                ends.push_back(last);
        }
    }

  private:
    std::string text_;
    std::vector<std::uint32_t> rowEnds_;
    std::vector<std::size_t> rowCounts_;
    std::size_t pendingStart_ = 0;
    std::size_t rowStart_ = 0;
    std::size_t width_ = 0;
};

// Characters that end a run of plain text outside quotes.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> t{};
    t[static_cast<unsigned char>(',')] = t[static_cast<unsigned char>('"')] = true;
    t[static_cast<unsigned char>('\n')] = t[static_cast<unsigned char>('\r')] = true;
    return t;
}();

}  // namespace

CsvGrid CSVUtil::SplitCSV(std::string_view src) {
    CsvGrid grid;
    if (src.empty())
        return grid;
    GridBuilder b(src.size());
    const std::size_t n = src.size();
    bool quoted = false;
    bool closedByLastChar = false;
    std::size_t i = 0;
    while (i < n) {
        const char c = src[i];
        if (c == '\n' || c == '\r') {
            if (quoted) {
                b.Text().push_back(c);
                ++i;
                continue;
            }
            const char partner = c == '\n' ? '\r' : '\n';
            if (i + 1 < n && src[i + 1] == partner)
                ++i;
            b.EndCell();
            b.EndRow();
            quoted = false;
            ++i;
        } else if (c == ',') {
            if (quoted) {
                b.Text().push_back(c);
            } else {
                b.EndCell();
            }
            ++i;
        } else if (c == '"') {
            if (!quoted) {
                if (b.PendingEmpty()) {
                    quoted = true;
                } else {
                    b.Text().push_back(c);
                }
                ++i;
                continue;
            }
            if (i + 1 >= n) {
                b.EndCell();
                quoted = false;
                closedByLastChar = true;
                ++i;
                continue;
            }
            const char next = src[i + 1];
            if (next == ',') {
                b.EndCell();
                quoted = false;
                i += 2;
            } else if (next == '"') {
                b.Text().push_back('"');
                i += 2;
            } else if (next == '\n' || next == '\r') {
                quoted = false;
                ++i;
            } else {
                throw CsvSplitError(
                    fmt::format("Single double-quote char mustn't exist in filed {0} while it is begined "
                                "with quote\nchar at:{1}",
                                b.CellsInRow() + 1, i + 1));
            }
        } else if (quoted) {
            // Inside quotes only a quote ends the run; commas and line breaks belong to the cell.
            const void* quote = std::memchr(src.data() + i, '"', n - i);
            const std::size_t end =
                quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - src.data()) : n;
            b.Text().append(src.data() + i, end - i);
            i = end;
        } else {
            std::size_t end = i + 1;
            while (end < n && !kSpecial[static_cast<unsigned char>(src[end])])
                ++end;
            b.Text().append(src.data() + i, end - i);
            i = end;
        }
    }
    if (!b.PendingEmpty() && quoted)
        throw CsvSplitError("last field is begin with but not end with double quote");
    if (!b.PendingEmpty() || b.CellsInRow() > 0) {
        if (!closedByLastChar)
            b.EndCell();
        b.EndRow();
    }
    b.Finish(grid.text_, grid.ends_, grid.width_);
    return grid;
}
