// The game as a player meets it, end to end: started the way tavrel starts, headless, seeded, in a
// fresh user folder, played by an input script from the title screen through the opening story into
// our first turn, saved in slot 1; a second start in the same folder loads that slot back into battle.
// The shots of the first run are the software renderer's own pictures and equal the recorded ones in
// tests/fixtures/e2e/first-battle pixel for pixel; TAVREL_UPDATE_GOLDEN=1 records them instead. With
// TAVREL_E2E_WINDOW=1 (under a display, such as xvfb-run -a) both runs play in a real window drawn by
// the software renderer, and their shots equal the same pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Scheduler.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/Font.h"
#include "engine/platform/ImageFile.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "framework/Game.h"
#include "framework/RunReset.h"
#include "framework/UISystem.h"
#include "game/TavrelMain.h"
#include "screens/UIHistory.h"
#include "support/ImageRead.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const char* kGoldenFont = "wqy-microhei.ttc";

bool Windowed() {
    const char* window = std::getenv("TAVREL_E2E_WINDOW");
    return window && window[0] == '1';
}

// The save screen as its openers open it, once the line that marks the moment was logged.
engine::Task<void> OpenSaveScreen() {
    co_await engine::NextFrame();
    if (UISystem* ui = Game::UI())
        if (UIHistory* history = co_await ui->Push<UIHistory>())
            history->SetHistoryMode(HistoryMode::HM_Save);
}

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
        std::vector<std::string> args = {"tavrel",     Windowed() ? "--software" : "--headless",
                                         "--seed",     "7",
                                         "--user-dir", User(),
                                         "--input",    std::string(TAVREL_FIXTURES_DIR) + "/e2e/" + input,
                                         "--shots",    shots,
                                         "--frames",   std::to_string(frames)};
        std::vector<const char*> argv;
        for (const auto& a : args)
            argv.push_back(a.c_str());
        RunReset::ResetForNewRun();
        engine::Screen::Reset();
        return TavrelMain(static_cast<int>(argv.size()), argv.data());
    }
    std::string Log() const {
        return engine::ReadTextFile((tmp_->path() / "user" / "tavrel.log").string()).value_or("");
    }
    std::string User() const { return (tmp_->path() / "user").string(); }
    std::string Shots(const std::string& name) const { return (tmp_->path() / name).string(); }
    std::optional<TempDir> tmp_;
};

// The first line of the kind, or empty.
std::string FirstLine(const std::string& log, const char* kind) {
    const std::size_t at = log.find(kind);
    if (at == std::string::npos)
        return "";
    const std::size_t begin = log.rfind('\n', at);
    const std::size_t start = begin == std::string::npos ? 0 : begin + 1;
    return log.substr(start, log.find('\n', at) - start);
}

void ExpectClean(const std::string& log) {
    EXPECT_EQ(FirstLine(log, "[Exception]"), "");
    EXPECT_EQ(FirstLine(log, "[Error]"), "");
}

// Each shot against its recorded picture (or recorded, with TAVREL_UPDATE_GOLDEN=1). Glyphs depend on
// the face: on a machine whose CJK font is another, the pictures are not compared.
void ExpectShotsAsRecorded(const fs::path& shots, const std::vector<std::string>& names) {
    const std::string font = fs::path(engine::FindCjkFont().path).filename().string();
    if (font != kGoldenFont) {
        std::cout << "[ SKIPPED  ] the shots were recorded with " << kGoldenFont
                  << "; this machine's CJK font is " << (font.empty() ? "none" : font) << "\n";
        return;
    }
    const fs::path golden = fs::path(TAVREL_FIXTURES_DIR) / "e2e" / "first-battle";
    const char* update = std::getenv("TAVREL_UPDATE_GOLDEN");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const engine::RgbImage frame = testsupport::ReadImageRGB((shots / (name + ".png")).string());
        ASSERT_GT(frame.width, 0);
        const std::string recorded = (golden / (name + ".png")).string();
        if (update && update[0] == '1') {
            fs::create_directories(golden);
            EXPECT_TRUE(engine::SavePng(recorded, frame));
            continue;
        }
        const engine::RgbImage expected = testsupport::ReadImageRGB(recorded);
        ASSERT_EQ(expected.width, frame.width);
        ASSERT_EQ(expected.height, frame.height);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < frame.pixels.size(); ++i)
            differing += frame.pixels[i] != expected.pixels[i];
        EXPECT_EQ(differing, 0u);
    }
}

TEST_F(FirstBattleTest, TitleToOurFirstTurnThenSaveAndLoadTheSlot) {
    // Where the save screen opens: once the hero's wait was shown.
    bool opened = false;
    const int listener = engine::Log::AddListener([&](engine::LogType, std::string_view line) {
        if (!opened && line.find("waited.png") != std::string_view::npos) {
            opened = true;
            engine::Start(OpenSaveScreen(), "OpenSaveScreen");
        }
    });
    const int played = Run("first-battle.input", Shots("play"), 3600);
    engine::Log::RemoveListener(listener);
    const std::string first = Log();
    ASSERT_EQ(played, 0) << first;
    for (const char* step : {"场景Start切换完成!", "GameManager StartNewGame(Normal)", "场景Fight切换完成!",
                             "SaveData.......index:0 ok:True"})
        EXPECT_NE(first.find(step), std::string::npos) << step;
    ExpectClean(first);
    for (const char* shot : {"title", "difficulty", "dialogue", "turn", "menu", "save"})
        EXPECT_TRUE(fs::exists(fs::path(Shots("play")) / (std::string(shot) + ".png"))) << shot;
    // The save screen shows the time of the save, so its shot is looked at rather than compared.
    ExpectShotsAsRecorded(Shots("play"), {"title", "difficulty", "dialogue", "turn", "menu", "waited"});

    const int loaded = Run("load-slot.input", Shots("load"), 2400);
    const std::string second = Log();
    ASSERT_EQ(loaded, 0) << second;
    EXPECT_NE(second.find("场景Fight切换完成!"), std::string::npos) << second;
    // The opening chain had ended before the save, so the record names no node of it to resume.
    EXPECT_EQ(FirstLine(second, "NowLevelNode Is Null"), "");
    ExpectClean(second);
    // The shots folder need not exist beforehand.
    EXPECT_TRUE(fs::exists(fs::path(Shots("load")) / "loaded.png"));
}

}  // namespace
