/*
 * Creates weapons, passes them to and from the bag through GameRecordManager, and answers what a
 * weapon can be smelted into. Bag calls do nothing or return null while there is no record
 * manager. Smelting changes the given weapon in place, so everyone sharing it sees the new id.
 */
#include "units/WeaponManager.h"

#include <algorithm>

#include "data/GameRecordManager.h"
#include "framework/RunReset.h"
#include "units/ItemRows.h"
#include "units/WeaponConfig.h"

std::shared_ptr<WeaponBase> WeaponManager::CreateWeapon(int weaponID, int level) {
    auto weapon = std::make_shared<WeaponBase>();
    weapon->InitWeaponInfo(weaponID, level, 0);
    return weapon;
}

// The weapon is returned even when there is no record manager to put it in a bag.
std::shared_ptr<WeaponBase> WeaponManager::CreateWeaponInBag(int weaponID) {
    std::shared_ptr<WeaponBase> weapon = CreateWeapon(weaponID, 1);
    PutWeaponToBag(weapon);
    return weapon;
}

void WeaponManager::CreateWeaponsInBag(int weaponID, int count) {
    if (weaponID <= 0)
        return;
    for (int i = 0; i < count; ++i)
        CreateWeaponInBag(weaponID);
}

void WeaponManager::PutWeaponToBag(const std::shared_ptr<WeaponBase>& weapon) {
    if (!weapon || GameRecordManager::Instance() == nullptr)
        return;
    GameRecordManager::Instance()->AddWeaponToBag(weapon);
}

std::shared_ptr<WeaponBase> WeaponManager::FindWeaponByGuid(int guid) {
    return GameRecordManager::Instance() ? GameRecordManager::Instance()->FindWeaponFromBag(guid) : nullptr;
}

bool WeaponManager::SellWeapon(int weaponGuid) {
    std::shared_ptr<WeaponBase> weapon = FindWeaponByGuid(weaponGuid);
    if (!weapon)
        return false;
    // Instance() needs no check here: without a manager the lookup above has already returned
    // null. The price is not handled here.
    return GameRecordManager::Instance()->RemoveWeaponFromBag(weapon);
}

int WeaponManager::FindCanSmeltWeaponID(int oldWeaponID, int actorID) {
    const auto* rows = ItemRows::WeaponRows();
    if (rows == nullptr)
        return 0;
    // The first fitting row in table order wins. An ownActorID of 0 or less is open to everyone:
    // for actor 7, a row owned by 3 is passed over and one owned by 0 or 7 is taken. The result 0
    // means none, which CheckLevelUpState tests for.
    for (const auto& row : *rows) {
        if (row->getNeedWeaponID != oldWeaponID)
            continue;
        if (row->ownActorID <= 0 || row->ownActorID == actorID)
            return row->ID;
    }
    return 0;
}

std::vector<WeaponSmeltNeedItemInfo> WeaponManager::GetWeaponSmeltInfo(int targetWeaponID) {
    const TbWeaponData* row = ItemRows::FindWeapon(targetWeaponID);
    if (row == nullptr || row->getNeedWeaponID <= 0)
        return {};
    // The weapon comes first, then the material, whose level is given as 0.
    return {
        {GameItemType::Weapon, row->getNeedWeaponID, row->getNeedWeaponLevel, row->getNeedWeaponCount},
        {GameItemType::Material, row->getNeedMaterialID, 0, row->getNeedMaterialCount},
    };
}

bool WeaponManager::WeaponSmelt(const std::shared_ptr<WeaponBase>& weapon, int newWeaponID) {
    if (!weapon)
        return false;
    // The allowed results are looked up under the old id, so this must precede the change below.
    // The ingredients are not checked or consumed here.
    auto entry = WeaponSmiltResultInfo.find(weapon->WeaponID);
    if (entry == WeaponSmiltResultInfo.end())
        return false;
    const std::vector<int>& results = entry->second;
    if (std::find(results.begin(), results.end(), newWeaponID) == results.end())
        return false;
    const WeaponConfig& config = *WeaponConfig::Instance();
    // Growth starts over at the configured minimums, though WeaponBase raises the level to at
    // least 1 before clamping: a levelMin of 0 gives level 1 if levelMax allows it.
    weapon->WeaponSmelt(newWeaponID, config.levelMin, config.EXPMin);
    return true;
}

namespace {
// The constant exists only so that its initialiser registers the reset at start-up; the static map
// would otherwise carry its entries into the next run.
[[maybe_unused]] const bool kResetRegistered =
    RunReset::Add([] { WeaponManager::WeaponSmiltResultInfo.clear(); });
}  // namespace
