// Weapon proficiency of a hero: for each of the eight weapon natures a use counter and a level that
// rises each time the counter reaches 100, capped by the hero's profession tier. The level raises the
// hero's hit rate and critical with weapons of that nature. Saved with the hero record: the member
// order below is the save format (note Ji before Fu); each info is part of its owner. Main thread
// only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/reflect/Describe.h"
#include "framework/GameTypes.h"

class WeaponBase;

// The display names of the proficiency levels, member n naming level n.
enum class WeaponProficiencyLevelStr { 菜鸟 = 0, 新手 = 1, 熟练 = 2, 高手 = 3, 大师 = 4, 宗师 = 5, 王者 = 6 };
TAVREL_ENUM(WeaponProficiencyLevelStr, "Game.WeaponProficiencyLevelStr", 菜鸟, 新手, 熟练, 高手, 大师, 宗师,
            王者)
TAVREL_ENUM(WeaponProficiencyLevel, "Game.WeaponProficiencyLevel", None, Level_B, Level_B1, Level_A, Level_A1,
            LevelS, LevelSS, LevelSSS)

class WeaponProficiencyInfo {
  public:
    // Told after each counted use: whether it levelled and the level now.
    using Callback = std::function<void(bool levelled, WeaponProficiencyLevel level)>;

    // Uses since the last level, 0..99; -1 while the nature cannot be used.
    int Value = -1;
    WeaponProficiencyLevel Level = WeaponProficiencyLevel::None;

    // Usable: at least level 0, or initProficiencyLevel when that is higher (-1: no initial level).
    // Not usable: back to -1/-1, losing what was trained.
    void Refresh(bool canUse, int initProficiencyLevel);
    void AddValue(bool highProfession, const Callback& callback);
};

class WeaponProficiency {
  public:
    WeaponProficiencyInfo QieDuan;
    WeaponProficiencyInfo TuCi;
    WeaponProficiencyInfo DaJi;
    WeaponProficiencyInfo GuanChuan;
    WeaponProficiencyInfo Zhou;
    WeaponProficiencyInfo Ji;
    WeaponProficiencyInfo Fu;
    WeaponProficiencyInfo Shu;

    // Re-derives the usable natures from the weapon types the hero's profession may use; null: no change.
    void Refresh(const std::vector<WeaponType>* canUseWeaponTypes, int initProficiencyLevel);
    // One use of the weapon's nature.
    void AddValue(const std::shared_ptr<WeaponBase>& weapon, bool highProfession,
                  const WeaponProficiencyInfo::Callback& callback);
    // The info a weapon type's bonuses read; none for the types that draw no bonus.
    WeaponProficiencyInfo* GetInfo(WeaponType weaponType);
    const WeaponProficiencyInfo* GetInfo(WeaponType weaponType) const;
    // The info that a nature trains; none for None.
    WeaponProficiencyInfo* InfoOfNature(WeaponNature nature);
};

TAVREL_DESCRIBE(WeaponProficiencyInfo, "Game.WeaponProficiencyInfo", Value, Level)
TAVREL_DESCRIBE(WeaponProficiency, "Game.WeaponProficiency", QieDuan, TuCi, DaJi, GuanChuan, Zhou, Ji, Fu,
                Shu)
