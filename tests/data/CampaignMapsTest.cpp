/*
 * Checks the campaign's shipped data against its sources. One test rebuilds each map from its text
 * description, compares the bytes with the shipped file, loads that file by name and examines
 * cells and items. The other reads the terrain table as plain text and checks the range of its
 * move costs. Both use the real source tree, so editing a map or table can make them fail.
 */
#include <gtest/gtest.h>

#include "engine/assets/Catalog.h"

#include <filesystem>
#include <set>
#include <tuple>

#include "data/DbMapData.h"
#include "data/MapTextFormat.h"
#include "engine/core/Files.h"
#include "engine/core/Paths.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = TAVREL_SOURCE_DIR;

// Collects the valid terrain and item ids from the two tables. It uses EXPECT because ASSERT needs
// a function that returns void; missing text becomes an empty string.
MapTableIds TableIds() {
    MapTableIds ids;
    std::string error;
    auto cells = engine::ReadTextFile(kSource + "/assets/resources/Table/map_cells.csv");
    auto items = engine::ReadTextFile(kSource + "/assets/resources/Table/map_items.csv");
    EXPECT_TRUE(cells && items);
    EXPECT_TRUE(ReadMapTableIds(cells.value_or(""), items.value_or(""), ids, error)) << error;
    return ids;
}

}  // namespace

// Every description under tools/maps is built into the map of the same name, the game reads that map
// back by name, and it writes back to the same bytes.
TEST(CampaignMaps, BuiltFromTheirDescriptionsAndReadBackByName) {
    const MapTableIds ids = TableIds();
    const std::string savedRoot = engine::Paths::ContentRoot();
    engine::Paths::SetContentRoot(kSource + "/assets");
    // Entries are found through the campaign catalog, whose "Data/" folder rule names these files.
    engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
    int small = 0, medium = 0, large = 0;
    for (const auto& entry : fs::directory_iterator(kSource + "/tools/maps")) {
        if (entry.path().extension() != ".txt")
            continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        DbMapData built;
        built.Init();
        std::string error;
        ASSERT_TRUE(
            BuildMapFromText(engine::ReadTextFile(entry.path().string()).value_or(""), ids, built, error))
            << error;
        // Fills the buffer that GetBytes is compared from, so it has to come first.
        ASSERT_TRUE(built.WriteDataToBuffer());
        auto shipped = engine::ReadBinaryFile(kSource + "/assets/streaming/Data/Maps/" + name + ".bytes");
        ASSERT_TRUE(shipped.has_value()) << "run mapbuild on " << entry.path();
        EXPECT_EQ(built.GetBytes(), *shipped) << "the shipped map is older than its description";

        DbMapData map;
        map.Init();
        ASSERT_TRUE(map.Load("", name));
        EXPECT_EQ(map.MapName, built.MapName);
        ASSERT_TRUE(map.AdviserData().has_value());
        int cellsWithTerrain = 0;
        for (std::uint8_t cell : map.CellsData()) {
            if (cell == 0)
                continue;
            ++cellsWithTerrain;
            EXPECT_TRUE(ids.terrainCells.count(cell)) << int(cell);
        }
        // More than half of the cells need terrain: a 16 by 16 map needs at least 129 of its 256.
        EXPECT_GT(cellsWithTerrain, map.SizeWidth * map.SizeHeight / 2);
        // Items lie inside the (W, 10, H) block lattice, one per slot, and every cell with terrain has
        // a ground block to stand on.
        std::set<std::tuple<int, int, int>> slots;
        std::vector<bool> ground(map.CellsData().size(), false);
        for (const DbMapItemData& item : map.lstItems()) {
            EXPECT_TRUE(ids.items.count(item.ItemID)) << item.ItemID;
            // These two stop the test at once, because X and Z form the index into ground below
            // and a value outside the map would miss its cell.
            ASSERT_LT(item.X, map.SizeWidth);
            ASSERT_LT(item.Z, map.SizeHeight);
            EXPECT_LT(item.Y, 10);
            // insert reports false when the slot is already taken, which catches two items in one
            // place.
            EXPECT_TRUE(slots.insert({item.X, item.Y, item.Z}).second) << int(item.X) << "," << int(item.Z);
            if (item.Y == 0)
                ground[item.X + item.Z * map.SizeWidth] = true;
        }
        for (std::size_t c = 0; c < ground.size(); ++c) {
            EXPECT_TRUE(map.CellsData()[c] == 0 || ground[c]) << "cell " << c;
        }
        ASSERT_TRUE(map.WriteDataToBuffer());
        EXPECT_EQ(map.GetBytes(), *shipped);

        const int area = map.SizeWidth * map.SizeHeight;
        // Small goes up to 256 cells and medium covers 257 to 2303. Large looks at the sides
        // instead, so a 60 by 40 map with 2400 cells falls in none of them.
        if (area <= 16 * 16)
            ++small;
        if (area > 16 * 16 && area < 48 * 48)
            ++medium;
        if (map.SizeWidth >= 48 && map.SizeHeight >= 48)
            ++large;
    }
    engine::Paths::SetContentRoot(savedRoot);
    EXPECT_GE(small, 1);
    EXPECT_GE(medium, 1);
    EXPECT_GE(large, 1);
}

TEST(CampaignMaps, TerrainMoveCostsNeverGiveMovePoints) {
    // A cost above 0 would make the move flood endless; a cost is 0 or less (-99 is impassable).
    auto text = engine::ReadTextFile(kSource + "/assets/resources/Table/map_cells.csv");
    ASSERT_TRUE(text.has_value());
    // Skips the header row.
    std::size_t pos = text->find('\n') + 1;
    int rows = 0;
    while (pos < text->size()) {
        std::size_t end = text->find('\n', pos);
        // On a last line without a line break, end is npos and the count becomes huge; substr then
        // stops at the end of the text.
        std::string line = text->substr(pos, end - pos);
        pos = end == std::string::npos ? text->size() : end + 1;
        if (line.empty())
            continue;
        ++rows;
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
            cells.push_back(line.substr(start, comma - start));
        // Adds the field after the last comma, which the loop leaves out. Twelve commas therefore
        // give the 13 fields expected below.
        cells.push_back(line.substr(start));
        ASSERT_EQ(cells.size(), 13u) << line;
        // Columns 9 to 12 hold the move costs. Values from -9 to 0 pass, as does -99; -10 or 1
        // would fail.
        for (int c = 9; c <= 12; ++c) {
            int cost = std::stoi(cells[c]);
            EXPECT_TRUE(cost <= 0 && (cost >= -9 || cost == -99)) << line;
        }
    }
    // Keeps the test from passing on a table that is empty or cut short.
    EXPECT_GE(rows, 20);
}
