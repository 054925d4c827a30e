/*
 * Runs the whole game through its command line inside the test process and judges it by exit code,
 * log and screenshots. Every test gets a private folder that takes the user data, the pictures
 * and, where needed, an altered copy of the content. Input comes from script files and the length
 * of a run from a frame count. Messages are checked either in the log file the run leaves behind
 * or through a capture opened before it starts.
 */
#include "game/TavrelMain.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "framework/UIConst.h"
#include "support/ImageRead.h"
#include "support/TavrelRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

namespace fs = std::filesystem;
using testsupport::PixelAt;

namespace {

// The folder is held in an optional because its name contains the running test's name, which is
// read in SetUp. The run folder inside it is only named there, not created, so a test can check
// whether it came into being.
class TavrelMainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A folder of this process's own: other test programs may run the same test at the same time.
        tmp_.emplace("main_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        dir_ = tmp_->path() / "run";
        engine::Screen::Reset();
    }
    // The folder goes last, after the process-wide preferences and screen state used by the run
    // have been put aside.
    void TearDown() override {
        engine::PlayerPrefs::Open("");
        engine::Screen::Reset();
        tmp_.reset();
    }
    // Each run starts as a new process would.
    static int Run(const std::vector<std::string>& args) { return testsupport::RunTavrel(args); }
    std::string User() const { return (dir_ / "user").string(); }
    std::optional<TempDir> tmp_;
    fs::path dir_;
};

TEST_F(TavrelMainTest, HeadlessRunWritesTheTitleScreenScreenshot) {
    const std::string shot = (dir_ / "shot.png").string();
    const std::string script = std::string(TAVREL_FIXTURES_DIR) + "/title/close_notes.txt";
    ASSERT_EQ(
        Run({"--headless", "--user-dir", User(), "--frames", "900", "--input", script, "--screenshot", shot}),
        0);
    // The log belongs to the user folder given on the command line, so runs with different folders
    // do not mix their lines.
    EXPECT_TRUE(fs::exists(dir_ / "user" / "tavrel.log"));

    const engine::RgbImage image = testsupport::ReadImageRGB(shot);
    ASSERT_EQ(image.width, engine::Screen::kDefaultWidth);
    ASSERT_EQ(image.height, engine::Screen::kDefaultHeight);
    // The start button's red in the middle, and the version line's light text at the bottom left.
    const engine::Color32 button = PixelAt(image, image.width / 2 - 130, image.height / 2 - 30);
    // Red has to be more than twice blue, which leaves room for shading: 200 against 60 passes,
    // 200 against 110 does not.
    EXPECT_GT(button.r, 2 * button.b) << int(button.r) << "," << int(button.b);
    int textPixels = 0;
    // Counts bright pixels in a patch 200 wide and 50 high. More than 50 of its 10000 are asked
    // for, enough to tell text from a few stray highlights.
    for (int y = image.height - 50; y < image.height; ++y)
        for (int x = 0; x < 200; ++x)
            textPixels += PixelAt(image, x, y).r > 180;
    EXPECT_GT(textPixels, 50);
}

TEST_F(TavrelMainTest, TheIntroMoviePlaysThenTheTitleSceneOpens) {
    ASSERT_EQ(Run({"--headless", "--user-dir", User(), "--frames", "900"}), 0);
    const std::optional<std::string> log = engine::ReadTextFile((dir_ / "user" / "tavrel.log").string());
    ASSERT_TRUE(log);
    const std::size_t logo = log->find("场景Logo切换完成!");
    const std::size_t start = log->find("场景Start切换完成!");
    // Both positions are asserted before they are compared, because a missing start line would
    // give npos, the largest value, and the order check would pass.
    ASSERT_NE(logo, std::string::npos) << *log;
    ASSERT_NE(start, std::string::npos) << *log;
    EXPECT_LT(logo, start);
    EXPECT_EQ(log->find("[Exception]"), std::string::npos) << *log;
}

TEST_F(TavrelMainTest, StartHardAndSkipTwiceStartsOneNewGameInTheBattleScene) {
    const std::string script = std::string(TAVREL_FIXTURES_DIR) + "/title/new_game_hard.txt";
    ASSERT_EQ(Run({"--headless", "--user-dir", User(), "--frames", "1200", "--input", script}), 0);
    const std::optional<std::string> log = engine::ReadTextFile((dir_ / "user" / "tavrel.log").string());
    ASSERT_TRUE(log);
    // Counts the places where the text occurs in the whole log, moving on one character after each
    // hit until find gives npos.
    auto count = [&](const std::string& line) {
        int n = 0;
        for (std::size_t at = log->find(line); at != std::string::npos; at = log->find(line, at + 1))
            ++n;
        return n;
    };
    // The script skips twice, so a count of one here and below shows that the second skip does not
    // start another game.
    EXPECT_EQ(count("GameManager StartNewGame(Hard)"), 1) << *log;
    EXPECT_EQ(count("InitNewGameRecord gold:100"), 1);
    EXPECT_EQ(count("GameFight.Run 001"), 1);
    EXPECT_EQ(count("场景Fight切换完成!"), 1);
    // Together the two comparisons fix the order: title scene, then new game, then battle scene.
    EXPECT_LT(log->find("场景Start切换完成!"), log->find("GameManager StartNewGame(Hard)"));
    EXPECT_LT(log->find("GameManager StartNewGame(Hard)"), log->find("场景Fight切换完成!"));
    EXPECT_EQ(log->find("[Exception]"), std::string::npos);
}

TEST_F(TavrelMainTest, WindowAndHeadlessDrawTheSamePixels) {
    // The tests run on SDL's dummy video driver: a window without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const std::string headless = (dir_ / "headless.png").string();
    const std::string window = (dir_ / "window.png").string();
    ASSERT_EQ(Run({"--headless", "--user-dir", User(), "--frames", "2", "--screenshot", headless}), 0);
    ASSERT_EQ(Run({"--user-dir", User(), "--frames", "2", "--screenshot", window}), 0);
    const auto a = testsupport::ReadImageRGB(headless);
    const auto b = testsupport::ReadImageRGB(window);
    // Two empty images would compare as equal, so one of them must hold pixels.
    ASSERT_FALSE(a.pixels.empty());
    EXPECT_EQ(a.width, b.width);
    // The widths agree already, so equal pixel arrays mean equal heights as well.
    EXPECT_TRUE(a.pixels == b.pixels);
}

TEST_F(TavrelMainTest, HeadlessRunWithoutTheSdkSwitchSendsNothing) {
    engine::LogCapture log;
    ASSERT_EQ(Run({"--headless", "--user-dir", User(), "--frames", "60"}), 0);
    // This line shows that the capture received the start of the run; without it, the absences
    // checked next would prove nothing.
    EXPECT_TRUE(log.Contains("GameManager Init...."));
    EXPECT_FALSE(log.Contains("Event:"));
    EXPECT_FALSE(log.Contains("Version:"));
}

TEST_F(TavrelMainTest, SdkSwitchWithoutAClientIdRunsWithNoStoreChannel) {
    const fs::path content = dir_ / "content";
    // The recursive copy makes its target folder but not that folder's parents, so the run folder
    // has to exist first.
    fs::create_directories(dir_);
    // The switch is turned on in a copy, which leaves the source tree's own configuration as it is
    // for other tests.
    fs::copy(fs::path(TAVREL_SOURCE_DIR) / "assets", content, fs::copy_options::recursive);
    const fs::path launcher = content / "config" / "Launcher.json";
    std::string text = *engine::ReadTextFile(launcher.string());
    const std::string off = "\"isSDK\": false";
    const std::size_t at = text.find(off);
    // The text must match exactly, blank included. Replacing at npos would throw, so a changed
    // file format ends the test here.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, off.size(), "\"isSDK\": true");
    ASSERT_TRUE(engine::WriteFileAtomic(launcher.string(), text));
    unsetenv("TAVREL_STORE_CLIENT_ID");

    engine::LogCapture log;
    ASSERT_EQ(Run({"--headless", "--data", content.string(), "--user-dir", User(), "--frames", "60"}), 0);
    EXPECT_TRUE(log.Contains("GameManager Init...."));
    EXPECT_TRUE(log.Contains("Version:"));
    EXPECT_EQ(log.Count("SdkManager: store client id not set, store channel off"), 1);
    // The two messages report a successful verification and a successful login, neither of which
    // may happen while the store channel is off.
    EXPECT_FALSE(log.Contains("验证成功"));
    EXPECT_FALSE(log.Contains("登录成功"));
}

// Once the game has started, every UI key opens a panel type of its own.
TEST_F(TavrelMainTest, EveryUiKeyOpensAPanelOfItsOwn) {
    // The run returns to this same process, so the panel attributes it set up can be read
    // afterwards.
    ASSERT_EQ(Run({"--headless", "--user-dir", User(), "--frames", "60"}), 0);
    std::set<std::type_index> types;
    int keys = 0;
    engine::reflect::ForEachConstant<UIConst>([&](const auto& constant) {
        ++keys;
        const UIFlagAttribute* attribute = UIFlagAttribute::Get(constant.Get());
        // A failed assertion leaves only the lambda, for this one key. That key is counted but
        // adds no type, so the comparison at the end fails too.
        ASSERT_NE(attribute, nullptr) << constant.Get();
        types.insert(attribute->Type());
    });
    // Two keys that share a panel type leave the set one smaller than the count.
    EXPECT_EQ(static_cast<int>(types.size()), keys);
}

TEST_F(TavrelMainTest, ExitCodesOfTheCommandLine) {
    // An unknown option and a value that is not a number both end with 2, while asking for help
    // counts as success.
    EXPECT_EQ(Run({"--no-such-option"}), 2);
    EXPECT_EQ(Run({"--frames", "zero"}), 2);
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_FALSE(fs::exists(dir_));  // neither touched the disk
}

}  // namespace
