/*
 * Checks how the auxiliary lists load from CSV files and answer lookups. Each test writes its own
 * tables into a temporary content root, starts a load, and steps the engine until the callback
 * arrives. The lists are static and outlive a test, so the fixture resets them on both sides.
 * Missing, duplicate and malformed input is covered along with good rows.
 */
#include "data/AuxLists.h"

#include <gtest/gtest.h>

#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "framework/RunReset.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A streaming folder holding the given lists, reached through the campaign's catalog; restores the
// content root after.
class AuxListsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RunReset::ResetForNewRun();
        // Loaded only when absent, as the catalog may already hold it from an earlier test.
        if (!engine::Catalog::HasList("Addressables"))
            engine::Catalog::LoadFile(TAVREL_SOURCE_DIR "/assets/catalog/Addressables.json");
        root_ = tmp_.path();
        fs::create_directories(root_ / "streaming/Data/Table");
        oldRoot_ = engine::Paths::ContentRoot();
        engine::Paths::SetContentRoot(root_.string());
    }
    void TearDown() override {
        engine::Paths::SetContentRoot(oldRoot_);
        RunReset::ResetForNewRun();
    }
    void Write(const char* name, std::string_view text) {
        engine::WriteFileAtomic((root_ / "streaming/Data/Table" / name).string(), text);
    }

    TempDir tmp_{"aux_lists"};
    fs::path root_;
    std::string oldRoot_;
};

}  // namespace

TEST_F(AuxListsTest, ListsLoadAndFinishOnceOnTheNextFrame) {
    Write("TbActorJoinInfo.csv", "HeroId,LevelID,HeroLevel\n2,1,3\n5,2,6\n");
    // Hero 1 appears twice and the first row wins. The quoted last words contain a comma that must
    // not split the field.
    Write("TbActorStrings.csv",
          "INDEX,HeroId,Name,LastWords,Desc\n9,1,沈岚,\"吾事,毕矣\",仁德之主\n9,1,重复,x,y\n4,2,陆沉,,\n");
    // The property hints are missing: their callback still comes and lookups find nothing.
    engine::LogCapture log;
    int finished = 0;
    DatasLoader::LoadAllData([&] { ++finished; });
    EXPECT_EQ(finished, 0);  // nothing completes before the next frame
    engine::Engine::RunFrames(1);
    EXPECT_EQ(finished, 1);
    // Further frames show that the callback is not repeated.
    engine::Engine::RunFrames(2);
    EXPECT_EQ(finished, 1);

    ASSERT_EQ(TbActorJoinInfoList::Datas().size(), 2u);
    EXPECT_EQ(TbActorJoinInfoList::GetData(5)->HeroLevel, 6);
    EXPECT_EQ(TbActorJoinInfoList::GetData(2)->INDEX, 0);
    EXPECT_EQ(TbActorJoinInfoList::GetData(5)->INDEX, 1);
    EXPECT_EQ(TbActorStringsList::GetList().size(), 2u);
    // Hero 2 is on the third row, but the dropped duplicate takes no position, so its index is 1.
    EXPECT_EQ(TbActorStringsList::GetData(2)->INDEX, 1);  // INDEX comes from the position, not the file
    EXPECT_EQ(DataHelper::GetActorLastWords(1), "吾事,毕矣");
    EXPECT_EQ(DataHelper::GetActorDesc(1), "仁德之主");
    EXPECT_EQ(DataHelper::GetActorDesc(77), "");
    EXPECT_TRUE(log.Contains("Item is exists. Key:1 List:Data/Table/TbActorStrings.csv"));
    EXPECT_TRUE(TbPropertyHintList::GetList().empty());
    EXPECT_EQ(TbPropertyHintList::GetData(1), nullptr);
    EXPECT_TRUE(log.Contains("TbPropertyHint.csv"));
}

TEST_F(AuxListsTest, UnreadableListStaysAsItWasAndStillCallsBack) {
    Write("TbPropertyHint.csv", "Id,Name,Hint\n1,武力,\"影响物理攻击\"\n");
    bool called = false;
    TbPropertyHintList::LoadData([&] { called = true; });
    EXPECT_FALSE(called);  // the callback comes on a later frame
    engine::Engine::RunFrames(1);
    EXPECT_TRUE(called);
    ASSERT_NE(TbPropertyHintList::GetData(1), nullptr);
    EXPECT_EQ(TbPropertyHintList::GetData(1)->Hint, "影响物理攻击");

    // Four fields under a two-column header make the load fail. The row from the first load must
    // still be there afterwards.
    Write("TbPropertyHint.csv", "Id,Name\n1,a,b,c\n");
    engine::LogCapture log;
    called = false;
    TbPropertyHintList::LoadData([&] { called = true; });
    engine::Engine::RunFrames(1);
    EXPECT_TRUE(called);
    EXPECT_TRUE(log.Contains("Load Data Error. List:Data/Table/TbPropertyHint.csv"));
    EXPECT_NE(TbPropertyHintList::GetData(1), nullptr);
}
