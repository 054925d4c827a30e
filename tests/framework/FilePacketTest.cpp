/*
 * Packs folders into zip archives, unpacks them and reads single entries, always inside a
 * temporary folder made for the test. The fixture writes a small source tree with non-ASCII names,
 * and results are compared as maps from relative path to text. Archives that ZipDirectory would
 * not produce are built directly with libzip, to check that unpacking keeps to its target folder.
 * Several tests also look at the captured log, since some failures are reported there and others
 * are silent.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "framework/FilePacket.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Every regular file under `root`, by its relative path, with its text.
std::map<std::string, std::string> Tree(const fs::path& root) {
    // Folders are skipped, so an empty one does not show up in a comparison and has to be checked
    // separately. The map sorts by path, which makes the order of the directory walk irrelevant,
    // and generic_string gives forward slashes.
    std::map<std::string, std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (item.is_regular_file())
            files[fs::relative(item.path(), root).generic_string()] =
                *engine::ReadTextFile(item.path().string());
    }
    return files;
}

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // A fatal assertion needs a function returning void and leaves only this helper; the calling
    // test carries on with the failure recorded.
    ASSERT_TRUE(engine::WriteFileAtomic(path.string(), text));
}

// An archive holding the given entries as they stand; a link entry when `link` is set.
void MakeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                 bool link = false) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, text] : entries) {
        // libzip does not copy this buffer and reads it only in zip_close, so the texts must live
        // until then. They do, as the caller owns the entries; the 0 tells libzip not to free
        // them.
        zip_source_t* src = zip_source_buffer(zip, text.data(), text.size(), 0);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << name;
        // The Unix mode sits in the upper 16 bits of the external attributes, hence the shift. For
        // a link entry the text is the path that the link points to.
        if (link)
            zip_file_set_external_attributes(zip, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

class FilePacketTest : public ::testing::Test {
  protected:
    // Files lie at the root and at one, two and three levels below it, next to one folder with
    // nothing in it.
    void SetUp() override {
        src_ = tmp_.path() / "src";
        Write(src_ / "根.txt", "top");
        Write(src_ / "一级" / "a.txt", "one");
        Write(src_ / "一级" / "二级" / "b.txt", "two");
        Write(src_ / "一级" / "二级" / "三级" / "c.txt", "three");
        fs::create_directories(src_ / "空");
    }
    TempDir tmp_{"file_packet"};
    fs::path src_;
    FilePacket packet_;
};

TEST_F(FilePacketTest, ThreeLevelTreeRoundTripsWithAndWithoutPassword) {
    // The password is part of both the archive's and the output folder's name, so the two rounds
    // do not touch each other and the archives can be used again after the loop.
    for (const std::string password : {"", "秘密pw"}) {
        const std::string zip = (tmp_.path() / ("tree" + password + ".zip")).string();
        const fs::path out = tmp_.path() / ("out" + password);
        ASSERT_TRUE(packet_.ZipDirectory(src_.string(), zip, password, "")) << password;
        ASSERT_TRUE(packet_.UpZip(zip, out.string(), password)) << password;
        EXPECT_EQ(Tree(out), Tree(src_)) << password;
        EXPECT_TRUE(fs::is_directory(out / "空"));
    }
    EXPECT_EQ(packet_.LoadText_InZip((tmp_.path() / "tree.zip").string(), "一级/二级/b.txt"), "two");
    engine::LogCapture log;
    const std::string locked = (tmp_.path() / "tree秘密pw.zip").string();
    // A wrong password and an empty one both have to fail on the locked archive.
    EXPECT_FALSE(packet_.UpZip(locked, (tmp_.path() / "wrong").string(), "wrong"));
    EXPECT_FALSE(packet_.UpZip(locked, (tmp_.path() / "none").string(), ""));
    EXPECT_TRUE(log.Contains("FilePacket.UpZip"));
}

TEST_F(FilePacketTest, ExclusionFindsTheExtensionAfterTheFirstCharacter) {
    Write(src_ / "x.meta", "m");
    Write(src_ / "一级" / "y.tmp", "t");
    const std::string zip = (tmp_.path() / "ex.zip").string();
    // A file is left out when its extension occurs in the list after the first character, so the
    // list needs something in front, here "|".
    ASSERT_TRUE(packet_.ZipDirectory(src_.string(), zip, "", "|.meta|.tmp"));
    EXPECT_FALSE(packet_.LoadBytes_InZip(zip, "x.meta"));
    EXPECT_FALSE(packet_.LoadBytes_InZip(zip, "一级/y.tmp"));
    EXPECT_TRUE(packet_.LoadBytes_InZip(zip, "一级/a.txt"));

    // The same extension at position 0 does not count as found, so x.meta is packed this time;
    // .tmp is not in the list at all. The archive is written over the previous one, which lacked
    // both.
    ASSERT_TRUE(packet_.ZipDirectory(src_.string(), zip, "", ".meta"));
    EXPECT_EQ(packet_.LoadText_InZip(zip, "x.meta"), "m");
    EXPECT_EQ(packet_.LoadText_InZip(zip, "一级/y.tmp"), "t");
}

TEST_F(FilePacketTest, UnpackingOverALongerFileLeavesExactlyTheEntry) {
    const std::string zip = (tmp_.path() / "short.zip").string();
    ASSERT_TRUE(packet_.ZipDirectory(src_.string(), zip, "", ""));
    const fs::path out = tmp_.path() / "over";
    // The old text is longer than "top", so a file that was not cut to the entry's length would
    // keep its tail.
    Write(out / "根.txt", "a much longer old text than the entry");
    ASSERT_TRUE(packet_.UpZip(zip, out.string(), ""));
    EXPECT_EQ(engine::ReadTextFile((out / "根.txt").string()), "top");
}

TEST_F(FilePacketTest, MissingThingsAnswerNoneQuietly) {
    engine::LogCapture log;
    const std::string zip = (tmp_.path() / "m.zip").string();
    EXPECT_FALSE(packet_.ZipDirectory((tmp_.path() / "no_such").string(), zip, "", ""));
    EXPECT_FALSE(fs::exists(zip));
    ASSERT_TRUE(packet_.ZipDirectory(src_.string(), zip, "", ""));
    EXPECT_FALSE(packet_.LoadText_InZip(zip, "not_there.txt"));
    // A missing source folder and a missing entry are ordinary answers and log nothing; a missing
    // archive, tried next, does log.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(packet_.LoadText_InZip((tmp_.path() / "no.zip").string(), "a"));
    EXPECT_TRUE(log.Contains("FilePacket.LoadText_InZip"));

    // An empty folder still makes an archive that unpacks to nothing.
    fs::create_directories(tmp_.path() / "empty");
    ASSERT_TRUE(packet_.ZipDirectory((tmp_.path() / "empty").string(), zip, "", ""));
    EXPECT_TRUE(packet_.UpZip(zip, (tmp_.path() / "empty_out").string(), ""));
}

TEST_F(FilePacketTest, HostileArchivesWriteNothingOutsideTheTarget) {
    const fs::path out = tmp_.path() / "box" / "out";
    fs::create_directories(out);
    const fs::path outside = tmp_.path() / "outside";
    fs::create_directories(outside);
    // The link stands inside the target but leads out of it, so the path door/x looks harmless as
    // text and has to be checked against the folders on disk.
    fs::create_symlink(outside, out / "door");

    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
        bool link;
    };
    // "../x" and "a/../../x" both lead to box/x, which is looked for after each case. The
    // backslash names must be refused too, although on Unix a backslash is an ordinary character
    // in a file name.
    const std::vector<Case> cases = {
        {"parent", {{"../x", "bad"}}, false},
        {"absolute", {{(tmp_.path() / "abs.txt").string(), "bad"}}, false},
        {"nested parent", {{"a/../../x", "bad"}}, false},
        {"backslash parent", {{"..\\x", "bad"}}, false},
        {"backslash root", {{"\\x", "bad"}}, false},
        {"link entry", {{"ln", (tmp_.path() / "outside").string()}}, true},
        {"through a link", {{"door/x", "bad"}}, false},
    };
    for (const Case& c : cases) {
        // A capture for each case, so that "refused" must have been logged by this archive and not
        // by an earlier one.
        engine::LogCapture log;
        const std::string zip = (tmp_.path() / "hostile.zip").string();
        MakeArchive(zip, c.entries, c.link);
        EXPECT_FALSE(packet_.UpZip(zip, out.string(), "")) << c.name;
        EXPECT_TRUE(log.Contains("refused")) << c.name;
        EXPECT_TRUE(fs::is_empty(outside)) << c.name;
        EXPECT_FALSE(fs::exists(tmp_.path() / "box" / "x")) << c.name;
        EXPECT_FALSE(fs::exists(tmp_.path() / "x")) << c.name;
        EXPECT_FALSE(fs::exists(tmp_.path() / "abs.txt")) << c.name;
        EXPECT_FALSE(fs::is_symlink(out / "ln")) << c.name;
    }

    // A refused entry does not stop the good ones.
    const std::string zip = (tmp_.path() / "mixed.zip").string();
    MakeArchive(zip, {{"../x", "bad"}, {"good/ok.txt", "ok"}});
    // The result is false as soon as one entry is refused, yet the good entry is written. False
    // therefore does not mean that the target was left untouched.
    EXPECT_FALSE(packet_.UpZip(zip, out.string(), ""));
    EXPECT_EQ(engine::ReadTextFile((out / "good" / "ok.txt").string()), "ok");
}

}  // namespace
