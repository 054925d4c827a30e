/*
 * Follows addresses from catalog entries through a store's group index to loaded and released
 * assets and scenes. The fixture supplies an empty catalog, so each case first adds its entries or
 * templates and then builds the address or store that reads them. Loads answer through tasks, and
 * frames have to be stepped before a fresh load has its result.
 */
#include "framework/TAddress.h"

#include <gtest/gtest.h>

#include "framework/TStoreSO.h"
#include "tests/framework/StoreFixture.h"

using namespace engine;

namespace {

struct TAddressTest : StoreFixture {};

}  // namespace

TEST_F(TAddressTest, GroupTextGivesTheRecognisedGroups) {
    struct Case {
        const char* text;
        std::vector<std::string> groups;
    };
    const Case cases[] = {
        {"Start,Fight", {"Start", "Fight"}},
        {"Start, Fight", {"Start"}},  // no trimming: " Fight" is no group
        {"start", {}},
        {"", {}},
        {"Logo,,End,Nowhere", {"Logo", "End"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextAddress a;
        a.SetGroup(c.text);
        EXPECT_EQ(a.CheckGroup(), c.groups);
        EXPECT_FALSE(a.IsKeep());
    }
    TextAddress kept;
    kept.Configure(Entry("K", "Start", 0, true));
    // Working out the groups must leave the keep flag that Configure took from the entry.
    kept.CheckGroup();
    EXPECT_TRUE(kept.IsKeep());  // the catalog's flag
}

TEST_F(TAddressTest, StoreIndexesGroupsSortedInPlace) {
    // The entries cover the awkward inputs: key A twice with different groups, B naming its group
    // twice, and N with a leading blank that makes its group unknown. Fight should hold B (1), C
    // (2) and A (3) by their sort values.
    for (auto [key, group, sort] : {std::tuple{"A", "Fight", 3},
                                    {"B", "Fight,Fight", 1},
                                    {"C", "Start,Fight", 2},
                                    {"A", "Start", 0},
                                    {"N", " Fight", 0}})
        Catalog::Add("Texts", Entry(key, group, sort));
    TextStore store;
    // The count takes in the repeated key and the entry without a recognised group.
    EXPECT_EQ(store.LoadCatalog("Texts"), 5);
    store.Check();
    std::vector<TextAddress*>* fight = store.GetGroup("Fight");
    ASSERT_NE(fight, nullptr);
    std::vector<std::string> keys;
    for (auto* a : *fight)
        keys.push_back(a->Key());
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "C", "A"}));  // B once, by Sort
    EXPECT_EQ(store.GetGroup("Fight"), fight);                   // the store's own list
    EXPECT_EQ(store.GetGroup(""), nullptr);
    EXPECT_EQ(store.GetGroup("Hall"), nullptr);
    EXPECT_EQ(store.GetAsset("A"), store.Assets()[0].get());  // the first of two
    EXPECT_EQ(store.GetAsset("Z"), nullptr);
    // N belongs to no group but can still be found by its key.
    EXPECT_TRUE(store.FindAsset("N"));
}

TEST_F(TAddressTest, AnAssetLoadsOnceAndAgainAfterItsRelease) {
    Template("Tmpl");
    Catalog::Add("Loose", Entry("Tmpl", ""));
    // The reference is fixed in the initialiser, so this address can load without Configure.
    class TemplateAddress : public AssetAddress<ObjectTemplate> {
      public:
        AssetReference _Reference{"Tmpl"};
        AssetReference* Reference() override { return ReferenceOrNull(_Reference); }
    } address;
    // Both loads are requested before any frame runs, so the second meets the first still in
    // flight.
    Task<ObjectTemplate*> first = address.Load();
    Task<ObjectTemplate*> second = address.Load();  // shares the live operation
    Finish(first);
    Finish(second);
    ObjectTemplate* asset = first.Result();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(second.Result(), asset);
    EXPECT_EQ(Addressables::LoadCount("Tmpl"), 1);
    Task<ObjectTemplate*> cached = address.Load();
    EXPECT_TRUE(cached.IsCompleted());  // from the cache, without a frame
    EXPECT_TRUE(address.Unload(false));
    EXPECT_EQ(address.Asset(), nullptr);  // the loader destroyed it
    Task<ObjectTemplate*> again = address.Load();
    EXPECT_FALSE(again.IsCompleted());  // a new load
    Finish(again);
    EXPECT_NE(again.Result(), nullptr);
    // Still 1 after a second real load, so the release took the first one off the count.
    EXPECT_EQ(Addressables::LoadCount("Tmpl"), 1);
}

TEST_F(TAddressTest, SceneAddressLoadsWithPriorityFromItsSort) {
    SceneManager::RegisterScene("S", [] {});
    Catalog::Add("Scenes", SceneEntry("S", "Start", 3, LoadSceneMode::Additive));
    SceneAddress scene;
    scene.Configure(Catalog::List("Scenes")[0]);
    Task<SceneInstance> load = scene.Load();
    // Asserted first because the next line goes through the handle to its operation.
    ASSERT_TRUE(scene.Reference()->IsValid());
    // Sort 3 gives 100 - 3 = 97.
    EXPECT_EQ(scene.Reference()->SceneHandle().Operation()->priority(), 97);
    Finish(load);
    EXPECT_TRUE(load.Result().scene.isLoaded());
    EXPECT_TRUE(scene.Unload(false));
    Engine::RunFrames(2);
    // The stored result reports the scene's present state: the same value said loaded before the
    // unload.
    EXPECT_FALSE(load.Result().scene.isLoaded());

    SceneAddress none;  // no reference: an empty handle
    Task<SceneInstance> empty = none.Load();
    EXPECT_TRUE(empty.IsCompleted());
    EXPECT_FALSE(empty.Result().IsValid());
}
