/*
 * Checks the small byte, cipher, digest, JSON and awaiter helpers against exact expected values.
 * The byte tests compare whole buffers, so a write that strays past its range shows up. The JSON
 * tests go through real files in a temp folder and tell a missing file, which gives null, from a
 * bad one, which faults the task. The last test steps the engine by hand to see on which frame a
 * coroutine resumes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "framework/ByteUtils.h"
#include "framework/EncryptUtils.h"
#include "framework/ExtensionMethods.h"
#include "framework/JsonUtils.h"
#include "framework/MD5Utils.h"
#include "support/TempDir.h"

namespace {

struct JsonItem {
    int id = 0;
    std::string name;
    friend bool operator==(const JsonItem&, const JsonItem&) = default;
};

enum class JsonKind : int { A, B, C };

struct JsonRecord {
    int count = 0;
    float ratio = 0;
    bool on = false;
    std::string title;
    JsonKind kind = JsonKind::A;
    std::vector<int> numbers;
    std::vector<JsonItem> items;
    std::shared_ptr<JsonItem> best;
    std::optional<std::string> note;
    // Written out because a defaulted comparison would compare best by address, and a record read
    // back from a file holds a new object there. Two null pointers are equal; one null and one set
    // are not.
    friend bool operator==(const JsonRecord& a, const JsonRecord& b) {
        return a.count == b.count && a.ratio == b.ratio && a.on == b.on && a.title == b.title &&
               a.kind == b.kind && a.numbers == b.numbers && a.items == b.items &&
               (a.best ? b.best && *a.best == *b.best : !b.best) && a.note == b.note;
    }
};

}  // namespace

TAVREL_ENUM(JsonKind, "Test.JsonKind", A, B, C)
TAVREL_DESCRIBE(JsonItem, "Test.JsonItem", id, name)
TAVREL_DESCRIBE(JsonRecord, "Test.JsonRecord", count, ratio, on, title, kind, numbers, items, best, note)

namespace {

using TavrelFrame::ByteUtils;
using Bytes = std::vector<std::uint8_t>;

TEST(ByteUtilsTest, HexTextAndLittleEndianWrites) {
    const Bytes bytes{0x0A, 0xFF};
    EXPECT_EQ(ByteUtils::ToHex(bytes), "0AFF");
    EXPECT_EQ(ByteUtils::ToHex(bytes, "x2"), "0aff");
    EXPECT_EQ(ByteUtils::ToHex(bytes, "X2"), "0AFF");
    EXPECT_EQ(ByteUtils::ToHex(std::uint8_t{0x5}), "05");
    EXPECT_EQ(ByteUtils::ToHex(bytes, 1, 1), "FF");
    // The range is start and count: 1 + 2 passes the end of two bytes.
    EXPECT_THROW(ByteUtils::ToHex(bytes, 1, 2), std::out_of_range);
    EXPECT_THROW(ByteUtils::ToHex(bytes, "q"), std::invalid_argument);

    Bytes out(4);
    ByteUtils::WriteTo(out, 0, std::uint32_t{0x01020304});
    EXPECT_EQ(out, (Bytes{0x04, 0x03, 0x02, 0x01}));
    // Low byte first, 0x0102 is 02 01, which is what bytes 2 and 3 already hold, so the buffer
    // must not change.
    ByteUtils::WriteTo(out, 2, std::int16_t{0x0102});
    EXPECT_EQ(out, (Bytes{0x04, 0x03, 0x02, 0x01}));
    ByteUtils::WriteTo(out, 0, std::uint16_t{0xBEEF});
    ByteUtils::WriteTo(out, 3, std::uint8_t{7});
    EXPECT_EQ(out, (Bytes{0xEF, 0xBE, 0x02, 0x07}));
    // -2 is 0xFFFFFFFE in two's complement, so FE comes first.
    ByteUtils::WriteTo(out, 0, std::int32_t{-2});
    EXPECT_EQ(out, (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    // The whole value has to fit: four bytes from 1 and two bytes from 3 both end at 5 in a buffer
    // of 4. A negative offset is refused as well.
    EXPECT_THROW(ByteUtils::WriteTo(out, 1, std::uint32_t{1}), std::out_of_range);
    EXPECT_THROW(ByteUtils::WriteTo(out, -1, std::uint8_t{1}), std::out_of_range);
    EXPECT_THROW(ByteUtils::WriteTo(out, 3, std::int16_t{1}), std::out_of_range);

    const std::string text = "兵法";
    const Bytes utf8(text.begin(), text.end());
    EXPECT_EQ(ByteUtils::ToStr(utf8), text);
    // Each of these characters takes three bytes in UTF-8, so the second starts at 3. Start and
    // count are in bytes: 4 + 3 is 7, past the 6 there are.
    EXPECT_EQ(ByteUtils::Utf8ToStr(utf8, 3, 3), "法");
    EXPECT_THROW(ByteUtils::Utf8ToStr(utf8, 4, 3), std::out_of_range);
}

TEST(EncryptUtilsTest, ScramblersCoverEveryByteAndUndoThemselves) {
    const Bytes plain{0, 1, 2, 3, 4, 5, 6, 7, 8};
    Bytes data = plain;
    TavrelFrame::EncryptUtils::EncryptOrDecode(0xA1B2C3D4u, data);
    // The key's bytes are applied from the highest down and repeat every four: byte 1 is 0xB2 ^ 1
    // = 0xB3, and byte 8 starts over with 0xA1 ^ 8 = 0xA9. Nine bytes are used so that one is left
    // over after the full groups of four.
    EXPECT_EQ(data, (Bytes{0xA1, 0xB3, 0xC1, 0xD7, 0xA5, 0xB7, 0xC5, 0xD3, 0xA9}));
    TavrelFrame::EncryptUtils::EncryptOrDecode(0xA1B2C3D4u, data);
    EXPECT_EQ(data, plain);

    data = plain;
    MyEncrypt::EncryptOrDecode("k", data);
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(data[i], plain[i] ^ 'k');
    MyEncrypt::EncryptOrDecode("k", data);
    EXPECT_EQ(data, plain);

    // A character outside ASCII counts by the low byte of its UTF-16 unit (U+5175 gives 0x75).
    data = Bytes{0, 0};
    TavrelFrame::EncryptUtils::EncryptOrDecode("兵a", data);
    EXPECT_EQ(data, (Bytes{0x75, 'a'}));
    EXPECT_THROW(MyEncrypt::EncryptOrDecode("", data), std::invalid_argument);

    // No built-in keys.
    EXPECT_EQ(TavrelFrame::EncryptUtils::uintKey, 0u);
    EXPECT_TRUE(MyEncrypt::strKey.empty());
}

TEST(MD5UtilsTest, FileDigestInLowerCaseAndMissingFileThrows) {
    TempDir dir("md5utils");
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("abc.txt"), "abc"));
    // The well-known MD5 of the three bytes "abc"; a line end added on writing would change it.
    EXPECT_EQ(TavrelFrame::MD5Utils::FileMD5(dir.File("abc.txt")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_THROW(TavrelFrame::MD5Utils::FileMD5(dir.File("none.txt")), std::runtime_error);
}

TEST(JsonUtilsTest, WrittenObjectReadsBackEqual) {
    TempDir dir("jsonutils");
    // Every member gets a value other than its default, so one lost in writing or reading makes
    // the records differ. 0.25 is exact in binary, which lets the ratio be compared with ==.
    JsonRecord record;
    record.count = 3;
    record.ratio = 0.25f;
    record.on = true;
    record.title = "曹操 \"孟德\"";
    record.kind = JsonKind::C;
    record.numbers = {1, 2, 3};
    record.items = {{1, "剑"}, {2, "枪"}};
    record.best = std::make_shared<JsonItem>(JsonItem{9, "弓"});
    record.note = "n";

    auto write = TavrelFrame::JsonUtils::Writer(dir.path().string(), "rec", record, ".json");
    // No engine step is run: the task is already complete when Writer returns.
    ASSERT_TRUE(write.IsCompletedSuccessfully());
    const auto text = engine::ReadTextFile(dir.File("rec.json"));
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"count\":3"), std::string::npos);

    auto read = TavrelFrame::JsonUtils::Reader<JsonRecord>(dir.path().string(), "rec", ".json");
    ASSERT_TRUE(read.IsCompletedSuccessfully());
    ASSERT_TRUE(read.Result());
    EXPECT_EQ(*read.Result(), record);
}

TEST(JsonUtilsTest, MissingFileGivesNullAndBadFilesFaultTheTask) {
    TempDir dir("jsonutils_bad");
    auto missing = TavrelFrame::JsonUtils::Reader<JsonRecord>(dir.path().string(), "none", ".json");
    ASSERT_TRUE(missing.IsCompletedSuccessfully());
    EXPECT_EQ(missing.Result(), nullptr);
    // Looking for a missing file must not create one.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // Text that is not JSON, a string where a number belongs, and a bool where a number belongs
    // inside a list's item.
    for (const char* bad : {"not json", R"({"count":"three"})", R"({"items":[{"id":true}]})"}) {
        ASSERT_TRUE(engine::WriteFileAtomic(dir.File("bad.json"), bad));
        auto read = TavrelFrame::JsonUtils::Reader<JsonRecord>(dir.path().string(), "bad", ".json");
        EXPECT_TRUE(read.IsFaulted()) << bad;
    }
    // Members a file lacks keep their defaults.
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("part.json"), R"({"count":5,"unknown":1})"));
    auto part = TavrelFrame::JsonUtils::Reader<JsonRecord>(dir.path().string(), "part", ".json");
    ASSERT_TRUE(part.IsCompletedSuccessfully());
    // The member JsonRecord does not know is skipped without a fault.
    EXPECT_EQ(part.Result()->count, 5);
    EXPECT_EQ(part.Result()->kind, JsonKind::A);

    // Writer does not create missing folders; it faults the task.
    auto noFolder = TavrelFrame::JsonUtils::Writer(dir.File("no/such"), "x", JsonRecord{}, ".json");
    EXPECT_TRUE(noFolder.IsFaulted());
}

TEST(ExtensionMethodsTest, AwaiterResumesOnTheFrameTheOperationIsDone) {
    engine::Engine::Reset();
    auto op = std::make_shared<engine::AsyncOperation>();
    bool resumed = false;
    // The lambda captures nothing and takes what it needs as parameters, which are kept in the
    // coroutine's frame. op is held by value across the wait; resumed is a reference, so the
    // caller's variable must outlive the task.
    auto wait = [](std::shared_ptr<engine::AsyncOperation> op, bool& resumed) -> engine::Task<void> {
        co_await ExtensionMethods::GetAwaiter(op);
        resumed = true;
    };
    auto task = wait(op, resumed);
    engine::Engine::Step();
    engine::Engine::Step();
    // Two frames have passed with the operation still open, so the coroutine must still be
    // waiting.
    EXPECT_FALSE(resumed);
    op->MarkDone();
    engine::Engine::Step();
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(task.IsCompletedSuccessfully());

    // Already done: no wait at all.
    bool again = false;
    auto done = wait(op, again);
    // True without a Step: the coroutine starts when it is called and runs to its end.
    EXPECT_TRUE(again);
    engine::Engine::Reset();
}

}  // namespace
