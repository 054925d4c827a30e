/*
 * Exercises path helpers and a file wrapper with a temporary folder as the base of the content
 * root. The helpers tell folders from files by their text, join paths and create folders on
 * request, and translate between "Assets/" paths and absolute ones. The wrapper opens its stream
 * on the first request and hands out the same stream object until it is disposed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Paths.h"
#include "framework/PathUtile.h"
#include "framework/PathUtils.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
class PathUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The content root is shared by the whole process, so the old one is saved here and put
        // back in TearDown for the tests that follow.
        oldRoot_ = engine::Paths::ContentRoot();
        engine::Paths::SetContentRoot((dir_ / "content").string());
    }
    void TearDown() override { engine::Paths::SetContentRoot(oldRoot_); }

    TempDir temp_{std::string("path_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    // A reference into temp_, which must therefore be declared first: members are initialized in
    // the order of their declaration.
    const fs::path& dir_ = temp_.path();
    std::string oldRoot_;
};
}  // namespace

TEST_F(PathUtilsTest, FolderTestAndJoining) {
    struct Case {
        const char* path;
        bool folder;
    };
    // Only the last segment decides: "a.d/b" is a folder despite its dot, and "a/b." has nothing
    // after the dot. ".hidden" counts as a file, while an empty path or a trailing slash means a
    // folder.
    const Case cases[] = {{"a/b", true},  {"a/b.txt", false}, {"a.d/b", true},    {"a\\b.cs", false},
                          {"a/b.", true}, {"", true},         {".hidden", false}, {"a/b.c/", true}};
    for (const Case& c : cases)
        EXPECT_EQ(PathUtils::IsFolder(c.path), c.folder) << c.path;

    // The base names a file, so there is nothing to join onto: the result is nullopt and nothing
    // is created, although creation was asked for.
    EXPECT_EQ(PathUtils::CombinePath((dir_ / "f.txt").string(), "x", true), std::nullopt);
    EXPECT_FALSE(fs::exists(dir_ / "f.txt"));
    auto made = PathUtils::CombinePath(dir_.string(), "new/sub", true);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(*made, (dir_ / "new/sub").string());
    EXPECT_TRUE(fs::is_directory(dir_ / "new/sub"));
    // When the joined path ends in a file, only its parent folder is created; the file itself is
    // left to the caller.
    auto file = PathUtils::CombinePath(dir_.string(), "other/a.json", true);
    EXPECT_TRUE(fs::is_directory(dir_ / "other"));
    EXPECT_FALSE(fs::exists(*file));

    EXPECT_EQ(PathUtils::CombineFile("Data/Json", "save", ".json"), "Data/Json/save.json");
    EXPECT_EQ(PathUtils::CombineFile("Data/Json/", "save", ".json"), "Data/Json/save.json");
    EXPECT_EQ(PathUtils::CombineFile("", "save", ".json"), "save.json");
}

TEST_F(PathUtilsTest, AssetPathsAndMixedSlashes) {
    std::string root = PathUtils::ContentRootAbsolute();
    EXPECT_EQ(PathUtils::AssetPath(root + "\\Table\\tb.csv"), "Assets/Table/tb.csv");
    EXPECT_EQ(PathUtils::AssetPath(static_cast<const std::string*>(nullptr)), std::nullopt);

    PathUtile mixed("a\\b/c\\d.txt");
    EXPECT_EQ(mixed.MainPath(), "a/b/c/d.txt");
    EXPECT_EQ(mixed.FullPath(), "a\\b\\c\\d.txt");
    EXPECT_EQ(mixed.Suffix(), ".txt");

    struct SuffixCase {
        const char* path;
        const char* suffix;
    };
    const SuffixCase suffixes[] = {
        {"a/b.tar.gz", ".gz"}, {"a.d/b", ""}, {"a/.hidden", ".hidden"}, {"a/b.", ""}, {"b", ""}};
    for (const SuffixCase& c : suffixes)
        EXPECT_EQ(PathUtile(c.path).Suffix(), c.suffix) << c.path;

    // The "Assets/" prefix stands for the content root: MainPath replaces it with the absolute
    // root, and AssetPath gives the short form back.
    PathUtile asset("Assets/Table/tb_actors.csv");
    EXPECT_EQ(asset.MainPath(), root + "/Table/tb_actors.csv");
    EXPECT_EQ(asset.AssetPath(), "Assets/Table/tb_actors.csv");
    EXPECT_EQ(asset.Folder(), root + "/Table");

    PathUtile joined("Data/Maps", "m01", "bytes");
    EXPECT_EQ(joined.MainPath(), "Data/Maps/m01.bytes");
    EXPECT_EQ(joined.Name(), (fs::current_path() / "Data/Maps/m01.bytes").string());
    // Folder and Name are absolute and normalized, so "Data/./Old/../Maps" collapses to
    // "Data/Maps" under the current directory and both spellings name one file.
    PathUtile dotted("Data/./Old/../Maps/m01.bytes");
    EXPECT_EQ(dotted.Folder(), (fs::current_path() / "Data/Maps").string());
    EXPECT_EQ(dotted.Name(), joined.Name());
}

TEST_F(PathUtilsTest, FileUtileOpensThePlatformPath) {
    fs::create_directories(dir_ / "sub");
    // Given with backslashes, the file is the one this platform names with slashes; FullPath is only shown.
    FileUtile file(dir_.string() + "\\sub\\note.txt");
    // Writer gives null until a Stream call has opened the file, so callers ask for the stream
    // first.
    EXPECT_EQ(file.Writer(), nullptr);
    ASSERT_TRUE(file.Stream(std::ios::out).is_open());
    *file.Writer() << "hello";
    std::fstream* first = &file.Stream(std::ios::in);
    // Close shuts the stream but keeps the object, so the next Stream call returns the same closed
    // stream. After Dispose, a Stream call opens the file afresh.
    file.Close();
    EXPECT_EQ(&file.Stream(std::ios::in), first);
    EXPECT_FALSE(first->is_open());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // only sub/

    file.Dispose();
    EXPECT_EQ(file.Reader(), nullptr);
    ASSERT_TRUE(file.Stream(std::ios::in).is_open());
    std::string text;
    *file.Reader() >> text;
    EXPECT_EQ(text, "hello");
    file.Dispose();

    FileUtile missing((dir_ / "nope" / "x.txt").string());
    EXPECT_FALSE(missing.Stream(std::ios::in).is_open());
}
