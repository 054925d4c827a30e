// The controller's run on levels that cannot be played: a missing file, a name that is no bare name
// (as an edited save could give) and a file whose nodes share a Guid each end in the "not found" box
// without a fault, a load or a new record.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FightFixture.h"
#include "data/AuxLists.h"
#include "data/GameGloble.h"
#include "data/GameRecordData.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Files.h"
#include "engine/core/Paths.h"
#include "support/RecordManagers.h"
#include "support/TempDir.h"

namespace {

// Points the content root at a temporary folder, so the levels a test writes there are the ones
// the controller finds, while the catalog still loads from the source tree. The base SetUp runs
// first and the base TearDown last, which keeps the redirection inside the base fixture's
// lifetime.
class FightLevelTest : public FightTest {
  protected:
    void SetUp() override {
        FightTest::SetUp();
        // Read before the root is replaced; TearDown needs the old value to put it back.
        saved_ = engine::Paths::ContentRoot();
        engine::Paths::SetContentRoot(dir_.path().string());
        engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
        std::filesystem::create_directories(dir_.path() / "streaming/Data/Levels");
        // The fixture is copied under the name dup, so a case can ask for it like any other level
        // in the temporary folder.
        std::ifstream dup(TAVREL_SOURCE_DIR "/tests/fixtures/levels/duplicate_guid.xml");
        std::stringstream text;
        text << dup.rdbuf();
        ASSERT_TRUE(engine::WriteFileAtomic(dir_.File("streaming/Data/Levels/dup.xml"), text.str()));
        // A next level wins over the name passed to Run, so one left by another test would send
        // these runs elsewhere.
        GameGloble::NextLevel.clear();
        GameGloble::LoadFromRecordFlag = false;
    }
    void TearDown() override {
        GameGloble::NextLevel.clear();
        // The campaign's lists again, for whatever runs next in this process.
        TbActorJoinInfoList::Unload();
        // Rows and id list are both emptied before the reload, or a test's own row, such as id 3
        // for t3, could stay beside the campaign's.
        GameGloble::tbLevelList.Items.clear();
        GameGloble::tbLevelList.IDList.clear();
        std::ifstream campaign(TAVREL_SOURCE_DIR "/assets/resources/Table/tb_level_list.csv");
        std::stringstream rows;
        rows << campaign.rdbuf();
        GameGloble::tbLevelList.LoadFromString(rows.str());
        engine::Paths::SetContentRoot(saved_);
        FightTest::TearDown();
    }
    // Destroyed with the fixture object, which happens after TearDown has already moved the
    // content root away from it.
    TempDir dir_{"fight_level"};
    std::string saved_;
};

TEST_F(FightLevelTest, UnplayableLevelsShowTheBoxAndLoadNothing) {
    struct Case {
        const char* next;
        const char* test;
        const char* shown;
    };
    // With next empty, the name given to Run is used, so the first row reports missing. With next
    // set, it wins: the second row reports ../x although 001 was passed. The last two rows cover
    // both kinds of path separator; the doubled backslash is one character in the string.
    const Case cases[] = {{"", "missing", "missing"},
                          {"../x", "001", "../x"},
                          {"", "dup", "dup"},
                          {"a/b", "", "a/b"},
                          {"c\\d", "", "c\\d"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        GameGloble::NextLevel = c.next;
        // Cleared for each row, so the box found below belongs to this row's run.
        log.Clear();
        engine::Task<void> run = fight->Run(c.test);
        // FramesUntil gives a negative number when the condition is not met in time, so ending
        // within 10 frames means a result of at least 0.
        ASSERT_GE(FramesUntil([&] { return run.IsCompleted(); }, 10), 0);
        EXPECT_FALSE(run.IsFaulted());
        EXPECT_TRUE(log.Contains(std::string("找不到关卡(") + c.shown + ")！"));
        EXPECT_EQ(fight->关卡, c.shown);
        // No level was taken over, not even for dup, whose file does exist.
        EXPECT_EQ(eng->NowLevel, nullptr);
    }
}

TEST_F(FightLevelTest, ALevelChangePicksItsTransitionAndRemembersWhereASideLevelWasEntered) {
    // Writes a level with nothing but Type, Name and Map, which is enough for the choice of
    // transition.
    auto write = [&](const std::string& name, const std::string& type, const std::string& map) {
        ASSERT_TRUE(engine::WriteFileAtomic(dir_.File("streaming/Data/Levels/" + name + ".xml"),
                                            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GameLevel Type=\"" +
                                                type + "\" Name=\"" + name + "\" Map=\"" + map + "\"/>\n"));
    };
    write("fightA", "Fight", "A");
    write("storyA", "Story", "A");
    write("bigB", "BigMap", "B");
    write("copyA", "Copy", "A");
    GameRecordManager& records = testsupport::NewRecordManager();
    // Entering a side level writes CopyLastLevel into the current record, so there has to be one.
    records.InitNewGameRecord(0);
    struct Case {
        const char* now;
        const char* next;
        const char* line;
    };
    // fightA and storyA both lie on map A, hence sameMap true, while bigB lies on B. The target's
    // type decides the rest: a BigMap gets the loading transition, a Story target hides its name
    // and a Fight target shows it, whichever level was left.
    const Case cases[] = {
        {"fightA", "storyA", "ChangeWay_Black storyA.xml sameMap true showName false"},
        {"storyA", "fightA", "ChangeWay_Black fightA.xml sameMap true showName true"},
        {"fightA", "bigB", "ChangeWay_Loading bigB.xml sameMap false"},
        {"bigB", "fightA", "ChangeWay_Black fightA.xml sameMap false showName true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The level being left is set by hand, so each row tests one step and does not depend on
        // the row before it.
        eng->NowLevel = GameFight::LoadLevelFile(c.now);
        ASSERT_NE(eng->NowLevel, nullptr);
        log.Clear();
        fight->ChangeGameLevel(c.next);
        EXPECT_TRUE(log.Contains(c.line));
    }
    eng->NowLevel = GameFight::LoadLevelFile("fightA");
    // Leaving a fight for a Copy level stores the place to return to, with the file extension:
    // fightA becomes fightA.xml.
    fight->ChangeGameLevel("copyA");
    EXPECT_EQ(records.NowGameRecordData->CopyLastLevel.value_or(""), "fightA.xml");
    eng->NowLevel = GameFight::LoadLevelFile("copyA");
    fight->ChangeGameLevel("copyA");  // from a side level to a side level: kept
    EXPECT_EQ(records.NowGameRecordData->CopyLastLevel.value_or(""), "fightA.xml");
    // The level was set by hand, so it is dropped by hand before the teardown.
    eng->NowLevel = nullptr;
}

TEST_F(FightLevelTest, ABigMapLoadsBehindTheLoadingBarInFiveSteps) {
    ASSERT_TRUE(engine::WriteFileAtomic(dir_.File("streaming/Data/Levels/bigB.xml"),
                                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                        "<GameLevel Type=\"BigMap\" Name=\"大地图\" Map=\"B\"/>\n"));
    // The call only starts the change; the load goes on over the following frames, so the test
    // waits for the last progress line.
    fight->ChangeGameLevel("bigB");
    ASSERT_GE(FramesUntil([&] { return log.Contains("GameFight loading progress 100"); }, 600), 0);
    std::vector<std::string> steps;
    // The number after the last space of each progress line is collected in log order, so a
    // missing, repeated or misplaced step makes the comparison fail.
    for (const auto& line : log.Lines())
        if (line.text.find("GameFight loading progress ") != std::string::npos)
            steps.push_back(line.text.substr(line.text.rfind(' ') + 1));
    EXPECT_EQ(steps, (std::vector<std::string>{"20", "40", "60", "80", "100"}));
    EXPECT_FALSE(log.Contains("UIFightAnim level name"));  // no title cards
}

TEST_F(FightLevelTest, AVictoryWhoseNextLevelCannotLoadSaysSo) {
    // The name is no bare level name. The first message is there before any frame runs, the
    // second, with the name in brackets, may take up to 10 frames.
    fight->ChangeGameLevel("../002");
    EXPECT_TRUE(log.Contains("找不到关卡：../002"));
    FramesUntil([&] { return log.Contains("找不到关卡(../002)！"); }, 10);
    EXPECT_TRUE(log.Contains("找不到关卡(../002)！"));
}

TEST_F(FightLevelTest, ATestStartMakesTheRosterOfItsLevelAndANextLevelWinsOverTheTestName) {
    ASSERT_TRUE(engine::WriteFileAtomic(dir_.File("streaming/Data/Levels/t3.xml"),
                                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                        "<GameLevel Type=\"Story\" Name=\"测试\" Map=\"none\"/>\n"));
    // This level list alone: a campaign list loaded before already holds an id 3.
    GameGloble::tbLevelList.Items.clear();
    GameGloble::tbLevelList.IDList.clear();
    // Ties file t3 to level id 3, the number that the join rows are compared with.
    GameGloble::tbLevelList.LoadFromString("ID,名称,地图,文件\n3,测试,none,t3\n");
    // For level id 3, heroes 1 and 2 join (level ids 0 and 2), while hero 3 (3, not below 3) and
    // hero 4 (9) stay out.
    TbActorJoinInfoList::LoadFromText("HeroId,LevelID,HeroLevel\n1,0,1\n2,2,4\n3,3,6\n4,9,2\n");
    GameRecordManager& records = testsupport::NewRecordManager();
    // The 500 gold marks this record: once it reads 0 below, a new record has taken its place.
    records.InitNewGameRecord(500);
    GameGloble::NextLevel = "missing";  // a next level wins: no new record
    engine::Task<void> other = fight->Run("t3");
    FramesUntil([&] { return other.IsCompleted(); }, 10);
    EXPECT_EQ(records.NowGameRecordData->ownActors.Count(), 0);
    EXPECT_TRUE(log.Contains("找不到关卡(missing)！"));

    // With no next level set, the name passed to Run is used, and Run stores it as the next level
    // itself.
    GameGloble::NextLevel.clear();
    engine::Task<void> run = fight->Run("t3");
    ASSERT_GE(FramesUntil([&] { return run.IsCompleted(); }, 600), 0);
    EXPECT_FALSE(run.IsFaulted());
    EXPECT_EQ(GameGloble::NextLevel, "t3");
    EXPECT_EQ(records.NowGameRecordData->gold, 0);
    ASSERT_EQ(records.NowGameRecordData->ownActors.Count(), 2);  // joined before level id 3
    EXPECT_TRUE(records.IsOwnActor(1));
    EXPECT_TRUE(records.IsOwnActor(2));
    EXPECT_FALSE(records.IsOwnActor(3));
    EXPECT_TRUE(log.Contains("UIFightAnim level name 测试"));
    EXPECT_FALSE(log.Contains("UIFightAnim map name"));  // a story level shows its name only
    const std::shared_ptr<ActorData>* second = records.NowGameRecordData->ownActors.Find(2);
    ASSERT_NE(second, nullptr);
    // The level comes from the HeroLevel column of hero 2's row, 2,2,4.
    EXPECT_EQ((*second)->actorLevel, 4);
    EXPECT_NE((*second)->Weapon, nullptr);
}

TEST_F(FightLevelTest, TheLevelsEndByKind) {
    auto write = [&](const std::string& name, const std::string& type, const std::string& map) {
        ASSERT_TRUE(engine::WriteFileAtomic(dir_.File("streaming/Data/Levels/" + name + ".xml"),
                                            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<GameLevel Type=\"" +
                                                type + "\" Name=\"" + name + "\" Map=\"" + map + "\"/>\n"));
    };
    write("f1", "Fight", "A");
    write("s1", "Story", "A");
    write("c1", "Copy", "B");
    GameRecordManager& records = testsupport::NewRecordManager();
    // The record starts with 10 gold, so the single award of 250 has to bring it to 260.
    records.InitNewGameRecord(10);

    // A won fight: the card shows the awards, the gold grows by them, the next level follows.
    eng->NowLevel = GameFight::LoadLevelFile("f1");
    eng->TempAwardList = {GameAward{GameAwardType::Gold, 0, 250}};
    GameGloble::NextLevel = "s1";
    fight->OnGameEnd(GameResult::Win);
    EXPECT_EQ(fight->GameOpType(), GameOperateType::None);
    // The transition comes some frames after the end of the fight, since the victory card is shown
    // first.
    ASSERT_GE(FramesUntil([&] { return log.Contains("ChangeWay_Black s1.xml"); }, 10), 0);
    EXPECT_TRUE(log.Contains("UIFightAwards victory card, awards 1"));
    EXPECT_EQ(records.NowGameRecordData->gold, 260);

    // A story level goes straight on: no card.
    log.Clear();
    eng->NowLevel = GameFight::LoadLevelFile("s1");
    GameGloble::NextLevel = "f1";
    fight->OnGameEnd(GameResult::Win);
    // Checked without running a frame: a story's end changes the level inside the call.
    EXPECT_TRUE(log.Contains("ChangeWay_Black f1.xml"));
    EXPECT_FALSE(log.Contains("UIFightAwards victory card"));

    // A side level with no next level returns to where it was entered from.
    log.Clear();
    // Set by hand in place of really entering the side level. With no next level, the end of c1
    // falls back on it and writes it to NextLevel.
    records.NowGameRecordData->CopyLastLevel = "f1";
    eng->NowLevel = GameFight::LoadLevelFile("c1");
    GameGloble::NextLevel.clear();
    fight->OnGameEnd(GameResult::Win);
    EXPECT_EQ(GameGloble::NextLevel, "f1");
    ASSERT_GE(FramesUntil([&] { return log.Contains("ChangeWay_Black f1.xml"); }, 10), 0);

    // A defeat shows its card.
    log.Clear();
    eng->NowLevel = GameFight::LoadLevelFile("f1");
    fight->OnGameEnd(GameResult::Fail);
    EXPECT_TRUE(log.Contains("UIFightAnim defeat card"));
    // Gives the defeat up to 5 frames to clear the field; the result is not checked, and the level
    // is dropped by hand afterwards in either case.
    FramesUntil([&] { return eng->NowLevel == nullptr && eng->AllActors.empty(); }, 5);
    eng->NowLevel = nullptr;
}

// A name may hold an extension or non-ASCII letters, as level.xml and 副本1 show. An empty name,
// either kind of slash and two dots in a row are refused, the dots even in the middle of a name,
// as in x..y.
TEST(FightLevelNames, OnlyBareNamesAreLevelNames) {
    for (const char* bare : {"001", "002", "level.xml", "副本1"})
        EXPECT_TRUE(GameFight::IsBareLevelName(bare)) << bare;
    for (const char* other : {"", "../x", "a/b", "a\\b", "..", "x..y", "/abs"})
        EXPECT_FALSE(GameFight::IsBareLevelName(other)) << other;
}

}  // namespace
