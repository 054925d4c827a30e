// From a battle map file to the grid: the campaign maps with the shipped terrain and map-item tables,
// and a map whose rows are missing.
#include "units/BattleMapInput.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "support/GridFixture.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace {

const std::string kSource = TAVREL_SOURCE_DIR;

// Replaces the content of a shared table with the shipped CSV. Ids and rows are cleared together,
// so nothing loaded earlier stays behind. The assertions return from this helper alone, not from
// the calling test, which goes on after a failed load.
template <class Table>
void LoadShipped(Table& table, const std::string& name) {
    table.IDList.clear();
    table.Items.clear();
    const auto text = engine::ReadTextFile(kSource + "/assets/resources/Table/" + name + ".csv");
    ASSERT_TRUE(text.has_value()) << name;
    table.LoadFromString(*text);
    ASSERT_FALSE(table.Items.empty()) << name;
}

// The expected cost, worked out apart from the code under test: QB and BB have columns of their
// own, and the other classes, here ZJ and ZC, share the third.
int Column(const TbMapCellData& row, ActorArmClass arm) {
    switch (arm) {
        case ActorArmClass::QB:
            return row.moveOffset1;
        case ActorArmClass::BB:
            return row.moveOffset2;
        default:
            return row.moveOffset3;
    }
}

TEST(BattleMapInput, CampaignMapsBuildEveryCellWithItsTableCosts) {
    // Both tables must be filled before a map is converted, because the terrain and item ids
    // stored in the map are resolved against them.
    LoadShipped(GameGloble::mapCells, "map_cells");
    LoadShipped(GameGloble::tbMapItems, "map_items");
    for (const char* name : {"001", "002", "003", "004", "005"}) {
        SCOPED_TRACE(name);
        DbMapData map;
        map.Init();
        ASSERT_TRUE(map.LoadFromFile(kSource + "/assets/streaming/Data/Maps/" + name));
        engine::LogCapture log;
        const BattleMapInput input = BattleMapInputFrom(map);
        BuildBattleGrid(input);
        EXPECT_FALSE(log.Contains("[Error]"));

        ASSERT_EQ(input.width, map.SizeWidth);
        ASSERT_EQ(input.height, map.SizeHeight);
        EXPECT_EQ(MapNodeManager::mapSizeW(), map.SizeWidth);
        EXPECT_EQ(MapNodeManager::mapSizeH(), map.SizeHeight);
        EXPECT_EQ(MapItemManager::sizeX(), map.SizeWidth);
        EXPECT_EQ(MapItemManager::sizeY(), 10);
        EXPECT_EQ(MapItemManager::sizeZ(), map.SizeHeight);

        size_t cells = 0;
        size_t hpCells = 0;
        for (int y = 0; y < map.SizeHeight; ++y) {
            for (int x = 0; x < map.SizeWidth; ++x) {
                // Cells are stored row after row, so on a map 10 wide (3, 2) is at index 3 + 2 *
                // 10 = 23. The id 0 means that there is no cell, and no node may exist there.
                const uint8_t id = map.CellsData()[x + y * map.SizeWidth];
                const MapNode* node = MapNodeManager::GetNode({x, y});
                ASSERT_EQ(node != nullptr, id != 0) << x << "," << y;
                if (node == nullptr)
                    continue;
                ++cells;
                const TbMapCellData* row = GameGloble::mapCells.Find(id);
                ASSERT_NE(row, nullptr) << "terrain " << int(id);
                // The pointers themselves are compared: a node refers to the row inside the table
                // and holds no copy. The table must therefore stay loaded as long as the grid is
                // used.
                EXPECT_EQ(node->CellData, row);
                hpCells += row->HPOffset != 0 ? 1 : 0;
                for (ActorArmClass arm :
                     {ActorArmClass::QB, ActorArmClass::BB, ActorArmClass::ZJ, ActorArmClass::ZC}) {
                    EXPECT_EQ(node->GetMoveCost(arm, false), Column(*row, arm))
                        << x << "," << y << " arm " << int(arm);
                    EXPECT_EQ(node->FloodMoveCost(arm, false), Column(*row, arm));
                }
            }
        }
        EXPECT_GT(cells, 0u);
        EXPECT_EQ(MapNodeManager::NodeList().size(), cells);
        // The list of cells that change health must match the rows with an offset other than 0,
        // whether it is positive or negative.
        EXPECT_EQ(MapNodeManager::HpChangeNodes().size(), hpCells);

        // Equal sizes show that no stored item was dropped, and the loop then relies on both lists
        // having the same order.
        ASSERT_EQ(input.items.size(), map.lstItems().size());
        for (size_t i = 0; i < input.items.size(); ++i) {
            const DbMapItemData& stored = map.lstItems()[i];
            EXPECT_EQ(input.items[i].row, GameGloble::tbMapItems.Find(stored.ItemID));
            EXPECT_EQ(input.items[i].pos,
                      (engine::Vector3{static_cast<float>(stored.X), static_cast<float>(stored.Y),
                                       static_cast<float>(stored.Z)}));
            EXPECT_EQ(input.items[i].Rotate, stored.Rotate);
        }
    }
}

TEST(BattleMapInput, RowsMissingFromTheTablesAreLogged) {
    // With an empty item table, item 42 cannot be resolved. It is left out of the input and logged
    // with its map, id and position.
    gridfix::UseRows(GameGloble::tbMapItems, std::vector<TbMapItemData>{});
    gridfix::UseFixtureTerrain();
    DbMapData map;
    map.Init();
    map.MapName = "测试";
    map.SizeWidth = 2;
    map.SizeHeight = 1;
    map.AddMapCells({1, 5});  // 5 has no terrain row
    map.AddMapItem(42, 1, 0, 0, 0);
    engine::LogCapture log;
    const BattleMapInput input = BattleMapInputFrom(map);
    EXPECT_TRUE(input.items.empty());
    EXPECT_TRUE(log.Contains("[Error] BattleMap 测试 item:42 at (1, 0, 0) has no map item row"));
    BuildBattleGrid(input);
    // A terrain id without a row still makes a node, unlike the id 0, which makes none.
    ASSERT_EQ(MapNodeManager::NodeList().size(), 2u);
    EXPECT_EQ(MapNodeManager::GetNode({1, 0})->CellData, nullptr);
    // Without a row there is no cost to read, and -1 is returned in its place.
    EXPECT_EQ(MapNodeManager::GetNode({1, 0})->GetMoveCost(ActorArmClass::QB, false), -1);
}

}  // namespace
