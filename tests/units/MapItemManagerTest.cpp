// The map-item lattice: placement of instances of a template, column heights and standing positions,
// replacing and removing, hiding covered blocks, saving into a map file and the editor's resize.
#include "units/MapItemManager.h"

#include <gtest/gtest.h>

#include "engine/assets/Addressables.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace {

using M = MapItemManager;
using engine::GameObject;
using engine::Vector3;

TbMapItemData Row(int id, const char* asset, bool canOptimize, bool haveCollider) {
    TbMapItemData row;
    row.ID = id;
    row.Name = "物件";
    row.CanOptimize = canOptimize;
    row.HaveCollider = haveCollider;
    row.AssetName = asset;
    return row;
}

const TbMapItemData kBlock = Row(1, "block", true, true);    // hides what it covers, stood on
const TbMapItemData kGrass = Row(2, "grass", false, false);  // stood in, covers nothing
const TbMapItemData kGlass = Row(3, "glass", false, true);   // stood on, covers nothing

// A marker component every template carries, so a clone shows where it came from.
struct Look : engine::Behaviour {
    int shape = 0;
};

class MapItems : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        RegisterTest(7);
        tmplAsset = engine::Templates::Make("MapItem/Test");
        tmpl = tmplAsset.get();
        M::Init(false);
        M::Clear();
        M::ResetSize(6, 10, 6);
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Templates::Unregister("MapItem/Test");
    }
    static void RegisterTest(int shape) {
        engine::Templates::Register("MapItem/Test", [shape](engine::Transform* parent) {
            GameObject* item = GameObject::Create("MapItem/Test", parent);
            item->AddComponent<Look>()->shape = shape;
            GameObject::Create("Mesh", item->transform());
            return item;
        });
    }
    void Add(const TbMapItemData& row, float x, float y, float z, uint8_t rotate = 0) {
        M::AddItem(tmpl, &row, {x, y, z}, rotate);
    }
    static const TbMapItemData* RowAt(int x, int y, int z) {
        GameObject* item = M::GetItem(x, y, z);
        return item != nullptr ? item->GetComponent<MapItem>()->dataMapItem : nullptr;
    }
    std::shared_ptr<engine::ObjectTemplate> tmplAsset;
    const engine::ObjectTemplate* tmpl = nullptr;
};

TEST_F(MapItems, ColumnHeightsAndStandingPositions) {
    struct Case {
        std::vector<const TbMapItemData*> column;  // levels 0, 1, ...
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
        EXPECT_EQ(M::GetLandPos(GamePos{x, 2}), (Vector3{static_cast<float>(x), c.standY, 2})) << x;
        EXPECT_EQ(M::GetLandPos(Vector3{x + 0.7f, 9, 2.4f}), (Vector3{static_cast<float>(x), c.standY, 2}))
            << x;
        ++x;
    }
    EXPECT_EQ(M::ToMapPos({3.9f, 0.5f, 1.2f}), (GamePos{3, 1}));
    EXPECT_EQ(M::GetMaxY(40, 40), 0);  // outside the lattice
}

TEST_F(MapItems, PlacedItemsAreBuiltFromTheTemplateUnderTheRoot) {
    ASSERT_NE(tmpl, nullptr);
    engine::LogCapture log;

    Add(kBlock, 2.7f, 0, 3.2f, 1);
    GameObject* first = M::GetItem(2, 0, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform()->parent(), M::root()->transform());
    EXPECT_EQ(M::root()->name(), "MapItems");
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(first->GetComponent<Look>()->shape, 7);
    EXPECT_NE(first->transform()->Find("Mesh"), nullptr);
    EXPECT_EQ(first->name(), "block");                                    // named after the row
    EXPECT_EQ(first->transform()->position(), (Vector3{2.7f, 0, 3.2f}));  // placed exactly, stored truncated
    EXPECT_NEAR(first->transform()->eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(first->GetComponent<MapItem>()->Rotate, 1);
    EXPECT_EQ(first->GetComponent<MapItemCollider>(), nullptr);  // only in editor mode

    // A second builder for the address makes a new template; items placed before keep their looks.
    RegisterTest(8);
    const std::shared_ptr<engine::ObjectTemplate> second = engine::Templates::Make("MapItem/Test");
    M::AddItem(second.get(), &kGrass, {0, 0, 0}, 0);
    EXPECT_EQ(M::GetItem(0, 0, 0)->GetComponent<Look>()->shape, 8);
    EXPECT_EQ(first->GetComponent<Look>()->shape, 7);
    M::RemoveItem(M::GetItem(0, 0, 0));

    M::AddItem(nullptr, &kBlock, {1, 0, 1}, 0);
    M::AddItem(tmpl, nullptr, {1, 0, 1}, 0);
    EXPECT_EQ(log.Count("[Error] MapItemManager AddItem without a map item"), 2);
    const engine::ObjectTemplate empty("MapItem/Empty", [](engine::Transform*) { return nullptr; });
    M::AddItem(&empty, &kBlock, {2, 0, 3}, 0);  // builds nothing: the item in the slot stays
    EXPECT_TRUE(log.Contains("template MapItem/Empty builds nothing"));
    EXPECT_EQ(M::lstItems().size(), 1u);
    EXPECT_EQ(M::GetItem(2, 0, 3), first);

    // A destroyed item's slot counts as empty.
    engine::DestroyImmediate(first);
    EXPECT_EQ(M::GetItem(2, 0, 3), nullptr);
    EXPECT_EQ(M::GetLandPos(GamePos{2, 3}).y, 1);
}

TEST_F(MapItems, AddReplaceAndRemove) {
    Add(kBlock, 2.7f, 0, 3.2f, 1);
    const engine::Ref<GameObject> first = M::GetItem(2, 0, 3);
    Add(kGlass, 2.1f, 0, 3.9f);  // same slot: replaces, and the old item is gone
    ASSERT_EQ(M::lstItems().size(), 1u);
    EXPECT_FALSE(first);
    EXPECT_EQ(RowAt(2, 0, 3), &kGlass);
    Add(kBlock, 9, 0, 0);  // outside: ignored
    EXPECT_EQ(M::lstItems().size(), 1u);

    M::ReplaceItem(tmpl, &kGrass, {1, 0, 1}, 0);  // empty slot: nothing
    EXPECT_EQ(M::lstItems().size(), 1u);
    M::ReplaceItem(tmpl, &kBlock, {2, 0, 3}, 2);
    EXPECT_EQ(RowAt(2, 0, 3), &kBlock);
    EXPECT_NE(M::GetItem(2, 0, 3)->GetComponent<MapItemCollider>(),
              nullptr);  // a replacement always gets one

    // Removing a block lowers the column to its highest remaining item, 0 when none.
    Add(kBlock, 2, 1, 3);
    Add(kBlock, 2, 2, 3);
    M::RemoveItem(M::GetItem(2, 1, 3));
    EXPECT_EQ(M::ColumnHeight(2, 3), 2);
    M::RemoveItem(M::GetItem(2, 2, 3));
    EXPECT_EQ(M::ColumnHeight(2, 3), 0);
    EXPECT_EQ(M::GetLandPos(GamePos{2, 3}).y, 1);
    M::RemoveItem(M::GetItem(2, 0, 3));
    EXPECT_EQ(M::ColumnHeight(2, 3), 0);
    EXPECT_EQ(M::GetLandPos(GamePos{2, 3}).y, 1);
    EXPECT_TRUE(M::lstItems().empty());
    EXPECT_EQ(M::root()->transform()->childCount(), 0);
}

TEST_F(MapItems, SquaresPlaceXOuterZInnerWithRandomRotations) {
    M::AddItems(tmpl, &kBlock, {2, 0, 2}, 1, 4);
    ASSERT_EQ(M::lstItems().size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        const GameObject& item = *M::lstItems()[i];
        EXPECT_EQ(item.transform()->position(),
                  (Vector3{1.0f + static_cast<float>(i / 3), 0, 1.0f + static_cast<float>(i % 3)}));
        EXPECT_LE(item.GetComponent<MapItem>()->Rotate, 2);
    }
    M::ReplaceItems(tmpl, &kGrass, {1, 0, 1}, 1, 3);  // only the 4 placed slots of that square
    int grass = 0;
    for (const auto& item : M::lstItems())
        grass += item->GetComponent<MapItem>()->dataMapItem == &kGrass ? 1 : 0;
    EXPECT_EQ(grass, 4);
    M::RemoveItems(M::GetItem(2, 0, 2), 1);
    EXPECT_TRUE(M::lstItems().empty());
    M::AddItems(tmpl, &kBlock, {0, 0, 0}, 0, 2);
    ASSERT_EQ(M::lstItems().size(), 1u);
    EXPECT_EQ(M::lstItems()[0]->GetComponent<MapItem>()->Rotate, 2);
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
    EXPECT_FALSE(M::GetItem(2, 0, 2)->activeSelf());
    EXPECT_TRUE(M::GetItem(2, 1, 2)->activeSelf());  // top of its column
    EXPECT_TRUE(M::GetItem(1, 0, 2)->activeSelf());  // open to the side
    // A bottom neighbour whose row covers nothing leaves it shown.
    M::ReplaceItem(tmpl, &kGlass, {1, 0, 2}, 0);
    M::OptimizeItems(false);
    EXPECT_TRUE(M::GetItem(2, 0, 2)->activeSelf());
    // So does a neighbour that is not a map item at all.
    M::ReplaceItem(tmpl, &kBlock, {1, 0, 2}, 0);
    M::GetItem(1, 0, 2)->GetComponent<MapItem>()->dataMapItem = nullptr;
    M::OptimizeItems(false);
    EXPECT_FALSE(M::GetItem(2, 0, 2)->activeSelf());

    M::ReplaceItem(tmpl, &kBlock, {1, 0, 2}, 0);
    M::ReplaceItem(tmpl, &kGrass, {2, 0, 2}, 0);  // covered even though its own row covers nothing
    const engine::Ref<GameObject> hidden = M::GetItem(2, 0, 2);
    M::OptimizeItems(true);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(M::GetItem(2, 0, 2), nullptr);
    EXPECT_EQ(M::lstItems().size(), 17u);
    EXPECT_EQ(M::ColumnHeight(2, 2), 1);
}

TEST_F(MapItems, SaveResizeAndColliderSwitch) {
    M::Init(true);
    Add(kBlock, 0, 0, 0, 3);
    Add(kGrass, 4.5f, 1, 5);
    EXPECT_NE(M::GetItem(0, 0, 0)->GetComponent<MapItemCollider>(), nullptr);
    DbMapData file;
    file.Init();
    M::SaveToData(file);
    ASSERT_EQ(file.lstItems().size(), 2u);
    EXPECT_EQ(file.lstItems()[0].ItemID, 1);
    EXPECT_EQ(file.lstItems()[0].Rotate, 3);
    EXPECT_EQ(file.lstItems()[1].ItemID, 2);
    EXPECT_EQ(file.lstItems()[1].X, 4);  // 4.5 rounds to even

    M::ChangeUnnecessaryCollider(false);
    EXPECT_TRUE(M::GetItem(0, 0, 0)->GetComponent<MapItemCollider>()->enabled());
    EXPECT_FALSE(M::GetItem(4, 1, 5)->GetComponent<MapItemCollider>()->enabled());

    ASSERT_TRUE(M::ChangeSize(8, 4, {1, 0, 1}));
    EXPECT_EQ(RowAt(1, 0, 1), &kBlock);
    EXPECT_EQ(M::GetItem(5, 1, 6), nullptr);  // shifted outside: kept, in no slot
    EXPECT_EQ(M::lstItems().size(), 2u);
    M::Init(false);
    EXPECT_FALSE(M::ChangeSize(8, 8, {0, 0, 0}));
}

}  // namespace

// The battle loads each map item's template by its row's AssetName through the catalog.
TEST(MapItemTemplates, EveryCampaignMapItemLoadsByItsAssetName) {
    engine::Engine::Reset();
    if (!engine::Catalog::HasList("MapItems"))
        engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
    M::RegisterTemplates();
    TbMapItems rows("map_items");
    const auto text = engine::ReadTextFile(TAVREL_SOURCE_DIR "/assets/resources/Table/map_items.csv");
    ASSERT_TRUE(text.has_value());
    rows.LoadFromString(*text);
    ASSERT_FALSE(rows.Items.empty());
    M::Init(false);
    M::Clear();
    M::ResetSize(static_cast<int>(rows.Items.size()), 10, 1);
    int x = 0;
    for (const auto& row : rows.Items) {
        SCOPED_TRACE(row->AssetName);
        const engine::AsyncOperationHandle handle =
            engine::Addressables::LoadAssetAsync<engine::ObjectTemplate>(row->AssetName);
        engine::Engine::RunFrames(1);
        ASSERT_TRUE(handle.IsDone());
        auto* item = dynamic_cast<engine::ObjectTemplate*>(handle.Result());
        ASSERT_NE(item, nullptr);
        M::AddItem(item, row.get(), {static_cast<float>(x), 0, 0}, 0);
        engine::Engine::RunFrames(1);
        ASSERT_NE(M::GetItem(x, 0, 0), nullptr);
        EXPECT_EQ(M::GetItem(x, 0, 0)->name(), row->AssetName);
        engine::Addressables::Release(handle);
        ++x;
    }
    const engine::AsyncOperationHandle none =
        engine::Addressables::LoadAssetAsync<engine::ObjectTemplate>("MapItem/None");
    engine::Engine::RunFrames(1);
    EXPECT_EQ(none.Result(), nullptr);
    engine::Engine::Reset();
}
