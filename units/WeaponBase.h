// WeaponBase: one weapon a hero, the player's bag or a computer unit holds. Its fixed properties are
// its weapon-table row's; what changes in play (level, experience, attack, hit rate, critical,
// durability and its maximum) lives here and is saved with the record, field by field in the order
// below. Weapons are shared objects (std::shared_ptr): a hero, the bag and a save record may hold the
// same one. Created by WeaponManager::CreateWeapon or read back from a record as saved.
//
// A weapon whose id has no row has no name, type or range: the row lookups answer none. Main thread
// only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/Describe.h"
#include "framework/GameTypes.h"
#include "framework/Multicast.h"
#include "units/ItemRows.h"

enum class WeaponAttribute { None = 0, QingTong = 1, XuanTie = 2, WuJin = 3, ZhuanShu = 4 };
// What the weapon workshop may do next.
enum class WeaponLevelUpState { None = 0, CanIntensify = 1, CanSmelt = 2 };

class WeaponBase {
  public:
    // Saved members, in save order.
    int WeaponID = 0;
    int WeaponGuid = 0;
    int weaponEXP = 0;
    int weaponLevel = 1;
    int WeaponCE = 0;
    int hitRate = 0;
    int WeaponCritical = 0;
    int WeaponDurability = 0;
    int WeaponDurabilityMax = 0;

    // Not saved: told the new durability after every durability change (the wielder's health bar).
    Multicast<int> OnDurabilityChanged;

    // Set-up and smelting.
    void InitWeaponInfo(int id, int level, int exp);
    void InitBasicInfo();
    // Turns this weapon into another id; attack, hit rate, critical, durability and guid stay.
    void WeaponSmelt(int id, int level, int exp);

    // The row and what is read from it.
    const TbWeaponData* WeaponDataInfo() const;
    std::string WeaponName() const;
    WeaponAttribute CurWeaponAttribute() const;
    int WeaponAttackDistance() const;
    WeaponAttackRange CurWeaponAttackRange() const;
    int RepairPrice() const;
    // Half the row's price when it can be sold, else -1.
    int WeaponPrice() const;
    WeaponType Type() const;
    WeaponNature Nature() const;
    bool TargetIsOurOrFriend() const;
    bool CanAddHP() const;
    bool CanChangeState() const;
    // The name without its last character (the action menu's label); empty without a name.
    std::string GetWeaponNameShort() const;
    // Cells the weapon can strike relative to the wielder, in the order target searches try them.
    std::vector<std::pair<int, int>> GetWeaponAttackRange() const;

    // Properties; experience and level are clamped to WeaponConfig's ranges.
    int WeaponEXP() const { return weaponEXP; }
    void SetWeaponEXP(int value);
    int WeaponLevel() const { return weaponLevel; }
    void SetWeaponLevel(int value);
    int WeaponHitRate() const { return hitRate; }
    void SetWeaponHitRate(int value) { hitRate = value; }

    // Growth in battle.
    void AddEXP(int EXPValue);
    // The hit rate a blow uses: a tenth of it once the weapon is broken.
    int GetHitRate() const;
    // Clamped to 0..WeaponDurabilityMax; tells the subscribers.
    void ChangeWeaponDurability(int value);

    // Workshop: strengthening adds without limit (the workshop applies its own maxima).
    void AddCE(int value) { WeaponCE += value; }
    void AddHitRate(int value) { hitRate += value; }
    void AddCritical(int value) { WeaponCritical += value; }
    // Raises the maximum only; the current durability stays.
    void AddDurability(int value) { WeaponDurabilityMax += value; }
    void Repair(int point);
    bool CanLevelUp() const;
    bool LevelUp();
    WeaponLevelUpState CheckLevelUpState(int actoID) const;

    static WeaponNature CheckWeaponNature(WeaponType type);
};

TAVREL_DESCRIBE(WeaponBase, "Game.WeaponBase", WeaponID, WeaponGuid, weaponEXP, weaponLevel, WeaponCE,
                hitRate, WeaponCritical, WeaponDurability, WeaponDurabilityMax,
                (OnDurabilityChanged, engine::reflect::NonSerialized{}))
