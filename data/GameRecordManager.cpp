/*
 * Holds the running game's record and moves it between memory, ten numbered slots, an auto save
 * with its round copy, and a level-begin save; it also changes the gold, items, weapons and heroes
 * inside that record. A slot save refreshes the record from the battle, then writes the record
 * file, the picture and the index of summaries in that order. The index has to be read first:
 * until then ReadyToWrite refuses. Loading an existing file answers on a later frame and replaces
 * the current record as a whole, while writes answer before they return, so their results are
 * captured in locals by reference.
 */
#include "data/GameRecordManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <fmt/format.h>

#include "data/BattleStateSource.h"
#include "data/GameGloble.h"
#include "data/GameRecordPath.h"
#include "data/GameStat.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/ImageFile.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Describe.h"
#include "engine/render/Camera.h"
#include "units/ItemIds.h"
#include "units/WeaponManager.h"

namespace {

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeEpochOffset = 116444736000000000LL;

// The system clock counts from 1970, so its count in 100-nanosecond ticks is moved by the distance
// to 1601. One second after the start of 1970 gives 10,000,000 plus the offset,
// 116444736010000000.
std::int64_t WindowsFileTimeNow() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const auto sinceUnix =
        std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return sinceUnix.count() + kFileTimeEpochOffset;
}

// The numbers of every record file that has a summary in the index.
// clang-format off
constexpr int kIndexedRecords[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, GameRecordManager::autoRecordIndex,
                                   GameRecordManager::levelBeginRecordIndex};
// clang-format on

bool IsRecordFolderFile(std::string_view name) {
    return name.ends_with(".dat") || name.ends_with(".jpg");
}

void RemoveStaleTemps() {
    const std::string folder = GameRecordPath::GetRecordRootPath();
    const int removed = engine::RemoveStaleAtomicTemps(folder, IsRecordFolderFile);
    if (removed > 0)
        engine::Log::Info(
            fmt::format("GameRecordManager: removed {0} stale temp files in {1}", removed, folder));
}

void Answer(const std::function<void(bool)>& callback, bool ok) {
    if (callback)
        callback(ok);
}

// An index that reads but does not have exactly ten slots (a damaged or foreign file) gets ten.
void NormaliseIndex(GameRecordGlobalInfo& info) {
    // resize keeps the slots from the front: twelve entries lose the last two, seven gain three
    // empty ones.
    info.recordViewDatas.resize(GameRecordGlobalInfo::SlotCount);
}

}  // namespace

// The record has to exist before ChangeGold, which returns at once without one. Going through
// ChangeGold also floors the gold at zero and passes a positive starting amount to GameStat. The
// round copy is dropped so that one from the previous game cannot be promoted to this game's auto
// save.
void GameRecordManager::InitNewGameRecord(int gold) {
    NowGameRecordData = std::make_shared<GameRecordData>();
    ClearNowGameAutoRecordCopyData();
    ChangeGold(gold);
    engine::Log::Info(fmt::format("InitNewGameRecord gold:{0}", gold));
    // The adviser belongs to the battle layer; it resets through the battle-state source the engine
    // installs.
    BattleStateSource::Get().ResetAdviser();
}

// ---- set-up, index and screenshots ----

void GameRecordManager::Start() {
    Init();
}

void GameRecordManager::Init() {
    // In a test run neither the file handler nor the index is set up here, so ReadyToWrite refuses
    // until the test supplies both.
    if (IsTest)
        return;
    // The file layer is the component beside this one (the game manager adds both).
    FileHandler = gameObject()->GetComponent<GameRecordFileHandler>();
    if (!FileHandler)
        FileHandler = gameObject()->AddComponent<GameRecordFileHandler>();
    RemoveStaleTemps();
    LoadRecordGlobalInfo();
}

// Ends in one of three ways: a readable index is taken over, an unreadable one or record files
// without an index lead to a rebuild, and a folder with neither gives a new empty index. While the
// first read is pending the index is unset, so ReadyToWrite refuses and a save cannot overwrite an
// index that is still being read.
void GameRecordManager::LoadRecordGlobalInfo() {
    const std::string path = GameRecordPath::GetGlobalInfoFilePath();
    engine::Ref<GameRecordManager> self(this);
    // Inside the class the member GameRecordGlobalInfo hides the type of the same name, so the
    // type is written with a leading ::.
    FileHandler->LoadData<::GameRecordGlobalInfo>(
        path, [self, path](std::shared_ptr<::GameRecordGlobalInfo> info) {
            GameRecordManager* manager = self.get();
            if (!manager || !manager->FileHandler)
                return;
            if (info) {
                NormaliseIndex(*info);
                manager->GameRecordGlobalInfo = std::move(info);
                manager->LoadAllRecordCaptureScreen();
                return;
            }
            if (manager->FileHandler->CheckFileExist(path)) {
                engine::Log::Error("[Error]LoadRecordGlobalInfo path:" + path);
                manager->RebuildRecordGlobalInfo();
                return;
            }
            // No index: a crash between a first record and its index leaves record files behind.
            for (int number : kIndexedRecords)
                if (manager->FileHandler->CheckFileExist(GameRecordPath::GetRecordDataFilePath(number))) {
                    manager->RebuildRecordGlobalInfo();
                    return;
                }
            manager->GameRecordGlobalInfo = std::make_shared<::GameRecordGlobalInfo>();
        });
}

// Builds a new index from the summaries inside the record files themselves. The result replaces
// the index in memory only; the next index write puts it on disk.
void GameRecordManager::RebuildRecordGlobalInfo() {
    struct Rebuild {
        std::shared_ptr<::GameRecordGlobalInfo> info = std::make_shared<::GameRecordGlobalInfo>();
        // Starts at one for the loop itself, because LoadData may call back before it returns.
        // With two files read on the next frame the count rises to 3 in the loop, the finishOne
        // after the loop takes it to 2, and the second read brings it to 0 and publishes the
        // index.
        int pending = 1;
        int count = 0;
    };
    auto rebuild = std::make_shared<Rebuild>();
    engine::Ref<GameRecordManager> self(this);
    auto finishOne = [self, rebuild] {
        if (--rebuild->pending > 0)
            return;
        GameRecordManager* manager = self.get();
        if (!manager)
            return;
        manager->GameRecordGlobalInfo = rebuild->info;
        engine::Log::Info(fmt::format("RebuildRecordGlobalInfo count:{0}", rebuild->count));
        manager->LoadAllRecordCaptureScreen();
    };
    for (int number : kIndexedRecords) {
        const std::string path = GameRecordPath::GetRecordDataFilePath(number);
        if (!FileHandler->CheckFileExist(path))
            continue;
        ++rebuild->pending;
        FileHandler->LoadData<GameRecordData>(
            path, [rebuild, finishOne, number, path](std::shared_ptr<GameRecordData> record) {
                if (record && record->viewData) {
                    // The number in the file's name decides the slot, whatever number the summary
                    // was saved with.
                    record->viewData->recordIndex = number;
                    if (number == autoRecordIndex)
                        rebuild->info->RefreshAutoRecordViewData(record->viewData);
                    else if (number == levelBeginRecordIndex)
                        rebuild->info->RefreshLevelBeginRecordViewData(record->viewData);
                    else
                        rebuild->info->RefreshViewData(record->viewData);
                    ++rebuild->count;
                } else {
                    engine::Log::Error("[Error]LoadRecord path:" + path);
                }
                // Called for a bad file too, or pending would not reach zero and the index would
                // stay unset.
                finishOne();
            });
    }
    finishOne();
}

void GameRecordManager::LoadAllRecordCaptureScreen() {
    if (!GameRecordGlobalInfo || !FileHandler)
        return;
    auto load = [this](const std::shared_ptr<GameRecordViewData>& view, int number) {
        if (!view)
            return;
        // view is captured by reference, which holds because LoadTexture2D calls back before it
        // returns. A missing or undecodable picture leaves the sprite as it was.
        FileHandler->LoadTexture2D(GameRecordPath::GetRecordCaptureFilePath(number),
                                   [&view](Picture picture) {
                                       if (picture)
                                           view->recordSprite = std::move(picture);
                                   });
    };
    for (const auto& view : GameRecordGlobalInfo->recordViewDatas)
        if (view)
            load(view, view->recordIndex);
    load(GameRecordGlobalInfo->autoRecordViewData, autoRecordIndex);
    load(GameRecordGlobalInfo->levelBeginRecordViewData, levelBeginRecordIndex);
}

bool GameRecordManager::HasRecord(int index) const {
    if (index < 0 || index >= GameRecordGlobalInfo::SlotCount) {
        engine::Log::Warning(fmt::format("HasRecord slot:{0} is outside 0-9", index));
        return false;
    }
    return GameRecordGlobalInfo &&
           static_cast<std::size_t>(index) < GameRecordGlobalInfo->recordViewDatas.size() &&
           GameRecordGlobalInfo->recordViewDatas[index] != nullptr;
}

// ---- play time ----

void GameRecordManager::Update() {
    // Adds up frame time until a second is reached, counts one and starts again from zero, so a
    // call adds at most one second. Frames of 0.25 seconds count on every fourth.
    runTimeOffset += engine::Time::deltaTime();
    if (runTimeOffset < 1.0f)
        return;
    runTimeOffset = 0;
    RecordRunTime();
}

void GameRecordManager::RecordRunTime() {
    if (NowGameRecordData && NowGameRecordData->viewData)
        ++NowGameRecordData->viewData->runTime;
}

std::optional<std::string> GameRecordManager::LevelBGMFileName() const {
    if (!NowGameRecordData)
        return std::nullopt;
    return NowGameRecordData->bgmFileName;
}

void GameRecordManager::SetLevelBGMFileName(const std::string& name) {
    if (NowGameRecordData)
        NowGameRecordData->bgmFileName = name;
}

// ---- refresh from the battle ----

bool GameRecordManager::CheckLevelInList() const {
    // ReadyToWrite asks this before a save because RefreshNowGameRecordData returns early for an
    // unknown level, which would leave the old number and save time in the record.
    if (GameGloble::tbLevelList.FindItemByFileName(GameGloble::NextLevel))
        return true;
    engine::Log::Warning("找不到关卡信息。关卡：" + GameGloble::NextLevel);
    return false;
}

// Prefers the running battle; without one it falls back to the round last stored in the summary,
// and to 0 without a record or summary.
int GameRecordManager::CurrentRound() const {
    if (BattleStateSource* source = BattleStateSource::Installed())
        return source->NowRounds();
    return NowGameRecordData && NowGameRecordData->viewData ? NowGameRecordData->viewData->levelRound : 0;
}

void GameRecordManager::RefreshNowGameRecordData(int index) {
    if (!NowGameRecordData)
        return;
    const TbLevelListItem* level = GameGloble::tbLevelList.FindItemByFileName(GameGloble::NextLevel);
    if (!level) {
        engine::Log::Warning("找不到关卡信息。关卡：" + GameGloble::NextLevel);
        return;
    }
    GameRecordData& record = *NowGameRecordData;
    if (!record.viewData)
        record.viewData = std::make_shared<GameRecordViewData>();
    GameRecordViewData& view = *record.viewData;
    // The battle's fields come from the battle-state source, which the engine installs; without a
    // battle they stay as they are.
    BattleStateSource* source = BattleStateSource::Installed();
    // SaveData names the record file from this value, so the number inside the file and the one in
    // its name agree.
    view.recordIndex = index;
    view.saveTime = WindowsFileTimeNow();
    view.levelFileName = level->FileName;
    if (source)
        view.levelRound = source->NowRounds();
    view.gameDifficulty = GameGloble::gameDifficulty;
    if (std::shared_ptr<ActorData> hero = FindOwnActorData(1))
        view.playerLevel = hero->actorLevel;
    // Without an installed source the actors, the state and the level node keep their last values,
    // and only the record's lists are refreshed, through the default source.
    if (source) {
        record.actorGroupType = source->NowOpGroup();
        record.gameState = source->NowGameState();
        record.nowLevelNodeGuid = source->NowLevelNodeGuid();
        record.ourActors = source->CampActorDatas(ActorGroupType::Our);
        record.friendActors = source->CampActorDatas(ActorGroupType::Friend);
        record.enemyActors = source->CampActorDatas(ActorGroupType::Enemy);
        source->RefreshRecordLists(record);
    } else {
        BattleStateSource::Default().RefreshRecordLists(record);
    }
    if (record.gameBag)
        record.gameBag->RefreshInfo();
}

// ---- writing ----

bool GameRecordManager::ReadyToWrite(const char* step) const {
    if (!NowGameRecordData || !FileHandler) {
        engine::Log::Warning(fmt::format("{0}: no current record or no file handler, nothing written", step));
        return false;
    }
    // Without the index the new summary has nowhere to go, and a record file would be written with
    // no entry for it.
    if (!GameRecordGlobalInfo) {
        engine::Log::Warning(fmt::format("{0}: the record index is not read yet, nothing written", step));
        return false;
    }
    RemoveStaleTemps();
    return CheckLevelInList();
}

// Relies on ReadyToWrite having passed: FileHandler and the current record are used without a
// test, and the record must have its summary.
GameRecordManager::Picture GameRecordManager::SaveRecordCaptureScreen() {
    Picture shot;
    // An empty path: the capture stays in memory until its record file is written.
    const GameRecordFileHandler::Rect screen{0, 0, static_cast<float>(engine::Screen::width()),
                                             static_cast<float>(engine::Screen::height())};
    // The slot shows the battlefield as the main camera sees it, without the panels over it; with no
    // main camera (a menu scene) the capture falls back to the frame as drawn.
    GameRecordFileHandler::CameraList cameras;
    if (engine::Camera* main = engine::Camera::main())
        cameras.push_back(main);
    FileHandler->CaptureScreen(cameras, screen, "", [&shot](Picture picture) { shot = std::move(picture); });
    // A failed capture keeps the sprite the record already had, and the null result makes
    // WriteCaptureScreen leave the picture file alone.
    if (shot)
        NowGameRecordData->viewData->recordSprite = shot;
    return shot;
}

void GameRecordManager::WriteCaptureScreen(int index, const Picture& picture) {
    if (!picture)
        return;
    // A promotion writes as screenshot 100 the picture the step before wrote as 101: encode it once.
    if (picture != encodedPicture_) {
        // Holding the picture keeps its address from being reused by a later one, so comparing
        // pointers is enough to know that the encoded bytes fit.
        encodedPicture_ = picture;
        encodedJpeg_ = engine::EncodeJpeg(*picture, GameRecordFileHandler::kJpegQuality);
    }
    const std::string path = GameRecordPath::GetRecordCaptureFilePath(index);
    if (encodedJpeg_.empty() || !engine::WriteFileAtomic(path, encodedJpeg_.data(), encodedJpeg_.size()))
        engine::Log::Error("GameRecordManager: cannot write picture " + path);
}

// Copies the record in memory and gives the copy its new number, leaving the original untouched.
// The sprite is shared by pointer, not taken from the copied data.
std::shared_ptr<GameRecordData> GameRecordManager::CopyRecord(const GameRecordData& record, int number,
                                                              const char* step) {
    std::shared_ptr<GameRecordData> copy = FileHandler->CopyObject(record);
    if (!copy || !copy->viewData) {
        engine::Log::Error(fmt::format("{0}: record {1} could not be copied, nothing written", step, number));
        return nullptr;
    }
    copy->viewData->recordSprite = record.viewData ? record.viewData->recordSprite : nullptr;
    copy->viewData->recordIndex = number;
    return copy;
}

// Makes the copy and its file from one serialisation. recordIndex is passed by reference because
// the handler puts a marker in it during the call and then restores it, so the current record
// keeps its own number. A returned copy does not mean that its file was written; written tells
// that.
std::shared_ptr<GameRecordData> GameRecordManager::CopyAndWriteRecord(GameRecordData& record, int number,
                                                                      const char* step, bool& written) {
    written = false;
    if (!record.viewData) {
        engine::Log::Error(fmt::format("{0}: record {1} could not be copied, nothing written", step, number));
        return nullptr;
    }
    // The copy's file carries the copy's number, so the record is serialised under it.
    std::shared_ptr<GameRecordData> copy = FileHandler->CopyAndSaveNumbered(
        record, record.viewData->recordIndex, number, GameRecordPath::GetRecordDataFilePath(number),
        [&written](bool ok) { written = ok; }, keptFile_);
    // keptFile_ may be filled even when the write failed; clearing its owner makes
    // WriteAutoRecordData ignore it. A level-begin save comes through here too and takes over both
    // members, so the owner tells whose bytes they are.
    keptFileOf_ = written ? copy : nullptr;
    if (!copy || !copy->viewData) {
        engine::Log::Error(fmt::format("{0}: record {1} could not be copied, nothing written", step, number));
        written = false;
        return nullptr;
    }
    copy->viewData->recordSprite = record.viewData->recordSprite;
    return copy;
}

bool GameRecordManager::WriteRecord(const GameRecordData& record, int number) {
    bool written = false;
    FileHandler->SaveDataToFile(record, GameRecordPath::GetRecordDataFilePath(number),
                                [&written](bool ok) { written = ok; });
    return written;
}

void GameRecordManager::SaveRecordGlobalInfo(std::function<void(bool)> callback) {
    if (!FileHandler || !GameRecordGlobalInfo) {
        Answer(callback, false);
        return;
    }
    FileHandler->SaveDataToFile(*GameRecordGlobalInfo, GameRecordPath::GetGlobalInfoFilePath(),
                                std::move(callback));
}

// The same content as the index file, under the path from which FixRecordAsync restores it.
void GameRecordManager::SaveRecordGlobalInfoCopy(std::function<void(bool)> callback) {
    if (!FileHandler || !GameRecordGlobalInfo) {
        Answer(callback, false);
        return;
    }
    FileHandler->SaveDataToFile(*GameRecordGlobalInfo, GameRecordPath::GetGlobalInfoCopyFilePath(),
                                std::move(callback));
}

bool GameRecordManager::WriteIndex(const char* step) {
    bool written = false;
    SaveRecordGlobalInfo([&written](bool ok) { written = ok; });
    if (!written)
        engine::Log::Error(fmt::format("{0}: the record index was not written: {1}", step,
                                       GameRecordPath::GetGlobalInfoFilePath()));
    return written;
}

// The index is written last, so it does not list a save whose record file failed.
void GameRecordManager::SaveData(int index, std::function<void(bool)> callback) {
    engine::Log::Info("SaveData......");
    if (index < 0 || index >= GameRecordGlobalInfo::SlotCount) {
        engine::Log::Warning(fmt::format("SaveData slot:{0} is outside 0-9, nothing written", index));
        Answer(callback, false);
        return;
    }
    if (!ReadyToWrite("SaveData")) {
        Answer(callback, false);
        return;
    }
    GameRecordData& record = *NowGameRecordData;
    // What the record's own summary was, for a write that fails.
    const GameRecordViewData before = *record.viewData;
    const Picture shot = SaveRecordCaptureScreen();
    RefreshNowGameRecordData(index);
    // The index gets its own copy of the summary, because play goes on and RecordRunTime keeps
    // counting in the record's. Sharing one object would change the slot's play time without a
    // save.
    std::shared_ptr<GameRecordViewData> summary = FileHandler->CopyObject(*record.viewData);
    if (!summary) {
        *record.viewData = before;
        engine::Log::Error(
            fmt::format("SaveData slot:{0}: the summary could not be copied, nothing written", index));
        Answer(callback, false);
        return;
    }
    summary->recordSprite = record.viewData->recordSprite;
    // A failed write puts back the old number, time and sprite, so the record in memory does not
    // claim a slot it was not saved to.
    if (!WriteRecord(record, record.viewData->recordIndex)) {
        *record.viewData = before;
        Answer(callback, false);
        return;
    }
    WriteCaptureScreen(index, shot);
    GameRecordGlobalInfo->RefreshViewData(summary);
    const bool written = WriteIndex("SaveData");
    // The line that says the slot holds the save (each failure above has its own).
    if (written)
        engine::Log::Info(fmt::format("SaveData slot:{0} written", index));
    Answer(callback, written);
}

// Runs the auto save one call behind: the copy taken at the last call is promoted to
// autoRecordIndex, then a new copy is written under autoRecordCopyIndex. At round 2 the copy from
// round 1 becomes the auto save and round 2 is copied. At round 1 no earlier copy is promoted; the
// fresh copy is saved as the auto save as well.
void GameRecordManager::RefreshAutoRecordData() {
    // The record is tested first so that a call without one ends quietly, without the warning from
    // ReadyToWrite.
    if (!NowGameRecordData || !ReadyToWrite("RefreshAutoRecordData"))
        return;
    const int round = CurrentRound();
    // The round copy is replaced below and nothing else holds it, so it becomes the auto save as it is.
    if (NowGameAutoRecordCopyData && NowGameAutoRecordCopyData->viewData && round > 1) {
        // The object needs the number too: its summary goes into the index, and
        // WriteAutoRecordData may have to serialise it instead of using the kept bytes.
        NowGameAutoRecordCopyData->viewData->recordIndex = autoRecordIndex;
        // Promoted before the new copy is made, because CopyAndWriteRecord replaces the kept file
        // that belongs to this one.
        WriteAutoRecordData(NowGameAutoRecordCopyData, nullptr);
    }
    const Picture shot = SaveRecordCaptureScreen();
    // Passes the record's own number, so an auto save does not change which slot the record
    // belongs to.
    RefreshNowGameRecordData(NowGameRecordData->viewData->recordIndex);
    bool written = false;
    if (std::shared_ptr<GameRecordData> copy =
            CopyAndWriteRecord(*NowGameRecordData, autoRecordCopyIndex, "RefreshAutoRecordData", written)) {
        // Kept even when its file was not written: the next call can still promote it from memory.
        NowGameAutoRecordCopyData = copy;
        if (written)
            WriteCaptureScreen(autoRecordCopyIndex, shot);
        if (round == 1)
            SaveNowGameAutoRecordData(copy, nullptr);
    }
    if (GameStat* stat = GameStat::Instance())
        stat->SaveGameStat();
}

void GameRecordManager::SaveNowGameAutoRecordData(const std::shared_ptr<GameRecordData>& record,
                                                  std::function<void(bool)> callback) {
    // A separate copy, because the caller's record stays in use as the round copy and would
    // otherwise take over the auto save's number.
    std::shared_ptr<GameRecordData> save =
        record ? CopyRecord(*record, autoRecordIndex, "SaveNowGameAutoRecordData") : nullptr;
    if (!save) {
        Answer(callback, false);
        return;
    }
    WriteAutoRecordData(save, std::move(callback));
}

// Makes save the current auto save only after its record file is written; a failed record write
// leaves the previous auto save and its index entry in place. save must have a summary that
// already carries autoRecordIndex.
void GameRecordManager::WriteAutoRecordData(const std::shared_ptr<GameRecordData>& save,
                                            std::function<void(bool)> callback) {
    bool written = false;
    // The kept bytes count only when they belong to this very object, which also means that its
    // own file was written. Using them avoids serialising the record a second time.
    if (keptFile_ && keptFileOf_.lock() == save) {
        // The round copy's file differs from the auto save's only by its number.
        FileHandler->SaveKeptFile(*keptFile_, autoRecordIndex,
                                  GameRecordPath::GetRecordDataFilePath(autoRecordIndex),
                                  [&written](bool ok) { written = ok; });
        keptFile_.reset();
        keptFileOf_.reset();
    } else {
        written = WriteRecord(*save, autoRecordIndex);
    }
    if (!written) {
        Answer(callback, false);
        return;
    }
    WriteCaptureScreen(autoRecordIndex, save->viewData->recordSprite);
    NowGameAutoRecordData = save;
    GameRecordGlobalInfo->RefreshAutoRecordViewData(save->viewData);
    if (!WriteIndex("SaveNowGameAutoRecordData")) {
        Answer(callback, false);
        return;
    }
    // The backups are renewed only after the index itself was written, so a failed save leaves the
    // earlier ones for FixRecordAsync.
    AutoCopyRecord();
    Answer(callback, true);
}

// The statistics are copied only after the index copy succeeds, so a failed one does not leave a
// newer statistics backup beside an older index backup.
void GameRecordManager::AutoCopyRecord() {
    SaveRecordGlobalInfoCopy([](bool ok) {
        if (!ok)
            return;
        if (GameStat* stat = GameStat::Instance())
            stat->SaveGameStatCopy();
    });
}

// Written straight to its own number, with no promotion. Unlike the round copy it is dropped when
// its file cannot be written, and NowLevelBeginRecordData and the index keep the earlier save.
void GameRecordManager::RefreshLevelBeginRecordData() {
    if (!NowGameRecordData || !ReadyToWrite("RefreshLevelBeginRecordData"))
        return;
    const Picture shot = SaveRecordCaptureScreen();
    RefreshNowGameRecordData(NowGameRecordData->viewData->recordIndex);
    bool written = false;
    std::shared_ptr<GameRecordData> copy =
        CopyAndWriteRecord(*NowGameRecordData, levelBeginRecordIndex, "RefreshLevelBeginRecordData", written);
    if (!copy || !written)
        return;
    WriteCaptureScreen(levelBeginRecordIndex, shot);
    NowLevelBeginRecordData = copy;
    GameRecordGlobalInfo->RefreshLevelBeginRecordViewData(copy->viewData);
    WriteIndex("RefreshLevelBeginRecordData");
}

// ---- loading and recovery ----

void GameRecordManager::LoadRecord(int number, std::function<void(bool)> callback) {
    const std::string path = GameRecordPath::GetRecordDataFilePath(number);
    if (!FileHandler) {
        engine::Log::Error("[Error]LoadRecord path:" + path);
        Answer(callback, false);
        return;
    }
    // The current record stays in place until the new one has been read and prepared, so a failed
    // load changes nothing in it.
    engine::Ref<GameRecordManager> self(this);
    FileHandler->LoadData<GameRecordData>(
        path, [self, number, path, callback = std::move(callback)](std::shared_ptr<GameRecordData> record) {
            GameRecordManager* manager = self.get();
            if (!manager || !record) {
                engine::Log::Error("[Error]LoadRecord path:" + path);
                Answer(callback, false);
                return;
            }
            manager->CheckAutoRecordWhenRead(number);
            // A round copy of the record being replaced must never be promoted over the new one.
            manager->ClearNowGameAutoRecordCopyData();
            // Prepared before it becomes the current record, so other code does not meet it
            // without its summary and bag.
            PrepareReadRecord(*record);
            manager->NowGameRecordData = std::move(record);
            Answer(callback, true);
        });
}

void GameRecordManager::CheckAutoRecordWhenRead(int number) {
    if (number == autoRecordIndex)
        ClearNowGameAutoRecordCopyData();
}

void GameRecordManager::FixRecordDelOldUseCopy(const std::string& path, const std::string& copyPath) {
    std::error_code ec;
    // No backup means nothing to restore, so the existing file is left as it is. A successful
    // rename uses the backup up: a second call finds none until a new one is written.
    if (!std::filesystem::exists(copyPath, ec))
        return;
    // One rename replaces the file, so a crash leaves either the old file or the backup in place.
    std::filesystem::rename(copyPath, path, ec);
    if (ec)
        engine::Log::Error(fmt::format("FixRecordDelOldUseCopy {0}: {1}", path, ec.message()));
}

// The index in memory is not reloaded here; Init reads the restored file at the next start, hence
// the quit at the end.
engine::Task<void> GameRecordManager::FixRecordAsync() {
    FixRecordDelOldUseCopy(GameRecordPath::GetGlobalInfoFilePath(),
                           GameRecordPath::GetGlobalInfoCopyFilePath());
    FixRecordDelOldUseCopy(GameRecordPath::GetStatFilePath(), GameRecordPath::GetStatCopyFilePath());
    engine::Log::Info("FixRecord Success!!!");
    co_await engine::DelayRealtime(1.0);
    engine::Application::Quit();
}

// Puts the current record's summary into the index in memory and writes nothing. It is a copy for
// the same reason as in SaveData: the play time keeps counting in the record's own.
void GameRecordManager::RefreshRecordGlobalInfo() {
    if (!NowGameRecordData || !NowGameRecordData->viewData || !GameRecordGlobalInfo || !FileHandler)
        return;
    std::shared_ptr<GameRecordViewData> summary = FileHandler->CopyObject(*NowGameRecordData->viewData);
    if (!summary)
        return;
    summary->recordSprite = NowGameRecordData->viewData->recordSprite;
    GameRecordGlobalInfo->RefreshViewData(summary);
}

// Rebuilds the index by loading each record as the current one, so NowGameRecordData ends up as
// the last record that could be read. The index starts empty, a slot that does not load stays
// empty, and the file is written once at the end.
engine::Task<void> GameRecordManager::FixRecordGlobalInfo() {
    engine::Ref<GameRecordManager> self(this);
    GameRecordGlobalInfo = std::make_shared<::GameRecordGlobalInfo>();
    for (int i = 0; i < GameRecordGlobalInfo::SlotCount; ++i) {
        LoadRecord(i, [self](bool ok) {
            if (ok && self)
                self->RefreshRecordGlobalInfo();
        });
        // A read answers on a later frame, and the pause gives it time before the next one begins.
        // The component may be destroyed meanwhile, so self is tested afterwards.
        co_await engine::DelayRealtime(1.0);
        if (!self)
            co_return;
        engine::Log::Info(fmt::format("FixRecordGlobalInfo i:{0}", i));
    }
    // This read and the next may be pending together: each callback runs right after LoadRecord
    // has set NowGameRecordData, so it takes the summary of its own record.
    LoadRecord(autoRecordIndex, [self](bool ok) {
        if (!ok || !self || !self->GameRecordGlobalInfo)
            return;
        self->GameRecordGlobalInfo->autoRecordViewData = self->NowGameRecordData->viewData;
        engine::Log::Info(fmt::format("FixRecordGlobalInfo autoRecordIndex:{0}", autoRecordIndex));
    });
    LoadRecord(levelBeginRecordIndex, [self](bool ok) {
        if (ok && self && self->GameRecordGlobalInfo)
            self->GameRecordGlobalInfo->levelBeginRecordViewData = self->NowGameRecordData->viewData;
    });
    engine::Log::Info(fmt::format("FixRecordGlobalInfo levelBeginRecordIndex:{0}", levelBeginRecordIndex));
    co_await engine::DelayRealtime(1.0);
    if (self)
        self->SaveRecordGlobalInfo(nullptr);
}

namespace {

void RaiseHeroItems(const std::shared_ptr<ActorData>& hero) {
    if (!hero)
        return;
    if (hero->Weapon)
        ItemIds::RaiseAbove(hero->Weapon->WeaponGuid);
    if (hero->Equipment)
        ItemIds::RaiseAbove(hero->Equipment->Code);
}

}  // namespace

// Makes a record from disk ready for use: the version update comes first, then a summary and a bag
// where the file had none, so the code after it can use both without a test. Weapon and equipment
// numbers from the bags, the owned heroes and the three camps are handed to ItemIds::RaiseAbove.
void GameRecordManager::PrepareReadRecord(GameRecordData& record) {
    record.CheckVersionUpdate();
    if (!record.viewData)
        record.viewData = std::make_shared<GameRecordViewData>();
    if (!record.gameBag)
        record.gameBag = std::make_shared<GameBag>();
    record.gameBag->RecoverData();
    for (const auto& list : record.gameBag->weaponBag.ToList())
        for (const auto& weapon : *list)
            ItemIds::RaiseAbove(weapon->WeaponGuid);
    for (const auto& list : record.gameBag->equipmentBag.ToList())
        for (const auto& piece : *list)
            ItemIds::RaiseAbove(piece->Code);
    for (const auto& [id, hero] : record.ownActors)
        RaiseHeroItems(hero);
    for (const auto* camp : {&record.ourActors, &record.friendActors, &record.enemyActors})
        for (const auto& hero : *camp)
            RaiseHeroItems(hero);
}

// ---- gold and stackable items ----

void GameRecordManager::ChangeGold(int count) {
    if (!NowGameRecordData)
        return;
    // The result is floored at zero: with 30 held, a change of -50 leaves 0, and the caller is not
    // told of the shortfall.
    NowGameRecordData->gold = std::max(0, NowGameRecordData->gold + count);
    if (count > 0)
        if (GameStat* stat = GameStat::Instance())
            stat->AddGetGoldCount(count);
}

// Weapon and equipment awards give one piece and do not use Count; the other kinds pass it on. A
// type not listed here gives nothing.
void GameRecordManager::AddAward(const GameAward& award) {
    switch (award.Type) {
        case GameAwardType::Gold:
            ChangeGold(award.Count);
            break;
        case GameAwardType::Weapon:
            WeaponManager::CreateWeaponInBag(award.Id);
            break;
        case GameAwardType::Equipment:
            AddEquipment(award.Id, 1);
            break;
        case GameAwardType::Material:
            AddMaterial(award.Id, award.Count);
            break;
        case GameAwardType::Medicine:
            AddMedicine(award.Id, award.Count);
            break;
        case GameAwardType::Prop:
            AddProp(award.Id, award.Count);
            break;
        case GameAwardType::Treasure:
            AddTreasure(award.Id, award.Count);
            break;
        default:
            break;
    }
}

// A count below 1 is raised to 1, so a call adds at least one: holding 4 and adding 0 gives 5.
void GameRecordManager::AddItem(engine::Dictionary<int, int>& dictionary, int ID, int count) {
    if (int* held = dictionary.Find(ID))
        *held += std::max(count, 1);
    else
        dictionary.TryAdd(ID, std::max(count, 1));
}

// All or nothing: with 3 held, removing 5 returns false and leaves 3, while removing 3 returns
// true and takes the entry out, so no zero entry is left behind.
bool GameRecordManager::RemoveItem(engine::Dictionary<int, int>& dictionary, int ID, int count) {
    // A count below 1 would add items or leave a zero entry.
    if (count < 1)
        return false;
    int* held = dictionary.Find(ID);
    if (!held || *held < count)
        return false;
    *held -= count;
    if (*held == 0)
        dictionary.Remove(ID);
    return true;
}

namespace {

// Keeps IDs that the given table does not know out of the bag; kind only words the log line. Table
// needs a Find whose result can be compared with nullptr.
template <class Table>
bool KnownOrLog(const Table& table, int ID, const char* kind) {
    if (table.Find(ID) != nullptr)
        return true;
    engine::Log::Error(fmt::format("[Error]Add{0} ID:{1} not exist!", kind, ID));
    return false;
}

}  // namespace

bool GameRecordManager::AddMaterial(int ID, int count) {
    if (!Bag() || !KnownOrLog(GameGloble::materials, ID, "Material"))
        return false;
    AddItem(Bag()->Materials, ID, count);
    return true;
}

bool GameRecordManager::AddMedicine(int ID, int count) {
    if (!Bag() || !KnownOrLog(GameGloble::medicines, ID, "Medicine"))
        return false;
    AddItem(Bag()->Medicines, ID, count);
    return true;
}

bool GameRecordManager::AddProp(int ID, int count) {
    if (!Bag() || !KnownOrLog(GameGloble::props, ID, "Prop"))
        return false;
    AddItem(Bag()->Props, ID, count);
    return true;
}

bool GameRecordManager::AddTreasure(int ID, int count) {
    if (!Bag() || !KnownOrLog(GameGloble::treasures, ID, "Treasure"))
        return false;
    AddItem(Bag()->Treasures, ID, count);
    // Of the four stackable kinds only treasures are reported to GameStat.
    if (count > 0)
        if (GameStat* stat = GameStat::Instance())
            stat->AddTreasure(ID);
    return true;
}

bool GameRecordManager::RemoveMaterial(int ID, int count) {
    return Bag() && RemoveItem(Bag()->Materials, ID, count);
}
bool GameRecordManager::RemoveMedicine(int ID, int count) {
    return Bag() && RemoveItem(Bag()->Medicines, ID, count);
}
bool GameRecordManager::RemoveProp(int ID, int count) {
    return Bag() && RemoveItem(Bag()->Props, ID, count);
}
bool GameRecordManager::RemoveTreasure(int ID, int count) {
    return Bag() && RemoveItem(Bag()->Treasures, ID, count);
}

int GameRecordManager::GetMaterialCount(int ID) const {
    if (!Bag())
        return 0;
    const int* held = Bag()->Materials.Find(ID);
    return held ? *held : 0;
}

bool GameRecordManager::OwnMedicine(int ID) const {
    if (!Bag())
        return false;
    const int* held = Bag()->Medicines.Find(ID);
    return held && *held >= 1;
}

// ---- armour and weapons ----

bool GameRecordManager::AddEquipment(int ID, int count) {
    if (!Bag())
        return false;
    if (GameGloble::equipments.Find(ID) == nullptr) {
        engine::Log::Error(fmt::format("[Error]AddEquipment ID:{0} not exist!", ID));
        return false;
    }
    if (count <= 0)
        return true;
    bool ok = true;
    // The call stands on the left of && so that it still runs after an earlier failure: one
    // refused piece makes the result false, but the others are still tried.
    for (int i = 0; i < count; ++i)
        ok = Bag()->equipmentBag.AddEquipment(ID, 1) && ok;
    if (!ok)
        engine::Log::Error(fmt::format("[Error]AddEquipment ID:{0} count:{1},ret false", ID, count));
    if (GameStat* stat = GameStat::Instance())
        stat->AddEquipment(ID);
    return ok;
}

bool GameRecordManager::RemoveEquipment(int ID, int code) {
    return Bag() && Bag()->equipmentBag.RemoveEquipment(ID, code);
}

bool GameRecordManager::AddWeaponToBag(const std::shared_ptr<WeaponBase>& weapon) {
    if (!Bag() || !weapon)
        return false;
    if (GameStat* stat = GameStat::Instance())
        stat->StatWeapon(weapon->WeaponID);
    return Bag()->weaponBag.AddWeapon(weapon);
}

bool GameRecordManager::RemoveWeaponFromBag(std::shared_ptr<WeaponBase> weapon) {
    return Bag() && weapon && Bag()->weaponBag.RemoveWeapon(weapon);
}

std::shared_ptr<WeaponBase> GameRecordManager::FindWeaponFromBag(int weaponGuid) const {
    return Bag() ? Bag()->weaponBag.GetWeapon(weaponGuid) : nullptr;
}

bool GameRecordManager::DepleteWeaponFromBag(int weaponID, int level, int count) {
    return Bag() && Bag()->weaponBag.DepleteWeapon(weaponID, level, count);
}

// ---- heroes ----

bool GameRecordManager::IsOwnActor(int actorID) const {
    return NowGameRecordData && NowGameRecordData->ownActors.ContainsKey(actorID);
}

std::shared_ptr<ActorData> GameRecordManager::FindOwnActorData(int actorID) const {
    if (!NowGameRecordData)
        return nullptr;
    const std::shared_ptr<ActorData>* hero = NowGameRecordData->ownActors.Find(actorID);
    return hero ? *hero : nullptr;
}

// An actorID that is already owned is refused: the hero in place stays, and GameStat is not told.
bool GameRecordManager::AddOwnHero(const std::shared_ptr<ActorData>& actorData) {
    if (!NowGameRecordData || !actorData)
        return false;
    if (!NowGameRecordData->ownActors.TryAdd(actorData->actorID, actorData))
        return false;
    if (GameStat* stat = GameStat::Instance())
        stat->RefreshActorInfo(*actorData);
    return true;
}

bool GameRecordManager::RemoveOwnHero(int actorID) {
    return NowGameRecordData && NowGameRecordData->ownActors.Remove(actorID).has_value();
}

void GameRecordManager::ResetAllOwnActorsData() {
    if (!NowGameRecordData)
        return;
    // The shared pointers gathered here also keep a hero alive when the second pass removes it
    // from ownActors.
    std::vector<std::shared_ptr<ActorData>> linked;
    for (const auto& [id, hero] : NowGameRecordData->ownActors) {
        if (!hero)
            continue;
        hero->ResetData();
        if (hero->IsSummonChild() || hero->IsSummonFather())
            linked.push_back(hero);
    }
    // Separate pass: clearing a link removes a summoned hero from the owned heroes.
    for (const auto& hero : linked)
        hero->ResetSummonInfo();
}

std::shared_ptr<ActorData> GameRecordManager::FindActorByID(
    int id, const std::vector<std::shared_ptr<ActorData>>& list) {
    for (const auto& a : list)
        if (a && a->actorID == id)
            return a;
    return nullptr;
}

// Matches the object itself, not its actorID, so another object with the same ID stays. At most
// one entry is erased.
void GameRecordManager::RemoveActor(std::vector<std::shared_ptr<ActorData>>& list,
                                    const std::shared_ptr<ActorData>& data) {
    auto it = std::find(list.begin(), list.end(), data);
    if (it != list.end())
        list.erase(it);
}

std::shared_ptr<ActorData> GameRecordManager::FindOurActorByID(int id) const {
    return NowGameRecordData ? FindActorByID(id, NowGameRecordData->ourActors) : nullptr;
}
std::shared_ptr<ActorData> GameRecordManager::FindFriendActorByID(int id) const {
    return NowGameRecordData ? FindActorByID(id, NowGameRecordData->friendActors) : nullptr;
}
std::shared_ptr<ActorData> GameRecordManager::FindEnemyActorByID(int id) const {
    return NowGameRecordData ? FindActorByID(id, NowGameRecordData->enemyActors) : nullptr;
}
void GameRecordManager::RemoveOurActor(std::shared_ptr<ActorData> data) {
    if (NowGameRecordData)
        RemoveActor(NowGameRecordData->ourActors, data);
}
void GameRecordManager::RemoveFriendActor(std::shared_ptr<ActorData> data) {
    if (NowGameRecordData)
        RemoveActor(NowGameRecordData->friendActors, data);
}
void GameRecordManager::RemoveEnemyActor(std::shared_ptr<ActorData> data) {
    if (NowGameRecordData)
        RemoveActor(NowGameRecordData->enemyActors, data);
}

// Finds the manager through Instance(), so the caller needs none at hand; without a manager or a
// current record the name is dropped.
void RecordLevelMusic::RememberLevelBgm(const std::string& name) {
    GameRecordManager* records = GameRecordManager::Instance();
    if (records && records->NowGameRecordData)
        records->NowGameRecordData->bgmFileName = name;
}
