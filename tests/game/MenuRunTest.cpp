// The title menus tried as a new player would, by scripted clicks in a headless run of the game:
// the notes closed, the speed and the music volume changed in the settings, the achievements and the
// collection looked at. What was changed is in the preference file afterwards.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/platform/PlayerPrefs.h"
#include "support/TavrelRun.h"
#include "support/TempDir.h"

namespace {

TEST(MenuRun, SettingsChangedByClicksAreKeptInThePreferenceFile) {
    TempDir tmp("menu_run");
    const std::string user = tmp.File("user");
    const std::string script = std::string(TAVREL_FIXTURES_DIR) + "/menus/title_menus.txt";
    ASSERT_EQ(
        testsupport::RunTavrel({"--headless", "--user-dir", user, "--frames", "600", "--input", script}), 0);
    engine::PlayerPrefs::Open("");

    const std::optional<std::string> prefs = engine::ReadTextFile(user + "/prefs.json");
    ASSERT_TRUE(prefs);
    EXPECT_NE(prefs->find("\"Game.GameSpeed\": \"Two\""), std::string::npos) << *prefs;
    std::smatch music;
    ASSERT_TRUE(std::regex_search(*prefs, music, std::regex("\"AudioMusic\": ([0-9.]+)"))) << *prefs;
    EXPECT_NEAR(std::stof(music[1].str()), 0.5f, 0.05f);
    const std::optional<std::string> log = engine::ReadTextFile(user + "/tavrel.log");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->find("[Exception]"), std::string::npos) << *log;
    EXPECT_EQ(log->find("no panel"), std::string::npos) << *log;
}

}  // namespace
