// Achievements: the progress of one achievement of the table against the lifetime statistics
// (AchievementData) and the queries the achievements screen and the level scripts make
// (AchievementManager). Unlocked ids are held by the statistics (GameStat), so they belong to the
// player, not to a save record. Asking for an achievement's progress unlocks it once the statistics
// reach its target (the only way play-time achievements unlock); it never revokes one, so an
// achievement a level script granted stays. Main thread only.
#pragma once

#include <optional>

#include "data/TextTables.h"
#include "framework/Singleton.h"

class AchievementData {
  public:
    // Data is the table row of ID, null when there is none.
    AchievementData(int ID, int count);

    const TbAchievementData* Data = nullptr;
    // The measured value.
    int Count = 0;

    // Count over the target; above 1 once the target is passed, 1 for a target of 0 or less.
    float Progress() const;
    bool HasFinished() const;
};

class AchievementManager : public Singleton<AchievementManager> {
  public:
    // Nothing for an ID of 0 or less or one without a table row.
    std::optional<AchievementData> FindAchievementData(int ID);
    // A level script's grant.
    void UnlockAchievement(int ID);

  private:
    static int Measure(const TbAchievementData& row);
};
