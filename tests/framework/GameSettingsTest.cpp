/*
 * Checks that the game's settings choose defaults on a first run, write changes to the preferences
 * store, and push them into the engine's time scale, frame rate, quality level, shader LOD and
 * screen. The settings, the store and the engine values are process-wide statics, so the fixture
 * resets them before every test and can replay a restart in the middle of one. A typical path is
 * Load, setters, Restart, Load again, then a look at both the settings and the engine. The "Have"
 * key decides whether Load picks values from the hardware or reads the stored ones.
 */
#include "framework/GameSettings.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

// Each test is a fresh run of the game against its own preferences file.
class GameSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A folder of this process's own: other test programs may run the same test at the same time.
        dir_ = tmp_.path() / "run";
        path_ = (dir_ / "prefs.json").string();
        // Pinned hardware keeps a first-run Load from depending on the machine that runs the
        // tests.
        engine::SystemInfo::SetOverride(engine::HardwareInfo{8, 16000, 8000});
        StartRun();
    }
    // The hardware override and the store are static and would leak into the next test. The store
    // is switched away from path_ before the folder is deleted.
    void TearDown() override {
        engine::SystemInfo::SetOverride(std::nullopt);
        PlayerPrefs::Open("");
        engine::Screen::Reset();
        fs::remove_all(dir_);
    }
    // What a quit and a new start do: the store is flushed, every static starts over.
    void Restart() {
        // ASSERT leaves only this helper: after a failed save the new run is not started, but the
        // calling test goes on.
        ASSERT_TRUE(PlayerPrefs::Save());
        StartRun();
    }
    // Opens the file as it stands on disk, so stored keys carry over while the statics go back to
    // their start values. The hardware override is left alone.
    void StartRun() {
        PlayerPrefs::Open(path_);
        GameSettings::ResetForNewRun();
        engine::Time::Reset();
        engine::Application::Reset();
        engine::QualitySettings::Reset();
        engine::Shader::Reset();
        engine::Screen::Reset();
    }

    TempDir tmp_{"settings"};
    fs::path dir_;
    std::string path_;
};

// The rows sit on the edges of the choice. Going from 4096 to 3999 costs the 60 rate and 1080P but
// keeps High, 1024 gives Middle, and 5999 memory or 4 processors gives Low however large the other
// numbers are.
TEST_F(GameSettingsTest, FirstRunChoosesFromHardwareAndAppliesNothing) {
    struct Case {
        engine::HardwareInfo hw;
        FrameLimit frame;
        Quality quality;
        PhoneResolution phone;
    };
    const Case cases[] = {
        {{8, 8192, 4096}, FrameLimit::_60, Quality::High, PhoneResolution::_1080P},
        {{8, 8192, 3999}, FrameLimit::_30, Quality::High, PhoneResolution::_720P},
        {{8, 6000, 2000}, FrameLimit::_30, Quality::High, PhoneResolution::_720P},
        {{8, 6000, 1024}, FrameLimit::_30, Quality::Middle, PhoneResolution::_720P},
        {{8, 5999, 8000}, FrameLimit::_30, Quality::Low, PhoneResolution::_720P},
        {{4, 64000, 16000}, FrameLimit::_30, Quality::Low, PhoneResolution::_720P},
    };
    for (const Case& c : cases) {
        // Without deleting the file, the second row would find "Have" from the first and load its
        // values instead of choosing anew.
        fs::remove_all(dir_);
        StartRun();
        engine::SystemInfo::SetOverride(c.hw);
        engine::LogCapture log;
        GameSettings::Load();
        SCOPED_TRACE(c.hw.processorCount * 1000000 + c.hw.systemMemorySize);
        EXPECT_TRUE(log.Contains("AutoSetting"));
        EXPECT_EQ(GameSettings::frameLimit(), c.frame);
        EXPECT_EQ(GameSettings::quality(), c.quality);
        EXPECT_EQ(GameSettings::phoneResolution(), c.phone);
        // Saved at once, but the engine keeps its start values in this run.
        engine::PrefsStore onDisk(path_);
        // Read through a second store on the same path, so the checks see what reached the file
        // and not what PlayerPrefs holds in memory.
        EXPECT_EQ(onDisk.GetInt("Have"), 1);
        EXPECT_EQ(onDisk.GetString("Game.FrameLimit"), engine::reflect::EnumName(c.frame));
        EXPECT_EQ(onDisk.GetString("Game.Quality"), engine::reflect::EnumName(c.quality));
        EXPECT_EQ(onDisk.GetString("Game.PhoneResolution"), engine::reflect::EnumName(c.phone));
        // Speed is not chosen from the hardware, so its key stays absent.
        EXPECT_FALSE(onDisk.HasKey("Game.GameSpeed"));
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), engine::QualitySettings::kDefaultLevel);
        EXPECT_EQ(engine::Application::targetFrameRate(), -1);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    }
}

TEST_F(GameSettingsTest, SecondRunAppliesStoredSettingsAndSwitchesDefaultOn) {
    // These numbers select High and 60, which makes the engine values after the restart differ
    // from the start values.
    engine::SystemInfo::SetOverride(engine::HardwareInfo{8, 8192, 4096});
    GameSettings::Load();
    EXPECT_FALSE(GameSettings::AddSpeedOnOtherRound());
    Restart();
    GameSettings::Load();
    EXPECT_TRUE(GameSettings::AddSpeedOnOtherRound());  // never written, so it reads as on
    EXPECT_EQ(GameSettings::quality(), Quality::High);
    // Level 2 is the integer value of Quality::High, and 3000 is the LOD that goes with it.
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(engine::Shader::globalMaximumLOD(), 3000);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

TEST_F(GameSettingsTest, EverySettingSurvivesARestart) {
    GameSettings::Load();
    GameSettings::speed(GameSpeed::Two);
    GameSettings::quality(Quality::Low);
    // Setting Low has already forced _30. Choosing Free afterwards is accepted in this run, but
    // the next Load applies Low again and ends at _30.
    GameSettings::frameLimit(FrameLimit::Free);
    GameSettings::phoneResolution(PhoneResolution::_1080P);
    GameSettings::AddSpeedOnOtherRound(false);
    GameSettings::AutoChangeRound(false);
    GameSettings::AutoLookMainActor(false);
    GameSettings::AudioMusic.Set(0.25f, true);
    // With false the value stays in memory, so it reaches the file only because GameSettings::Save
    // writes it.
    GameSettings::LastRunVersion.Set("1.2.3", false);
    GameSettings::Save();
    Restart();
    GameSettings::Load();
    EXPECT_EQ(GameSettings::speed(), GameSpeed::Two);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f);
    EXPECT_EQ(GameSettings::quality(), Quality::Low);
    EXPECT_EQ(GameSettings::frameLimit(), FrameLimit::_30);  // Low quality forces it
    EXPECT_EQ(GameSettings::phoneResolution(), PhoneResolution::_1080P);
    EXPECT_FALSE(GameSettings::AddSpeedOnOtherRound());
    EXPECT_FALSE(GameSettings::AutoChangeRound());
    EXPECT_FALSE(GameSettings::AutoLookMainActor());
    EXPECT_FLOAT_EQ(GameSettings::AudioMusic.Value, 0.25f);
    // AudioSound was not changed, so it comes back as its default.
    EXPECT_FLOAT_EQ(GameSettings::AudioSound.Value, 1.0f);
    EXPECT_EQ(GameSettings::LastRunVersion.Value, "1.2.3");
}

// The order of the rows matters: a setter given the current value returns early, so each row must
// differ from the one before, and the loop has to end on Free for the check below.
TEST_F(GameSettingsTest, FrameLimitSetsTheChosenRate) {
    const std::pair<FrameLimit, int> cases[] = {
        {FrameLimit::_30, 30}, {FrameLimit::_60, 60}, {FrameLimit::Free, -1}};
    for (auto [limit, fps] : cases) {
        GameSettings::frameLimit(limit);
        EXPECT_EQ(engine::Application::targetFrameRate(), fps) << engine::reflect::EnumName(limit);
        EXPECT_EQ(PlayerPrefs::GetString("Game.FrameLimit"), engine::reflect::EnumName(limit));
    }
    // Setting the current value again does nothing, not even the rate.
    engine::Application::setTargetFrameRate(45);
    GameSettings::frameLimit(FrameLimit::Free);
    EXPECT_EQ(engine::Application::targetFrameRate(), 45);
}

// Quality drives the frame limit too: High forces _60, while Low and Middle force _30. Unlike the
// speed and frame limit setters, it has no early return for an unchanged value.
TEST_F(GameSettingsTest, QualityAppliesLevelLodFrameLimitAndTellsTheCamera) {
    struct Case {
        Quality quality;
        int lod;
        FrameLimit frame;
        int fps;
    };
    const Case cases[] = {{Quality::High, 3000, FrameLimit::_60, 60},
                          {Quality::Low, 1000, FrameLimit::_30, 30},
                          {Quality::Middle, 2000, FrameLimit::_30, 30}};
    struct Listener final : IQualityListener {
        std::vector<Quality> told;
        void OnQualityChange(Quality q) override { told.push_back(q); }
    } listener;
    // Declared after the listener, so it is destroyed first and the listener is uninstalled while
    // it still exists.
    ScopedInstall<IQualityListener> installed(&listener);
    std::vector<Quality>& told = listener.told;
    for (const Case& c : cases) {
        GameSettings::quality(c.quality);
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), static_cast<int>(c.quality));
        EXPECT_EQ(engine::Shader::globalMaximumLOD(), c.lod);
        EXPECT_EQ(GameSettings::frameLimit(), c.frame);
        EXPECT_EQ(engine::Application::targetFrameRate(), c.fps);
    }
    // Applied again even when unchanged.
    engine::Shader::setGlobalMaximumLOD(5);
    GameSettings::quality(Quality::Middle);
    EXPECT_EQ(engine::Shader::globalMaximumLOD(), 2000);
    // The repeated Middle at the end shows that the listener is told even when the value stays the
    // same.
    EXPECT_EQ(told, (std::vector<Quality>{Quality::High, Quality::Low, Quality::Middle, Quality::Middle}));
}

// A new run starts at OnePointFive, so the first call neither touches the scale of 3 nor writes a
// key. The rows put OnePointFive last, when it is a real change again.
TEST_F(GameSettingsTest, SpeedSetToItsCurrentValueDoesNothing) {
    engine::Time::setTimeScale(3);
    GameSettings::speed(GameSpeed::OnePointFive);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 3.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey("Game.GameSpeed"));
    const std::pair<GameSpeed, float> cases[] = {
        {GameSpeed::Two, 2.0f}, {GameSpeed::One, 1.0f}, {GameSpeed::OnePointFive, 1.5f}};
    for (auto [speed, scale] : cases) {
        GameSettings::speed(speed);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), scale);
        EXPECT_EQ(PlayerPrefs::GetString("Game.GameSpeed"), engine::reflect::EnumName(speed));
    }
}

TEST_F(GameSettingsTest, PhoneResolutionCapsAt720LinesAndRestores) {
    engine::Screen::SetResolution(2400, 1080, true);
    // With "Have" set, Load reads the stored name instead of choosing from the hardware, so the
    // run starts uncapped.
    PlayerPrefs::SetInt("Have", 1);
    PlayerPrefs::SetString("Game.PhoneResolution", "_1080P");
    GameSettings::Load();
    EXPECT_EQ(GameSettings::Resolution(), (GameSettings::Size{2400, 1080}));
    GameSettings::phoneResolution(PhoneResolution::_720P);
    // The aspect ratio is kept: 2400 * 720 / 1080 is 1600.
    EXPECT_EQ(engine::Screen::width(), 1600);
    EXPECT_EQ(engine::Screen::height(), 720);
    EXPECT_TRUE(engine::Screen::fullScreen());
    GameSettings::phoneResolution(PhoneResolution::_1080P);
    // The screen is at 1600x720 by now, so the full size must come from a value the settings kept.
    EXPECT_EQ(engine::Screen::width(), 2400);
    EXPECT_EQ(engine::Screen::height(), 1080);
    EXPECT_EQ(PlayerPrefs::GetString("Game.PhoneResolution"), "_1080P");

    // Each row is width, height and expected width. 1280 * 720 / 721 is about 1278.2 and gives
    // 1278, while a height of 720 leaves the width as it is.
    const int cases[][3] = {{1280, 721, 1278}, {2400, 1080, 1600}, {1280, 720, 1280}, {1920, 1080, 1280}};
    for (const auto& c : cases)
        EXPECT_EQ(GameSettings::WidthAt720(c[0], c[1]), c[2]) << c[0] << "x" << c[1];
}

TEST_F(GameSettingsTest, ResolutionAndFullScreenSettersWriteAndApply) {
    engine::Screen::SetResolution(1280, 720, false);
    engine::LogCapture log;
    GameSettings::Resolution({1600, 900});
    EXPECT_EQ(engine::Screen::width(), 1600);
    // Changing the size keeps the window mode, and changing the mode below keeps the size.
    EXPECT_FALSE(engine::Screen::fullScreen());
    EXPECT_EQ(PlayerPrefs::GetString("Resolution"), "1600x900");
    EXPECT_TRUE(log.Contains("(1600, 900)"));
    GameSettings::FullScreen(true);
    EXPECT_TRUE(engine::Screen::fullScreen());
    EXPECT_EQ(engine::Screen::height(), 900);
    EXPECT_EQ(PlayerPrefs::GetInt("FullScreen"), 1);
    // Neither is read back: the screen's own state wins at the next load.
    Restart();
    // Both values contradict the stored 1600x900 and full screen, so the result shows which source
    // won. They are set after Restart because that resets the screen.
    engine::Screen::SetResolution(1024, 768, false);
    GameSettings::Load();
    EXPECT_EQ(GameSettings::Resolution(), (GameSettings::Size{1024, 768}));
    EXPECT_FALSE(GameSettings::FullScreen());
}

TEST_F(GameSettingsTest, UnknownStoredNameKeepsTheCurrentValue) {
    PlayerPrefs::SetInt("Have", 1);
    PlayerPrefs::SetString("Game.Quality", "Ultra");
    // Names match by exact case, so "two" is as unknown as "Ultra". Only these two are logged,
    // since "_60" is a valid name.
    PlayerPrefs::SetString("Game.GameSpeed", "two");
    PlayerPrefs::SetString("Game.FrameLimit", "_60");
    engine::LogCapture log;
    GameSettings::Load();
    EXPECT_EQ(GameSettings::quality(), Quality::Middle);
    EXPECT_EQ(GameSettings::speed(), GameSpeed::OnePointFive);
    EXPECT_EQ(log.Count("unknown value"), 2);
    EXPECT_TRUE(log.Contains("Game.Quality"));
}

TEST_F(GameSettingsTest, UserPrefsDeleteKeepsValueAndResetWritesDefault) {
    // Value and the stored key can differ. Set with true writes through, Set with false changes
    // memory only, Delete removes only the key, and Load falls back to the default of 3 when the
    // key is missing.
    UserPrefs_Int count("Count", 3);
    count.Set(5, true);
    EXPECT_EQ(PlayerPrefs::GetInt("Count"), 5);
    count.Delete();
    EXPECT_FALSE(PlayerPrefs::HasKey("Count"));
    EXPECT_EQ(count.Value, 5);
    count.Load();
    EXPECT_EQ(count.Value, 3);
    count.Set(9, false);
    EXPECT_FALSE(PlayerPrefs::HasKey("Count"));
    count.Reset();
    // The fallback of -1 tells a stored 3 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("Count", -1), 3);

    PlayerPrefs::SetFloat("Volume", 0.5f);
    // The third argument decides whether the constructor reads the store or starts from the
    // default.
    EXPECT_FLOAT_EQ(UserPrefs_Float("Volume", 1.0f, true).Value, 0.5f);
    EXPECT_FLOAT_EQ(UserPrefs_Float("Volume", 1.0f, false).Value, 1.0f);
}

}  // namespace
