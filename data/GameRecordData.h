// The save record model: the save record GameRecordData with its summary and per-level counters, the
// record index GameRecordGlobalInfo, and the lifetime statistics GameStatData. Names, members, member
// order and types are the save-file format (the record file layer writes them). Shared objects
// (heroes, weapons, armour) are std::shared_ptr, so a hero held by the owned heroes and a camp list is
// one object in memory and in the file.
//
// A record read from a file is built without its constructor's values: what the file lacks comes back
// empty, and the readers run the upgrade steps (CheckVersionUpdate, GameStatData::Refresh) and rebuild
// the bags (GameBag::RecoverData) before use. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/BattleRecordTypes.h"
#include "data/GameBag.h"
#include "engine/core/Dictionary.h"
#include "engine/image/RgbImage.h"
#include "engine/reflect/Describe.h"
#include "engine/serial/NrbfDecl.h"
#include "units/ActorData.h"

enum class GameLanguage : int { ZH_CN = 0, ZH_TW = 1, ZH_HK = 2, EN = 3 };
TAVREL_ENUM(GameLanguage, "Game.GameLanguage", ZH_CN, ZH_TW, ZH_HK, EN)

// A record's summary, shown in the slot list.
class GameRecordViewData {
  public:
    int recordIndex = -1;
    // The slot screenshot in memory; never written.
    std::shared_ptr<const engine::RgbImage> recordSprite;
    GameDifficulty gameDifficulty = GameDifficulty::Simple;
    int playerLevel = 0;
    // Windows file time (100 ns since 1601-01-01 UTC).
    std::int64_t saveTime = 0;
    std::optional<std::string> levelFileName;
    int levelRound = 0;
    // Play time in seconds.
    std::uint64_t runTime = 0;

    // "hh:mm:ss", hours not wrapped at 24.
    std::string GetRunTimeStr() const;
};
TAVREL_DESCRIBE(GameRecordViewData, "Game.GameRecordViewData", recordIndex,
                (recordSprite, engine::reflect::NonSerialized{}), gameDifficulty, playerLevel, saveTime,
                levelFileName, levelRound, runTime)

// Per-level counters; Numbers are the level scripts' counters, which run on from level to level.
class LevelRecordData {
  public:
    static constexpr int NumbersCount = 100;
    int OurDeadCount = 0;
    int FriendDeadCount = 0;
    int EnemyDeadCount = 0;
    std::optional<engine::nrbf::Array<int>> Numbers = engine::nrbf::Array<int>(NumbersCount, 0);

    // The dead counts back to 0; Numbers stay.
    void Reset();
};
TAVREL_DESCRIBE(LevelRecordData, "Game.LevelRecordData", OurDeadCount, FriendDeadCount, EnemyDeadCount,
                Numbers)

class GameRecordData {
  public:
    std::shared_ptr<GameRecordViewData> viewData = std::make_shared<GameRecordViewData>();
    std::shared_ptr<ArmyAdviserData> armyAdviserData = std::make_shared<ArmyAdviserData>();
    int gold = 0;
    // Owned heroes by hero id, in the order they joined.
    engine::Dictionary<int, std::shared_ptr<ActorData>> ownActors;
    std::shared_ptr<GameBag> gameBag = std::make_shared<GameBag>();
    ActorGroupType actorGroupType = ActorGroupType::None;
    GameState gameState = GameState::Null;
    int nowLevelNodeGuid = 0;
    std::vector<TriggerRecordData> allTriggerRecordData;
    std::vector<std::shared_ptr<TrapRecordData>> allTrapRecordData;
    std::vector<std::shared_ptr<TrapRecordDataInReady>> allTrapRecordDataInReady;
    std::vector<std::shared_ptr<AdviserPlanRecordData>> allAdviserPlanRecordData;
    std::vector<std::shared_ptr<TaskRecordData>> allTaskRecordData;
    std::vector<std::shared_ptr<ActorData>> ourActors;
    std::vector<std::shared_ptr<ActorData>> friendActors;
    std::vector<std::shared_ptr<ActorData>> enemyActors;
    std::vector<int> readyGTFActorList;
    std::vector<std::shared_ptr<GoToFightPosRecordData>> readyGTFPosList;
    // Empty for none: the record file layer writes a missing array of objects as an empty one.
    engine::nrbf::Array<std::shared_ptr<StoryFightPos>> readyStoryFightPosList;
    std::string bgmFileName;
    std::optional<std::string> CopyLastLevel;
    std::shared_ptr<LevelRecordData> levelData = std::make_shared<LevelRecordData>();
    bool leaveAreaShow = false;
    GamePos leaveAreaPos;
    bool fightAreaShow = false;
    GamePos fightAreaPos;

    std::optional<std::string> GetLevelFileName() const;
    // The upgrade step after a read: levelData and its Numbers made when missing.
    void CheckVersionUpdate();
};
TAVREL_DESCRIBE(GameRecordData, "Game.GameRecordData", viewData, armyAdviserData, gold, ownActors, gameBag,
                actorGroupType, gameState, nowLevelNodeGuid, allTriggerRecordData, allTrapRecordData,
                allTrapRecordDataInReady, allAdviserPlanRecordData, allTaskRecordData, ourActors,
                friendActors, enemyActors, readyGTFActorList, readyGTFPosList, readyStoryFightPosList,
                bgmFileName, CopyLastLevel, levelData, leaveAreaShow, leaveAreaPos, fightAreaShow,
                fightAreaPos)

// The record index: summaries of the ten manual slots, the auto save and the level-begin record.
class GameRecordGlobalInfo {
  public:
    static constexpr int SlotCount = 10;
    engine::nrbf::Array<std::shared_ptr<GameRecordViewData>> recordViewDatas =
        engine::nrbf::Array<std::shared_ptr<GameRecordViewData>>(SlotCount);
    std::shared_ptr<GameRecordViewData> autoRecordViewData;
    std::shared_ptr<GameRecordViewData> levelBeginRecordViewData;
    GameLanguage gameLanguage = GameLanguage::ZH_CN;

    // Stores data in its slot; refuses (false, one log line) a slot index outside the array.
    bool RefreshViewData(const std::shared_ptr<GameRecordViewData>& data);
    void RefreshAutoRecordViewData(const std::shared_ptr<GameRecordViewData>& data) {
        autoRecordViewData = data;
    }
    void RefreshLevelBeginRecordViewData(const std::shared_ptr<GameRecordViewData>& data) {
        levelBeginRecordViewData = data;
    }
};
TAVREL_DESCRIBE(GameRecordGlobalInfo, "Game.GameRecordGlobalInfo", recordViewDatas, autoRecordViewData,
                levelBeginRecordViewData, gameLanguage)

class StatActorData {
  public:
    int actorID = 0;
    int level = 0;
    int expSum = 0;
};
TAVREL_DESCRIBE(StatActorData, "Game.StatActorData", actorID, level, expSum)

class StatTaskData {
  public:
    std::optional<std::string> levelName;
    int taskID = 0;
};
TAVREL_DESCRIBE(StatTaskData, "Game.StatTaskData", levelName, taskID)

// The lifetime statistics.
class GameStatData {
  public:
    std::vector<std::shared_ptr<StatActorData>> OwnActorDatas;
    int OpenChestCountSum = 0;
    int DefeatEnemyCountSum = 0;
    int FailCountSum = 0;
    int GetGoldSum = 0;
    std::vector<int> OwnWeaponIDs;
    std::vector<int> OwnEquipmentIDs;
    std::vector<int> OwnTreasureIDs;
    std::vector<std::string> PassLevels;
    std::uint64_t GameTimeSum = 0;
    std::vector<std::shared_ptr<StatTaskData>> FinishTaskDatas;
    std::optional<std::vector<int>> UnlockAchievementIDs = std::vector<int>{};

    // Plain operations without achievement checks; the Add...ID operations add once.
    std::shared_ptr<StatActorData> FindActorData(int actorID) const;
    void AddActorData(int actorID, int level, int exp);
    void RefreshActorData(int actorID, int level, int exp);
    void AddWeapon(int id);
    void AddEquipment(int id);
    void AddTreasure(int id);
    void AddPassLevel(const std::string& levelName);
    // Exact, case-sensitive level name.
    std::shared_ptr<StatTaskData> FindFinishTaskData(const std::string& levelName, int taskID) const;
    void AddFinishTaskData(std::shared_ptr<StatTaskData> taskData);
    void AddOpenChestCount(int value) { OpenChestCountSum += value; }
    void AddDefeatEnemyCount(int value) { DefeatEnemyCountSum += value; }
    void AddFailCount(int value) { FailCountSum += value; }
    void AddGetGoldCount(int value) { GetGoldSum += value; }
    void AddGameTime() { ++GameTimeSum; }

    // The upgrade step after a read: an empty unlocked list when missing.
    void Refresh();
};
TAVREL_DESCRIBE(GameStatData, "Game.GameStatData", OwnActorDatas, OpenChestCountSum, DefeatEnemyCountSum,
                FailCountSum, GetGoldSum, OwnWeaponIDs, OwnEquipmentIDs, OwnTreasureIDs, PassLevels,
                GameTimeSum, FinishTaskDatas, UnlockAchievementIDs)

// The record files' roots: their codecs are compiled once, in data/RecordFileTypes.cpp.
extern template std::optional<std::vector<std::uint8_t>> engine::nrbf::Serialize<GameRecordViewData>(
    const GameRecordViewData&, std::string*, std::string_view);
extern template std::shared_ptr<GameRecordViewData> engine::nrbf::Deserialize<GameRecordViewData>(
    std::span<const std::uint8_t>, std::string*, bool*);
extern template std::optional<std::vector<std::uint8_t>> engine::nrbf::Serialize<GameRecordData>(
    const GameRecordData&, std::string*, std::string_view);
extern template std::shared_ptr<GameRecordData> engine::nrbf::Deserialize<GameRecordData>(
    std::span<const std::uint8_t>, std::string*, bool*);
extern template std::optional<std::vector<std::uint8_t>> engine::nrbf::Serialize<GameRecordGlobalInfo>(
    const GameRecordGlobalInfo&, std::string*, std::string_view);
extern template std::shared_ptr<GameRecordGlobalInfo> engine::nrbf::Deserialize<GameRecordGlobalInfo>(
    std::span<const std::uint8_t>, std::string*, bool*);
extern template std::optional<std::vector<std::uint8_t>> engine::nrbf::Serialize<GameStatData>(
    const GameStatData&, std::string*, std::string_view);
extern template std::shared_ptr<GameStatData> engine::nrbf::Deserialize<GameStatData>(
    std::span<const std::uint8_t>, std::string*, bool*);
