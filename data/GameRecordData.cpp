#include "data/GameRecordData.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

std::string StoryFightPos::ToString() const {
    return fmt::format("Guid:{0} Actor:{1}", Guid, ActorId);
}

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

void GameRecordData::CheckVersionUpdate() {
    if (!levelData)
        levelData = std::make_shared<LevelRecordData>();
    if (!levelData->Numbers)
        levelData->Numbers = engine::nrbf::Array<int>(LevelRecordData::NumbersCount, 0);
}

bool GameRecordGlobalInfo::RefreshViewData(const std::shared_ptr<GameRecordViewData>& data) {
    const int index = data ? data->recordIndex : -1;
    if (index < 0 || index >= static_cast<int>(recordViewDatas.size())) {
        engine::Log::Error(fmt::format("RefreshViewData refused, recordIndex:{0}", index));
        return false;
    }
    recordViewDatas[static_cast<std::size_t>(index)] = data;
    return true;
}

void GameStatData::Refresh() {
    if (!UnlockAchievementIDs)
        UnlockAchievementIDs = std::vector<int>{};
}
