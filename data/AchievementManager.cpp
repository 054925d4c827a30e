/*
 * Turns lifetime statistics into achievement progress. A query finds the table row, reads the
 * statistic its condition type selects and compares that with the row's target. Reaching the
 * target writes an unlock back to the same statistics object.
 */
#include "data/AchievementManager.h"

#include "data/GameGloble.h"
#include "data/GameStat.h"

AchievementData::AchievementData(int ID, int count) : Data(GameGloble::achievement.Find(ID)), Count(count) {}

float AchievementData::Progress() const {
    const int target = Data ? Data->condition.count : 0;
    // A missing row also ends up here with target 0, so its progress is 1 although HasFinished
    // answers false. Above 0 the casts keep the fraction: 5 of 20 gives 0.25, where integer
    // division would give 0.
    if (target <= 0)
        return 1.0f;
    return static_cast<float>(Count) / static_cast<float>(target);
}

bool AchievementData::HasFinished() const {
    return Data && Count >= Data->condition.count;
}

int AchievementManager::Measure(const TbAchievementData& row) {
    GameStat* stat = GameStat::Instance();
    if (!stat || !stat->StatData)
        return 0;
    const GameStatData& data = *stat->StatData;
    switch (row.condition.type) {
        case AchievementType::GoldSum:
            return data.GetGoldSum;
        case AchievementType::KillEnemySum:
            return data.DefeatEnemyCountSum;
        case AchievementType::OwnActorSum:
            return static_cast<int>(data.OwnActorDatas.size());
        case AchievementType::OpenChestSum:
            return data.OpenChestCountSum;
        case AchievementType::PassLevelSum:
            return static_cast<int>(data.PassLevels.size());
        case AchievementType::FinishTaskSum:
            return static_cast<int>(data.FinishTaskDatas.size());
        case AchievementType::GameTimeSum:
            // The fraction is cut off: 7199 gives 1 and 7200 gives 2.
            return static_cast<int>(data.GameTimeSum / 3600);
        case AchievementType::GameLogic:
            // The unlock itself is the measure, so with a target of 1 a query cannot grant this
            // type; UnlockAchievement has to be called first.
            return stat->HasAchievementUnlocked(row.ID) ? 1 : 0;
        case AchievementType::None:
        default:
            return 0;
    }
}

std::optional<AchievementData> AchievementManager::FindAchievementData(int ID) {
    if (ID <= 0)
        return std::nullopt;
    const TbAchievementData* row = GameGloble::achievement.Find(ID);
    if (!row)
        return std::nullopt;
    AchievementData data(ID, Measure(*row));
    if (data.HasFinished())
        UnlockAchievement(ID);
    return data;
}

void AchievementManager::UnlockAchievement(int ID) {
    if (GameStat* stat = GameStat::Instance())
        stat->UnlockAchievement(ID);
}
