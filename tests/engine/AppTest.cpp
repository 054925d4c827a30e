/*
 * Runs engine::App headless, by whole runs and by single frames, and checks what ends a run, what
 * a frame hands to its callbacks and what it leaves on disk. The fixture resets the static Screen
 * and Application state before and after each test and names a temporary folder after the test, so
 * that one test cannot disturb the next. Each app is started before its first frame, while the
 * callbacks may be set before or after Start.
 */
#include "engine/platform/App.h"

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::Reset();
        engine::Application::Reset();
        dir_ = fs::temp_directory_path() /
               ("tavrel_app_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, or an old shot.png could satisfy
        // the check that a screenshot was written.
        fs::remove_all(dir_);
    }
    void TearDown() override {
        engine::PlayerPrefs::Open("");
        engine::Application::Reset();
        engine::Screen::Reset();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(AppTest, HeadlessRunsTheFrameBudgetInFixedSteps) {
    engine::App app({true, 5, ""});
    std::vector<std::string> calls;
    std::vector<double> deltas;
    app.SetStep([&](double d) {
        deltas.push_back(d);
        calls.push_back("step");
    });
    app.SetRender([&](engine::Backend& b) {
        EXPECT_TRUE(b.headless());
        calls.push_back("render");
    });
    engine::Application::setTargetFrameRate(1);  // a frame rate never slows a headless run
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.framesRun(), 5);
    EXPECT_EQ(deltas, std::vector<double>(5, engine::Time::headlessFrame));
    // Each frame steps before it renders, so calls 0, 2, 4 are steps and 1, 3, 5 are renders.
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], i % 2 ? "render" : "step");
    EXPECT_FALSE(app.RunFrame());  // finished runs stay finished
}

TEST_F(AppTest, QuitAndTheCloseButtonEndTheRun) {
    engine::App app({true, -1, ""});
    ASSERT_TRUE(app.Start());
    app.SetStep([&](double) {
        // framesRun() counts finished frames: it reads 2 during the third step, and 3 once that
        // frame has ended.
        if (app.framesRun() == 2)
            engine::Application::Quit();
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.framesRun(), 3);  // the frame that asked still ends

    engine::Application::Reset();
    engine::App closed({true, -1, ""});
    ASSERT_TRUE(closed.Start());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&key);
    ASSERT_TRUE(closed.RunFrame());
    ASSERT_EQ(closed.frameEvents().size(), 1u);
    EXPECT_EQ(closed.frameEvents()[0].key.keysym.sym, SDLK_SPACE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The frame that meets SDL_QUIT returns false and is not counted, so framesRun() stays at 1,
    // whereas a Quit() from a step lets its frame count.
    EXPECT_FALSE(closed.RunFrame());
    EXPECT_EQ(closed.framesRun(), 1);
}

TEST_F(AppTest, ChangedPreferencesReachTheFileAtTheEndOfTheFrame) {
    const std::string path = (dir_ / "prefs.json").string();
    engine::PlayerPrefs::Open(path);
    engine::App app({true, 3, (dir_ / "shot.png").string()});
    ASSERT_TRUE(app.Start());
    app.SetStep([&](double) {
        if (app.framesRun() == 0)
            engine::PlayerPrefs::SetInt("Frame", 1);
    });
    app.SetRender([](engine::Backend& b) { b.Clear({10, 20, 30, 255}); });
    ASSERT_TRUE(app.RunFrame());
    // A second store reads the file itself while the app is still mid-run, so the value must have
    // been written by the frame and not at exit.
    EXPECT_EQ(engine::PrefsStore(path).GetInt("Frame"), 1);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(fs::exists(dir_ / "shot.png"));

    // A screenshot that cannot be written fails the run.
    engine::App bad({true, 1, (dir_ / "no-such-folder" / "shot.png").string()});
    ASSERT_TRUE(bad.Start());
    EXPECT_EQ(bad.Run(), 1);
}

}  // namespace
