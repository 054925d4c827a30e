/*
 * Builds a battle map from its text description in two passes. ReadMapTableIds first sorts the ids
 * of the two tables into sets; BuildMapFromText then runs a MapTextReader over the lines.
 * ReadSections collects name, size, legend, grid rows and single items, checking each as it comes,
 * and Fill lays the grid out and then adds the single items. The passes share the line index i_,
 * which Fail turns into the line number of an error, so it has to stand on the offending line
 * whenever a check fails.
 */
#include "data/MapTextFormat.h"

#include <fmt/format.h>
#include <charconv>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "engine/core/Text.h"

namespace {

// Levels of the block lattice: the battle sizes it (map width, 10, map height).
constexpr int kLatticeLevels = 10;

// Returns views into the text, which must outlive them. The result is never empty: empty text
// gives one empty line, and "a\n" gives "a" and an empty line, because the loop also runs when
// start equals the size.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Drops the carriage return of Windows line ends, which would otherwise count as an extra
        // cell in a grid row.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Runs of spaces and tabs count as one separator, and the j > i test keeps trailing blanks from
// adding an empty word.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t')
            ++j;
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Accepts a string only if all of it is a number in int range: "12a" fails because parsing stops
// early, and "+5" fails because from_chars takes no plus sign. out may have been written even when
// the result is false.
bool ToInt(std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// Cells of one unquoted CSV line.
std::vector<std::string_view> Cells(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = line.find(',', start);
        // The part after the last comma is pushed too, so n commas give n + 1 cells and the result
        // always has a cells[0].
        out.push_back(engine::TrimBlanks(
            line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos)
            return out;
        start = comma + 1;
    }
}

struct LegendItem {
    int id = 0;
    int level = 0;
    int rotate = 0;  // -1: varied from cell to cell
};

// What one grid character stands for. Its items are placed again on every cell that uses the
// character.
struct LegendEntry {
    int cell = 0;
    bool adviser = false;
    std::vector<LegendItem> items;
};

}  // namespace

// Adds to the sets in ids without clearing them; after a failure they keep the ids read up to the
// bad row.
bool ReadMapTableIds(std::string_view mapCellsCsv, std::string_view mapItemsCsv, MapTableIds& ids,
                     std::string& error) {
    auto read = [&](std::string_view csv, std::string_view table, bool terrain) {
        auto lines = SplitLines(csv);
        // Starts at 1 to skip the header, so the row number in an error counts the first data line
        // as 1; blank lines are counted as well.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (engine::TrimBlanks(lines[i]).empty())
                continue;
            auto cells = Cells(lines[i]);
            int id = 0, type = 0;
            // The size test comes before cells[3], so a short terrain row is reported and not read
            // past its end.
            if (!ToInt(cells[0], id) || (terrain && (cells.size() < 4 || !ToInt(cells[3], type)))) {
                error = fmt::format("{0} row {1}: no id{2}", table, i, terrain ? " or Type" : "");
                return false;
            }
            // Both bounds belong to the traps: Type 11 and 19 go to trapCells, 10 and 20 to
            // terrainCells.
            if (!terrain) {
                ids.items.insert(id);
            } else if (type >= 11 && type <= 19) {
                ids.trapCells.insert(id);
            } else {
                ids.terrainCells.insert(id);
            }
        }
        return true;
    };
    // The second table is read only if the first succeeded, so the first error is the one
    // reported.
    return read(mapCellsCsv, "map_cells", true) && read(mapItemsCsv, "map_items", false);
}

namespace {

// One description being read: its lines, the line the reader stands on (errors name it) and what
// the sections gave. Each section has its reader; Fill checks the whole and writes the map.
class MapTextReader {
  public:
    // Keeps views into text and references to ids and error, so all three must outlive the reader.
    MapTextReader(std::string_view text, const MapTableIds& ids, std::string& error)
        : lines_(SplitLines(text)), ids_(ids), error_(error) {}

    bool ReadSections();
    bool Fill(DbMapData& map);

  private:
    // Remembers its line because a clash with another item shows only in PlaceItems, long after
    // the line was read.
    struct PlacedItem {
        int id, x, y, level, rotate;
        std::size_t line;
    };
    using Taken = std::set<std::tuple<int, int, int>>;

    // Always returns false, so a check can report and leave in one statement. i_ counts from 0,
    // hence the + 1.
    bool Fail(std::string reason) {
        error_ = fmt::format("line {0}: {1}", i_ + 1, reason);
        return false;
    }
    bool ReadName(std::string_view line);
    bool ReadSize(const std::vector<std::string_view>& words);
    bool ReadLegend();
    bool ReadLegendEntry(std::string_view entry);
    bool ReadLegendItem(std::string_view word, LegendItem& item);
    bool ReadGrid();
    bool ReadItem(const std::vector<std::string_view>& words);
    // The cells, adviser marks and legend items of the grid, in row order from y = 0.
    bool LayOutGrid(DbMapData& map, std::vector<std::uint8_t>& cells, std::vector<std::uint8_t>& adviser,
                    Taken& taken);
    bool PlaceItems(DbMapData& map, Taken& taken);

    const std::vector<std::string_view> lines_;
    const MapTableIds& ids_;
    std::string& error_;
    std::size_t i_ = 0;

    std::string name_;
    int width_ = 0, height_ = 0;
    std::map<char, LegendEntry> legend_;
    std::vector<std::string_view> grid_;
    // Index of the first grid row, one past the "grid" keyword. It is therefore at least 1 once a
    // grid was read, and 0 means none was.
    std::size_t gridLine_ = 0;
    std::vector<PlacedItem> items_;
};

// Sections may come in varied order, but size must precede the grid and the item lines, which are
// checked against it. A section reader leaves i_ on its "end" line and the loop steps past it.
bool MapTextReader::ReadSections() {
    for (; i_ < lines_.size(); ++i_) {
        std::string_view line = engine::TrimBlanks(lines_[i_]);
        if (line.empty() || line.front() == '#')
            continue;
        const auto words = Words(line);
        const std::string_view key = words[0];
        bool ok;
        if (key == "name")
            ok = ReadName(line);
        else if (key == "size")
            ok = ReadSize(words);
        else if (key == "legend")
            ok = ReadLegend();
        else if (key == "grid")
            ok = ReadGrid();
        else if (key == "item")
            ok = ReadItem(words);
        else
            ok = Fail(fmt::format("unknown keyword '{0}'", key));
        if (!ok)
            return false;
    }
    return true;
}

bool MapTextReader::ReadName(std::string_view line) {
    // Cuts off the four letters of the keyword and keeps the rest of the line, so a name may
    // contain spaces. The limit below counts bytes, not characters.
    name_ = std::string(engine::TrimBlanks(line.substr(4)));
    if (name_.empty() || name_.size() > 28)
        return Fail("the name must have 1 to 28 bytes");
    return true;
}

bool MapTextReader::ReadSize(const std::vector<std::string_view>& words) {
    // The upper limit of 255 lets Fill store both sizes in a std::uint8_t without loss.
    if (words.size() != 3 || !ToInt(words[1], width_) || !ToInt(words[2], height_) || width_ < 1 ||
        width_ > 255 || height_ < 1 || height_ > 255) {
        return Fail("size takes a width and a height from 1 to 255");
    }
    return true;
}

bool MapTextReader::ReadLegend() {
    const std::size_t legendLine = i_;
    for (++i_; i_ < lines_.size() && engine::TrimBlanks(lines_[i_]) != "end"; ++i_) {
        std::string_view entry = engine::TrimBlanks(lines_[i_]);
        if (entry.empty() || entry.front() == '#')
            continue;
        if (!ReadLegendEntry(entry))
            return false;
    }
    if (i_ == lines_.size()) {
        // The loop ran off the text, so i_ goes back to the "legend" line and the error names
        // where the section began.
        i_ = legendLine;
        return Fail("legend without end");
    }
    return true;
}

// For example "g 3 + 12@0/1" maps g to terrain 3, marks the cell for an adviser and puts item 12
// on level 0 with rotation 1. Since ReadLegend skips lines starting with "#", that character
// cannot be a key.
bool MapTextReader::ReadLegendEntry(std::string_view entry) {
    const auto parts = Words(entry);
    if (parts[0].size() != 1)
        return Fail("a legend key is one character");
    const char c = parts[0][0];
    if (legend_.count(c))
        return Fail(fmt::format("legend key '{0}' is given twice", c));
    LegendEntry e;
    if (parts.size() < 2 || !ToInt(parts[1], e.cell))
        return Fail("a legend entry needs a terrain id");
    // Id 0 means no cell and needs no table row. A trap id gets its own message, as it does exist
    // in the table.
    if (e.cell != 0 && !ids_.terrainCells.count(e.cell)) {
        return Fail(ids_.trapCells.count(e.cell) ? fmt::format("terrain id {0} is a trap row", e.cell)
                                                 : fmt::format("terrain id {0} is not in map_cells", e.cell));
    }
    for (std::size_t p = 2; p < parts.size(); ++p) {
        if (parts[p] == "+") {
            e.adviser = true;
            continue;
        }
        LegendItem item;
        if (!ReadLegendItem(parts[p], item))
            return false;
        e.items.push_back(item);
    }
    legend_.emplace(c, std::move(e));
    return true;
}

bool MapTextReader::ReadLegendItem(std::string_view w, LegendItem& item) {
    const auto at = w.find('@');
    const auto slash = w.find('/');
    // In "12@3/1" at is 2 and slash is 4, so one character, "3", is taken. Without a slash the
    // count becomes huge and substr stops at the end of the word.
    const std::string_view level = at == std::string_view::npos ? "" : w.substr(at + 1, slash - at - 1);
    const std::string_view rot = slash == std::string_view::npos ? "0" : w.substr(slash + 1);
    if (at == std::string_view::npos || !ToInt(w.substr(0, at), item.id) || !ToInt(level, item.level))
        return Fail(fmt::format("'{0}' is not item@level[/rotate]", w));
    if (rot == "*") {
        // Only a marker, which LayOutGrid replaces for each cell. A typed -1 is refused below, so
        // the two cannot be confused.
        item.rotate = -1;
    } else if (!ToInt(rot, item.rotate) || item.rotate < 0 || item.rotate > 3) {
        return Fail(fmt::format("rotation of '{0}' must be 0 to 3 or *", w));
    }
    if (!ids_.items.count(item.id))
        return Fail(fmt::format("item id {0} is not in map_items", item.id));
    if (item.level < 0 || item.level >= kLatticeLevels)
        return Fail(fmt::format("item level {0} is outside 0 to {1}", item.level, kLatticeLevels - 1));
    return true;
}

bool MapTextReader::ReadGrid() {
    if (width_ == 0)
        return Fail("size must come before the grid");
    gridLine_ = i_ + 1;
    // Rows are kept untrimmed, and blank or "#" lines count as rows, because each character
    // position is a cell.
    for (++i_; i_ < lines_.size() && engine::TrimBlanks(lines_[i_]) != "end"; ++i_)
        grid_.push_back(lines_[i_]);
    if (i_ == lines_.size()) {
        i_ = gridLine_ - 1;
        return Fail("grid without end");
    }
    return true;
}

bool MapTextReader::ReadItem(const std::vector<std::string_view>& words) {
    // The last member is the current line; rotation stays 0 when the sixth word is left out.
    PlacedItem p{0, 0, 0, 0, 0, i_};
    if (words.size() < 5 || words.size() > 6 || !ToInt(words[1], p.id) || !ToInt(words[2], p.x) ||
        !ToInt(words[3], p.y) || !ToInt(words[4], p.level) ||
        (words.size() == 6 && !ToInt(words[5], p.rotate))) {
        return Fail("item takes an id, x, y, level and an optional rotation");
    }
    if (!ids_.items.count(p.id))
        return Fail(fmt::format("item id {0} is not in map_items", p.id));
    if (p.x < 0 || p.x >= width_ || p.y < 0 || p.y >= height_ || p.level < 0 || p.level >= kLatticeLevels ||
        p.rotate < 0 || p.rotate > 3) {
        return Fail("item position or rotation is outside the map");
    }
    items_.push_back(p);
    return true;
}

bool MapTextReader::Fill(DbMapData& map) {
    // Errors about the whole map name the "grid" line, or the last line if there was no grid; the
    // subtraction cannot wrap because lines_ has at least one entry.
    i_ = gridLine_ ? gridLine_ - 1 : lines_.size() - 1;
    if (name_.empty())
        return Fail("the map has no name");
    if (grid_.size() != static_cast<std::size_t>(height_))
        return Fail(fmt::format("the grid has {0} rows, the size says {1}", grid_.size(), height_));

    // The name and row count are checked before this, so those failures leave the caller's map
    // untouched; later ones leave it partly filled.
    map.Clear();
    map.MapName = name_;
    map.SizeWidth = static_cast<std::uint8_t>(width_);
    map.SizeHeight = static_cast<std::uint8_t>(height_);
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(width_ * height_), 0);
    std::vector<std::uint8_t> adviser(cells.size(), 0);
    Taken taken;
    // The grid goes first, so taken already holds the legend items when PlaceItems looks for
    // clashes.
    if (!LayOutGrid(map, cells, adviser, taken) || !PlaceItems(map, taken))
        return false;
    map.AddMapCells(std::move(cells));
    map.AddAdviserData(std::move(adviser));
    return true;
}

bool MapTextReader::LayOutGrid(DbMapData& map, std::vector<std::uint8_t>& cells,
                               std::vector<std::uint8_t>& adviser, Taken& taken) {
    // Items go in row order from y = 0 so that a map reads back in the order it is laid out.
    for (int y = 0; y < height_; ++y) {
        // The first row of the text is the top of the map, with the highest y. With height 3, y =
        // 0 reads grid_[2] and y = 2 reads grid_[0].
        const std::size_t row = static_cast<std::size_t>(height_ - 1 - y);
        i_ = gridLine_ + row;
        const std::string_view text = grid_[row];
        // Checked before the row is indexed by x. The size is in bytes, so each cell must be a
        // one-byte character.
        if (text.size() != static_cast<std::size_t>(width_))
            return Fail(fmt::format("the row has {0} cells, the size says {1}", text.size(), width_));
        for (int x = 0; x < width_; ++x) {
            auto found = legend_.find(text[static_cast<std::size_t>(x)]);
            if (found == legend_.end())
                return Fail(fmt::format("'{0}' is not in the legend", text[x]));
            const LegendEntry& e = found->second;
            // Cells are stored row by row: with width 10, x = 3 and y = 2 give 23.
            const std::size_t index = static_cast<std::size_t>(x + y * width_);
            cells[index] = static_cast<std::uint8_t>(e.cell);
            adviser[index] = e.adviser ? 1 : 0;
            for (const LegendItem& item : e.items) {
                // A varied rotation depends on the position alone, so the same text gives the same
                // map each time: x = 3, y = 1 gives 5 % 4 = 1.
                const int rotate = item.rotate >= 0 ? item.rotate : (x + 2 * y) % 4;
                taken.insert({x, item.level, y});
                // The level is the middle coordinate and the map's y the third, the same order as
                // in the taken key.
                map.AddMapItem(item.id, static_cast<float>(x), static_cast<float>(item.level),
                               static_cast<float>(y), static_cast<std::uint8_t>(rotate));
            }
        }
    }
    return true;
}

bool MapTextReader::PlaceItems(DbMapData& map, Taken& taken) {
    for (const PlacedItem& p : items_) {
        i_ = p.line;
        // insert reports false when the spot is already held, by a legend item or an earlier item
        // line. The same x and y on another level is allowed.
        if (!taken.insert({p.x, p.level, p.y}).second) {
            return Fail(
                fmt::format("item {0} at {1},{2} level {3} lands on another item", p.id, p.x, p.y, p.level));
        }
        map.AddMapItem(p.id, static_cast<float>(p.x), static_cast<float>(p.level), static_cast<float>(p.y),
                       static_cast<std::uint8_t>(p.rotate));
    }
    return true;
}

}  // namespace

// The reader lives only for this call, so its views into text stay valid, and Fill runs only if
// every section was read without error.
bool BuildMapFromText(std::string_view text, const MapTableIds& ids, DbMapData& map, std::string& error) {
    MapTextReader reader(text, ids, error);
    return reader.ReadSections() && reader.Fill(map);
}
