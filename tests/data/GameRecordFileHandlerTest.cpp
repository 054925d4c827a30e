/*
 * Tests the handler that stores record objects as scrambled binary files, copies them in memory
 * and keeps screenshots as JPEG. Each test gets a reset engine, a temporary content root with a
 * key file, and then a new handler. Saving serializes the graph and XORs it with the repeating
 * key; loading undoes both and hands the object to a callback, which for an existing file comes on
 * the next frame. That is why the Load helper runs a frame and Save does not. Failures reach the
 * callbacks as null or false.
 */
#include "data/GameRecordFileHandler.h"
#include "data/GameRecordFileHandlerIO.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "support/RecordFixtures.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

#include <filesystem>
#include <random>

namespace fs = std::filesystem;
using Fixture::Record;
using Fixture::Summary;

namespace {

// Has 18 characters, which the i % 18 indexes below rely on.
constexpr const char* kKey = "Tv7#rEc0rd!K9q$Lm2";

// The handler as the game has it: a component on the manager's object.
engine::Ref<GameRecordFileHandler> NewHandler() {
    return engine::GameObject::Create("GameManager")->AddComponent<GameRecordFileHandler>();
}

class RecordFiles : public ::testing::Test {
  protected:
    // The content root and the key file are in place before the handler is made, so it finds them
    // whenever it reads the key.
    void SetUp() override {
        engine::Engine::Reset();
        std::string tmpl = (fs::temp_directory_path() / "tavrel_records_XXXXXX").string();
        dir_ = ::mkdtemp(tmpl.data());
        fs::create_directories(dir_ / "config");
        engine::Paths::SetContentRoot(dir_.string());
        WriteKey(std::string("{\"recordKey\": \"") + kKey + "\"}");
        handler_ = NewHandler();
    }
    // The frame reader is static and outlives the handler, and a test's reader may refer to locals
    // of that test, so it is cleared here.
    void TearDown() override {
        engine::Engine::Reset();
        GameRecordFileHandler::SetFrameReader(nullptr);
        fs::remove_all(dir_);
    }
    void WriteKey(const std::string& json) {
        engine::WriteFileAtomic((dir_ / "config/GameRecordConfig.json").string(), json);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& b) {
        ASSERT_TRUE(engine::WriteFileAtomic(Path(name), b.data(), b.size()));
    }
    // The flag tells a callback that brought null from no callback at all. The lambda writes to a
    // local, so the call has to come within the one frame run here.
    template <class T>
    std::pair<bool, std::shared_ptr<T>> Load(const std::string& path) {
        std::pair<bool, std::shared_ptr<T>> got{false, nullptr};
        handler_->LoadData<T>(path, [&](std::shared_ptr<T> r) { got = {true, std::move(r)}; });
        engine::Engine::RunFrames(1);
        return got;
    }
    // The result is read straight after the call, so a handler that answered later would look like
    // a failed save.
    bool Save(const auto& object, const std::string& path) {
        bool result = false;
        handler_->SaveDataToFile(object, path, [&](bool ok) { result = ok; });
        return result;
    }

    fs::path dir_;
    engine::Ref<GameRecordFileHandler> handler_;
};

}  // namespace

TEST_F(RecordFiles, WrittenFileIsTheScrambledGraphAndReadsBackEqual) {
    auto record = Fixture::BuildRecord();
    ASSERT_TRUE(Save(*record, Path("GameRecordData1.dat")));
    auto file = engine::ReadBinaryFile(Path("GameRecordData1.dat")).value();
    auto plain = engine::nrbf::Serialize(*record).value();
    ASSERT_EQ(file.size(), plain.size());
    for (std::size_t i = 0; i < file.size(); ++i)
        ASSERT_EQ(file[i], plain[i] ^ kKey[i % 18]) << i;
    // Byte 18 meets the same key byte as byte 0, so both differ from the plain data by the same
    // bits; the key starts over after 18.
    EXPECT_EQ(file[18] ^ plain[18], file[0] ^ plain[0]);

    auto [called, back] = Load<Record>(Path("GameRecordData1.dat"));
    ASSERT_TRUE(called);
    ASSERT_TRUE(back);
    EXPECT_EQ(Fixture::Dump(back), Fixture::Dump(record));
    // Two fields that point at one object must do so again after loading, not at two equal copies.
    EXPECT_EQ(back->viewData, back->sameView);
}

TEST_F(RecordFiles, ReadOfAnExistingFileCallsBackOnTheNextFrame) {
    ASSERT_TRUE(Save(*Fixture::MakeSummary(1, "a"), Path("s.dat")));
    bool missingCalled = false;
    handler_->LoadData<Summary>(Path("none.dat"), [&](std::shared_ptr<Summary> s) {
        missingCalled = true;
        EXPECT_FALSE(s);
    });
    EXPECT_TRUE(missingCalled);  // at once
    int calls = 0;
    std::shared_ptr<Summary> got;
    handler_->LoadData<Summary>(Path("s.dat"), [&](std::shared_ptr<Summary> s) {
        ++calls;
        got = std::move(s);
    });
    EXPECT_EQ(calls, 0);
    engine::DestroyImmediate(handler_->gameObject());  // a pending read outlives the handler
    EXPECT_FALSE(handler_);
    // Running two frames while expecting one call also shows that the callback is not repeated.
    engine::Engine::RunFrames(2);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->levelFileName, "a");
}

TEST_F(RecordFiles, BadFilesReadAsNullWithTheirLogLines) {
    // A fixed seed keeps the junk bytes the same in each run.
    std::mt19937 rng(11);
    std::vector<std::uint8_t> junk(300);
    for (auto& b : junk)
        b = static_cast<std::uint8_t>(rng());
    WriteBytes("empty.dat", {});
    WriteBytes("junk.dat", junk);
    ASSERT_TRUE(Save(*Fixture::MakeSummary(1, "a"), Path("summary.dat")));
    fs::create_directories(Path("folder.dat"));
    // A class inside the graph that the reader does not know (as the key scrambles it).
    auto plain = engine::nrbf::Serialize(*Fixture::BuildRecord()).value();
    // Changing one letter of the class name leaves all lengths as they were, so the failure comes
    // from the unknown name and not from a broken layout. The XOR is then done by hand, because
    // Save would write an intact graph.
    const std::string weapon = "Fixture.Weapon";
    auto at = std::search(plain.begin(), plain.end(), weapon.begin(), weapon.end());
    ASSERT_NE(at, plain.end());
    *at = 'X';
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] ^= kKey[i % 18];
    WriteBytes("unknown-class.dat", plain);
    struct Case {
        const char* file;
        const char* line;  // nullptr: no line at all
    };
    // A missing file, an empty one and an intact graph of another type are answered with a silent
    // null. A graph that cannot be decoded, or a path that cannot be read as a file, logs one
    // line.
    const Case cases[] = {
        {"missing.dat", nullptr},
        {"empty.dat", nullptr},
        {"summary.dat", nullptr},  // holds another type
        {"junk.dat", "[Exception] Deserialize ex:"},
        {"unknown-class.dat", "[Exception] Deserialize ex:"},
        {"folder.dat", "Download file error. File:"},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        auto [called, got] = Load<Record>(Path(c.file));
        EXPECT_TRUE(called) << c.file;
        EXPECT_FALSE(got) << c.file;
        if (c.line) {
            EXPECT_EQ(log.Lines().size(), 1u) << c.file;
            EXPECT_TRUE(log.Contains(c.line)) << c.file;
        } else {
            EXPECT_TRUE(log.Lines().empty()) << c.file << ": " << log.Lines().front().text;
        }
    }
    // Cut at every length, a record never reads.
    auto whole = engine::ReadBinaryFile(Path("summary.dat")).value();
    // Starts at 1 because an empty file is the silent case above; each longer cut must log exactly
    // one exception.
    for (std::size_t n = 1; n < whole.size(); ++n) {
        WriteBytes("cut.dat", std::vector<std::uint8_t>(whole.begin(), whole.begin() + n));
        engine::LogCapture log;
        EXPECT_FALSE(Load<Summary>(Path("cut.dat")).second) << n;
        EXPECT_EQ(log.Count("[Exception] Deserialize ex:"), 1) << n;
    }
}

TEST_F(RecordFiles, FailedWriteReportsFalseAndKeepsTheOldFile) {
    ASSERT_TRUE(Save(*Fixture::MakeSummary(1, "old"), Path("s.dat")));
    engine::LogCapture log;
    EXPECT_FALSE(Save(*Fixture::MakeSummary(2, "new"), Path("no-such-folder/s.dat")));
    EXPECT_TRUE(log.Contains("[Exception]SaveFile filePathInfo:" + Path("no-such-folder/s.dat") + ",ex:"));
    // A null callback has to be accepted on the failing path too, where there is nobody to tell.
    handler_->SaveDataToFile(*Fixture::MakeSummary(2, "x"), Path("no-such-folder/s.dat"), nullptr);
    auto old = Load<Summary>(Path("s.dat")).second;
    ASSERT_TRUE(old);
    EXPECT_EQ(old->levelFileName, "old");
}

TEST_F(RecordFiles, WithoutAValidKeyReadsAndWritesAreRefused) {
    ASSERT_TRUE(Save(*Fixture::MakeSummary(1, "a"), Path("s.dat")));
    // In order: no key, text that is not JSON, a key that is too short, one of 18 characters that
    // ends in a control character, and a number in place of a string.
    const std::string bad[] = {"{}", "not json", "{\"recordKey\": \"short\"}",
                               "{\"recordKey\": \"Tv7#rEc0rd!K9q$Lm\\u0001\"}", "{\"recordKey\": 5}"};
    for (const auto& config : bad) {
        WriteKey(config);
        engine::Ref<GameRecordFileHandler> handler = NewHandler();
        engine::LogCapture log;
        // Both results start as the opposite of what is expected, so they pass only if the
        // callbacks run and report the refusal. The two log lines counted below are one for the
        // save and one for the load.
        bool saved = true;
        handler->SaveDataToFile(*Fixture::MakeSummary(1, "b"), Path("s.dat"), [&](bool ok) { saved = ok; });
        std::shared_ptr<Summary> read = std::make_shared<Summary>();
        handler->LoadData<Summary>(Path("s.dat"), [&](std::shared_ptr<Summary> s) { read = s; });
        engine::Engine::RunFrames(1);
        EXPECT_FALSE(saved) << config;
        EXPECT_FALSE(read) << config;
        EXPECT_EQ(log.Count("refusing to"), 2) << config;
        // A refusal may be logged, but the opening characters of the key must not appear in the
        // text.
        for (const auto& line : log.Lines())
            EXPECT_EQ(line.text.find("Tv7#"), std::string::npos);
    }
    fs::remove(dir_ / "config/GameRecordConfig.json");
    bool saved = true;
    NewHandler()->SaveDataToFile(*Fixture::MakeSummary(1, "b"), Path("s.dat"), [&](bool ok) { saved = ok; });
    EXPECT_FALSE(saved);
    // With the good key back, a new handler can show that the refused saves left the first file as
    // it was.
    WriteKey(std::string("{\"recordKey\": \"") + kKey + "\"}");
    handler_ = NewHandler();
    auto old = Load<Summary>(Path("s.dat")).second;  // the old file, still whole
    ASSERT_TRUE(old);
    EXPECT_EQ(old->levelFileName, "a");
}

TEST_F(RecordFiles, DeepCopyKeepsStoredFieldsDropsTheSpriteAndKeepsSharing) {
    auto summary = Fixture::MakeSummary(4, "第二章");
    auto copy = handler_->CopyObject(*summary);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), summary.get());
    // Dump gives equal text although the sprite is gone from the copy, so the sprite needs its own
    // checks below.
    EXPECT_EQ(Fixture::Dump(copy), Fixture::Dump(summary));
    EXPECT_TRUE(copy->sprite.empty());
    EXPECT_FALSE(summary->sprite.empty());
    auto record = handler_->CopyObject(*Fixture::BuildRecord());
    ASSERT_TRUE(record);
    // Both references must still lead to one object in the copy, or a change made through one
    // would be missed by the other.
    EXPECT_EQ(record->viewData, record->slots[1]);
    EXPECT_EQ(GameRecordFileHandler::Instance(), handler_.get());
    engine::DestroyImmediate(handler_->gameObject());
    EXPECT_EQ(GameRecordFileHandler::Instance(), nullptr);
}

TEST_F(RecordFiles, ScreenshotsCaptureWriteAndReadBack) {
    engine::RgbImage frame{8, 4, std::vector<std::uint8_t>(8 * 4 * 3)};
    for (std::size_t i = 0; i < frame.pixels.size(); i += 3)
        frame.pixels[i] = 200;  // red
    GameRecordFileHandler::Picture captured;
    // Unbound, nothing is captured or written.
    handler_->CaptureScreen({}, {0, 0, 8, 4}, Path("c.jpg"),
                            [&](GameRecordFileHandler::Picture p) { captured = p; });
    EXPECT_FALSE(captured);
    EXPECT_FALSE(fs::exists(Path("c.jpg")));

    // The reader answers for 8 by 4 alone, so the 8.7 by 4.2 rectangle below has to be truncated;
    // rounding 8.7 up to 9 would yield no picture.
    GameRecordFileHandler::SetFrameReader(
        [&](const GameRecordFileHandler::CameraList&, int, int, int w, int h) {
            return w == 8 && h == 4 ? std::optional(frame) : std::nullopt;
        });
    handler_->CaptureScreen({}, {0, 0, 8.7f, 4.2f}, Path("c.jpg"),
                            [&](GameRecordFileHandler::Picture p) { captured = p; });
    ASSERT_TRUE(captured);
    auto jpeg = engine::ReadBinaryFile(Path("c.jpg")).value();
    ASSERT_GE(jpeg.size(), 4u);
    // FF D8 is the start marker of a JPEG stream.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);

    GameRecordFileHandler::Picture loaded;
    handler_->LoadTexture2D(Path("c.jpg"), [&](GameRecordFileHandler::Picture p) { loaded = p; });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width, 8);
    EXPECT_EQ(loaded->height, 4);
    // JPEG is lossy, so the colours are compared with a tolerance.
    EXPECT_NEAR(loaded->pixels[0], 200, 12);
    EXPECT_NEAR(loaded->pixels[1], 0, 12);

    WriteBytes("bad.jpg", {0xFF, 0xD8, 1, 2, 3});
    // A small file whose header claims a picture far larger than any screen.
    auto huge = jpeg;
    const std::uint8_t frameMarker[] = {0xFF, 0xC0};
    const std::uint8_t claimed[] = {0x17, 0x70, 0x17, 0x70};  // 6000 x 6000
    // After the FF C0 marker come two length bytes and one precision byte, then height and width
    // in two bytes each, high byte first. The size therefore starts at sof + 5, and 0x1770 is
    // 6000. The assert also fails if the marker is not found, since sof is then the end.
    auto sof = std::search(huge.begin(), huge.end(), std::begin(frameMarker), std::end(frameMarker));
    ASSERT_LT(sof - huge.begin() + 9, huge.end() - huge.begin());
    std::copy(std::begin(claimed), std::end(claimed), sof + 5);
    WriteBytes("huge.jpg", huge);
    const char* unreadable[] = {"bad.jpg", "huge.jpg", "none.jpg"};
    for (const char* name : unreadable) {
        // Starts as a non-null picture, so the check fails unless the callback really delivers
        // null.
        loaded = std::make_shared<const engine::RgbImage>();
        handler_->LoadTexture2D(Path(name), [&](GameRecordFileHandler::Picture p) { loaded = p; });
        EXPECT_FALSE(loaded) << name;
    }
    // A picture without a path and a path without a picture are both ignored, and the second must
    // not leave an empty file behind.
    handler_->SaveSpriteToFile("", captured);
    handler_->SaveSpriteToFile(Path("none.jpg"), nullptr);
    EXPECT_FALSE(fs::exists(Path("none.jpg")));
}
