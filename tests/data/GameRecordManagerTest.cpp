/*
 * Runs the save records, lifetime statistics, achievements and rewards against real files in
 * temporary folders, then checks what is in memory, on disk and in the log. The fixture sets the
 * global tables, paths, battle and frame reader, and Boot then creates the two components and runs
 * frames until the index and the statistics are there. Damage comes from overwritten or cut files,
 * from a write hook that refuses a chosen write, and from a killed child process; Restart then
 * reads the same folders again. Records 0 to 9 are the manual slots, 100 is the auto save, 101 the
 * round copy behind it and 200 the level-begin record.
 */
#include "data/GameRecordManager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "data/AchievementManager.h"
#include "data/BattleStateSource.h"
#include "data/GameGloble.h"
#include "data/GameRecordPath.h"
#include "data/GameRewardManager.h"
#include "data/GameStat.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "support/RecordingFeedback.h"
#include "support/TempDir.h"
#include "tests/support/HeroTables.h"
#include "units/WeaponManager.h"

namespace fs = std::filesystem;

namespace {

// SetUp puts this into the JSON config without escaping, so it must hold no quote or backslash.
// Scramble uses the same constant, which keeps the test's scrambling in step with the manager's.
constexpr const char* kKey = "Tv7#rEc0rd!K9q$Lm2";
// The two greys only have to differ: the first byte of a captured picture then tells which camera
// list it was taken with.
constexpr std::uint8_t kBattlefield = 90;
constexpr std::uint8_t kPanels = 200;

// Battle state steered by the tests: they set `round` before a save and later compare it with the
// levelRound that was stored. The camps are empty and RefreshRecordLists leaves the record alone,
// so round and gold are what tell one saved record from another.
class FakeBattle : public BattleStateSource {
  public:
    int round = 1;
    int adviserResets = 0;
    int NowRounds() const override { return round; }
    ActorGroupType NowOpGroup() const override { return ActorGroupType::Our; }
    GameState NowGameState() const override { return GameState::Playing; }
    // Moves with the round, so round 4 gives 44.
    int NowLevelNodeGuid() const override { return 40 + round; }
    std::vector<std::shared_ptr<ActorData>> CampActorDatas(ActorGroupType) override { return {}; }
    void RefreshRecordLists(GameRecordData&) override {}
    void ResetAdviser() override { ++adviserResets; }
};

// A game manager's object with the record manager and the statistics in a fresh user folder, the
// level "001" listed, a fake battle installed and a screen that captures a small picture.
class RecordWorld : public ::testing::Test {
  protected:
    // Prepares the process-wide state but creates no component. Tests call Boot themselves, which
    // lets them place files first or set a component up differently before its first frame.
    void SetUp() override {
        engine::Engine::Reset();
        fs::create_directories(content_.path() / "config");
        engine::Paths::SetContentRoot(content_.path().string());
        engine::Paths::SetUserRoot(user_.path().string());
        engine::WriteFileAtomic(content_.File("config/GameRecordConfig.json"),
                                std::string("{\"recordKey\": \"") + kKey + "\"}");
        // The tables are static and outlive a test, so rows left by an earlier one are cleared
        // before loading.
        GameGloble::tbLevelList.Items.clear();
        GameGloble::tbLevelList.IDList.clear();
        GameGloble::tbLevelList.LoadFromString("ID,名称,地图,文件\n1,初阵,map001,001\n");
        // Saves look this level up in the list above; a test that sets an unlisted level gets its
        // saves refused.
        GameGloble::NextLevel = "001";
        GameGloble::achievement.Items.clear();
        GameGloble::achievement.IDList.clear();
        BattleStateSource::Install(&battle_);
        engine::Screen::OnResized(8, 6, false);
        // The main camera alone sees the battlefield (grey 90); any other camera list reads the
        // whole frame with its panels (grey 200).
        GameRecordFileHandler::SetFrameReader(
            [](const GameRecordFileHandler::CameraList& cameras, int, int, int w, int h) {
                // Exactly one camera, and that one the main camera, counts as the battlefield. The
                // main camera together with another one already gives the panel grey.
                const bool battlefield = cameras.size() == 1 && cameras[0] == engine::Camera::main();
                // Three bytes per pixel, so an 8 by 6 picture takes 144 bytes.
                return std::optional<engine::RgbImage>(
                    engine::RgbImage{w, h,
                                     std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 3),
                                                               battlefield ? kBattlefield : kPanels)});
            });
    }
    // Undoes the process-wide settings. The write hook goes first because a test may leave one
    // installed that refers to its own locals, which are gone by now; Engine::Reset must not run
    // with it. The battle is uninstalled here because it is a member of this fixture.
    void TearDown() override {
        engine::SetAtomicWriteHook(nullptr);
        GameRecordFileHandler::SetFrameReader(nullptr);
        BattleStateSource::Install(nullptr);
        engine::Engine::Reset();
        engine::Screen::Reset();
        engine::Paths::SetContentRoot("assets");
        engine::Paths::SetUserRoot(".");
        GameGloble::NextLevel.clear();
    }

    // Start-up: the components start on the next frame and the index read answers on a later one.
    void Boot() {
        engine::GameObject* go = engine::GameObject::Create("GameManager");
        // The engine object owns both components; the fixture keeps plain pointers that the next
        // Boot replaces.
        records_ = go->AddComponent<GameRecordManager>();
        stat_ = go->AddComponent<GameStat>();
        // Both pointers are awaited, since the index and the statistics are read separately and a
        // test may use either right after Boot.
        engine::Engine::RunUntil([&] { return records_->GameRecordGlobalInfo && stat_->StatData; }, 10);
    }
    // Drops every object (as a quit would) and starts again in the same folders.
    void Restart() {
        // From here until Boot has run, records_ and stat_ point at destroyed components, and
        // references taken from them earlier stay unusable. battle_ belongs to the fixture and
        // keeps its round. Calling this without an earlier Boot works too, and several loops start
        // that way.
        engine::Engine::Reset();
        Boot();
    }

    std::string RecordPath(int number) const { return GameRecordPath::GetRecordDataFilePath(number); }
    template <class T>
    std::shared_ptr<T> Read(const std::string& path) {
        // The callback writes into this local, so the answer has to arrive within the one frame
        // run below, before the function returns. A null result means the file could not be read.
        std::shared_ptr<T> read;
        records_->FileHandler->LoadData<T>(path, [&](std::shared_ptr<T> r) { read = std::move(r); });
        engine::Engine::RunFrames(1);
        return read;
    }
    std::shared_ptr<GameRecordData> ReadRecord(int number) {
        return Read<GameRecordData>(RecordPath(number));
    }
    std::shared_ptr<GameRecordGlobalInfo> ReadIndex() {
        return Read<GameRecordGlobalInfo>(GameRecordPath::GetGlobalInfoFilePath());
    }
    int RoundOf(int number) {
        auto record = ReadRecord(number);
        // The fake battle's rounds start at 0, so -1 can only mean an unreadable record.
        return record ? record->viewData->levelRound : -1;
    }
    bool Save(int slot) {
        // No frame is run, so the save must answer during the call itself. A save that never
        // answers counts as refused.
        bool answer = false;
        records_->SaveData(slot, [&](bool ok) { answer = ok; });
        return answer;
    }
    bool Load(int number) {
        // The optional tells "no answer yet" from "answered false", so the wait ends on either
        // answer. No answer within the limit counts as a failed load.
        std::optional<bool> answer;
        records_->LoadRecord(number, [&](bool ok) { answer = ok; });
        engine::Engine::RunUntil([&] { return answer.has_value(); }, 5);
        return answer.value_or(false);
    }
    // Cuts a file down to its first `keep` bytes. The std::min stops resize from padding a shorter
    // file with zeros, so such a file would stay undamaged. The ASSERT macros return from this
    // helper only, not from the calling test.
    void Corrupt(const std::string& path, std::size_t keep) {
        auto bytes = engine::ReadBinaryFile(path);
        ASSERT_TRUE(bytes);
        bytes->resize(std::min(keep, bytes->size()));
        ASSERT_TRUE(engine::WriteFileAtomic(path, bytes->data(), bytes->size()));
    }
    // Replaces a file with 700 pseudo-random bytes. The seed makes a run repeatable, and different
    // seeds give the index and the statistics different garbage.
    void WriteRandom(const std::string& path, std::uint32_t seed) {
        std::mt19937 random(seed);
        std::vector<std::uint8_t> bytes(700);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        ASSERT_TRUE(engine::WriteFileAtomic(path, bytes.data(), bytes.size()));
    }

    TempDir content_{"records_content"};
    TempDir user_{"records_user"};
    FakeBattle battle_;
    GameRecordManager* records_ = nullptr;
    GameStat* stat_ = nullptr;
};

using RecordSlots = RecordWorld;

// The starting gold counts as held and as gained, so 100 shows up both in the record and in the
// lifetime sum. The record number stays -1 until the record is saved into a slot.
TEST_F(RecordSlots, NewGameStartsAFreshRecordWithItsGoldGained) {
    Boot();
    records_->InitNewGameRecord(100);
    ASSERT_TRUE(records_->NowGameRecordData);
    EXPECT_EQ(records_->NowGameRecordData->gold, 100);
    EXPECT_EQ(records_->NowGameRecordData->viewData->recordIndex, -1);
    EXPECT_EQ(stat_->StatData->GetGoldSum, 100);
    EXPECT_EQ(battle_.adviserResets, 1);
    records_->SetLevelBGMFileName("bgm_01");
    EXPECT_EQ(records_->LevelBGMFileName(), "bgm_01");
    // The music name lives in the current record; without one the getter answers nullopt, not an
    // empty name.
    records_->NowGameRecordData.reset();
    EXPECT_EQ(records_->LevelBGMFileName(), std::nullopt);
}

// A save gives the current record the number of the slot it goes to. The record here came from
// slot 7, so if the index shared its summary object, round 6 and number 3 would also turn up in
// slot 7's entry, which must stay at round 4.
TEST_F(RecordSlots, SavingIntoSlotThreeARecordLoadedFromSlotSeven) {
    // The frame reader compares against the main camera, so one has to exist before the first save
    // for the battlefield grey to appear.
    engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    Boot();
    records_->InitNewGameRecord(100);
    battle_.round = 4;
    ASSERT_TRUE(Save(7));
    ASSERT_TRUE(Load(7));
    battle_.round = 6;
    ASSERT_TRUE(Save(3));

    EXPECT_EQ(records_->NowGameRecordData->viewData->recordIndex, 3);
    EXPECT_EQ(RoundOf(3), 6);
    EXPECT_EQ(RoundOf(7), 4);
    const auto& slots = records_->GameRecordGlobalInfo->recordViewDatas;
    EXPECT_EQ(slots[3]->levelRound, 6);
    EXPECT_EQ(slots[7]->levelRound, 4) << "slot 7 keeps its summary";
    EXPECT_NE(slots[3], records_->NowGameRecordData->viewData) << "the index holds a copy";
    ASSERT_TRUE(slots[3]->recordSprite) << "the copy carries the screenshot";
    EXPECT_EQ(slots[3]->recordSprite->pixels.front(), kBattlefield) << "the main camera's view";
    EXPECT_TRUE(fs::exists(GameRecordPath::GetRecordCaptureFilePath(3)));
    // Reads the index back from disk, since the checks above only looked at the one in memory.
    auto index = ReadIndex();
    ASSERT_TRUE(index);
    EXPECT_EQ(index->recordViewDatas[3]->levelRound, 6);
}

// Boot makes an empty index without writing it, so any index file found here would come from a
// save that should have been refused. Record -1 is checked as well because that is the current
// record's number before its first save; a refused save must not write under it.
TEST_F(RecordSlots, RefusedSavesWriteNothing) {
    Boot();
    records_->InitNewGameRecord(100);
    struct Case {
        const char* what;
        int slot;
        std::function<void()> arrange;
        const char* line;
    };
    const Case cases[] = {
        {"slot -1", -1, [] {}, "SaveData slot:-1 is outside 0-9"},
        {"slot 10", 10, [] {}, "SaveData slot:10 is outside 0-9"},
        {"level not listed", 2, [] { GameGloble::NextLevel = "099"; }, "找不到关卡信息。关卡：099"},
        {"index pending", 2, [this] { records_->GameRecordGlobalInfo.reset(); },
         "the record index is not read yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Holds a reference to the index, so the case that resets the manager's pointer does not
        // destroy it. It is put back at the end of each pass, together with the listed level.
        auto index = records_->GameRecordGlobalInfo;
        c.arrange();
        engine::LogCapture log;
        EXPECT_FALSE(Save(c.slot));
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_FALSE(fs::exists(GameRecordPath::GetGlobalInfoFilePath()));
        EXPECT_FALSE(fs::exists(RecordPath(c.slot)));
        EXPECT_FALSE(fs::exists(RecordPath(-1)));
        GameGloble::NextLevel = "001";
        records_->GameRecordGlobalInfo = index;
    }
    // The auto save and the level-begin record refuse the same way.
    GameGloble::NextLevel = "099";
    // An auto save writes 101 and a level-begin save writes 200, so those two files would show
    // that a write got through.
    records_->RefreshAutoRecordData();
    records_->RefreshLevelBeginRecordData();
    EXPECT_FALSE(fs::exists(RecordPath(101)));
    EXPECT_FALSE(fs::exists(RecordPath(200)));
}

// Record 100 trails by one round so that the auto save a player loads is the state before the
// latest one. Round 1 has no earlier copy, so 100 and 101 both get round 1. Round 2 promotes the
// copy: 100 becomes 1 and 101 becomes 2. Round 3 does the same and leaves 2 and 3.
TEST_F(RecordSlots, AutoSaveTrailsOurSideByOneRound) {
    Boot();
    records_->InitNewGameRecord(100);
    const std::pair<int, int> expected[] = {{1, 1}, {1, 2}, {2, 3}};  // records 100 and 101 after rounds 1-3
    for (int round = 1; round <= 3; ++round) {
        battle_.round = round;
        records_->RefreshAutoRecordData();
        EXPECT_EQ(RoundOf(100), expected[round - 1].first) << "round " << round;
        EXPECT_EQ(RoundOf(101), expected[round - 1].second) << "round " << round;
    }
    // The index describes 100 and not 101, hence round 2 after three rounds.
    EXPECT_EQ(records_->GameRecordGlobalInfo->autoRecordViewData->levelRound, 2);
    EXPECT_EQ(records_->GameRecordGlobalInfo->autoRecordViewData->recordIndex, 100);
    EXPECT_EQ(ReadIndex()->autoRecordViewData->levelRound, 2);
    EXPECT_EQ(ReadRecord(101)->viewData->recordIndex, 101);
    EXPECT_TRUE(fs::exists(GameRecordPath::GetGlobalInfoCopyFilePath()));
    EXPECT_TRUE(fs::exists(GameRecordPath::GetStatCopyFilePath()));
}

// The promoted round copy is written from its own file with the number changed in place; the file
// must be the one a plain save of the auto save would write, also when the record holds a number that
// looks like the writer's marker.
TEST_F(RecordSlots, PromotedRoundCopyIsWrittenAsAPlainSaveWouldBe) {
    // If the in-place change hit the gold instead of the record number, the gold would read back
    // changed and the number would still be 101. The second value provokes that mix-up, the first
    // is an ordinary amount.
    for (const int gold : {777, 0x5EC07A11}) {
        SCOPED_TRACE(gold);
        Restart();
        records_->InitNewGameRecord(100);
        records_->NowGameRecordData->gold = gold;
        for (int round = 1; round <= 3; ++round) {
            battle_.round = round;
            records_->RefreshAutoRecordData();
        }
        const std::string plain = user_.File("plain.bin");
        bool written = false;
        // After round 3 NowGameAutoRecordData is the round 2 record that was promoted into 100.
        // Writing it the ordinary way gives the bytes to compare with.
        records_->FileHandler->SaveDataToFile(*records_->NowGameAutoRecordData, plain,
                                              [&written](bool ok) { written = ok; });
        ASSERT_TRUE(written);
        EXPECT_EQ(engine::ReadBinaryFile(RecordPath(100)), engine::ReadBinaryFile(plain));
        const auto promoted = ReadRecord(100);
        ASSERT_TRUE(promoted);
        EXPECT_EQ(promoted->viewData->recordIndex, 100);
        EXPECT_EQ(promoted->viewData->levelRound, 2);
        EXPECT_EQ(promoted->gold, gold);
        // Renumbering must touch the promoted file only; the new round copy keeps its own number.
        EXPECT_EQ(ReadRecord(101)->viewData->recordIndex, 101);
    }
}

// The round copy belongs to the game being played. Once another record becomes current, the next
// auto save must not promote a leftover copy into 100, or the two games would mix.
TEST_F(RecordSlots, ReplacingTheCurrentRecordDropsTheRoundCopy) {
    struct Case {
        const char* what;
        std::function<void()> replace;
    };
    const Case cases[] = {
        {"load record 100", [this] { ASSERT_TRUE(Load(100)); }},
        {"load slot 4", [this] { ASSERT_TRUE(Load(4)); }},
        {"new game", [this] { records_->InitNewGameRecord(100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        records_->InitNewGameRecord(100);
        battle_.round = 1;
        // Only the slot 4 case needs this save, but making it in each pass keeps the starting
        // files alike.
        ASSERT_TRUE(Save(4));
        records_->RefreshAutoRecordData();
        battle_.round = 2;
        records_->RefreshAutoRecordData();        // 100 holds round 1, 101 round 2
        // Marks the old game from here on: the round 3 copy carries 777, while slot 4 and the
        // round 2 record in 100 were taken with gold 100.
        records_->NowGameRecordData->gold = 777;  // the old game moves on
        battle_.round = 3;
        records_->RefreshAutoRecordData();  // 100 round 2, round copy round 3 of the old game
        c.replace();
        EXPECT_FALSE(records_->NowGameAutoRecordCopyData);
        battle_.round = 5;
        // With the copy dropped there is nothing to promote, so 100 stays at round 2 and 101 gets
        // round 5. A surviving copy would have put round 3 into 100. This differs from the very
        // first auto save, which fills both files.
        records_->RefreshAutoRecordData();
        EXPECT_EQ(RoundOf(100), 2) << "nothing of the old game is promoted";
        EXPECT_EQ(RoundOf(101), 5);
        // All three replacements start from gold 100, so 777 here would mean that the old game was
        // saved.
        EXPECT_NE(ReadRecord(101)->gold, 777);
    }
}

// The level-begin save works on its own copy: number 200 goes into the file and the index, while
// the current record stays at -1.
TEST_F(RecordSlots, LevelBeginRecordIsKeptWithItsSummary) {
    Boot();
    records_->InitNewGameRecord(100);
    battle_.round = 0;
    records_->RefreshLevelBeginRecordData();
    auto record = ReadRecord(200);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->viewData->recordIndex, 200);
    EXPECT_EQ(records_->NowGameRecordData->viewData->recordIndex, -1)
        << "the current record keeps its number";
    EXPECT_EQ(ReadIndex()->levelBeginRecordViewData->recordIndex, 200);
    // Unlike a manual slot, the index shares this summary object with the record kept in memory,
    // so a change through either pointer shows in both.
    EXPECT_EQ(records_->NowLevelBeginRecordData->viewData,
              records_->GameRecordGlobalInfo->levelBeginRecordViewData);
}

TEST_F(RecordSlots, HasRecordAnswersFromTheIndex) {
    Boot();
    for (int slot = 0; slot < 10; ++slot)
        EXPECT_FALSE(records_->HasRecord(slot));
    EXPECT_FALSE(fs::exists(GameRecordPath::GetGlobalInfoFilePath()))
        << "an empty index is made, not written";
    records_->InitNewGameRecord(100);
    ASSERT_TRUE(Save(2));
    engine::LogCapture log;
    // -1 and 10 lie outside the slots and log one line each, which makes the count of 2 below. The
    // empty slot 3 is a valid question and logs nothing.
    const std::pair<int, bool> cases[] = {{2, true}, {3, false}, {-1, false}, {10, false}};
    for (auto [slot, has] : cases)
        EXPECT_EQ(records_->HasRecord(slot), has) << slot;
    EXPECT_EQ(log.Count("is outside 0-9"), 2);
    records_->GameRecordGlobalInfo.reset();
    EXPECT_FALSE(records_->HasRecord(2)) << "no index";
}

TEST_F(RecordSlots, PlayTimeCountsScaledSecondsAndDropsTheRemainder) {
    Boot();
    records_->InitNewGameRecord(100);
    // A reference into the current record's summary; it holds only as long as that record is not
    // replaced.
    auto& runTime = records_->NowGameRecordData->viewData->runTime;
    // Boot has already run frames, so the fractions gathered so far are zeroed to let the sums
    // start from whole seconds.
    records_->runTimeOffset = 0;
    stat_->runTime = 0;
    engine::Time::setTimeScale(2);
    // 4 frames of 0.25 s make 1 s, doubled by the time scale to 2 s. The record and the lifetime
    // statistics must both count them.
    engine::Engine::RunFrames(4, 0.25);  // one real second at speed 2
    EXPECT_EQ(runTime, 2u);
    EXPECT_EQ(stat_->StatData->GameTimeSum, 2u);
    engine::Time::setTimeScale(1);
    const std::uint64_t before = runTime;
    records_->runTimeOffset = 0;
    // A single step of 1.7 s counts 1 whole second. The remaining 0.7 is not carried over, so the
    // offset is exactly 0 afterwards.
    engine::Engine::Step(1.7);
    EXPECT_EQ(runTime, before + 1);
    EXPECT_EQ(records_->runTimeOffset, 0.0f) << "the 0.7 left over is dropped";
}

// ---- damaged and missing files ----

TEST_F(RecordSlots, DamagedIndexIsRebuiltFromTheRecordFiles) {
    // Leaves slot 0, slot 4 and the auto save on disk, then spoils the index, slot 4 and the
    // picture of slot 0. The rebuild counts 2: slot 0, which loses only its picture, and record
    // 100. Slot 4 cannot be read and drops out, and the round copy 101 has no summary of its own
    // to count.
    Boot();
    records_->InitNewGameRecord(100);
    ASSERT_TRUE(Save(0));
    battle_.round = 3;
    ASSERT_TRUE(Save(4));
    battle_.round = 1;
    records_->RefreshAutoRecordData();
    WriteRandom(GameRecordPath::GetGlobalInfoFilePath(), 7);
    Corrupt(RecordPath(4), 60);
    Corrupt(GameRecordPath::GetRecordCaptureFilePath(0), 30);

    // The capture has to exist before Restart, because the lines are logged while the files are
    // read.
    engine::LogCapture log;
    Restart();
    EXPECT_TRUE(log.Contains("[Error]LoadRecordGlobalInfo path:" + GameRecordPath::GetGlobalInfoFilePath()));
    EXPECT_TRUE(log.Contains("[Error]LoadRecord path:" + RecordPath(4)));
    EXPECT_TRUE(log.Contains("RebuildRecordGlobalInfo count:2"));
    EXPECT_TRUE(records_->HasRecord(0));
    EXPECT_FALSE(records_->HasRecord(4));
    const auto& info = *records_->GameRecordGlobalInfo;
    ASSERT_TRUE(info.autoRecordViewData);
    EXPECT_EQ(info.autoRecordViewData->recordIndex, 100);
    EXPECT_EQ(info.recordViewDatas[0]->recordIndex, 0);
    EXPECT_FALSE(info.recordViewDatas[0]->recordSprite) << "its screenshot is damaged";
    EXPECT_TRUE(info.autoRecordViewData->recordSprite);

    // Proves that the rebuilt index is complete enough to be written: after saving slot 5, the
    // file must still list slot 0 and the auto save next to it.
    ASSERT_TRUE(Load(0));
    ASSERT_TRUE(Save(5));
    auto index = ReadIndex();
    ASSERT_TRUE(index) << "the next save writes a readable index";
    EXPECT_TRUE(index->recordViewDatas[0]);
    EXPECT_TRUE(index->recordViewDatas[5]);
    EXPECT_TRUE(index->autoRecordViewData);
}

TEST_F(RecordSlots, MissingIndexBesideRecordFilesIsRebuilt) {
    Boot();
    records_->InitNewGameRecord(100);
    ASSERT_TRUE(Save(6));
    fs::remove(GameRecordPath::GetGlobalInfoFilePath());
    engine::LogCapture log;
    Restart();
    EXPECT_TRUE(log.Contains("RebuildRecordGlobalInfo count:1"));
    // An absent index is not an error like an unreadable one. It leads to the same rebuild without
    // the error line, and the one record gives count 1.
    EXPECT_FALSE(log.Contains("[Error]LoadRecordGlobalInfo"));
    EXPECT_TRUE(records_->HasRecord(6));
}

// The cleanup happens at start-up, so the files are laid out before Boot. A temp name here is a
// dot, the data file's name, and a suffix of six characters. The second file has that shape but
// not a record's name, and the third matches but is a symbolic link, so only the first may go.
TEST_F(RecordSlots, StaleTempFilesOfTheRecordFolderAreRemoved) {
    const std::string folder = GameRecordPath::GetRecordRootPath();
    const fs::path stale = fs::path(folder) / ".GameRecordData3.dat.a1B2c3";
    const fs::path other = fs::path(folder) / ".notes.txt.a1B2c3";
    const fs::path link = fs::path(folder) / ".GameRecordData4.dat.Zz9Yy8";
    const fs::path outside = user_.path() / "keep.dat";
    engine::WriteFileAtomic(stale.string(), std::string("partial"));
    engine::WriteFileAtomic(other.string(), std::string("not ours"));
    engine::WriteFileAtomic(outside.string(), std::string("not a temp"));
    fs::create_symlink(outside, link);
    engine::LogCapture log;
    Boot();
    // The count of 1 also shows that neither the foreign file nor the link was taken for a stale
    // one.
    EXPECT_TRUE(log.Contains("removed 1 stale temp files in " + folder));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::is_symlink(link)) << "never through a link";
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(RecordSlots, FixRecordPutsTheBackupsInPlaceAndQuitsASecondLater) {
    Boot();
    records_->InitNewGameRecord(100);
    records_->RefreshAutoRecordData();  // round 1: the index and statistics backups are written
    // The backup bytes are read now because the index backup is gone once it has been put in
    // place.
    const auto indexCopy = engine::ReadBinaryFile(GameRecordPath::GetGlobalInfoCopyFilePath());
    const auto statCopy = engine::ReadBinaryFile(GameRecordPath::GetStatCopyFilePath());
    ASSERT_TRUE(indexCopy && statCopy);
    WriteRandom(GameRecordPath::GetGlobalInfoFilePath(), 1);
    WriteRandom(GameRecordPath::GetStatFilePath(), 2);

    // The quit request is global to the process, so it is cleared before the test and again at its
    // end, where it would otherwise reach later tests.
    engine::Application::CancelQuit();
    engine::LogCapture log;
    engine::Start(records_->FixRecordAsync());
    // No frame has run since Start, so both files must already be in place when the coroutine
    // first waits; only the quit is delayed.
    EXPECT_TRUE(log.Contains("FixRecord Success!!!"));
    EXPECT_EQ(engine::ReadBinaryFile(GameRecordPath::GetGlobalInfoFilePath()), indexCopy);
    EXPECT_EQ(engine::ReadBinaryFile(GameRecordPath::GetStatFilePath()), statCopy);
    EXPECT_FALSE(fs::exists(GameRecordPath::GetGlobalInfoCopyFilePath()));
    // Half a second is too early for the quit. The two further steps bring the total to 1.5 s,
    // past the one-second wait.
    engine::Engine::Step(0.5);
    EXPECT_FALSE(engine::Application::quitRequested());
    engine::Engine::RunFrames(2, 0.5);
    EXPECT_TRUE(engine::Application::quitRequested());
    engine::Application::CancelQuit();
}

TEST_F(RecordSlots, FixRecordGlobalInfoRebuildsTheIndexByLoadingEachRecord) {
    Boot();
    records_->InitNewGameRecord(100);
    ASSERT_TRUE(Save(1));
    ASSERT_TRUE(Save(5));
    records_->RefreshAutoRecordData();
    // Only the file goes; the index in memory is still there. The read further down therefore
    // shows that a new file was written.
    fs::remove(GameRecordPath::GetGlobalInfoFilePath());
    engine::Start(records_->FixRecordGlobalInfo());
    // The records are loaded one after the other over several frames; 30 frames of 0.5 s give the
    // coroutine 15 s of engine time.
    engine::Engine::RunFrames(30, 0.5);
    auto index = ReadIndex();
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->recordViewDatas[1]);
    EXPECT_TRUE(index->recordViewDatas[5]);
    // Slot 0 and the level-begin record were not saved, so their entries must stay empty instead
    // of getting default summaries.
    EXPECT_FALSE(index->recordViewDatas[0]);
    EXPECT_TRUE(index->autoRecordViewData);
    EXPECT_FALSE(index->levelBeginRecordViewData);
}

// The scramble is its own inverse.
void Scramble(std::vector<std::uint8_t>& bytes) {
    const std::string key = kKey;
    // XORs byte i with the key character at i modulo the key length, so the key repeats over the
    // whole file. Running it twice gives the first bytes back.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= static_cast<std::uint8_t>(key[i % key.size()]);
}

// Sends a saved record through a C# program and back, to show that the file format works in both
// directions. The peer handles plain bytes, so the test removes the scramble before the trip and
// puts it back afterwards.
TEST_F(RecordSlots, ASlotWrittenByTheMonoPeerLoadsAndSavesBack) {
    // The runtime and the compiler are both needed; without either the test is skipped, not
    // failed.
    if (std::system("command -v mono >/dev/null 2>&1 && command -v mcs >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mono not installed";
    const std::string peer = content_.File("TavrelRecords.exe");
    const std::string source = std::string(TAVREL_SOURCE_DIR) + "/tests/support/GameRecordPeer.cs";
    ASSERT_EQ(std::system(("mcs -out:" + peer + " " + source + " >/dev/null").c_str()), 0);
    Boot();
    records_->InitNewGameRecord(300);
    battle_.round = 7;
    ASSERT_TRUE(Save(3));

    auto bytes = engine::ReadBinaryFile(RecordPath(3));
    ASSERT_TRUE(bytes);
    Scramble(*bytes);
    ASSERT_TRUE(engine::WriteFileAtomic(content_.File("ours.bin"), bytes->data(), bytes->size()));
    ASSERT_EQ(std::system(("mono " + peer + " roundtrip " + content_.File("ours.bin") + " " +
                           content_.File("mono.bin") + " >/dev/null")
                              .c_str()),
              0);
    auto mono = engine::ReadBinaryFile(content_.File("mono.bin"));
    ASSERT_TRUE(mono);
    Scramble(*mono);
    // Only the record file is replaced. The index from the earlier save still lists slot 3, which
    // is why HasRecord holds after the restart.
    ASSERT_TRUE(engine::WriteFileAtomic(RecordPath(3), mono->data(), mono->size()));

    Restart();
    ASSERT_TRUE(records_->HasRecord(3));
    ASSERT_TRUE(Load(3));
    EXPECT_EQ(records_->NowGameRecordData->gold, 300);
    EXPECT_EQ(records_->NowGameRecordData->viewData->levelRound, 7);
    // A further save shows that the record read from the peer's bytes can be written again: the
    // round moves on to 8 and the gold stays 300.
    battle_.round = 8;
    ASSERT_TRUE(Save(3));
    EXPECT_EQ(RoundOf(3), 8);
    EXPECT_EQ(ReadRecord(3)->gold, 300);
}

// After any failure: every data file reads whole, no temp file stays, and no summary in `index` is
// newer than the record file it names (`exact`: it is that record's summary, as in memory, where a
// summary changes only after its record was written).
void ExpectConsistent(const std::shared_ptr<GameRecordGlobalInfo>& index, bool exact,
                      const std::function<std::shared_ptr<GameRecordData>(int)>& read) {
    // The ASSERT macros leave only the function they stand in. A null index ends this helper,
    // while one unreadable record ends just its own `check` call and the other summaries are still
    // examined.
    ASSERT_TRUE(index) << "the index reads";
    auto check = [&](const std::shared_ptr<GameRecordViewData>& summary, int number) {
        // An empty entry is consistent in itself: it promises no file.
        if (!summary)
            return;
        auto record = read(number);
        ASSERT_TRUE(record) << number;
        if (exact) {
            EXPECT_EQ(record->viewData->saveTime, summary->saveTime) << number;
            EXPECT_EQ(record->viewData->levelRound, summary->levelRound) << number;
        } else {
            // A record file is written before the index that describes it. A stop between the two
            // leaves the index older than the record, which is allowed; the reverse would describe
            // a state that no file holds.
            EXPECT_GE(record->viewData->saveTime, summary->saveTime) << number;
        }
    };
    for (int slot = 0; slot < 10; ++slot)
        check(index->recordViewDatas[slot], slot);
    check(index->autoRecordViewData, 100);
    check(index->levelBeginRecordViewData, 200);
    for (const auto& entry : fs::directory_iterator(GameRecordPath::GetRecordRootPath())) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name[0], '.') << "a temp file stayed: " << name;
        if (name.starts_with("GameRecordData")) {
            // The prefix is 14 characters long, so "GameRecordData101.dat" leaves "101.dat", and
            // stoi stops at the dot with 101. This pass also reaches record 101, which the index
            // does not list.
            EXPECT_TRUE(read(std::stoi(name.substr(14)))) << name;
        }
    }
}

// Repeats each kind of save and makes its first write fail, then its second, and so on. After each
// failure the older saves must still read and the index must match them.
TEST_F(RecordSlots, AFailedWriteAtAnyPointLosesNoSlot) {
    struct Step {
        const char* what;
        // The answer a caller sees (only a manual save answers).
        std::function<std::optional<bool>()> run;
        // The failing writes (1-based) that still let the answer be true: the screenshot's.
        std::set<int> answerTrueWhenFailing;
    };
    // The picture is the second write of a manual save and may fail without spoiling the record,
    // so write 2 is the one failure that still answers true.
    const Step steps[] = {
        {"manual save", [this] { return std::optional<bool>(Save(1)); }, {2}},
        {"auto save",
         [this] {
             records_->RefreshAutoRecordData();
             return std::optional<bool>();
         },
         {}},
        {"level begin",
         [this] {
             records_->RefreshLevelBeginRecordData();
             return std::optional<bool>();
         },
         {}},
    };
    for (const Step& step : steps) {
        // Has no upper bound: a step that makes n writes runs with k from 1 to n+1, and the last
        // pass sees no failure and leaves the loop.
        for (int k = 1;; ++k) {
            SCOPED_TRACE(std::string(step.what) + " failing write " + std::to_string(k));
            Restart();
            // The folders are kept between passes, so each pass first writes good records of all
            // three kinds at round 1 as the state that must survive.
            records_->InitNewGameRecord(100);
            battle_.round = 1;
            ASSERT_TRUE(Save(1));
            records_->RefreshAutoRecordData();
            records_->RefreshLevelBeginRecordData();
            battle_.round = 2;
            // Together with round 2 this makes the new data differ from the saved baseline.
            records_->NowGameRecordData->gold = 500;

            int writes = 0;
            // Refuses only write number k and lets the later ones through, so whatever the step
            // still does after a failure is tested too.
            engine::SetAtomicWriteHook([&](const std::string&) { return ++writes != k; });
            const std::optional<bool> answer = step.run();
            // Removed before anything else runs, so the checks and the next Restart work with
            // ordinary writes and `writes` holds this step's count alone.
            engine::SetAtomicWriteHook(nullptr);
            if (writes < k)
                break;  // every write of the step has been failed once
            if (answer) {
                EXPECT_EQ(*answer, step.answerTrueWhenFailing.contains(k));
            }
            auto read = [this](int n) { return ReadRecord(n); };
            // The index on disk may lag behind the records after a failed index write. The one in
            // memory changes only once its record is written, so it has to match exactly.
            ExpectConsistent(ReadIndex(), false, read);
            ExpectConsistent(records_->GameRecordGlobalInfo, true, read);
        }
    }
}

// A child process saves in a loop and is killed at seeded moments; each time a fresh start lists and
// loads every slot it saved at least once, and no file reads damaged.
TEST_F(RecordSlots, AKillDuringSavesLosesNoSlot) {
    // The fixed seed repeats the delays, not the exact write at which the kill lands, since that
    // depends on how fast the child runs.
    std::mt19937 random(20261227);
    // Collected over all 20 kills, because the folders are kept: a slot saved once must also
    // survive the later kills.
    std::set<int> saved;
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        Restart();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child goes on with the booted manager it inherited through fork. It leaves by _exit,
        // so it never returns into the test framework or runs the fixture's clean-up on the shared
        // folders.
        if (child == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            if (!records_->NowGameRecordData)
                records_->InitNewGameRecord(100);
            // The bound only ends a child that nobody kills.
            for (int i = 0; i < 100000; ++i) {
                battle_.round = i + 1;
                // Steps of 3 modulo 10 visit all ten slots in ten saves, and `kill` shifts the
                // start: kill 2 goes 2, 5, 8, 1, 4, 7, 0, 3, 6, 9.
                const int slot = (i * 3 + kill) % 10;
                if (Save(slot)) {
                    const char byte = static_cast<char>(slot);
                    // The slot is reported only after the save answered true, so the parent
                    // expects nothing from a save cut short. Bytes already in the pipe outlive the
                    // child.
                    if (::write(fds[1], &byte, 1) != 1)
                        break;
                }
                records_->RefreshAutoRecordData();
                if (i % 4 == 0)
                    records_->RefreshLevelBeginRecordData();
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        ::usleep(std::uniform_int_distribution<int>(2000, 40000)(random));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        char byte;
        // Ends at end of file, which needs all write ends closed: the parent closed its own above,
        // and the child is dead.
        while (::read(fds[0], &byte, 1) == 1)
            saved.insert(byte);
        ::close(fds[0]);

        Restart();
        for (int slot : saved) {
            EXPECT_TRUE(records_->HasRecord(slot)) << slot;
            EXPECT_TRUE(Load(slot)) << slot;
        }
        ExpectConsistent(records_->GameRecordGlobalInfo, false, [this](int n) { return ReadRecord(n); });
    }
    // Guards against an empty success: if each child died before its first save, the loops above
    // would have checked nothing.
    EXPECT_FALSE(saved.empty());
}

// ---- lifetime statistics ----

using LifetimeStats = RecordWorld;

// Zero and negative values are ignored by the counters and the id lists alike. Adding 3, 3 and 5
// then gives a sum of 11, but only 2 entries where the values are ids, because the second 3 is
// already known.
TEST_F(LifetimeStats, CountersAddPositiveValuesAndIdsOnce) {
    Boot();
    GameStat& stat = *stat_;
    const GameStatData& data = *stat_->StatData;
    struct Counter {
        const char* what;
        std::function<void(int)> add;
        std::function<int()> value;
    };
    const Counter counters[] = {
        {"gold", [&](int v) { stat.AddGetGoldCount(v); }, [&] { return data.GetGoldSum; }},
        {"enemies", [&](int v) { stat.AddDefeatEnemyCount(v); }, [&] { return data.DefeatEnemyCountSum; }},
        {"chests", [&](int v) { stat.AddOpenChestCount(v); }, [&] { return data.OpenChestCountSum; }},
        {"fails", [&](int v) { stat.AddFailCount(v); }, [&] { return data.FailCountSum; }},
        {"weapons", [&](int v) { stat.StatWeapon(v); }, [&] { return int(data.OwnWeaponIDs.size()); }},
        {"armour", [&](int v) { stat.AddEquipment(v); }, [&] { return int(data.OwnEquipmentIDs.size()); }},
        {"treasures", [&](int v) { stat.AddTreasure(v); }, [&] { return int(data.OwnTreasureIDs.size()); }},
    };
    for (const Counter& c : counters) {
        SCOPED_TRACE(c.what);
        c.add(0);
        c.add(-4);
        EXPECT_EQ(c.value(), 0);
        c.add(3);
        c.add(3);
        c.add(5);
        const bool isId = std::string(c.what) == "weapons" || std::string(c.what) == "armour" ||
                          std::string(c.what) == "treasures";
        EXPECT_EQ(c.value(), isId ? 2 : 11);
    }

    // Starts after the loop above, whose calls to AddFailCount save the statistics too and would
    // disturb the counts.
    engine::LogCapture log;
    stat.AddPassLevel("001");
    stat.AddPassLevel("001");
    // Winning the level again adds no second entry but still saves the file; an empty level name
    // is refused before any save.
    EXPECT_EQ(data.PassLevels, std::vector<std::string>{"001"});
    EXPECT_EQ(log.Count("SaveGameStat ret:True"), 2) << "saved at each win";
    stat.AddPassLevel("");
    EXPECT_TRUE(log.Contains("GameStat AddPassLevel Can't Find Level:"));
    EXPECT_EQ(log.Count("SaveGameStat ret:True"), 2);
    stat.AddFailCount(1);
    EXPECT_EQ(log.Count("SaveGameStat ret:True"), 3) << "saved at each loss";

    stat.AddFinishTaskData("001", 2);
    stat.AddFinishTaskData("001", 2);
    // The level and the task number together form the key: the repeated pair is dropped, the same
    // number under another level is new.
    stat.AddFinishTaskData("002", 2);
    EXPECT_EQ(data.FinishTaskDatas.size(), 2u);

    ActorData hero;
    hero.actorID = 7;
    hero.actorRealLevel = 3;
    hero.ActorEXPSum = 120;
    stat.RefreshActorInfo(hero);
    // The same actorID updates its entry instead of adding one, and the experience is replaced,
    // not summed: 260, not 380.
    hero.actorRealLevel = 4;
    hero.ActorEXPSum = 260;
    stat.RefreshActorInfo(hero);
    ASSERT_EQ(data.OwnActorDatas.size(), 1u);
    EXPECT_EQ(data.OwnActorDatas[0]->level, 4);
    EXPECT_EQ(data.OwnActorDatas[0]->expSum, 260);
}

// Pins the order of the writes: the newest state goes to 101 first, then the promoted 100, the
// index that describes it, the two backups and last the statistics. Each file thus follows the one
// it depends on.
TEST_F(LifetimeStats, WrittenAtEachAutoSaveWithTheBackupAfterTheIndexBackup) {
    Boot();
    records_->InitNewGameRecord(100);
    std::vector<std::string> written;
    engine::SetAtomicWriteHook([&](const std::string& path) {
        written.push_back(fs::path(path).filename().string());
        return true;
    });
    records_->RefreshAutoRecordData();
    const std::vector<std::string> expected = {"GameRecordData100.dat",    "GameRecordCapture100.jpg",
                                               "GameRecordGlobalInfo.dat", "GameRecordGlobalInfoCopy.dat",
                                               "GameStatCopy.dat",         "GameRecordData101.dat",
                                               "GameRecordCapture101.jpg", "GameStat.dat"};
    // The hook sees each atomic write, so names outside the expected set are filtered out before
    // the order is compared.
    std::vector<std::string> order;
    for (const std::string& name : written)
        if (std::find(expected.begin(), expected.end(), name) != expected.end())
            order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"GameRecordData101.dat", "GameRecordCapture101.jpg",
                                               "GameRecordData100.dat", "GameRecordCapture100.jpg",
                                               "GameRecordGlobalInfo.dat", "GameRecordGlobalInfoCopy.dat",
                                               "GameStatCopy.dat", "GameStat.dat"}));

    // A failed index backup writes no statistics backup.
    written.clear();
    battle_.round = 1;
    engine::SetAtomicWriteHook([&](const std::string& path) {
        written.push_back(fs::path(path).filename().string());
        // Refuses the index backup only. The statistics backup must then be skipped, so that it
        // does not get ahead of the index backup, while the main statistics file is written as
        // usual.
        return !path.ends_with("GameRecordGlobalInfoCopy.dat");
    });
    records_->RefreshAutoRecordData();
    EXPECT_EQ(std::count(written.begin(), written.end(), "GameStatCopy.dat"), 0);
    EXPECT_EQ(std::count(written.begin(), written.end(), "GameStat.dat"), 1);
}

// The backup holds 300 and the main file 350, so the value after a restart tells which one was
// read. Falling back gives 300 and loses the last 50 gained.
TEST_F(LifetimeStats, ADamagedFileFallsBackToTheBackup) {
    Boot();
    stat_->AddGetGoldCount(300);
    stat_->SaveGameStatCopy();
    stat_->AddGetGoldCount(50);
    stat_->SaveGameStat();
    WriteRandom(GameRecordPath::GetStatFilePath(), 3);
    {
        engine::LogCapture log;
        Restart();
        EXPECT_TRUE(log.Contains("[Error]LoadGameStat path:" + GameRecordPath::GetStatFilePath()));
        EXPECT_TRUE(log.Contains("LoadGameStat use copy"));
        EXPECT_EQ(stat_->StatData->GetGoldSum, 300);
    }
    WriteRandom(GameRecordPath::GetStatCopyFilePath(), 4);
    engine::LogCapture log;
    Restart();
    // A second capture is needed, since the first restart did log the fallback. With neither file
    // readable the statistics start at 0.
    EXPECT_FALSE(log.Contains("LoadGameStat use copy"));
    EXPECT_EQ(stat_->StatData->GetGoldSum, 0) << "both damaged: fresh statistics";
}

TEST_F(LifetimeStats, LoadingARecordChangesNoStatistic) {
    Boot();
    records_->InitNewGameRecord(400);
    ASSERT_TRUE(Save(0));
    stat_->AddDefeatEnemyCount(9);
    stat_->SaveGameStat();
    // Comparing the serialized bytes covers the whole statistics object, not just the gold sum.
    // The new game starts with 0 gold, so it has nothing to add either.
    const auto before = engine::nrbf::Serialize(*stat_->StatData);
    ASSERT_TRUE(Load(0));
    records_->InitNewGameRecord(0);
    EXPECT_EQ(engine::nrbf::Serialize(*stat_->StatData), before);
}

TEST_F(LifetimeStats, WithoutAFileHandlerNothingIsWritten) {
    engine::GameObject* go = engine::GameObject::Create("GameManager");
    records_ = go->AddComponent<GameRecordManager>();
    // Must be set before the first frame, when the components start, which is why this test does
    // not use Boot. The statistics still work in memory; only saving them answers False.
    records_->IsTest = true;
    stat_ = go->AddComponent<GameStat>();
    engine::Engine::RunFrames(2);
    ASSERT_TRUE(stat_->StatData);
    engine::LogCapture log;
    stat_->AddFailCount(1);
    EXPECT_TRUE(log.Contains("SaveGameStat ret:False"));
    EXPECT_FALSE(fs::exists(GameRecordPath::GetStatFilePath()));
}

// ---- achievements and rewards ----

class Achievements : public RecordWorld {
  protected:
    void SetUp() override {
        RecordWorld::SetUp();
        // The condition column holds a type and a target. In these tests type 1 is the gold
        // gained, 5 the number of different levels won, 7 the hours played and 0 none. The rows
        // are loaded after the base SetUp has cleared the table and before Boot.
        GameGloble::achievement.LoadFromString(
            "ID,名称,图标,条件,描述\n"
            "1,小有积蓄,i1,\"[1,1000]\",d\n"
            "2,家财渐丰,i2,\"[1,1100]\",d\n"
            "3,富甲一方,i3,\"[1,5000]\",d\n"
            "4,乐此不疲,i4,\"[7,2]\",d\n"
            "5,无需条件,i5,\"[0,0]\",d\n"
            "6,无从达成,i6,\"[0,1]\",d\n"
            "7,剧情所得,i7,\"[8,2]\",d\n"
            "8,四场胜仗,i8,\"[5,4]\",d\n");
        Boot();
    }
    const std::vector<int>& Unlocked() const { return *stat_->StatData->UnlockAchievementIDs; }
    // Bound when the fixture is constructed, before SetUp resets the engine, so the instance has
    // to outlive a reset.
    AchievementManager& manager_ = *AchievementManager::Instance();
};

// 900 reaches no target. Adding 200 makes 1100, which passes 1000 and meets 1100 exactly, so one
// call unlocks two rows; the third needs 5000.
TEST_F(Achievements, GoldGainedUnlocksEachReachedTargetOnceWithOneLogLineEach) {
    RecordingFeedback battleLog;
    stat_->AddGetGoldCount(900);
    EXPECT_TRUE(Unlocked().empty());
    stat_->AddGetGoldCount(200);
    EXPECT_EQ(Unlocked(), (std::vector<int>{1, 2}));
    EXPECT_EQ(battleLog.hints, (std::vector<std::string>{"解锁成就：小有积蓄", "解锁成就：家财渐丰"}));
    stat_->AddGetGoldCount(50);
    stat_->UnlockAchievement(2);
    EXPECT_EQ(Unlocked(), (std::vector<int>{1, 2})) << "no second unlock";
    EXPECT_EQ(battleLog.hints.size(), 2u) << "no second line";
    stat_->UnlockAchievement(42);  // no row: unlocked, but nothing to name in the log
    EXPECT_EQ(battleLog.hints.size(), 2u);
    EXPECT_TRUE(stat_->HasAchievementUnlocked(2));
    EXPECT_FALSE(stat_->HasAchievementUnlocked(3));
}

TEST_F(Achievements, ViewingProgressUnlocksWhatTheStatisticsReachAndNeverRevokes) {
    // One second short of two hours: 7199 / 3600 gives a count of 1 against the target of 2.
    // AddGameTime adds the second that completes the other hour.
    stat_->StatData->GameTimeSum = 7199;
    auto playTime = manager_.FindAchievementData(4);
    ASSERT_TRUE(playTime);
    EXPECT_EQ(playTime->Count, 1);
    EXPECT_FALSE(stat_->HasAchievementUnlocked(4));
    stat_->AddGameTime();
    EXPECT_FALSE(stat_->HasAchievementUnlocked(4)) << "play time unlocks only when asked";
    EXPECT_TRUE(manager_.FindAchievementData(4)->HasFinished());
    EXPECT_TRUE(stat_->HasAchievementUnlocked(4));

    const std::pair<int, bool> none[] = {{5, true}, {6, false}};  // type None: target 0 reached, 1 not
    for (auto [id, unlocked] : none) {
        // The returned progress is not needed: looking it up is what performs the unlock.
        manager_.FindAchievementData(id);
        EXPECT_EQ(stat_->HasAchievementUnlocked(id), unlocked) << id;
    }

    // A grant ignores the target. The count of 1 stays below 2, so HasFinished is false although
    // the achievement is unlocked, and looking at it must not take it away.
    manager_.UnlockAchievement(7);  // a level script's grant of a target-2 achievement
    auto granted = manager_.FindAchievementData(7);
    ASSERT_TRUE(granted);
    EXPECT_EQ(granted->Count, 1);
    EXPECT_FALSE(granted->HasFinished());
    EXPECT_TRUE(stat_->HasAchievementUnlocked(7)) << "viewing keeps it";

    EXPECT_FALSE(manager_.FindAchievementData(0));
    EXPECT_FALSE(manager_.FindAchievementData(99));
}

// Row 8 has a target of 4, so 3 gives 0.75 and 6 gives 1.5: the share is not capped at 1. A target
// of 0 counts as fully reached instead of dividing by zero, and an id without a row is never
// finished.
TEST_F(Achievements, ProgressIsTheShareOfTheTarget) {
    EXPECT_FLOAT_EQ(AchievementData(8, 3).Progress(), 0.75f);
    EXPECT_FLOAT_EQ(AchievementData(8, 6).Progress(), 1.5f);
    EXPECT_FLOAT_EQ(AchievementData(5, 0).Progress(), 1.0f) << "a target of 0";
    EXPECT_FALSE(AchievementData(99, 3).HasFinished());
}

// The target is 4 different levels, so the second win of "003" leaves the count at 3 and only
// "004" unlocks it.
TEST_F(Achievements, AWinChecksTheLevelCountAndResetRemovesTheUnlock) {
    for (const char* level : {"001", "002", "003"})
        stat_->AddPassLevel(level);
    EXPECT_FALSE(stat_->HasAchievementUnlocked(8));
    stat_->AddPassLevel("003");
    EXPECT_FALSE(stat_->HasAchievementUnlocked(8)) << "a level won again is not a fourth";
    stat_->AddPassLevel("004");
    EXPECT_TRUE(stat_->HasAchievementUnlocked(8));
    stat_->ResetAchievement(8);
    EXPECT_FALSE(stat_->HasAchievementUnlocked(8));
}

TEST_F(Achievements, RewardsGoThroughTheInventory) {
    hero_tables::LoadCampaign();
    records_->InitNewGameRecord(0);
    GameRecordData& record = *records_->NowGameRecordData;
    struct Case {
        GameRewardType type;
        int id;
        int count;
        std::function<int()> held;
        int expected;
    };
    // The cases share one record and run in order, so the last one expects the 3 materials given
    // earlier: a reward of type None adds nothing. Weapons and equipment are held as single
    // pieces, so their counts are list sizes, and weapon id 0 creates no entry at all.
    const Case cases[] = {
        {GameRewardType::Gold, 0, 250, [&] { return record.gold; }, 250},
        {GameRewardType::Equipment, 2, 2,
         [&] {
             return int(record.gameBag->equipmentBag.Get(2) ? record.gameBag->equipmentBag.Get(2)->size()
                                                            : 0);
         },
         2},
        {GameRewardType::Material, 1, 3, [&] { return records_->GetMaterialCount(1); }, 3},
        {GameRewardType::Medicine, 7, 2, [&] { return *record.gameBag->Medicines.Find(7); }, 2},
        {GameRewardType::Prop, 301, 4, [&] { return *record.gameBag->Props.Find(301); }, 4},
        {GameRewardType::Treasure, 4, 1, [&] { return *record.gameBag->Treasures.Find(4); }, 1},
        {GameRewardType::Weapon, 12, 2,
         [&] {
             return int(record.gameBag->weaponBag.Get(12) ? record.gameBag->weaponBag.Get(12)->size() : 0);
         },
         2},
        {GameRewardType::Weapon, 0, 2, [&] { return int(record.gameBag->weaponBag.Get(0) ? 1 : 0); }, 0},
        {GameRewardType::None, 1, 5, [&] { return records_->GetMaterialCount(1); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Giving the rewards does not empty the list, so without this reset the previous case's
        // reward would be handed out again.
        GameRewardManager::Reset();
        GameRewardManager::Add(c.type, c.count, c.id);
        GameRewardManager::GiveReward();
        EXPECT_EQ(c.held(), c.expected);
        EXPECT_EQ(GameRewardManager::rewardDatas.size(), 1u) << "the list stays";
    }
    // The game began with 0 gold, so the whole sum comes from the gold reward, which shows that
    // rewards also count as gold gained.
    EXPECT_EQ(stat_->StatData->GetGoldSum, 250);
    GameRewardManager::Reset();
    engine::LogCapture log;
    GameRewardManager::GiveReward();
    EXPECT_TRUE(log.Contains("GameRewardManager GiveRewardLogic allRewardDatas count = 0"));
}

}  // namespace
