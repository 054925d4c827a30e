// GameStat: the player's lifetime statistics across every record and game (play time, gold gained,
// enemies defeated, chests opened, battles lost, levels won, tasks finished, every hero, weapon,
// armour and treasure ever owned) and the achievements they unlock. Battle, unit, script and
// inventory code report to it through Instance(); loading or starting a game never changes it.
//
// A scene singleton component that the game manager adds right after the record manager: when it
// starts it reads the statistics file through the record manager's file handler (a file that does
// not read falls back to the backup, then to fresh statistics). The file is written at each auto
// save, when a battle is lost and when a level is won; the backup after each good index backup.
// Without a file handler (the record manager's IsTest) nothing is written. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "data/GameRecordData.h"
#include "data/TableTypes.h"
#include "framework/SingletonBehaviour.h"

class ActorData;
class GameRecordFileHandler;

class GameStat : public SingletonBehaviour<GameStat> {
  public:
    // Null until the statistics file has been read or fresh statistics made.
    std::shared_ptr<GameStatData> StatData;
    // The fraction of a second of play time not yet counted.
    float runTime = 0;

    // ---- counters: values and ids of 0 or less are ignored, and so is every report before the
    // statistics were read ----
    void AddGetGoldCount(int value);
    void AddDefeatEnemyCount(int value);
    void AddOpenChestCount(int value);
    // Also saves the statistics file.
    void AddFailCount(int value);
    // Adds the name once and saves the file; an empty name is refused with a warning.
    void AddPassLevel(const std::string& levelName);
    void AddFinishTaskData(const std::string& levelName, int taskID);
    void RefreshActorInfo(const ActorData& actorData);
    void StatWeapon(int weaponID);
    void AddEquipment(int id);
    void AddTreasure(int id);
    void AddGameTime();

    // ---- file ----
    void SaveGameStat();
    void SaveGameStatCopy();
    void Init();

    // ---- achievements ----
    // Unlocks every achievement of `type` whose target `count` reaches.
    void CheckAchievement(AchievementType type, int count);
    void UnlockAchievement(int id);
    bool HasAchievementUnlocked(int id) const;
    void ResetAchievement(int id);

  protected:
    void Start() override { Init(); }
    void Update() override;

  private:
    void LoadGameStat();
    void WriteStat(const std::string& path, const char* name);
    static GameRecordFileHandler* Handler();
};
