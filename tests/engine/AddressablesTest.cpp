/*
 * Exercises catalog parsing, counted asset loads, placed instances, scene loads and synchronous
 * file reads against a temporary content root. The fixture clears the engine, loader and catalog
 * state around each test, so a test loads the shared catalog text itself before it asks for a key.
 * Loads finish only as frames are run: a test starts an operation, then steps the engine through
 * Wait or RunFrames before it reads the result. Box is backed by a template registered in code,
 * the scenes by empty builders, and text by files written under the temporary root.
 */
#include "engine/assets/Addressables.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

struct AddressablesTest : ::testing::Test {
    TempDir dir{"addressables"};
    // Read while the fixture is constructed, before SetUp points the content root at the temporary
    // folder, so TearDown can put it back.
    std::string previousRoot = Paths::ContentRoot();

    void SetUp() override {
        Reset();
        Paths::SetContentRoot(dir.path().string());
        Templates::Register("Box", [](Transform* parent) {
            GameObject* go = GameObject::Create("Box", parent);
            // The local offset that the placement test reads back: (11, 2, 3) under a parent at x
            // 10, or (1, 2, 3) when kept in world space.
            go->transform()->setLocalPosition({1, 2, 3});
            return go;
        });
    }
    void TearDown() override {
        Paths::SetContentRoot(previousRoot);
        Reset();
    }
    static void Reset() {
        Engine::Reset();
        Addressables::Reset();
        Catalog::Reset();
    }
    // Steps the engine until the task completes, bounded by 10, then returns its result. Result
    // throws for a faulted task, so tests that expect a failure run frames themselves instead.
    template <class T>
    static T Wait(const Task<T>& task) {
        Engine::RunUntil([&] { return task.IsCompleted(); }, 10);
        return task.Result();
    }
};

// Positions matter here: the log names broken entries by their index in this array, counted from
// 0. Of the nine entries, 6 and 7 are dropped, so the second Box moves from index 8 to 6 in the
// loaded list.
constexpr const char* kCatalog = R"({"entries": [
  {"key": "Box", "group": "Start", "sort": 2, "keep": true},
  {"key": "Level", "kind": "text", "target": "streaming/level.xml"},
  {"key": "Data/", "kind": "folder", "target": "streaming/Data/"},
  {"key": "Main", "kind": "scene", "target": "MainScene", "mode": "Single"},
  {"key": "Side", "kind": "scene", "target": "SideScene", "mode": "Additive"},
  {"key": "Null", "reference": ""},
  {"group": "no key"},
  {"key": "Odd", "kind": "movie"},
  {"key": "Box", "target": "Other"}
]})";

}  // namespace

TEST_F(AddressablesTest, CatalogReadsEntriesAndLogsTheBrokenOnes) {
    LogCapture log;
    ASSERT_TRUE(Catalog::LoadText("Store", kCatalog, "store.json"));
    EXPECT_TRUE(log.Contains("Catalog store.json entry 6: no key"));
    EXPECT_TRUE(log.Contains("Catalog store.json entry 7: unknown kind movie"));
    const auto& list = Catalog::List("Store");
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[0].group, "Start");
    EXPECT_EQ(list[0].sort, 2);
    EXPECT_TRUE(list[0].keep);
    EXPECT_EQ(list[0].target, "Box");     // the key when left out
    EXPECT_EQ(list[0].reference, "Box");  // likewise
    EXPECT_EQ(list[5].reference, "");
    EXPECT_EQ(list[4].mode, LoadSceneMode::Additive);
    EXPECT_EQ(Catalog::Resolve("Box"), &list[0]);  // the first of a key wins
    std::string file;
    // A folder entry answers for keys under its prefix: "Data/" is cut from the key and the rest,
    // "Maps/001.bytes", is appended to the folder's target.
    ASSERT_NE(Catalog::Resolve("Data/Maps/001.bytes", &file), nullptr);
    EXPECT_EQ(file, "streaming/Data/Maps/001.bytes");
    EXPECT_EQ(Catalog::Resolve("Nothing"), nullptr);
    // The root here is an array rather than an object with entries, so the load as a whole is
    // refused.
    EXPECT_FALSE(Catalog::LoadText("Bad", "[1, 2]", "bad.json"));
}

TEST_F(AddressablesTest, LoadsAreCountedAndTheLastReleaseDestroys) {
    Catalog::LoadText("Store", kCatalog, "store.json");
    AsyncOperationHandle a = Addressables::LoadAssetAsync<ObjectTemplate>("Box");
    AsyncOperationHandle b = Addressables::LoadAssetAsync("Box");
    EXPECT_FALSE(a.IsDone());
    // The Ref turns false once the object is destroyed, which is how the releases below are
    // observed.
    Ref<Object> asset = Wait(a.GetTask());
    EXPECT_EQ(Wait(b.GetTask()), asset.get());
    EXPECT_EQ(Addressables::LoadCount("Box"), 2);
    Addressables::Release(a);
    // The count goes 2, 1, 1, 0. If the repeated release counted, the asset would already be gone
    // at the next check.
    Addressables::Release(a);  // twice does nothing
    EXPECT_TRUE(asset);
    Addressables::Release(b);
    EXPECT_FALSE(asset);
    EXPECT_EQ(Addressables::LoadCount("Box"), 0);

    struct Failing {
        const char* key;
        AssetType type;
    };
    // An unknown key, a template asked for as text, a text entry whose file is not written here,
    // and a scene key asked for as an asset.
    for (Failing f : {Failing{"Nothing", AssetType::Any},
                      {"Box", AssetType::Text},
                      {"Level", AssetType::Any},
                      {"Main", AssetType::Any}}) {
        SCOPED_TRACE(f.key);
        Task<Object*> t = Addressables::LoadAssetAsync(f.key, f.type).GetTask();
        Engine::RunFrames(2);
        ASSERT_TRUE(t.IsFaulted());
        EXPECT_THROW(t.Result(), LoadError);
        // Failing again fails the same way (a failure caches nothing).
        Task<Object*> again = Addressables::LoadAssetAsync(f.key, f.type).GetTask();
        Engine::RunFrames(2);
        EXPECT_TRUE(again.IsFaulted());
    }
}

TEST_F(AddressablesTest, InstancesArePlacedRelativeOrInWorldAndReleasedByTheLoader) {
    Catalog::LoadText("Store", kCatalog, "store.json");
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->setPosition({10, 0, 0});
    auto* local = dynamic_cast<GameObject*>(
        Wait(Addressables::InstantiateAsync("Box", parent->transform(), false).GetTask()));
    auto* world = dynamic_cast<GameObject*>(
        Wait(Addressables::InstantiateAsync("Box", parent->transform(), true).GetTask()));
    ASSERT_TRUE(local && world);
    EXPECT_EQ(local->transform()->position(), (Vector3{11, 2, 3}));
    EXPECT_EQ(world->transform()->position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(world->transform()->parent(), parent->transform());
    EXPECT_EQ(Addressables::LoadCount("Box"), 2);
    // Destruction takes effect in the engine step after the release, so the Ref is checked only
    // after Step.
    Ref<GameObject> gone = local;
    EXPECT_TRUE(Addressables::ReleaseInstance(local));
    Engine::Step();
    EXPECT_FALSE(gone);
    EXPECT_FALSE(Addressables::ReleaseInstance(parent));  // not the loader's
    EXPECT_EQ(Addressables::LoadCount("Box"), 1);

    AssetReference box("Box");
    auto* turned = dynamic_cast<GameObject*>(
        Wait(box.InstantiateAsync({5, 0, 5}, Quaternion::Euler({0, 90, 0}), parent->transform()).GetTask()));
    ASSERT_NE(turned, nullptr);
    // The position given is in world space: as a local one it would come out at x 15 under the
    // parent at x 10.
    EXPECT_EQ(turned->transform()->position(), (Vector3{5, 0, 5}));
    EXPECT_NEAR(turned->transform()->eulerAngles().y, 90, 1e-3);
    EXPECT_FALSE(box.IsValid());  // instantiations are the loader's, not the reference's operation
}

TEST_F(AddressablesTest, ScenesAndTextFiles) {
    Catalog::LoadText("Store", kCatalog, "store.json");
    SceneManager::RegisterScene("MainScene", [] {});
    SceneManager::RegisterScene("SideScene", [] {});
    AssetReference main("Main");
    AssetReference side("Side");
    SceneOperationHandle sideLoad = side.LoadSceneAsync(LoadSceneMode::Additive, false, 5);
    Engine::RunFrames(3);
    EXPECT_FALSE(sideLoad.IsDone());  // waits for its activation
    sideLoad.Operation()->setAllowSceneActivation(true);
    EXPECT_TRUE(Wait(sideLoad.GetTask()).scene.isLoaded());
    {
        LogCapture log;
        side.LoadSceneAsync(LoadSceneMode::Additive, true, 0);  // one live operation per reference
        EXPECT_TRUE(log.Contains("an operation is already live"));
    }
    Wait(main.LoadSceneAsync(LoadSceneMode::Single, true, 0).GetTask());
    EXPECT_FALSE(side.IsValid());  // the single load replaced it
    EXPECT_TRUE(main.IsValid());

    std::filesystem::create_directories(dir.path() / "streaming/Data");
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read. The folder has to exist first, as ofstream creates none.
    std::ofstream(dir.File("streaming/Data/a.txt")) << "你好";
    EXPECT_EQ(Addressables::LoadTextSync("Data/a.txt"), "你好");
    // Two characters of three UTF-8 bytes each.
    EXPECT_EQ(Addressables::LoadBytesSync("Data/a.txt")->size(), 6u);
    EXPECT_FALSE(Addressables::LoadTextSync("Data/none.txt"));
    // Box resolves but is no text entry, so the result is empty just as for the missing file
    // above.
    EXPECT_FALSE(Addressables::LoadTextSync("Box"));
}
