/*
 * Checks the text form of a map, which is read line by line into a DbMapData. A description gives
 * the name, the size, a legend that ties characters to terrain and items, a grid drawn with those
 * characters, and optional single items. Ids are checked against sets read from the two tables,
 * and an error names the line where it was found.
 */
#include "data/MapTextFormat.h"

#include <gtest/gtest.h>

namespace {

// Terrain 101 has type 11, which marks it as a trap row that a legend may not use.
MapTableIds Ids() {
    MapTableIds ids;
    std::string error;
    EXPECT_TRUE(ReadMapTableIds("ID,Name,AssetName,Type\n1,草原,a,1\n4,森林,b,2\n101,地刺,c,11\n",
                                "ID,Name\n1,草地块\n15,松树\n21,旗帜\n", ids, error))
        << error;
    return ids;
}

const std::string kHead = "name 测试\nsize 3 2\nlegend\n. 1 + 1@0\nT 4 1@0 15@1/*\n- 0\nend\n";

}  // namespace

TEST(MapTextFormat, GridRowsTopDownLegendItemsAndAdviserFlags) {
    DbMapData map;
    map.Init();
    std::string error;
    ASSERT_TRUE(BuildMapFromText(kHead + "grid\nT.-\n..T\nend\nitem 21 1 0 1 2\n", Ids(), map, error))
        << error;
    EXPECT_EQ(map.MapName, "测试");
    // The first grid line is the top row (largest y).
    EXPECT_EQ(map.CellsData(), (std::vector<std::uint8_t>{1, 1, 4, 4, 1, 0}));
    EXPECT_EQ(*map.AdviserData(), (std::vector<std::uint8_t>{1, 1, 0, 0, 1, 0}));
    // Items in row order from y = 0, x running fastest; '*' rotations vary with the cell.
    std::vector<std::tuple<int, int, int, int, int>> items;
    // Y is the item's level and Z its grid row. The line "item 21 1 0 1 2" therefore becomes X 1,
    // Y 1, Z 0 with rotation 2, and comes after the grid's items.
    for (const auto& i : map.lstItems())
        items.emplace_back(i.ItemID, i.X, i.Y, i.Z, i.Rotate);
    const std::vector<std::tuple<int, int, int, int, int>> expected{
        {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0},  {1, 2, 0, 0, 0}, {15, 2, 1, 0, 2},
        {1, 0, 0, 1, 0}, {15, 0, 1, 1, 2}, {1, 1, 0, 1, 0}, {21, 1, 1, 0, 2}};
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(map.WriteDataToBuffer());
}

TEST(MapTextFormat, BadDescriptionsNameTheLine) {
    struct Case {
        std::string text;
        const char* error;
    };
    // The ten characters of the long name take 30 bytes in UTF-8, over the limit of 28. Item 1 at
    // 1,1 collides because the '.' there already placed item 1 at level 0. With a width of 3, x
    // ends at 2.
    const Case cases[] = {
        {kHead + "grid\nT.-\nend\n", "line 8: the grid has 1 rows, the size says 2"},
        {kHead + "grid\nT.\n..T\nend\n", "line 9: the row has 2 cells, the size says 3"},
        {kHead + "grid\nTx-\n..T\nend\n", "line 9: 'x' is not in the legend"},
        {"name a\nsize 1 1\nlegend\n. 7\nend\n", "line 4: terrain id 7 is not in map_cells"},
        {"name a\nsize 1 1\nlegend\n. 101\nend\n", "line 4: terrain id 101 is a trap row"},
        {"name a\nsize 1 1\nlegend\n. 1 99@0\nend\n", "line 4: item id 99 is not in map_items"},
        {"name a\nsize 1 1\nlegend\n. 1 1@10\nend\n", "line 4: item level 10 is outside 0 to 9"},
        {"name a\nsize 1 1\nlegend\n. 1 1@0/5\nend\n", "line 4: rotation of '1@0/5' must be 0 to 3 or *"},
        {"name a\nsize 0 4\n", "line 2: size takes a width and a height from 1 to 255"},
        {"name 一二三四五六七八九十\n", "line 1: the name must have 1 to 28 bytes"},
        {kHead + "grid\nT.-\n..T\nend\nitem 1 1 1 0\n",
         "line 12: item 1 at 1,1 level 0 lands on another item"},
        {kHead + "grid\nT.-\n..T\nend\nitem 21 3 0 1\n",
         "line 12: item position or rotation is outside the map"},
        {kHead + "grid\nT.-\n", "line 8: grid without end"},
        {"colour red\n", "line 1: unknown keyword 'colour'"},
    };
    for (const Case& c : cases) {
        DbMapData map;
        map.Init();
        std::string error;
        EXPECT_FALSE(BuildMapFromText(c.text, Ids(), map, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}
