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

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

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

struct LegendEntry {
    int cell = 0;
    bool adviser = false;
    std::vector<LegendItem> items;
};

}  // namespace

bool ReadMapTableIds(std::string_view mapCellsCsv, std::string_view mapItemsCsv, MapTableIds& ids,
                     std::string& error) {
    auto read = [&](std::string_view csv, std::string_view table, bool terrain) {
        auto lines = SplitLines(csv);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (engine::TrimBlanks(lines[i]).empty())
                continue;
            auto cells = Cells(lines[i]);
            int id = 0, type = 0;
            if (!ToInt(cells[0], id) || (terrain && (cells.size() < 4 || !ToInt(cells[3], type)))) {
                error = fmt::format("{0} row {1}: no id{2}", table, i, terrain ? " or Type" : "");
                return false;
            }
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
    return read(mapCellsCsv, "map_cells", true) && read(mapItemsCsv, "map_items", false);
}

bool BuildMapFromText(std::string_view text, const MapTableIds& ids, DbMapData& map, std::string& error) {
    const auto lines = SplitLines(text);
    std::size_t i = 0;
    auto fail = [&](std::string reason) {
        error = fmt::format("line {0}: {1}", i + 1, reason);
        return false;
    };

    std::string name;
    int width = 0, height = 0;
    std::map<char, LegendEntry> legend;
    std::vector<std::string_view> grid;
    std::size_t gridLine = 0;
    struct PlacedItem {
        int id, x, y, level, rotate;
        std::size_t line;
    };
    std::vector<PlacedItem> extra;

    for (; i < lines.size(); ++i) {
        std::string_view line = engine::TrimBlanks(lines[i]);
        if (line.empty() || line.front() == '#')
            continue;
        auto words = Words(line);
        std::string_view key = words[0];
        if (key == "name") {
            name = std::string(engine::TrimBlanks(line.substr(4)));
            if (name.empty() || name.size() > 28)
                return fail("the name must have 1 to 28 bytes");
        } else if (key == "size") {
            if (words.size() != 3 || !ToInt(words[1], width) || !ToInt(words[2], height) || width < 1 ||
                width > 255 || height < 1 || height > 255) {
                return fail("size takes a width and a height from 1 to 255");
            }
        } else if (key == "legend") {
            const std::size_t legendLine = i;
            for (++i; i < lines.size() && engine::TrimBlanks(lines[i]) != "end"; ++i) {
                std::string_view entry = engine::TrimBlanks(lines[i]);
                if (entry.empty() || entry.front() == '#')
                    continue;
                auto parts = Words(entry);
                if (parts[0].size() != 1)
                    return fail("a legend key is one character");
                const char c = parts[0][0];
                if (legend.count(c))
                    return fail(fmt::format("legend key '{0}' is given twice", c));
                LegendEntry e;
                if (parts.size() < 2 || !ToInt(parts[1], e.cell))
                    return fail("a legend entry needs a terrain id");
                if (e.cell != 0 && !ids.terrainCells.count(e.cell)) {
                    return fail(ids.trapCells.count(e.cell)
                                    ? fmt::format("terrain id {0} is a trap row", e.cell)
                                    : fmt::format("terrain id {0} is not in map_cells", e.cell));
                }
                for (std::size_t p = 2; p < parts.size(); ++p) {
                    std::string_view w = parts[p];
                    if (w == "+") {
                        e.adviser = true;
                        continue;
                    }
                    LegendItem item;
                    auto at = w.find('@');
                    auto slash = w.find('/');
                    std::string_view level =
                        at == std::string_view::npos ? "" : w.substr(at + 1, slash - at - 1);
                    std::string_view rot = slash == std::string_view::npos ? "0" : w.substr(slash + 1);
                    if (at == std::string_view::npos || !ToInt(w.substr(0, at), item.id) ||
                        !ToInt(level, item.level)) {
                        return fail(fmt::format("'{0}' is not item@level[/rotate]", w));
                    }
                    if (rot == "*") {
                        item.rotate = -1;
                    } else if (!ToInt(rot, item.rotate) || item.rotate < 0 || item.rotate > 3) {
                        return fail(fmt::format("rotation of '{0}' must be 0 to 3 or *", w));
                    }
                    if (!ids.items.count(item.id))
                        return fail(fmt::format("item id {0} is not in map_items", item.id));
                    if (item.level < 0 || item.level >= kLatticeLevels) {
                        return fail(fmt::format("item level {0} is outside 0 to {1}", item.level,
                                                kLatticeLevels - 1));
                    }
                    e.items.push_back(item);
                }
                legend.emplace(c, std::move(e));
            }
            if (i == lines.size()) {
                i = legendLine;
                return fail("legend without end");
            }
        } else if (key == "grid") {
            if (width == 0)
                return fail("size must come before the grid");
            gridLine = i + 1;
            for (++i; i < lines.size() && engine::TrimBlanks(lines[i]) != "end"; ++i)
                grid.push_back(lines[i]);
            if (i == lines.size()) {
                i = gridLine - 1;
                return fail("grid without end");
            }
        } else if (key == "item") {
            PlacedItem p{0, 0, 0, 0, 0, i};
            if (words.size() < 5 || words.size() > 6 || !ToInt(words[1], p.id) || !ToInt(words[2], p.x) ||
                !ToInt(words[3], p.y) || !ToInt(words[4], p.level) ||
                (words.size() == 6 && !ToInt(words[5], p.rotate))) {
                return fail("item takes an id, x, y, level and an optional rotation");
            }
            if (!ids.items.count(p.id))
                return fail(fmt::format("item id {0} is not in map_items", p.id));
            if (p.x < 0 || p.x >= width || p.y < 0 || p.y >= height || p.level < 0 ||
                p.level >= kLatticeLevels || p.rotate < 0 || p.rotate > 3) {
                return fail("item position or rotation is outside the map");
            }
            extra.push_back(p);
        } else {
            return fail(fmt::format("unknown keyword '{0}'", key));
        }
    }

    i = gridLine ? gridLine - 1 : lines.size() - 1;
    if (name.empty())
        return fail("the map has no name");
    if (grid.size() != static_cast<std::size_t>(height)) {
        return fail(fmt::format("the grid has {0} rows, the size says {1}", grid.size(), height));
    }

    map.Clear();
    map.MapName = name;
    map.SizeWidth = static_cast<std::uint8_t>(width);
    map.SizeHeight = static_cast<std::uint8_t>(height);
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(width * height), 0);
    std::vector<std::uint8_t> adviser(cells.size(), 0);
    std::set<std::tuple<int, int, int>> taken;
    // Items go in row order from y = 0 so that a map reads back in the order it is laid out.
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(height - 1 - y);
        i = gridLine + row;
        std::string_view text = grid[row];
        if (text.size() != static_cast<std::size_t>(width)) {
            return fail(fmt::format("the row has {0} cells, the size says {1}", text.size(), width));
        }
        for (int x = 0; x < width; ++x) {
            auto found = legend.find(text[static_cast<std::size_t>(x)]);
            if (found == legend.end())
                return fail(fmt::format("'{0}' is not in the legend", text[x]));
            const LegendEntry& e = found->second;
            const std::size_t index = static_cast<std::size_t>(x + y * width);
            cells[index] = static_cast<std::uint8_t>(e.cell);
            adviser[index] = e.adviser ? 1 : 0;
            for (const LegendItem& item : e.items) {
                const int rotate = item.rotate >= 0 ? item.rotate : (x + 2 * y) % 4;
                taken.insert({x, item.level, y});
                map.AddMapItem(item.id, static_cast<float>(x), static_cast<float>(item.level),
                               static_cast<float>(y), static_cast<std::uint8_t>(rotate));
            }
        }
    }
    for (const PlacedItem& p : extra) {
        i = p.line;
        if (!taken.insert({p.x, p.level, p.y}).second) {
            return fail(
                fmt::format("item {0} at {1},{2} level {3} lands on another item", p.id, p.x, p.y, p.level));
        }
        map.AddMapItem(p.id, static_cast<float>(p.x), static_cast<float>(p.level), static_cast<float>(p.y),
                       static_cast<std::uint8_t>(p.rotate));
    }
    map.AddMapCells(std::move(cells));
    map.AddAdviserData(std::move(adviser));
    return true;
}
