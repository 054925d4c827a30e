/*
 * Starts the whole game without a window on a user folder holding unreadable saves, and reads the
 * outcome from the log. Engine, screen, paths, preferences and hardware are process-wide state, so
 * the test sets them before the start and resets most of them before its first check on the
 * result. The captured log outlives that reset and is searched afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/platform/UserFolders.h"
#include "framework/Game.h"
#include "framework/GameSettings.h"
#include "game/Launcher.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The first scene started headless on the campaign's content, with the record index and the
// statistics file replaced by random bytes: both are reported, the index is rebuilt (from no record
// files), and the game reaches its first scene.
TEST(DamagedSavesStartUp, RandomIndexAndStatisticsAreReportedAndTheGameStarts) {
    TempDir tmp("tavrel_damaged_saves");
    const fs::path user = tmp.path() / "user";
    fs::create_directories(user / "Record");
    engine::WriteFileAtomic((user / engine::UserFolders::kOwnedMarker).string(), "x");
    // A fixed seed writes the same damaged bytes in every run.
    std::mt19937 random(16);
    for (const char* name : {"Record/GameRecordGlobalInfo.dat", "Record/GameStat.dat"}) {
        std::vector<std::uint8_t> bytes(900);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        ASSERT_TRUE(engine::WriteFileAtomic((user / name).string(), bytes.data(), bytes.size()));
    }
    engine::Engine::Reset();
    engine::Screen::Reset();
    engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
    engine::Paths::SetUserRoot(user.string());
    engine::PlayerPrefs::Open((tmp.path() / "prefs.json").string());
    // Replaces the real machine's hardware values, so the start does not depend on where the test
    // runs.
    engine::SystemInfo::SetOverride(engine::HardwareInfo{4, 4096, 1024});
    GameSettings::ResetForNewRun();
    Game::ResetForNewRun();

    // Capturing begins after the set-up, so only lines from the start onwards are searched.
    engine::LogCapture log;
    // The scene is registered before it is loaded by name.
    Launcher::RegisterFirstScene();
    engine::SceneManager::LoadScene(Launcher::kFirstScene);
    const bool started = engine::Engine::RunUntil([&] { return log.Contains("切换完成!"); }, 120);

    // The clean-up comes before ASSERT_TRUE, which leaves the test at once on failure and would
    // otherwise pass this state on to later tests.
    engine::Engine::Reset();
    engine::PlayerPrefs::Open("");
    engine::SystemInfo::SetOverride(std::nullopt);
    engine::Screen::Reset();
    Game::ResetForNewRun();

    ASSERT_TRUE(started);
    const std::vector<std::string> expected = {
        "[Error]LoadRecordGlobalInfo path:", "RebuildRecordGlobalInfo count:0",
        "[Error]LoadGameStat path:", "场景Logo切换完成!"};
    // next moves on only when the text it points at is found, so the four must appear in this
    // order, with other lines allowed between them.
    std::size_t next = 0;
    for (const auto& line : log.Lines())
        if (next < expected.size() && line.text.find(expected[next]) != std::string::npos)
            ++next;
    EXPECT_EQ(next, expected.size()) << "missing or out of order: "
                                     << expected[std::min(next, expected.size() - 1)];
    // Only the two files' own decoding failures.
    EXPECT_EQ(log.Count("[Exception]"), log.Count("[Exception] Deserialize ex:"));
}

}  // namespace
