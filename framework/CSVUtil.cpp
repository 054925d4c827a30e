#include "framework/CSVUtil.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

struct BlockMasks {
    std::uint64_t quote = 0;
    std::uint64_t sep = 0;  // commas and line breaks
};

// The bits of 64 bytes' quotes and cell ends.
inline BlockMasks Classify(const char* p) {
    BlockMasks m;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i sep = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, lf)),
                                         _mm_cmpeq_epi8(v, cr));
        m.quote |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote)))}
                   << (16 * k);
        m.sep |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(sep))} << (16 * k);
    }
#else
    for (int k = 0; k < 64; ++k) {
        const char c = p[k];
        m.quote |= std::uint64_t{c == '"'} << k;
        m.sep |= std::uint64_t{c == ',' || c == '\n' || c == '\r'} << k;
    }
#endif
    return m;
}

// Bit i is the parity of bits 0..i.
inline std::uint64_t PrefixXor(std::uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// Cells are addressed by 32-bit offsets, with one bit of the length taken.
void CheckSize(std::string_view src) {
    if (src.size() >= (std::size_t{1} << 31))
        throw CsvSplitError("table text too large");
}

}  // namespace

CsvGrid CSVUtil::SplitCSV(std::string_view src) {
    CheckSize(src);
    {
        CsvGrid grid;
        if (src.empty() || SplitByBlocks(src, grid))
            return grid;
    }
    return SplitCSVByteWise(src);
}

bool CSVUtil::SplitByBlocks(std::string_view src, CsvGrid& grid) {
    const char* const s = src.data();
    const std::size_t n = src.size();
    grid.src_ = s;
    std::vector<CsvGrid::Span>& cells = grid.cells_;
    std::vector<std::uint32_t>& rowStarts = grid.rowStarts_;
    std::string& arena = grid.arena_;
    cells.reserve(n / 3 + 2);
    rowStarts.push_back(0);
    std::size_t width = 0;
    const auto endCell = [&](std::size_t from, std::size_t to) {
        if (from == to || s[from] != '"') {
            cells.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - from)});
            return;
        }
        // A quoted cell ends with its closing quote; inside it, quotes come only in doubled pairs.
        ++from;
        --to;
        const void* quote = std::memchr(s + from, '"', to - from);
        if (!quote) {
            cells.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - from)});
            return;
        }
        const std::size_t at = arena.size();
        while (quote) {
            const std::size_t q = static_cast<std::size_t>(static_cast<const char*>(quote) - s);
            arena.append(s + from, q + 1 - from);
            from = q + 2;
            quote = std::memchr(s + from, '"', to - from);
        }
        arena.append(s + from, to - from);
        cells.push_back({static_cast<std::uint32_t>(at),
                         static_cast<std::uint32_t>(arena.size() - at) | CsvGrid::Span::kInArena});
    };
    const auto endRow = [&] {
        width = std::max<std::size_t>(width, cells.size() - rowStarts.back());
        rowStarts.push_back(static_cast<std::uint32_t>(cells.size()));
    };

    std::uint64_t inside = 0;       // all ones when the block starts inside quotes
    std::uint64_t sepBefore = 1;    // the byte before the block ends a cell (the text's start counts)
    std::uint64_t closeBefore = 0;  // the byte before the block is a closing quote
    std::size_t cellStart = 0;
    char tail[64];
    for (std::size_t base = 0; base < n; base += 64) {
        const char* block = s + base;
        std::uint64_t real = ~std::uint64_t{0};
        if (n - base < 64) {
            std::memset(tail, 0, sizeof tail);
            std::memcpy(tail, block, n - base);
            block = tail;
            real = (std::uint64_t{1} << (n - base)) - 1;
        }
        const BlockMasks m = Classify(block);
        // A byte's bit is set from an opening quote up to the byte before its closing quote.
        const std::uint64_t in = PrefixXor(m.quote) ^ inside;
        inside = static_cast<std::uint64_t>(static_cast<std::int64_t>(in) >> 63);
        const std::uint64_t open = m.quote & in;
        const std::uint64_t close = m.quote & ~in;
        // An opening quote starts a cell or follows a closing one (a doubled quote); a closing quote
        // ends the cell or is followed by another quote.
        const std::uint64_t strayOpen = open & ~((m.sep << 1) | sepBefore | (close << 1) | closeBefore);
        const std::uint64_t strayClose = ((close << 1) | closeBefore) & ~(m.quote | m.sep) & real;
        if (strayOpen | strayClose)
            return false;
        sepBefore = m.sep >> 63;
        closeBefore = close >> 63;
        for (std::uint64_t ends = m.sep & ~in; ends != 0; ends &= ends - 1) {
            const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(ends));
            if (at < cellStart)
                continue;  // the second byte of a CR LF or LF CR pair
            endCell(cellStart, at);
            const char c = s[at];
            cellStart = at + 1;
            if (c == ',')
                continue;
            const char partner = c == '\n' ? '\r' : '\n';
            if (cellStart < n && s[cellStart] == partner)
                ++cellStart;
            endRow();
        }
    }
    if (inside)
        return false;
    if (cellStart < n || cells.size() > rowStarts.back()) {
        endCell(cellStart, n);
        endRow();
    }
    grid.width_ = width;
    return true;
}

CsvGrid CSVUtil::SplitCSVByteWise(std::string_view src) {
    CheckSize(src);
    CsvGrid grid;
    if (src.empty())
        return grid;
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
