/*
 * Checks how the program picks its content, user, prefs and log paths and what happens when they
 * are put into use. Each test builds a folder tree of its own under the temp directory, lets
 * UserFolders::Resolve turn a command line and an executable folder into paths, and where it goes
 * further calls Apply on the result. Apply changes process-wide state (Paths, PlayerPrefs, Log)
 * and some tests set environment variables, so the fixture restores or lets go of these after each
 * test.
 */
#include "engine/platform/UserFolders.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

class UserFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("tavrel_folders_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left this folder behind, and an old user/ in it would
        // fail the check that nothing was created.
        fs::remove_all(root_);
        fs::create_directories(root_ / "src" / "assets");
        fs::create_directories(root_ / "src" / "build" / "bin");
        // Saved before a test body can call setenv, so TearDown has the values from outside the
        // test.
        Keep("XDG_DATA_HOME");
        Keep("XDG_CONFIG_HOME");
        Keep("HOME");
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                // A variable that was absent is removed again, since setting it to an empty string
                // would leave it present.
                unsetenv(name.c_str());
            }
        }
        // The log and the prefs store may still point into root_ after Apply, so both are let go
        // before the folder is deleted.
        engine::Log::CloseFile();
        engine::PlayerPrefs::Open("");
        fs::remove_all(root_);
    }
    void Keep(const char* name) {
        const char* v = std::getenv(name);
        // The text is copied because a later setenv may invalidate the pointer getenv returned.
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(UserFoldersTest, UserDirHoldsEverything) {
    engine::CommandLine cmd;
    cmd.userDir = (root_ / "user").string();
    cmd.dataDir = (root_ / "content").string();
    fs::create_directories(root_ / "content" / "catalog");
    const auto f = engine::UserFolders::Resolve(cmd, (root_ / "src" / "build" / "bin").string());
    EXPECT_EQ(f.contentRoot, cmd.dataDir);
    EXPECT_EQ(f.userRoot, cmd.userDir);
    EXPECT_EQ(f.prefsFile, (root_ / "user" / "prefs.json").string());
    EXPECT_EQ(f.logFile, (root_ / "user" / "tavrel.log").string());

    ASSERT_TRUE(f.Apply());
    EXPECT_TRUE(fs::is_directory(root_ / "user"));
    EXPECT_EQ(engine::Paths::PersistentDataPath(), cmd.userDir);
    EXPECT_EQ(engine::Paths::ContentRoot(), cmd.dataDir);
    EXPECT_EQ(engine::PlayerPrefs::Store().path(), f.prefsFile);
    engine::Log::Info("line for the log file");
    // Closing the file writes out what is buffered, so the size below counts the line.
    engine::Log::CloseFile();
    EXPECT_TRUE(fs::file_size(f.logFile) > 0);
}

TEST_F(UserFoldersTest, DefaultsFollowXdgAndFindAssetsUpTheTree) {
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    engine::CommandLine cmd;
    // Neither bin/ nor build/ holds an assets folder yet, so the search climbs from src/build/bin
    // to src/assets.
    auto f = engine::UserFolders::Resolve(cmd, (root_ / "src" / "build" / "bin").string());
    EXPECT_EQ(f.contentRoot, (root_ / "src" / "assets").string());
    EXPECT_EQ(f.userRoot, (root_ / "data" / "tavrel").string());
    EXPECT_EQ(f.prefsFile, (root_ / "config" / "tavrel" / "prefs.json").string());
    EXPECT_EQ(f.logFile, (root_ / "data" / "tavrel" / "tavrel.log").string());

    // assets/ beside the executable wins over the source tree's.
    fs::create_directories(root_ / "src" / "build" / "bin" / "assets");
    f = engine::UserFolders::Resolve(cmd, (root_ / "src" / "build" / "bin").string());
    EXPECT_EQ(f.contentRoot, (root_ / "src" / "build" / "bin" / "assets").string());

    // Relative or empty XDG values are ignored, as the XDG rules ask.
    setenv("XDG_DATA_HOME", "relative", 1);
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (root_ / "home").c_str(), 1);
    // One variable is relative and the other absent; both fall back to HOME, the data under
    // .local/share and the prefs under .config.
    f = engine::UserFolders::Resolve(cmd, (root_ / "src" / "build" / "bin").string());
    EXPECT_EQ(f.userRoot, (root_ / "home" / ".local/share" / "tavrel").string());
    EXPECT_EQ(f.prefsFile, (root_ / "home" / ".config" / "tavrel" / "prefs.json").string());
}

TEST_F(UserFoldersTest, UnusableUserRootIsReported) {
    fs::create_directories(root_);
    { std::ofstream(root_ / "file") << "x"; }
    engine::CommandLine cmd;
    // A regular file stands where the parent folder would be, so file/user cannot be created.
    cmd.userDir = (root_ / "file" / "user").string();
    EXPECT_FALSE(engine::UserFolders::Resolve(cmd, root_.string()).Apply());
}

TEST_F(UserFoldersTest, ContentFolderWithoutACatalogStopsTheStart) {
    engine::CommandLine cmd;
    cmd.userDir = (root_ / "user").string();
    for (const char* content : {"missing", "src"}) {  // src/ exists but holds no catalog
        cmd.dataDir = (root_ / content).string();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(engine::UserFolders::Resolve(cmd, root_.string()).Apply()) << content;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("tavrel: the content folder " + cmd.dataDir), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(root_ / "user")) << "stops before anything is created";
    }
}

}  // namespace
