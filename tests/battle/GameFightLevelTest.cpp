// The controller's run on levels that cannot be played: a missing file, a name that is no bare name
// (as an edited save could give) and a file whose nodes share a Guid each end in the "not found" box
// without a fault, a load or a new record.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FightFixture.h"
#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Files.h"
#include "engine/core/Paths.h"
#include "support/TempDir.h"

namespace {

class FightLevelTest : public FightTest {
  protected:
    void SetUp() override {
        FightTest::SetUp();
        saved_ = engine::Paths::ContentRoot();
        engine::Paths::SetContentRoot(dir_.path().string());
        engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
        std::filesystem::create_directories(dir_.path() / "streaming/Data/Levels");
        std::ifstream dup(TAVREL_SOURCE_DIR "/tests/fixtures/levels/duplicate_guid.xml");
        std::stringstream text;
        text << dup.rdbuf();
        ASSERT_TRUE(engine::WriteFileAtomic(dir_.File("streaming/Data/Levels/dup.xml"), text.str()));
        GameGloble::NextLevel.clear();
        GameGloble::LoadFromRecordFlag = false;
    }
    void TearDown() override {
        GameGloble::NextLevel.clear();
        engine::Paths::SetContentRoot(saved_);
        FightTest::TearDown();
    }
    TempDir dir_{"fight_level"};
    std::string saved_;
};

TEST_F(FightLevelTest, UnplayableLevelsShowTheBoxAndLoadNothing) {
    struct Case {
        const char* next;
        const char* test;
        const char* shown;
    };
    const Case cases[] = {{"", "missing", "missing"},
                          {"../x", "001", "../x"},
                          {"", "dup", "dup"},
                          {"a/b", "", "a/b"},
                          {"c\\d", "", "c\\d"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        GameGloble::NextLevel = c.next;
        log.Clear();
        engine::Task<void> run = fight->Run(c.test);
        ASSERT_GE(FramesUntil([&] { return run.IsCompleted(); }, 10), 0);
        EXPECT_FALSE(run.IsFaulted());
        EXPECT_TRUE(log.Contains(std::string("找不到关卡(") + c.shown + ")！"));
        EXPECT_EQ(fight->关卡, c.shown);
        EXPECT_EQ(eng->NowLevel, nullptr);
    }
}

TEST(FightLevelNames, OnlyBareNamesAreLevelNames) {
    for (const char* bare : {"001", "002", "level.xml", "副本1"})
        EXPECT_TRUE(GameFight::IsBareLevelName(bare)) << bare;
    for (const char* other : {"", "../x", "a/b", "a\\b", "..", "x..y", "/abs"})
        EXPECT_FALSE(GameFight::IsBareLevelName(other)) << other;
}

}  // namespace
