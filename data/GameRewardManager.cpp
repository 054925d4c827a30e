/*
 * Collects rewards in a static list and pays them out, or pays out a list the caller supplies.
 * Both GiveReward forms end in GiveRewardLogic, which sends each entry by its type to the record
 * manager or, for weapons, to WeaponManager. Entries are paid in list order.
 */
#include "data/GameRewardManager.h"

#include "data/GameRecordManager.h"
#include "engine/core/Log.h"
#include "units/WeaponManager.h"

void GameRewardManager::Add(GameRewardType rewardType, int rewardCount, int rewardID) {
    // The struct holds id before count, the reverse of the parameters, so the two are swapped
    // here.
    rewardDatas.push_back(GameRewardData{rewardType, rewardID, rewardCount});
}

void GameRewardManager::GiveReward() {
    // The list stays filled, so a second call pays the same rewards again unless Reset runs
    // between.
    GiveRewardLogic(rewardDatas);
}

void GameRewardManager::GiveReward(const std::vector<GameRewardData>& datas) {
    GiveRewardLogic(datas);
}

void GameRewardManager::GiveRewardLogic(const std::vector<GameRewardData>& allRewardDatas) {
    if (allRewardDatas.empty()) {
        engine::Log::Warning("GameRewardManager GiveRewardLogic allRewardDatas count = 0");
        return;
    }
    GameRecordManager* records = GameRecordManager::Instance();
    // Without a record manager nothing is paid, weapons included.
    if (!records)
        return;
    for (const GameRewardData& reward : allRewardDatas) {
        switch (reward.type) {
            case GameRewardType::Gold:
                records->ChangeGold(reward.count);
                break;
            case GameRewardType::Equipment:
                records->AddEquipment(reward.id, reward.count);
                break;
            case GameRewardType::Material:
                records->AddMaterial(reward.id, reward.count);
                break;
            case GameRewardType::Medicine:
                records->AddMedicine(reward.id, reward.count);
                break;
            case GameRewardType::Prop:
                records->AddProp(reward.id, reward.count);
                break;
            case GameRewardType::Treasure:
                records->AddTreasure(reward.id, reward.count);
                break;
            case GameRewardType::Weapon:
                // Only weapons have their id checked here; the other types pass theirs on as it
                // is.
                if (reward.id > 0)
                    WeaponManager::CreateWeaponsInBag(reward.id, reward.count);
                break;
            case GameRewardType::None:
            default:
                break;
        }
    }
}
