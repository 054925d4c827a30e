/*
 * Implements the small operations of the save model: text forms, slot updates, upgrade steps after
 * a read, and the statistics lists. The lists are searched from front to back, and lookups by key
 * return the shared entry itself, so a change made through the result changes the statistics.
 */
#include "data/GameRecordData.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"

std::string StoryFightPos::ToString() const {
    return fmt::format("Guid:{0} Actor:{1}", Guid, ActorId);
}

// Each remainder feeds the next unit: 3725 seconds give 1 hour, 125 left over give 2 minutes, and
// 5 seconds remain, so "01:02:05".
std::string GameRecordViewData::GetRunTimeStr() const {
    const std::uint64_t hours = runTime / 3600;
    const std::uint64_t minutes = runTime % 3600 / 60;
    const std::uint64_t seconds = runTime % 60;
    return fmt::format("{0:02}:{1:02}:{2:02}", hours, minutes, seconds);
}

void LevelRecordData::Reset() {
    OurDeadCount = 0;
    FriendDeadCount = 0;
    EnemyDeadCount = 0;
}

std::optional<std::string> GameRecordData::GetLevelFileName() const {
    return viewData ? viewData->levelFileName : std::nullopt;
}

// The order matters: Numbers is reached through levelData, which a read may leave null. Counters
// that are present keep their values.
void GameRecordData::CheckVersionUpdate() {
    if (!levelData)
        levelData = std::make_shared<LevelRecordData>();
    if (!levelData->Numbers)
        levelData->Numbers = engine::nrbf::Array<int>(LevelRecordData::NumbersCount, 0);
}

bool GameRecordGlobalInfo::RefreshViewData(const std::shared_ptr<GameRecordViewData>& data) {
    // Null data takes index -1 and so is refused by the same range check.
    const int index = data ? data->recordIndex : -1;
    if (index < 0 || index >= static_cast<int>(recordViewDatas.size())) {
        engine::Log::Error(fmt::format("RefreshViewData refused, recordIndex:{0}", index));
        return false;
    }
    // The slot shares the caller's object, so later changes to it show in the index too.
    recordViewDatas[static_cast<std::size_t>(index)] = data;
    return true;
}

void GameStatData::Refresh() {
    if (!UnlockAchievementIDs)
        UnlockAchievementIDs = std::vector<int>{};
}

namespace {

template <class T>
void AddOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

}  // namespace

std::shared_ptr<StatActorData> GameStatData::FindActorData(int actorID) const {
    for (const auto& entry : OwnActorDatas)
        if (entry && entry->actorID == actorID)
            return entry;
    return nullptr;
}

// Adds without looking for an existing entry; call FindActorData first, since with a duplicate
// only the earlier entry would be found and refreshed.
void GameStatData::AddActorData(int actorID, int level, int exp) {
    OwnActorDatas.push_back(std::make_shared<StatActorData>(StatActorData{actorID, level, exp}));
}

// An actor without an entry is ignored, not added.
void GameStatData::RefreshActorData(int actorID, int level, int exp) {
    if (std::shared_ptr<StatActorData> entry = FindActorData(actorID)) {
        entry->level = level;
        entry->expSum = exp;
    }
}

void GameStatData::AddWeapon(int id) {
    AddOnce(OwnWeaponIDs, id);
}

void GameStatData::AddEquipment(int id) {
    AddOnce(OwnEquipmentIDs, id);
}

void GameStatData::AddTreasure(int id) {
    AddOnce(OwnTreasureIDs, id);
}

void GameStatData::AddPassLevel(const std::string& levelName) {
    AddOnce(PassLevels, levelName);
}

std::shared_ptr<StatTaskData> GameStatData::FindFinishTaskData(const std::string& levelName,
                                                               int taskID) const {
    // Null entries are skipped, and both the level and the task must match, as a task number alone
    // may recur in another level.
    for (const auto& entry : FinishTaskDatas)
        if (entry && entry->levelName == levelName && entry->taskID == taskID)
            return entry;
    return nullptr;
}

void GameStatData::AddFinishTaskData(std::shared_ptr<StatTaskData> taskData) {
    FinishTaskDatas.push_back(std::move(taskData));
}
