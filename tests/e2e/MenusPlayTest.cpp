// The menus as a new player meets them, end to end: tavrel started headless and seeded in a fresh
// user folder, played by tests/fixtures/e2e/menus.input through the title's screens (the notes, the
// settings changed, the achievements, the collection) into level 001, where the system menu's pages
// are opened and closed, the game is saved to slot 3 by clicks, our turn is ended and the menu
// returns to the title. A second start in the same folder continues from slot 3 into that battle.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/E2eRun.h"
#include "engine/core/Files.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "framework/RunReset.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

class MenusPlayTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Screen::Reset(); }
    void TearDown() override {
        engine::PlayerPrefs::Open("");
        engine::Screen::Reset();
    }
    int Run(const std::string& input, const std::string& shots, int frames) {
        std::vector<std::string> args = {
            "--headless", "--seed",     "7",        "--user-dir",          User(), "--input", Input(input),
            "--shots",    Shots(shots), "--frames", std::to_string(frames)};
        const int code = RunTavrel(args);
        engine::PlayerPrefs::Open("");
        return code;
    }
    std::string Read(const std::string& name) const {
        return engine::ReadTextFile(tmp_.File("user/" + name)).value_or("");
    }
    std::string User() const { return tmp_.File("user"); }
    std::string Shots(const std::string& name) const { return tmp_.File(name); }
    TempDir tmp_{"e2e_menus"};
};

TEST_F(MenusPlayTest, TitleScreensSystemMenuPagesASaveByClicksAndBackToTheTitleThenContinue) {
    const int played = Run("menus.input", "play", 6800);
    const std::string first = Read("tavrel.log");
    ASSERT_EQ(played, 0) << first;
    for (const char* step :
         {"GameManager StartNewGame(Normal)", "场景Fight切换完成!", "SaveData slot:2 written"})
        EXPECT_NE(first.find(step), std::string::npos) << step;
    // Back on the title after the battle.
    EXPECT_GT(first.rfind("场景Start切换完成!"), first.find("SaveData slot:2 written"));
    EXPECT_EQ(Lines(first, "[Exception]"), "");
    // The load in the battle resumes a record that names the last script node run: its report is
    // the run's only error line.
    EXPECT_NE(Lines(first, "[Error]StartGameFromRecord NowLevelNode Is Null,LevelNodeGuid:"), "");
    EXPECT_EQ(Lines(first, "[Error]"), Lines(first, "[Error]StartGameFromRecord NowLevelNode Is Null"));
    for (const char* shot : {"settings", "achieve", "icons", "menu", "battlefield", "tasks", "rules",
                             "askslot", "saved", "lastwords", "nextturn", "reloaded", "title"})
        EXPECT_TRUE(fs::exists(fs::path(Shots("play")) / (std::string(shot) + ".png"))) << shot;

    const std::string prefs = Read("prefs.json");
    EXPECT_NE(prefs.find("\"Game.GameSpeed\": \"Two\""), std::string::npos) << prefs;
    std::smatch music;
    ASSERT_TRUE(std::regex_search(prefs, music, std::regex("\"AudioMusic\": ([0-9.]+)"))) << prefs;
    EXPECT_NEAR(std::stof(music[1].str()), 0.5f, 0.05f);

    const int continued = Run("continue-slot3.input", "load", 2700);
    const std::string second = Read("tavrel.log");
    ASSERT_EQ(continued, 0) << second;
    for (const char* step : {"场景Fight切换完成!", "RecordStartOperate"})
        EXPECT_NE(second.find(step), std::string::npos) << step;
    EXPECT_EQ(Lines(second, "[Exception]"), "");
    // The record names the last script node the battle ran; the resume reports it instead of running
    // it again, and that report is the run's only error line.
    EXPECT_NE(Lines(second, "[Error]StartGameFromRecord NowLevelNode Is Null,LevelNodeGuid:"), "");
    EXPECT_EQ(Lines(second, "[Error]"), Lines(second, "[Error]StartGameFromRecord NowLevelNode Is Null"));
    EXPECT_TRUE(fs::exists(fs::path(Shots("load")) / "loaded.png"));
}

// Off the scripted route: every screen of the title and every page of the system menu opened and
// closed again by a right click, the menu closed by 菜单 and by a click beside it, a unit's details
// and its selection backed out of by right clicks, and clicks whose press and release come in one
// frame on the title and on the board. Each step waits for the screen it opens, so a screen that
// stayed open holds the next one off and fails the run.
TEST_F(MenusPlayTest, RightClicksCloseEveryScreenAndClicksWithinOneFrameCount) {
    const int played = Run("right-click.input", "right", 5000);
    const std::string log = Read("tavrel.log");
    ASSERT_EQ(played, 0) << Lines(log, "[Input]");
    EXPECT_EQ(Lines(log, "[Exception]"), "");
    EXPECT_EQ(Lines(log, "[Error]"), "");
    for (const char* shot : {"turn", "battlefield", "tasks", "details", "backed"})
        EXPECT_TRUE(fs::exists(fs::path(Shots("right")) / (std::string(shot) + ".png"))) << shot;
}

}  // namespace
