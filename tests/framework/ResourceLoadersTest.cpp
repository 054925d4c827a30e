/*
 * Exercises the ways game code reaches its assets: a resource loader that caches by path,
 * configuration singletons filled from JSON, and an asynchronous loader that instantiates
 * templates listed in the catalog. A dictionary of named object references with typed lookup is
 * covered too. The fixture writes real files into a temporary content root. Since the loaders keep
 * static state, TearDown clears it before the old root returns.
 */
#include "framework/RELoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Addressables.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "framework/AALoader.h"
#include "framework/ReferenceCollector.h"
#include "framework/ScriptableSingleton.h"
#include "framework/ScriptableSingletonLoad.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

enum class Mood { Calm, Angry };

// Has an integer, a float, a bool, a string and an enum field; the defaults show through wherever
// the reader refuses a value.
struct TuningConfig : ScriptableSingleton<TuningConfig> {
    int level = 1;
    float rate = 0.5f;
    bool loud = false;
    std::string title = "默认";
    Mood mood = Mood::Calm;
};

struct Marker : Behaviour {};

struct ResourceLoadersTest : ::testing::Test {
    TempDir dir{"resource_loaders"};
    // Read while the fixture is constructed, before SetUp changes the root, so that TearDown can
    // restore it.
    std::string previousRoot = Paths::ContentRoot();

    void SetUp() override {
        Paths::SetContentRoot(dir.path().string());
        std::filesystem::create_directories(dir.path() / "resources/Table");
        std::filesystem::create_directories(dir.path() / "config");
        std::ofstream(dir.File("resources/Table/tb_actors.csv")) << "id,name\n1,关羽\n";
    }
    void TearDown() override {
        // Forced, because entries loaded with the keep flag outlast a plain Unload.
        RELoader::Unload(true);
        ResourceStore::Reset();
        Engine::Reset();
        Addressables::Reset();
        Catalog::Reset();
        Paths::SetContentRoot(previousRoot);
    }
};

}  // namespace

TAVREL_ENUM(Mood, "Test.Mood", Calm, Angry)
TAVREL_DESCRIBE(TuningConfig, "Test.TuningConfig", level, rate, loud, title, mood)

TEST_F(ResourceLoadersTest, RELoaderCachesByPathIncludingMisses) {
    auto byFolder = RELoader::Load<TextAsset>("tb_actors", "Table/", false);
    auto byPath = RELoader::Load<TextAsset>("Table/tb_actors", "", true);
    ASSERT_NE(byFolder, nullptr);
    EXPECT_EQ(byFolder, byPath);  // one entry, whose kept flag stays false
    EXPECT_NE(byFolder->text().find("关羽"), std::string::npos);
    EXPECT_EQ(RELoader::Load<TextAsset>("missing", "Table/", false), nullptr);
    std::ofstream(dir.File("resources/Table/missing.csv")) << "now here";
    EXPECT_EQ(RELoader::Load<TextAsset>("missing", "Table/", false), nullptr);         // the miss is cached
    EXPECT_EQ(RELoader::Load<ObjectTemplate>("tb_actors", "Table/", false), nullptr);  // another type
    auto kept = RELoader::Load<TextAsset>("kept", "Table/", true);
    // The three entries are tb_actors, missing and kept. The ObjectTemplate request used the path
    // of the cached text and added none.
    EXPECT_EQ(RELoader::Count(), 3);

    // The Ref only watches the asset. Both owning pointers are reset before Unload, since one
    // still held would keep the asset alive and the later check on the Ref would fail.
    Ref<TextAsset> table = byFolder.get();
    byFolder.reset();
    byPath.reset();
    RELoader::Unload(false);
    EXPECT_EQ(RELoader::Count(), 1);  // the kept miss stays
    EXPECT_FALSE(table);              // nothing referenced it: the engine let it go
    EXPECT_NE(RELoader::Load<TextAsset>("missing", "Table/", false), nullptr);  // looked up afresh
    RELoader::Unload(true);
    EXPECT_EQ(RELoader::Count(), 0);
}

TEST_F(ResourceLoadersTest, ConfigurationAssetsLoadFromTheirDataFile) {
    // The file is named after the type. "extra" matches no field and does no harm, and the whole
    // number 2 is accepted for the float field.
    std::ofstream(dir.File("config/TuningConfig.json"))
        << R"({"level": 7, "rate": 2, "loud": true, "title": "关卡", "mood": "Angry", "extra": 1})";
    LogCapture log;
    TuningConfig* config = TuningConfig::Instance();
    EXPECT_EQ(config->level, 7);
    EXPECT_FLOAT_EQ(config->rate, 2.0f);
    EXPECT_TRUE(config->loud);
    EXPECT_EQ(config->title, "关卡");
    EXPECT_EQ(config->mood, Mood::Angry);
    EXPECT_FALSE(log.Contains("No instance"));

    // A value of the wrong kind costs just its own field: "seven" and 1.5 leave level and mood at
    // their defaults, while rate becomes 3 and the call still returns true. Text whose top level
    // is an array fails as a whole.
    TuningConfig partial;
    EXPECT_TRUE(ReadConfigAsset(partial, R"({"level": "seven", "rate": 3, "mood": 1.5})", "t.json"));
    EXPECT_TRUE(
        log.Contains("Config t.json: field level has a value of the wrong kind, keeping its default"));
    EXPECT_TRUE(log.Contains("Config t.json: field mood has a value of the wrong kind"));
    EXPECT_EQ(partial.level, 1);
    EXPECT_EQ(partial.mood, Mood::Calm);
    EXPECT_FLOAT_EQ(partial.rate, 3.0f);  // the other fields load
    EXPECT_FALSE(ReadConfigAsset(partial, "[]", "t.json"));
}

TEST_F(ResourceLoadersTest, AALoaderAndReferenceCollector) {
    // The template adds a Marker but no ReferenceCollector, so of the two loads below one finds
    // its component and the other gives null.
    Templates::Register("Marked", [](Transform* parent) {
        GameObject* go = GameObject::Create("Marked", parent);
        go->AddComponent<Marker>();
        return go;
    });
    CatalogEntry e;
    e.key = e.target = "Marked";
    Catalog::Add("Loose", e);
    Task<Marker*> marker = AALoader::LoadComponent<Marker>("Marked", nullptr);
    Task<ReferenceCollector*> none = AALoader::LoadComponent<ReferenceCollector>("Marked", nullptr);
    // The loads are tasks that complete as the engine runs frames, so their results are read only
    // after these steps.
    Engine::RunFrames(2);
    ASSERT_NE(marker.Result(), nullptr);
    EXPECT_EQ(none.Result(), nullptr);
    EXPECT_EQ(Addressables::LoadCount("Marked"), 2);  // that instance stays all the same
    // No catalog entry has this key, so the task ends faulted, whereas a missing component above
    // ended normally with null.
    Task<GameObject*> failing = AALoader::InstantiateTemplate("Nothing", nullptr);
    Engine::RunFrames(2);
    EXPECT_TRUE(failing.IsFaulted());

    GameObject* holder = GameObject::Create("Holder");
    auto* refs = holder->AddComponent<ReferenceCollector>();
    // Entries are stored as plain Object references and the type is checked on reading, so a wrong
    // type and an absent key both give null.
    refs->mDic.Add("marker", Ref<Object>(marker.Result()));
    refs->mDic.Add("holder", Ref<Object>(holder));
    EXPECT_EQ(refs->Get<Marker>("marker"), marker.Result());
    EXPECT_EQ(refs->Get<Marker>("holder"), nullptr);  // another type
    EXPECT_EQ(refs->Get<Marker>("none"), nullptr);
    // The stored Ref turns null with its object, so Get gives null although nobody took the key
    // out of the dictionary.
    DestroyImmediate(marker.Result()->gameObject());
    EXPECT_EQ(refs->Get<Marker>("marker"), nullptr);
}
