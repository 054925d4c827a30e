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

// Collects rows of cells as they are scanned. A cell stays a view into the text while its pieces
// follow each other there; the first piece that does not (after a doubled quote) moves it to the
// arena, where the rest of it is appended.
class GridBuilder {
  public:
    GridBuilder(std::string_view src, std::vector<CsvGrid::Span>& cells,
                std::vector<std::uint32_t>& rowStarts, std::string& arena)
        : src_(src), cells_(cells), rowStarts_(rowStarts), arena_(arena) {
        // A cell takes two bytes of text or more, but for the empty ones; what is not used of the
        // reservation is never touched.
        cells_.reserve(src.size() / 3 + 2);
        rowStarts_.push_back(0);
    }

    bool PendingEmpty() const { return pending_.length == 0; }
    std::size_t CellsInRow() const { return cells_.size() - rowStarts_.back(); }
    std::size_t Width() const { return width_; }

    // Appends src[at, at + n) to the pending cell.
    [[gnu::always_inline]] void Append(std::size_t at, std::size_t n) {
        if (pending_.length == 0 && !inArena_) {
            pending_.start = static_cast<std::uint32_t>(at);
            pending_.length = static_cast<std::uint32_t>(n);
            return;
        }
        if (!inArena_) {
            if (pending_.start + pending_.length == at) {
                pending_.length += static_cast<std::uint32_t>(n);
                return;
            }
            MoveToArena();
        }
        arena_.append(src_.substr(at, n));
        pending_.length += static_cast<std::uint32_t>(n);
    }
    [[gnu::always_inline]] void EndCell() {
        cells_.push_back({pending_.start, pending_.length | (inArena_ ? CsvGrid::Span::kInArena : 0)});
        pending_ = {};
        inArena_ = false;
    }
    [[gnu::always_inline]] void EndRow() {
        width_ = std::max(width_, CellsInRow());
        rowStarts_.push_back(static_cast<std::uint32_t>(cells_.size()));
    }

  private:
    void MoveToArena() {
        const std::size_t moved = arena_.size();
        arena_.append(src_.substr(pending_.start, pending_.length));
        pending_.start = static_cast<std::uint32_t>(moved);
        inArena_ = true;
    }

    std::string_view src_;
    std::vector<CsvGrid::Span>& cells_;
    std::vector<std::uint32_t>& rowStarts_;
    std::string& arena_;
    CsvGrid::Span pending_;  // the cell being read; its length without the arena mark
    bool inArena_ = false;
    std::size_t width_ = 0;
};

// Characters that end a run of plain text outside quotes.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> t{};
    t[static_cast<unsigned char>(',')] = t[static_cast<unsigned char>('"')] = true;
    t[static_cast<unsigned char>('\n')] = t[static_cast<unsigned char>('\r')] = true;
    return t;
}();

// The first special character at or after i, or n. Cells are short, so a byte at a time.
[[gnu::always_inline]] inline std::size_t ScanPlain(const char* s, std::size_t i, std::size_t n) {
    while (i < n && !kSpecial[static_cast<unsigned char>(s[i])])
        ++i;
    return i;
}

}  // namespace

CsvGrid CSVUtil::SplitCSV(std::string_view src) {
    CsvGrid grid;
    if (src.empty())
        return grid;
    // Cells are addressed by 32-bit offsets, with one bit of the length taken.
    if (src.size() >= (std::size_t{1} << 31))
        throw CsvSplitError("table text too large");
    grid.src_ = src.data();
    GridBuilder b(src, grid.cells_, grid.rowStarts_, grid.arena_);
    const std::size_t n = src.size();
    bool quoted = false;
    bool closedByLastChar = false;
    std::size_t i = 0;
    while (i < n) {
        if (!quoted && b.PendingEmpty() && src[i] != '"') {
            // Most cells are plain: the text up to the next special character, taken whole.
            const std::size_t end = ScanPlain(src.data(), i, n);
            if (end == n || src[end] != '"') {
                b.Append(i, end - i);
                i = end;
                if (i == n)
                    break;
                if (src[i] == ',') {
                    b.EndCell();
                    ++i;
                    continue;
                }
            }
        }
        const char c = src[i];
        if (c == '\n' || c == '\r') {
            if (quoted) {
                b.Append(i, 1);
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
                b.Append(i, 1);
            } else {
                b.EndCell();
            }
            ++i;
        } else if (c == '"') {
            if (!quoted) {
                if (b.PendingEmpty()) {
                    quoted = true;
                } else {
                    b.Append(i, 1);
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
                b.Append(i, 1);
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
            b.Append(i, end - i);
            i = end;
        } else {
            const std::size_t end = ScanPlain(src.data(), i + 1, n);
            b.Append(i, end - i);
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
    if (grid.cells_.empty())
        grid.rowStarts_.clear();
    grid.width_ = b.Width();
    return grid;
}
