/*
 * Checks the preference store against real files: values are set in memory, reach the disk on
 * Save, and are read back by building a second store on the same path, which stands for a restart.
 * The fixture gives each test its own folder and removes it afterwards. Other tests cover
 * defaults, deletion, damaged files and saves that cannot succeed, with a log capture counting the
 * messages.
 */
#include "engine/platform/PlayerPrefs.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class PlayerPrefsTest : public ::testing::Test {
  protected:
    // The folder carries the test's name, so tests do not meet in it, and is cleared first in case
    // an earlier run left it behind. Neither it nor "sub" is created here: a test that needs a
    // folder beforehand makes it itself.
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() /
            ("tavrel_prefs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        path_ = (dir_ / "sub" / "prefs.json").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string path_;
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestart) {
    {
        engine::PrefsStore store(path_);
        store.SetInt("Have", 1);
        store.SetFloat("AudioMusic", 0.1f);
        store.SetString("Game.Quality", "High");
        store.SetString("Text", "版本 0.0.0");
        EXPECT_TRUE(store.dirty());
        ASSERT_TRUE(store.Save());  // creates the missing folder
        EXPECT_FALSE(store.dirty());
    }
    // Readable for a player editing the file by hand.
    EXPECT_NE(engine::ReadTextFile(path_).value_or("").find("\"AudioMusic\": 0.1,"), std::string::npos);
    engine::PrefsStore again(path_);
    EXPECT_EQ(again.GetInt("Have"), 1);
    // Exact equality on purpose: the short text 0.1 must read back as the very same float. The
    // default of 1 would show up if the key were lost.
    EXPECT_EQ(again.GetFloat("AudioMusic", 1), 0.1f);
    EXPECT_EQ(again.GetString("Game.Quality"), "High");
    EXPECT_EQ(again.GetString("Text"), "版本 0.0.0");
}

TEST_F(PlayerPrefsTest, DefaultsForAbsentKeysAndValuesOfAnotherKind) {
    engine::PrefsStore store(path_);
    store.SetString("name", "x");
    store.SetFloat("half", 0.5f);
    store.SetInt("one", 1);
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    EXPECT_EQ(store.GetInt("name", 7), 7);
    // 0.5 is not cut to 0: a fraction read as an integer counts as another kind and gives the
    // default.
    EXPECT_EQ(store.GetInt("half", 7), 7);
    EXPECT_EQ(store.GetString("one", "d"), "d");
    EXPECT_FLOAT_EQ(store.GetFloat("one", 9), 1.0f);  // an integer written by hand still reads as a float
    EXPECT_FLOAT_EQ(store.GetFloat("missing", 9), 9.0f);
}

TEST_F(PlayerPrefsTest, HasKeyAndDeleteKeyReachTheFile) {
    engine::PrefsStore store(path_);
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    // Saved with both keys first, so the deletion has to remove "a" from an existing file and not
    // just from memory.
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(store.HasKey("a"));
    store.DeleteKey("a");
    store.DeleteKey("never-there");
    EXPECT_FALSE(store.HasKey("a"));
    ASSERT_TRUE(store.Save());
    engine::PrefsStore again(path_);
    EXPECT_FALSE(again.HasKey("a"));
    EXPECT_EQ(again.GetInt("b"), 2);
}

TEST_F(PlayerPrefsTest, DamagedFileStartsEmptyAndIsKeptUntilTheNextSave) {
    fs::create_directories(fs::path(path_).parent_path());
    // Nested too deep to be preferences: refused before anything recurses over it.
    const std::string deep = "{\"Deep\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const std::string& damaged :
         {std::string("{\"Have\": 1,"), std::string("[1, 2]"), std::string("\xff\xfe garbage"), deep}) {
        ASSERT_TRUE(engine::WriteFileAtomic(path_, damaged));
        // The capture must exist before the store, because the file is read and the damage logged
        // while the store is constructed.
        engine::LogCapture log;
        engine::PrefsStore store(path_);
        EXPECT_TRUE(log.Contains("damaged")) << damaged.substr(0, 20);
        // The first text holds a complete "Have" entry before it breaks off; nothing is salvaged
        // from it.
        EXPECT_FALSE(store.HasKey("Have")) << damaged.substr(0, 20);
        store.SetInt("Have", 2);
        // Setting a value touches memory only, so the player's damaged file is still there byte
        // for byte until Save replaces it.
        EXPECT_EQ(engine::ReadTextFile(path_).value_or(""), damaged);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(engine::PrefsStore(path_).GetInt("Have"), 2);
    }
}

TEST_F(PlayerPrefsTest, FailedSaveIsReportedAndLogged) {
    fs::create_directories(dir_);
    // A regular file stands where the store needs a folder, so the save cannot succeed.
    fs::path blocker = dir_ / "file";
    ASSERT_TRUE(engine::WriteFileAtomic(blocker.string(), "x"));
    engine::PrefsStore store((blocker / "prefs.json").string());
    store.SetInt("a", 1);
    engine::LogCapture log;
    EXPECT_FALSE(store.Save());
    // A failed save leaves the store dirty, so the change is not taken for written.
    EXPECT_TRUE(store.dirty());
    EXPECT_TRUE(log.Contains("could not be saved"));
    // Retried every frame, logged once until a save succeeds again.
    for (int frame = 0; frame < 60; ++frame)
        EXPECT_FALSE(store.Save());
    // 61 saves failed in all, the first one and 60 in the loop, for one message.
    EXPECT_EQ(log.Count("could not be saved"), 1);
}

TEST_F(PlayerPrefsTest, ASaveFailureIsLoggedAgainAfterASaveSucceeded) {
    fs::create_directories(dir_ / "prefs");
    const std::string path = (dir_ / "prefs/prefs.json").string();
    engine::PrefsStore store(path);
    store.SetInt("a", 1);
    engine::LogCapture log;
    // Swapping the folder for a file of the same name makes saving fail; removing that file lets
    // Save create the folder again.
    fs::remove_all(dir_ / "prefs");
    ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "prefs").string(), "blocks the folder"));
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.Save());
    fs::remove(dir_ / "prefs");
    EXPECT_TRUE(store.Save());
    store.SetInt("a", 2);
    fs::remove_all(dir_ / "prefs");
    ASSERT_TRUE(engine::WriteFileAtomic((dir_ / "prefs").string(), "blocks the folder"));
    EXPECT_FALSE(store.Save());
    // Three saves failed but only two messages are due: the second failure directly follows the
    // first, while the third comes after a success, which allows logging again.
    EXPECT_EQ(log.Count("could not be saved"), 2);
}

}  // namespace
