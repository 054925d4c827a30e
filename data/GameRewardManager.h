// A standalone list of rewards (gold, items, armour, weapons) granted in one go through the record
// manager's inventory operations. Nothing in the game calls it yet. Static; main thread only.
#pragma once

#include <vector>

// Numbered apart from GameAwardType.
enum class GameRewardType {
    None = 0,
    Gold = 1,
    Equipment = 2,
    Material = 3,
    Medicine = 4,
    Prop = 5,
    Treasure = 6,
    Weapon = 7
};

struct GameRewardData {
    GameRewardType type = GameRewardType::None;
    int id = 0;
    int count = 0;
};

class GameRewardManager {
  public:
    static inline std::vector<GameRewardData> rewardDatas;

    static void Reset() { rewardDatas.clear(); }
    // Note the order: type, count, id.
    static void Add(GameRewardType rewardType, int rewardCount, int rewardID);
    // Grants rewardDatas and keeps the list.
    static void GiveReward();
    static void GiveReward(const std::vector<GameRewardData>& datas);

  private:
    static void GiveRewardLogic(const std::vector<GameRewardData>& allRewardDatas);
};
