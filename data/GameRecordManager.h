// GameRecordManager: the save-record manager. It holds the current record (NowGameRecordData) and
// writes it out: ten manual slots (0-9), the auto save (100) that trails our side by one round with
// its round copy (101), and the level-begin record (200), each as a record file with a screenshot,
// plus the record index that lists the slot summaries. Every change of gold, stackable items, bag
// weapons, bag armour and owned heroes goes through its operations; each addition also feeds the
// lifetime statistics. With no current record additions and removals answer false, lookups null or
// 0, and the rest does nothing.
//
// No save loses a slot: every file is replaced atomically; each save step writes its record file,
// then the screenshot captured at its start, then the index, and a summary (in memory and in the
// index file) changes only after its record was written. An index that does not read, or a missing
// index beside record files, is rebuilt in memory from the record files; a record that does not read
// leaves only its own slot empty. The round copy is dropped whenever the current record is replaced.
//
// A scene singleton component: the game manager adds it to its own object, and it publishes itself
// as Instance() when created; its set-up runs when the object starts (not with IsTest). Reads answer
// on a later frame. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GameAward.h"
#include "data/GameRecordData.h"
#include "data/GameRecordFileHandler.h"
#include "engine/async/Task.h"
#include "framework/LevelMusicRecord.h"
#include "framework/SingletonBehaviour.h"

class GameRecordManager : public SingletonBehaviour<GameRecordManager> {
  public:
    static constexpr int autoRecordIndex = 100;
    static constexpr int autoRecordCopyIndex = 101;
    static constexpr int levelBeginRecordIndex = 200;

    std::shared_ptr<GameRecordData> NowGameRecordData;
    // The record index; null until the set-up's read (or rebuild) completes.
    std::shared_ptr<::GameRecordGlobalInfo> GameRecordGlobalInfo;
    // Skips the set-up: no file handler, no index.
    bool IsTest = false;
    GameRecordFileHandler* FileHandler = nullptr;
    float runTimeOffset = 0;
    std::shared_ptr<GameRecordData> NowGameAutoRecordData;
    std::shared_ptr<GameRecordData> NowGameAutoRecordCopyData;
    std::shared_ptr<GameRecordData> NowLevelBeginRecordData;

    // A fresh current record with `gold` added as gained gold (the lifetime gold counts it), the
    // adviser reset. Starting heroes join through the level scripts.
    void InitNewGameRecord(int gold);
    // Manual save into slot 0-9. callback(true) only when the record and the index were written.
    void SaveData(int index, std::function<void(bool)> callback);
    // Reads record `number` and makes it current; callback(false) and nothing changed when it does not
    // read.
    void LoadRecord(int number, std::function<void(bool)> callback);
    // Whether the index is present and slot 0-9 holds a summary.
    bool HasRecord(int index) const;
    // The auto save step, each time our side's turn begins.
    void RefreshAutoRecordData();
    // The level-begin record step, when a level's ready node runs.
    void RefreshLevelBeginRecordData();
    void CheckAutoRecordWhenRead(int number);
    void ClearNowGameAutoRecordCopyData() { NowGameAutoRecordCopyData.reset(); }
    // Puts the index and statistics backups in place of their files, then quits after a second.
    engine::Task<void> FixRecordAsync();
    // Rebuilds the index by loading each record in turn (the last one loaded stays current).
    engine::Task<void> FixRecordGlobalInfo();
    // The current record's music; null without a current record, where setting does nothing.
    std::optional<std::string> LevelBGMFileName() const;
    void SetLevelBGMFileName(const std::string& name);
    void RecordRunTime();

    // After a record is read: the upgrade step, the live bags rebuilt, and the weapon and armour id
    // counters raised above every id the record holds.
    static void PrepareReadRecord(GameRecordData& record);

    // ---- gold and stackable items ----
    void ChangeGold(int count);
    void AddAward(const GameAward& award);
    bool AddMaterial(int ID, int count);
    bool AddMedicine(int ID, int count);
    bool AddProp(int ID, int count);
    bool AddTreasure(int ID, int count);
    // A count below 1 is refused.
    bool RemoveMaterial(int ID, int count);
    bool RemoveMedicine(int ID, int count);
    bool RemoveProp(int ID, int count);
    bool RemoveTreasure(int ID, int count);
    int GetMaterialCount(int ID) const;
    bool OwnMedicine(int ID) const;

    // ---- armour and weapons ----
    bool AddEquipment(int ID, int count);
    bool RemoveEquipment(int ID, int code);
    bool AddWeaponToBag(const std::shared_ptr<WeaponBase>& weapon);
    bool RemoveWeaponFromBag(std::shared_ptr<WeaponBase> weapon);
    std::shared_ptr<WeaponBase> FindWeaponFromBag(int weaponGuid) const;
    bool DepleteWeaponFromBag(int weaponID, int level, int count);

    // ---- heroes ----
    bool IsOwnActor(int actorID) const;
    std::shared_ptr<ActorData> FindOwnActorData(int actorID) const;
    bool AddOwnHero(const std::shared_ptr<ActorData>& actorData);
    bool RemoveOwnHero(int actorID);
    void ResetAllOwnActorsData();
    std::shared_ptr<ActorData> FindOurActorByID(int id) const;
    std::shared_ptr<ActorData> FindFriendActorByID(int id) const;
    std::shared_ptr<ActorData> FindEnemyActorByID(int id) const;
    void RemoveOurActor(std::shared_ptr<ActorData> data);
    void RemoveFriendActor(std::shared_ptr<ActorData> data);
    void RemoveEnemyActor(std::shared_ptr<ActorData> data);

  protected:
    void Start() override;
    void Update() override;

  private:
    using Picture = GameRecordFileHandler::Picture;
    void Init();
    void LoadRecordGlobalInfo();
    void RebuildRecordGlobalInfo();
    void LoadAllRecordCaptureScreen();
    // Captures the screen into memory; the caller writes it as the screenshot of `index` once the
    // record is written.
    Picture SaveRecordCaptureScreen();
    void WriteCaptureScreen(int index, const Picture& picture);
    // The level list's row of the level being played; logs and answers false when there is none.
    bool CheckLevelInList() const;
    void RefreshNowGameRecordData(int index);
    // A deep copy of `record` with its sprite, numbered `number`; null (logged) when the copy fails.
    std::shared_ptr<GameRecordData> CopyRecord(const GameRecordData& record, int number, const char* step);
    bool WriteRecord(const GameRecordData& record, int number);
    // CopyRecord, then WriteRecord of the copy, serialising once; written tells whether the file was.
    std::shared_ptr<GameRecordData> CopyAndWriteRecord(GameRecordData& record, int number, const char* step,
                                                       bool& written);
    void RefreshRecordGlobalInfo();
    void SaveRecordGlobalInfo(std::function<void(bool)> callback);
    // Writes the index; false with a line naming the index file and `step` when it is not written.
    bool WriteIndex(const char* step);
    void SaveRecordGlobalInfoCopy(std::function<void(bool)> callback);
    void SaveNowGameAutoRecordData(const std::shared_ptr<GameRecordData>& record,
                                   std::function<void(bool)> callback);
    // Writes `save` (numbered 100) as the auto save, its screenshot, the index and the backups. A
    // promoted round copy is written from its own file's bytes when they are still kept for it.
    void WriteAutoRecordData(const std::shared_ptr<GameRecordData>& save, std::function<void(bool)> callback);
    void AutoCopyRecord();
    void FixRecordDelOldUseCopy(const std::string& path, const std::string& copyPath);
    // True when a save may write (a current record, the index read, the level listed); removes stale
    // temp files of the record folder first. Otherwise logs why and answers false.
    bool ReadyToWrite(const char* step) const;
    int CurrentRound() const;

    GameBag* Bag() const { return NowGameRecordData ? NowGameRecordData->gameBag.get() : nullptr; }
    static void AddItem(engine::Dictionary<int, int>& dictionary, int ID, int count);
    static bool RemoveItem(engine::Dictionary<int, int>& dictionary, int ID, int count);
    // The last screenshot encoded, with its JPEG bytes.
    Picture encodedPicture_;
    std::vector<std::uint8_t> encodedJpeg_;
    // The file of the last copy CopyAndWriteRecord wrote, and that copy.
    std::optional<GameRecordFileHandler::KeptFile> keptFile_;
    std::weak_ptr<GameRecordData> keptFileOf_;

    static std::shared_ptr<ActorData> FindActorByID(int id,
                                                    const std::vector<std::shared_ptr<ActorData>>& list);
    static void RemoveActor(std::vector<std::shared_ptr<ActorData>>& list,
                            const std::shared_ptr<ActorData>& data);
};

// The level music's name into the current record (bgmFileName), so a resumed battle plays it again;
// nothing without a record manager or a current record. game/GameWiring.cpp installs it.
class RecordLevelMusic final : public ILevelMusicRecord {
  public:
    void RememberLevelBgm(const std::string& name) override;
};
