// The game as a player meets it, end to end: started the way tavrel starts, headless, seeded, in a
// fresh user folder, played by an input script from the title screen through the opening story and
// the whole first battle by clicks to the victory card and its awards, into the next level's ready
// hub, where slot 1 is saved; a second start in the same folder loads that slot back, and the record
// it loads is the one that was saved. The shots of the first run are the software renderer's own
// pictures and equal the recorded ones in tests/fixtures/e2e/first-battle pixel for pixel;
// TAVREL_UPDATE_GOLDEN=1 records them instead. With TAVREL_E2E_WINDOW=1 (under a display, such as
// xvfb-run -a) both runs play in a real window drawn by the software renderer, and their shots equal
// the same pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/E2eRun.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "framework/RunReset.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

class FirstBattleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tmp_.emplace("e2e_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        engine::Screen::Reset();
    }
    void TearDown() override {
        engine::PlayerPrefs::Open("");
        engine::Screen::Reset();
        tmp_.reset();
    }
    int Run(const std::string& input, const std::string& shots, int frames) {
        std::vector<std::string> args = {Windowed() ? "--software" : "--headless",
                                         "--seed",
                                         "7",
                                         "--user-dir",
                                         User(),
                                         "--input",
                                         Input(input),
                                         "--shots",
                                         shots,
                                         "--frames",
                                         std::to_string(frames)};
        return RunTavrel(args);
    }
    std::string Log() const {
        return engine::ReadTextFile((tmp_->path() / "user" / "tavrel.log").string()).value_or("");
    }
    std::string User() const { return (tmp_->path() / "user").string(); }
    std::string Shots(const std::string& name) const { return (tmp_->path() / name).string(); }
    std::optional<TempDir> tmp_;
};

void ExpectClean(const std::string& log) {
    EXPECT_EQ(FirstLine(log, "[Exception]"), "");
    EXPECT_EQ(FirstLine(log, "[Error]"), "");
}

TEST_F(FirstBattleTest, TitleToVictoryByClicksThenSaveInTheNextHubAndLoadTheSameRecord) {
    const RecordAt saved("SaveData slot:0 written");
    const int played = Run("first-battle.input", Shots("play"), 9000);
    const std::string first = Log();
    ASSERT_EQ(played, 0) << first;
    for (const char* step :
         {"场景Start切换完成!", "GameManager StartNewGame(Normal)", "场景Fight切换完成!",
          "targetDieFlag:true", "GameFight.ChangeWay_Black 002", "SaveData slot:0 written"})
        EXPECT_NE(first.find(step), std::string::npos) << step;
    ExpectClean(first);
    // The victory's awards are in the saved record: 500 gold on the 100 a new game starts with, less
    // the 8 the chief's passive took in his two blows, and one 续命丹; the record names the next level.
    EXPECT_EQ(saved.level(), "002");
    EXPECT_EQ(saved.gold(), 592);
    EXPECT_EQ(saved.medicine(), 1);
    ASSERT_FALSE(saved.bytes().empty());
    for (const char* shot : {"title", "difficulty", "dialogue", "turn", "menu", "waited", "victory", "save"})
        EXPECT_TRUE(fs::exists(fs::path(Shots("play")) / (std::string(shot) + ".png"))) << shot;
    // The save screen shows the time of the save, so its shot is looked at rather than compared.
    ExpectShotsAsRecorded(Shots("play"), "first-battle",
                          {"title", "difficulty", "dialogue", "turn", "menu", "waited", "victory"});

    // The record as the load leaves it, before the battle resumes from it.
    RecordAt loaded("场景Fight切换完成!");
    const int resumed = Run("load-slot.input", Shots("load"), 2400);
    const std::string second = Log();
    ASSERT_EQ(resumed, 0) << second;
    EXPECT_NE(second.find("场景Fight切换完成!"), std::string::npos) << second;
    EXPECT_EQ(loaded.level(), "002");
    EXPECT_TRUE(loaded.bytes() == saved.bytes()) << "the loaded record differs from the saved one";
    EXPECT_GE(loaded.runTime(), saved.runTime());
    EXPECT_EQ(FirstLine(second, "NowLevelNode Is Null"), "");
    ExpectClean(second);
    // The shots folder need not exist beforehand.
    EXPECT_TRUE(fs::exists(fs::path(Shots("load")) / "loaded.png"));
}

}  // namespace
