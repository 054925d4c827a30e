/*
 * Keeps the lifetime statistics in StatData, which is filled by callbacks from the file handler.
 * Until then the reporting methods return without effect. Reports change StatData in memory, and
 * those tied to an achievement type then pass the new total to CheckAchievement, which hands each
 * reached id to UnlockAchievement. Both save methods share WriteStat and differ only in path and
 * log name.
 */
#include "data/GameStat.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/GameGloble.h"
#include "data/GameRecordFileHandler.h"
#include "data/GameRecordManager.h"
#include "data/GameRecordPath.h"
#include "data/NoticeMsg.h"
#include "data/SteamSdk.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "units/ActorData.h"
#include "units/IActorFeedback.h"

// Looked up afresh at each use instead of being stored. Null when there is no record manager or it
// has no file handler, so callers must test the result.
GameRecordFileHandler* GameStat::Handler() {
    GameRecordManager* records = GameRecordManager::Instance();
    return records ? records->FileHandler : nullptr;
}

// ---- file ----

void GameStat::Init() {
    runTime = 0;
    LoadGameStat();
}

void GameStat::LoadGameStat() {
    // Without a handler, fresh statistics are made at once, so counting and achievements still
    // work in memory.
    GameRecordFileHandler* handler = Handler();
    if (!handler) {
        StatData = std::make_shared<GameStatData>();
        return;
    }
    const std::string path = GameRecordPath::GetStatFilePath();
    // The callbacks hold this Ref instead of a bare pointer and test it before use, so a result
    // that comes after the component is gone is dropped.
    engine::Ref<GameStat> self(this);
    handler->LoadData<GameStatData>(path, [self, path](std::shared_ptr<GameStatData> data) {
        GameStat* stat = self.get();
        GameRecordFileHandler* handler = Handler();
        if (!stat)
            return;
        if (data) {
            // Refresh runs before the data is published in StatData, here and for the backup
            // below.
            data->Refresh();
            stat->StatData = std::move(data);
            return;
        }
        // No data has two meanings. If the file does not exist, this is a first run and fresh
        // statistics are right; if it exists, it could not be read and the backup is tried next.
        if (!handler || !handler->CheckFileExist(path)) {
            stat->StatData = std::make_shared<GameStatData>();
            return;
        }
        engine::Log::Error("[Error]LoadGameStat path:" + path);
        // One damaged file must not wipe the lifetime figures while a backup holds them.
        handler->LoadData<GameStatData>(GameRecordPath::GetStatCopyFilePath(),
                                        [self](std::shared_ptr<GameStatData> copy) {
                                            GameStat* stat = self.get();
                                            if (!stat)
                                                return;
                                            if (copy) {
                                                engine::Log::Info("LoadGameStat use copy");
                                                copy->Refresh();
                                                stat->StatData = std::move(copy);
                                            } else {
                                                // Last resort, reached when both the main file and
                                                // the backup gave no data.
                                                stat->StatData = std::make_shared<GameStatData>();
                                            }
                                        });
    });
}

void GameStat::WriteStat(const std::string& path, const char* name) {
    GameRecordFileHandler* handler = Handler();
    // Stays false when there is no handler or no StatData, so the log line below then says
    // "ret:False".
    bool written = false;
    if (handler && StatData) {
        try {
            // The callback writes to a local by reference, so it has to run before SaveDataToFile
            // returns; the result is read straight afterwards.
            handler->SaveDataToFile(*StatData, path, [&written](bool ok) { written = ok; });
        } catch (const std::exception& e) {
            // An exception ends here and is not passed on to the caller, so a failed save does not
            // interrupt the battle or level report that asked for it.
            engine::Log::Error(fmt::format("[Exception]{0} ex:{1}", name, e.what()));
            return;
        }
    }
    engine::Log::Info(fmt::format("{0} ret:{1}", name, written ? "True" : "False"));
}

void GameStat::SaveGameStat() {
    WriteStat(GameRecordPath::GetStatFilePath(), "SaveGameStat");
}

void GameStat::SaveGameStatCopy() {
    WriteStat(GameRecordPath::GetStatCopyFilePath(), "SaveGameStatCopy");
}

// ---- play time ----

void GameStat::Update() {
    // Adds up frame times until a whole second is reached. With frames of 0.25 s the fourth brings
    // the sum to 1.0, counts once and starts again from 0.
    runTime += engine::Time::deltaTime();
    if (runTime < 1.0f)
        return;
    runTime = 0;
    AddGameTime();
}

void GameStat::AddGameTime() {
    if (StatData)
        StatData->AddGameTime();
}

// ---- counters ----

void GameStat::AddGetGoldCount(int value) {
    // Refusing values of 0 or less means this sum never goes down through a report: it is gold
    // gained, not gold held.
    if (!StatData || value <= 0)
        return;
    StatData->GetGoldSum += value;
    // The check gets the new total, not the amount added: 950 plus 100 passes 1050, which reaches
    // a target of 1000.
    CheckAchievement(AchievementType::GoldSum, StatData->GetGoldSum);
}

void GameStat::AddDefeatEnemyCount(int value) {
    if (!StatData || value <= 0)
        return;
    StatData->DefeatEnemyCountSum += value;
    CheckAchievement(AchievementType::KillEnemySum, StatData->DefeatEnemyCountSum);
}

void GameStat::AddOpenChestCount(int value) {
    if (!StatData || value <= 0)
        return;
    StatData->OpenChestCountSum += value;
    CheckAchievement(AchievementType::OpenChestSum, StatData->OpenChestCountSum);
}

void GameStat::AddFailCount(int value) {
    if (!StatData || value <= 0)
        return;
    StatData->FailCountSum += value;
    // Losses have no achievement check here; the new count is written at once.
    SaveGameStat();
}

void GameStat::AddPassLevel(const std::string& levelName) {
    if (!StatData)
        return;
    if (levelName.empty()) {
        engine::Log::Warning("GameStat AddPassLevel Can't Find Level:" + levelName);
        return;
    }
    StatData->AddPassLevel(levelName);
    SaveGameStat();
    // A level won again adds no name, so the size counts different levels. The save and the check
    // still run.
    CheckAchievement(AchievementType::PassLevelSum, static_cast<int>(StatData->PassLevels.size()));
}

void GameStat::AddFinishTaskData(const std::string& levelName, int taskID) {
    // A task is identified by level name and task id together, so the same id in another level
    // counts as a new task. A repeat returns here and leaves the total unchanged.
    if (!StatData || StatData->FindFinishTaskData(levelName, taskID))
        return;
    StatData->AddFinishTaskData(std::make_shared<StatTaskData>(StatTaskData{levelName, taskID}));
    CheckAchievement(AchievementType::FinishTaskSum, static_cast<int>(StatData->FinishTaskDatas.size()));
}

void GameStat::RefreshActorInfo(const ActorData& actorData) {
    if (!StatData)
        return;
    // The entry found is the one held by StatData, so writing to it updates the statistics in
    // place. The latest report replaces the level and experience, and the number of heroes grows
    // only for an actorID not seen before.
    if (std::shared_ptr<StatActorData> entry = StatData->FindActorData(actorData.actorID)) {
        entry->level = actorData.actorRealLevel;
        entry->expSum = actorData.ActorEXPSum;
    } else {
        StatData->AddActorData(actorData.actorID, actorData.actorRealLevel, actorData.ActorEXPSum);
    }
    CheckAchievement(AchievementType::OwnActorSum, static_cast<int>(StatData->OwnActorDatas.size()));
}

void GameStat::StatWeapon(int weaponID) {
    // Weapons, equipment and treasures are only recorded: no achievement check and no save follow.
    if (StatData && weaponID > 0)
        StatData->AddWeapon(weaponID);
}

void GameStat::AddEquipment(int id) {
    if (StatData && id > 0)
        StatData->AddEquipment(id);
}

void GameStat::AddTreasure(int id) {
    if (StatData && id > 0)
        StatData->AddTreasure(id);
}

// ---- achievements ----

void GameStat::CheckAchievement(AchievementType type, int count) {
    // Ids are gathered first and unlocked afterwards, so the walk over the table is finished
    // before any unlocking code runs. Targets already passed match again at each call: with
    // targets 10, 50 and 100, a count of 60 gives the first two every time, and UnlockAchievement
    // has to cope with the repeats.
    std::vector<int> reached;
    for (const auto& row : GameGloble::achievement.Items)
        if (row && row->condition.type == type && row->condition.count <= count)
            reached.push_back(row->ID);
    for (int id : reached)
        UnlockAchievement(id);
}

void GameStat::UnlockAchievement(int id) {
    if (!StatData)
        return;
    // Must come before the next line, which dereferences the id list without the null test that
    // HasAchievementUnlocked and ResetAchievement make.
    StatData->Refresh();
    std::vector<int>& unlocked = *StatData->UnlockAchievementIDs;
    // The list holds each id once, and the hint appears only when the id is new. An id missing
    // from the table is still recorded, just without a hint.
    if (std::find(unlocked.begin(), unlocked.end(), id) == unlocked.end()) {
        unlocked.push_back(id);
        // One line in the battle log, through the units' feedback that the game installs.
        if (const TbAchievementData* row = GameGloble::achievement.Find(id))
            IActorFeedback::HintInfo(fmt::format(fmt::runtime(NoticeMsg::MsgAchievementUnlock), row->name));
    }
    // Outside the test above, so Steam is told again each time a reached target is checked, even
    // when the id is already in the list.
    if (SteamSDK* steam = SteamSDK::Instance())
        steam->UnlockAchievement(id);
}

bool GameStat::HasAchievementUnlocked(int id) const {
    // Before the statistics are read, every achievement counts as locked.
    if (!StatData || !StatData->UnlockAchievementIDs)
        return false;
    const std::vector<int>& unlocked = *StatData->UnlockAchievementIDs;
    return std::find(unlocked.begin(), unlocked.end(), id) != unlocked.end();
}

void GameStat::ResetAchievement(int id) {
    if (!StatData || !StatData->UnlockAchievementIDs)
        return;
    std::vector<int>& unlocked = *StatData->UnlockAchievementIDs;
    // Removes the id from the local list only and does not touch Steam or save. The totals stay,
    // so the next check that still reaches the target unlocks it again, hint included.
    unlocked.erase(std::remove(unlocked.begin(), unlocked.end(), id), unlocked.end());
}
