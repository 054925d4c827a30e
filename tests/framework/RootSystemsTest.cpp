/*
 * Exercises the systems that load catalog entries by group: text assets, pooled components and
 * scenes. A test fills the Catalog, builds a store from one of its lists and hands that store to a
 * system, which is then driven through Auto for a group, Load or Get for a single key, and Unload.
 * Switching groups releases what the new group does not want, except kept entries, and leaves
 * shared entries loaded. The loads are tasks, so a test finishes them before it looks at the
 * results.
 */
#include "framework/AssetSystem.h"
#include "framework/SceneSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "tests/framework/StoreFixture.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

class TestPoolStore : public ComponentStoreSO<TestPool, TestItem> {
  public:
    std::string_view ConstType() const override { return "TestConst"; }
};
// The behaviour under test lives in the base templates; this empty subclass, like TextSystem, only
// fixes the store, entry and asset types.
class TestPoolSystem : public ComponentSystem<TestPoolStore, TestPool, TestItem> {};

class TextSystem : public AssetSystem<TextStore, TextAddress, TextAsset> {};

struct RootSystemsTest : StoreFixture {
    TempDir dir{"root_systems"};
    std::string previousRoot = Paths::ContentRoot();

    void SetUp() override {
        // The base fixture is set up first and torn down last, so the content root changes and
        // returns within its lifetime.
        StoreFixture::SetUp();
        Paths::SetContentRoot(dir.path().string());
    }
    void TearDown() override {
        Paths::SetContentRoot(previousRoot);
        StoreFixture::TearDown();
    }
    // A text entry of the list "Texts" with its file.
    void Text(const std::string& key, const std::string& group, int sort = 0, bool keep = false) {
        // The file holds its own key as text, so the content of a loaded asset tells which entry
        // it came from.
        std::ofstream(dir.File(key + ".txt")) << key;
        CatalogEntry e = Entry(key, group, sort, keep);
        e.kind = CatalogEntry::Kind::Text;
        e.target = key + ".txt";
        Catalog::Add("Texts", e);
    }
    template <class Sys, class Store>
    Sys* MakeSystem(const char* list) {
        GameObject* go = GameObject::Create(list);
        Sys* system = go->AddComponent<Sys>();
        auto store = std::make_shared<Store>();
        // The order matters: the store reads the catalog list, the system receives the store, and
        // only then does Run start it. Tests therefore add their catalog entries before they call
        // this helper.
        store->LoadCatalog(list);
        system->SetStore(store);
        system->Run();
        return system;
    }
    template <class Sys>
    static std::vector<std::string> LoadedKeys(const Sys* system) {
        // Keeps the order of Loads(), so comparing the result checks the sequence as well as the
        // content.
        std::vector<std::string> keys;
        for (const auto* a : system->Loads())
            keys.push_back(a->Key());
        return keys;
    }
};

using Keys = std::vector<std::string>;

}  // namespace

TEST_F(RootSystemsTest, AGroupLoadsInSortOrderOnceAndKeepsWhatTheNextGroupWants) {
    // The sort numbers differ from the order of adding: B has 1, A has 2 and C has 3, so Start
    // must load B, A, C. B names two groups, separated by a comma, and is the entry that the
    // switch to Fight must not reload.
    for (auto [key, group, sort] :
         {std::tuple{"A", "Start", 2}, {"B", "Start,Fight", 1}, {"C", "Start", 3}, {"D", "Fight", 4}}) {
        Template(key);
        Catalog::Add("Pools", Entry(key, group, sort));
    }
    auto* system = MakeSystem<TestPoolSystem, TestPoolStore>("Pools");
    Task<void> start = system->Auto("Start");
    EXPECT_FALSE(start.IsCompleted());
    Finish(start);
    EXPECT_EQ(built, (Keys{"B", "A", "C"}));
    EXPECT_EQ(LoadedKeys(system), (Keys{"B", "A", "C"}));
    Finish(system->Auto("Start"));  // the same group again: nothing
    EXPECT_EQ(built.size(), 3u);

    Ref<TestItem> a = system->Store()->GetAsset("A")->Store().front();
    Ref<TestItem> b = system->Store()->GetAsset("B")->Store().front();
    Finish(system->Auto("Fight"));
    // The Refs are read one frame later, which leaves time for objects released by the switch to
    // be destroyed.
    Engine::Step();
    EXPECT_FALSE(a);  // released
    EXPECT_TRUE(b);   // wanted again, not loaded again
    EXPECT_EQ(built, (Keys{"B", "A", "C", "D"}));
    EXPECT_EQ(LoadedKeys(system), (Keys{"B", "D"}));

    // The scene switch's order: everything not kept goes first, then the whole group loads.
    system->Unload(false);
    EXPECT_TRUE(system->Loads().empty());
    // Without this call the next Auto("Fight") would count as the same group again and load
    // nothing, as the repeated "Start" did above, and the system would stay empty after the
    // Unload.
    system->ForgetGroup();
    Finish(system->Auto("Fight"));
    EXPECT_EQ(LoadedKeys(system), (Keys{"B", "D"}));
}

TEST_F(RootSystemsTest, KeptAddressesSurviveUntilAForcedUnload) {
    // A belongs to Start alone, so only its keep flag can carry it through the switch to Fight; B
    // stays because Fight names it too.
    Text("A", "Start", 1, true);
    Text("B", "Start,Fight", 2);
    Text("D", "Fight", 3);
    auto* system = MakeSystem<TextSystem, TextStore>("Texts");
    Finish(system->Auto("Start"));
    Ref<TextAsset> a = system->Store()->GetAsset("A")->Asset();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), "A");
    Finish(system->Auto("Fight"));
    EXPECT_TRUE(a);
    EXPECT_EQ(LoadedKeys(system), (Keys{"A", "B", "D"}));
    system->Unload(false);
    EXPECT_EQ(LoadedKeys(system), (Keys{"A"}));
    EXPECT_TRUE(a);
    system->Unload(true);
    EXPECT_TRUE(system->Loads().empty());
    EXPECT_FALSE(a);
}

TEST_F(RootSystemsTest, GroupsThatLoadNothingReleaseNothing) {
    Text("A", "Start");
    auto* system = MakeSystem<TextSystem, TextStore>("Texts");
    Finish(system->Auto("Start"));
    // None of these groups has an entry. Releasing the old group before finding that out would
    // already lose A on the first pass.
    for (const char* group : {"", "Hall", "Nowhere"}) {
        SCOPED_TRACE(group);
        Finish(system->Auto(group));
        EXPECT_EQ(LoadedKeys(system), (Keys{"A"}));
        EXPECT_TRUE(system->Store()->GetAsset("A")->Asset());
    }
    EXPECT_EQ(system->Group(), "Nowhere");  // recorded all the same
}

TEST_F(RootSystemsTest, MissingKeys) {
    // An asset system loads a key its store lacks on demand, once, until Unload.
    Text("A", "Start");
    std::ofstream(dir.File("Other.txt")) << "other";
    CatalogEntry other = Entry("Other", "");
    other.kind = CatalogEntry::Kind::Text;
    other.target = "Other.txt";
    Catalog::Add("Loose", other);
    auto* texts = MakeSystem<TextSystem, TextStore>("Texts");
    Task<TextAsset*> first = texts->Load("Other");
    // Asked for before the first request has finished, so it has to join that load: both results
    // are the same asset and the load count is 1, not 2.
    Task<TextAsset*> second = texts->Load("Other");
    Finish(first);
    Finish(second);
    ASSERT_NE(first.Result(), nullptr);
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_EQ(Addressables::LoadCount("Other"), 1);
    EXPECT_EQ(texts->OthersCount(), 1);
    // Loads() lists entries of the store only. Assets fetched from outside it are counted by
    // OthersCount, and even an unforced Unload releases them.
    EXPECT_TRUE(texts->Loads().empty());
    texts->Unload(false);
    EXPECT_EQ(texts->OthersCount(), 0);
    EXPECT_EQ(Addressables::LoadCount("Other"), 0);

    // A component system gives null for a key without a pool and records nothing.
    Template("P");
    Catalog::Add("Pools", Entry("P", "Start"));
    auto* pools = MakeSystem<TestPoolSystem, TestPoolStore>("Pools");
    for (const char* key : {"", "NoPool"}) {
        Task<TestItem*> none = pools->Load(key);
        Finish(none);
        EXPECT_EQ(none.Result(), nullptr);
    }
    EXPECT_TRUE(pools->Loads().empty());
    // A single Load of a key that has a pool is recorded in Loads(), just as a load through Auto
    // is.
    Task<TestItem*> one = pools->Load("P");
    Finish(one);
    EXPECT_NE(one.Result(), nullptr);
    EXPECT_EQ(LoadedKeys(pools), (Keys{"P"}));
}

TEST_F(RootSystemsTest, SceneGroupsLoadOneMainSceneAndTheirAdditiveScenes) {
    using M = LoadSceneMode;
    // Each registered scene appends its name when it is built, so this records the real loads in
    // order. The callbacks hold it by reference, while name is copied because the loop variable
    // changes.
    std::vector<std::string> loaded;
    for (const char* name : {"M1", "A1", "A2", "M2", "A3", "X1", "X2"})
        SceneManager::RegisterScene(name, [&loaded, name] { loaded.push_back(name); });
    // Start and Fight each have one Single scene, sorted first. End puts the additive X1 before
    // its Single scene X2, which is the arrangement the log checks at the end need.
    for (auto [key, group, sort, mode] : {std::tuple{"M1", "Start", 0, M::Single},
                                          {"A1", "Start", 1, M::Additive},
                                          {"A2", "Start,Fight", 2, M::Additive},
                                          {"M2", "Fight", 0, M::Single},
                                          {"A3", "Fight", 3, M::Additive},
                                          {"X1", "End", 0, M::Additive},
                                          {"X2", "End", 1, M::Single}})
        Catalog::Add("Scenes", SceneEntry(key, group, sort, mode));
    GameObject* go = GameObject::Create("Scenes");
    DontDestroyOnLoad(go);  // single loads replace every other object
    SceneSystem* scenes = go->AddComponent<SceneSystem>();
    scenes->Store = std::make_shared<SceneStoreSO>();
    scenes->Store->LoadCatalog("Scenes");
    scenes->Run();

    Finish(scenes->Auto("Start"));
    EXPECT_EQ(loaded, (Keys{"M1", "A1", "A2"}));
    Task<void> fight = scenes->Auto("Fight");
    Finish(fight);
    Engine::Step();
    Keys order;
    for (auto* s : scenes->Scenes())
        order.push_back(s->Key());
    // A2 leads although M2 has the lower sort number: the scene both groups share keeps its place,
    // and the newly loaded ones follow in their own sort order.
    EXPECT_EQ(order, (Keys{"A2", "M2", "A3"}));
    EXPECT_FALSE(SceneManager::GetSceneByName("A1").isLoaded());
    EXPECT_TRUE(SceneManager::GetSceneByName("M2").isLoaded());

    LogCapture log;
    Finish(scenes->Auto("End"));
    EXPECT_TRUE(log.Contains("加载场景：X1，在资源组：End不是主场景！"));
    EXPECT_TRUE(log.Contains("加载场景：X1，出现多余主场景：X1，！"));
    EXPECT_TRUE(log.Contains("加载场景：X1，出现多余主场景：X2，！"));
    // A group whose first scene is not a main scene is reported, and that scene is never loaded.
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "X1"), 0);

    // An unknown key still completes its task, but with an instance that is not valid, so callers
    // have to test IsValid.
    Task<SceneInstance> none = scenes->Get("Nowhere");
    Finish(none);
    EXPECT_FALSE(none.Result().IsValid());
}
