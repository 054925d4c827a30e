// The tables of texts: achievements "tb_achievement", help texts "tb_explain" and loading tips
// "tb_loading_notice". The registry GameGloble owns one instance of each for the whole run.
#pragma once

#include <string>

#include "data/GameTable.h"
#include "data/TableTypes.h"

struct AchievementCondition {
    AchievementType type = AchievementType::None;
    int count = 0;  // the amount to reach
};

struct TbAchievementData {
    int ID = 0;
    TableString name;
    TableString icon;
    AchievementCondition condition;
    TableString describe;
};

struct TbExplainData {
    int ID = 0;
    TableString name;
    ExplainType type = ExplainType::None;
    TableString des;
};

struct TbLoadingNoticeData {
    int ID = 0;
    TableString des;
};

class TbAchievement : public GameTable<TbAchievementData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbExplain : public GameTable<TbExplainData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbLoadingNotice : public GameTable<TbLoadingNoticeData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
    // The tip of a uniformly chosen row, "" when the table is empty. Shown by the loading screen.
    std::string GetRandomNotice() const;
};
