// The campaign end to end, as far as it is scripted: tavrel started headless and seeded in a fresh
// user folder, where tests/fixtures/e2e/campaign-settings.input sets the music volume to half on the
// title's settings screen; a second start in the same folder, on a content root whose launcher
// starts level 003 (the test start: a new record with the heroes who join before it, Normal), plays
// tests/fixtures/e2e/campaign.input: the level's opening story, the ready hub and its settings
// (showing the volume kept across the restart), four heroes sent out by clicks, and the battle
// started from the hub up to our first turn. The shots are the software renderer's own pictures
// and equal tests/fixtures/e2e/campaign/*.png; TAVREL_UPDATE_GOLDEN=1 records them instead. With
// TAVREL_E2E_WINDOW=1 (under a display, such as xvfb-run -a) both runs play in a real window drawn by
// the software renderer against the same pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "battle/GameEngine.h"
#include "e2e/E2eRun.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "framework/GameSettings.h"
#include "framework/RunReset.h"
#include "framework/UISystem.h"
#include "support/Golden.h"
#include "support/ImageRead.h"
#include "support/TempDir.h"
#include "ui/UISetting.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

// Each shot against its recorded picture (or recorded, with TAVREL_UPDATE_GOLDEN=1). Glyphs depend on
// the face: on a machine whose CJK font is another, the pictures are not compared.
void ExpectShotsAsRecorded(const fs::path& shots, const std::string& prefix,
                           const std::vector<std::string>& names) {
    if (const std::string skip = testsupport::GoldenFontSkipReason("the shots were recorded");
        !skip.empty()) {
        std::cout << "[ SKIPPED  ] " << skip << "\n";
        return;
    }
    const fs::path golden = fs::path(TAVREL_FIXTURES_DIR) / "e2e" / "campaign";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const engine::RgbImage frame = testsupport::ReadImageRGB((shots / (name + ".png")).string());
        ASSERT_GT(frame.width, 0);
        testsupport::CompareWithGolden(frame, (golden / (prefix + name + ".png")).string());
    }
}

class Campaign : public ::testing::Test {
  protected:
    void SetUp() override { engine::Screen::Reset(); }
    void TearDown() override {
        engine::PlayerPrefs::Open("");
        engine::Screen::Reset();
    }
    int Run(const std::string& input, const std::string& shots, int frames, const std::string& data = "") {
        std::vector<std::string> args = {Windowed() ? "--software" : "--headless",
                                         "--seed",
                                         "7",
                                         "--user-dir",
                                         User(),
                                         "--input",
                                         Input(input),
                                         "--shots",
                                         Shots(shots),
                                         "--frames",
                                         std::to_string(frames)};
        if (!data.empty()) {
            args.push_back("--data");
            args.push_back(data);
        }
        const int code = RunTavrel(args);
        engine::PlayerPrefs::Open("");
        return code;
    }
    std::string Read(const std::string& name) const {
        return engine::ReadTextFile(tmp_.File("user/" + name)).value_or("");
    }
    std::string User() const { return tmp_.File("user"); }
    std::string Shots(const std::string& name) const { return tmp_.File(name); }
    TempDir tmp_{"e2e_campaign"};
};

// What the second run shows on its settings screen and holds once the battle is under way.
struct SecondRun {
    std::optional<float> slider;
    std::optional<float> setting;
    std::optional<float> mixer;
    std::optional<GameState> state;
    std::optional<ActorGroupType> side;
    int round = 0;
    std::size_t ours = 0;
};

TEST_F(Campaign, MusicVolumeKeptAcrossARestartIntoLevel003ReadiedByClicks) {
    const int first = Run("campaign-settings.input", "settings", 900);
    const std::string firstLog = Read("tavrel.log");
    ASSERT_EQ(first, 0) << firstLog;
    EXPECT_EQ(Lines(firstLog, "[Exception]"), "");
    EXPECT_EQ(Lines(firstLog, "[Error]"), "");
    std::smatch music;
    const std::string prefs = Read("prefs.json");
    ASSERT_TRUE(std::regex_search(prefs, music, std::regex("\"AudioMusic\": ([0-9.]+)"))) << prefs;
    const float chosen = std::stof(music[1].str());
    EXPECT_NEAR(chosen, 0.5f, 0.05f);
    ExpectShotsAsRecorded(Shots("settings"), "title-", {"settings"});

    const fs::path content = fs::path(tmp_.File("content"));
    AssembleLevelContent(content, "003");
    SecondRun seen;
    const int listener = engine::Log::AddListener([&](engine::LogType, std::string_view line) {
        if (line.find("Shot written") == std::string_view::npos)
            return;
        if (line.find("settings.png") != std::string_view::npos) {
            UISystem* ui = Game::UI();
            if (auto* screen = ui ? dynamic_cast<UISetting*>(ui->PopPanel()) : nullptr)
                if (screen->mLable.mMusic)
                    seen.slider = screen->mLable.mMusic->value();
            seen.setting = GameSettings::AudioMusic.Value;
            if (AudioSystem* audio = Game::Audio())
                seen.mixer = audio->GetMusicVolume();
        }
        if (line.find("battle.png") != std::string_view::npos)
            if (GameEngine* engine = GameEngine::Instance()) {
                seen.state = engine->GameState;
                seen.side = engine->NowOpGroup;
                seen.round = engine->NowRounds;
                seen.ours = GameEngine::Living(engine->OurActors).size();
            }
    });
    const int second = Run("campaign.input", "play", 5000, content.string());
    engine::Log::RemoveListener(listener);
    const std::string log = Read("tavrel.log");
    ASSERT_EQ(second, 0) << log;
    EXPECT_NE(log.find("GameFight.Run 003"), std::string::npos);
    EXPECT_EQ(Lines(log, "[Exception]"), "");
    EXPECT_EQ(Lines(log, "[Error]"), "");

    // The volume set before the restart, on the slider, in the settings and in the mixer.
    ASSERT_TRUE(seen.slider && seen.setting && seen.mixer);
    EXPECT_NEAR(*seen.slider, chosen, 1e-4);
    EXPECT_NEAR(*seen.setting, chosen, 1e-4);
    EXPECT_NEAR(*seen.mixer, chosen, 1e-4);
    // 沈岚 and the four sent out, on our first turn.
    EXPECT_EQ(seen.state, GameState::Playing);
    EXPECT_EQ(seen.side, ActorGroupType::Our);
    EXPECT_EQ(seen.round, 1);
    EXPECT_EQ(seen.ours, 5u);
    ExpectShotsAsRecorded(Shots("play"), "003-", {"hub", "settings", "sortie", "battle"});
}

}  // namespace
