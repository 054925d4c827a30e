// The map-item lattice: placement, column heights and standing positions, replacing and removing,
// hiding covered blocks, saving into a map file and the editor's resize.
#include "units/MapItemManager.h"

#include <gtest/gtest.h>

namespace {

using M = MapItemManager;

const MapItemRow kBlock{1, "block", true, true};    // hides what it covers, stood on
const MapItemRow kGrass{2, "grass", false, false};  // stood in, covers nothing
const MapItemRow kGlass{3, "glass", false, true};   // stood on, covers nothing
const MapItemTemplate kTemplate{"template"};

class MapItems : public ::testing::Test {
  protected:
    void SetUp() override {
        M::Init(false);
        M::Clear();
        M::ResetSize(6, 10, 6);
    }
    static void Add(const MapItemRow& row, float x, float y, float z, uint8_t rotate = 0) {
        M::AddItem(kTemplate, &row, {x, y, z}, rotate);
    }
};

TEST_F(MapItems, ColumnHeightsAndStandingPositions) {
    struct Case {
        std::vector<const MapItemRow*> column;  // levels 0, 1, ...
        float standY;
    };
    const Case cases[] = {
        {{}, 1},
        {{&kBlock}, 1},
        {{&kGrass}, 0},
        {{&kBlock, &kBlock, &kBlock}, 3},
        {{&kBlock, &kBlock, &kGrass}, 2},
    };
    int x = 0;
    for (const Case& c : cases) {
        for (size_t y = 0; y < c.column.size(); ++y)
            Add(*c.column[y], x, static_cast<float>(y), 2);
        EXPECT_EQ(M::GetLandPos(GridCell{x, 2}), (WorldPos{static_cast<float>(x), c.standY, 2})) << x;
        EXPECT_EQ(M::GetLandPos(WorldPos{x + 0.7f, 9, 2.4f}), (WorldPos{static_cast<float>(x), c.standY, 2}))
            << x;
        ++x;
    }
    EXPECT_EQ(M::ToMapPos({3.9f, 0.5f, 1.2f}), (GridCell{3, 1}));
    EXPECT_EQ(M::GetMaxY(40, 40), 0);  // outside the lattice
}

TEST_F(MapItems, AddReplaceAndRemove) {
    Add(kBlock, 2.7f, 0, 3.2f, 1);
    MapItemObject* first = M::GetItem(2, 0, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->position, (WorldPos{2.7f, 0, 3.2f}));  // placed exactly, stored truncated
    EXPECT_EQ(first->name, "block");
    EXPECT_EQ(first->rotationY, 90.0f);
    EXPECT_EQ(first->mapItem.Rotate, 1);
    EXPECT_FALSE(first->hasCollider);  // only in editor mode

    Add(kGlass, 2.1f, 0, 3.9f);  // same slot: replaces
    ASSERT_EQ(M::lstItems().size(), 1u);
    EXPECT_EQ(M::GetItem(2, 0, 3)->mapItem.dataMapItem, &kGlass);
    Add(kBlock, 9, 0, 0);  // outside: ignored
    EXPECT_EQ(M::lstItems().size(), 1u);

    M::ReplaceItem(kTemplate, &kGrass, {1, 0, 1}, 0);  // empty slot: nothing
    EXPECT_EQ(M::lstItems().size(), 1u);
    M::ReplaceItem(kTemplate, &kBlock, {2, 0, 3}, 2);
    EXPECT_EQ(M::GetItem(2, 0, 3)->mapItem.dataMapItem, &kBlock);
    EXPECT_TRUE(M::GetItem(2, 0, 3)->hasCollider);  // a replacement always gets one

    // Removing a block lowers the column to its highest remaining item, 0 when none.
    Add(kBlock, 2, 1, 3);
    Add(kBlock, 2, 2, 3);
    M::RemoveItem(M::GetItem(2, 1, 3));
    EXPECT_EQ(M::ColumnHeight(2, 3), 2);
    M::RemoveItem(M::GetItem(2, 2, 3));
    EXPECT_EQ(M::ColumnHeight(2, 3), 0);
    EXPECT_EQ(M::GetLandPos(GridCell{2, 3}).y, 1);
    M::RemoveItem(M::GetItem(2, 0, 3));
    EXPECT_EQ(M::ColumnHeight(2, 3), 0);
    EXPECT_EQ(M::GetLandPos(GridCell{2, 3}).y, 1);
    EXPECT_TRUE(M::lstItems().empty());
}

TEST_F(MapItems, SquaresPlaceXOuterZInnerWithRandomRotations) {
    M::AddItems(kTemplate, &kBlock, {2, 0, 2}, 1, 4);
    ASSERT_EQ(M::lstItems().size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        const MapItemObject& item = *M::lstItems()[i];
        EXPECT_EQ(item.position,
                  (WorldPos{1.0f + static_cast<float>(i / 3), 0, 1.0f + static_cast<float>(i % 3)}));
        EXPECT_LE(item.mapItem.Rotate, 2);
    }
    M::ReplaceItems(kTemplate, &kGrass, {1, 0, 1}, 1, 3);  // only the 4 placed slots of that square
    int grass = 0;
    for (const auto& item : M::lstItems())
        grass += item->mapItem.dataMapItem == &kGrass ? 1 : 0;
    EXPECT_EQ(grass, 4);
    M::RemoveItems(M::GetItem(2, 0, 2), 1);
    EXPECT_TRUE(M::lstItems().empty());
    M::AddItems(kTemplate, &kBlock, {0, 0, 0}, 0, 2);
    ASSERT_EQ(M::lstItems().size(), 1u);
    EXPECT_EQ(M::lstItems()[0]->mapItem.Rotate, 2);
}

TEST_F(MapItems, CoveredBlocksAreHiddenAndFreed) {
    // A 3×3×2 heap of blocks around (2,0,2): the centre bottom one is covered on every tested side.
    for (int x = 1; x <= 3; ++x) {
        for (int z = 1; z <= 3; ++z) {
            for (int y = 0; y <= 1; ++y)
                Add(kBlock, x, y, z);
        }
    }
    M::OptimizeItems(false);
    EXPECT_FALSE(M::GetItem(2, 0, 2)->active);
    EXPECT_TRUE(M::GetItem(2, 1, 2)->active);  // top of its column
    EXPECT_TRUE(M::GetItem(1, 0, 2)->active);  // open to the side
    // A bottom neighbour whose row covers nothing leaves it shown.
    M::ReplaceItem(kTemplate, &kGlass, {1, 0, 2}, 0);
    M::OptimizeItems(false);
    EXPECT_TRUE(M::GetItem(2, 0, 2)->active);

    M::ReplaceItem(kTemplate, &kBlock, {1, 0, 2}, 0);
    M::ReplaceItem(kTemplate, &kGrass, {2, 0, 2}, 0);  // covered even though its own row covers nothing
    M::OptimizeItems(true);
    EXPECT_EQ(M::GetItem(2, 0, 2), nullptr);
    EXPECT_EQ(M::lstItems().size(), 17u);
    EXPECT_EQ(M::ColumnHeight(2, 2), 1);
}

struct FakeMapFile {
    struct Entry {
        int id;
        float x, y, z;
        uint8_t rotate;
    };
    std::vector<Entry> items;
    void AddMapItem(int id, float x, float y, float z, uint8_t rotate) {
        items.push_back({id, x, y, z, rotate});
    }
};

TEST_F(MapItems, SaveResizeAndColliderSwitch) {
    M::Init(true);
    Add(kBlock, 0, 0, 0, 3);
    Add(kGrass, 4.5f, 1, 5);
    EXPECT_TRUE(M::GetItem(0, 0, 0)->hasCollider);
    FakeMapFile file;
    M::SaveToData(file);
    ASSERT_EQ(file.items.size(), 2u);
    EXPECT_EQ(file.items[1].id, 2);
    EXPECT_EQ(file.items[1].x, 4.5f);
    EXPECT_EQ(file.items[0].rotate, 3);

    M::ChangeUnnecessaryCollider(false);
    EXPECT_TRUE(M::GetItem(0, 0, 0)->colliderEnabled);
    EXPECT_FALSE(M::GetItem(4, 1, 5)->colliderEnabled);

    ASSERT_TRUE(M::ChangeSize(8, 4, {1, 0, 1}));
    EXPECT_EQ(M::GetItem(1, 0, 1)->mapItem.dataMapItem, &kBlock);
    EXPECT_EQ(M::GetItem(5, 1, 6), nullptr);  // shifted outside: kept, in no slot
    EXPECT_EQ(M::lstItems().size(), 2u);
    M::Init(false);
    EXPECT_FALSE(M::ChangeSize(8, 8, {0, 0, 0}));
    ASSERT_NE(M::root(), nullptr);
    EXPECT_EQ(*M::root(), "MapItems");
}

}  // namespace
