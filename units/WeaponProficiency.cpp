/*
 * Keeps one counter and level per weapon nature and moves them in two ways. Refresh turns the
 * permitted weapon types into natures, then opens, raises or wipes each info; AddValue counts one
 * use of the weapon in hand. Both reach the info through InfoOfNature, while GetInfo maps a weapon
 * type straight to its info, so a new type or nature has to be entered consistently in both
 * switches.
 */
#include "units/WeaponProficiency.h"

#include <algorithm>
#include <array>
#include <utility>

#include "units/WeaponBase.h"

void WeaponProficiencyInfo::Refresh(bool canUse, int initProficiencyLevel) {
    if (!canUse) {
        Value = -1;
        Level = WeaponProficiencyLevel::None;
        return;
    }
    // Without an initial level only an unopened nature changes; one already in training keeps its
    // counter and level.
    if (initProficiencyLevel == -1) {
        if (Level == WeaponProficiencyLevel::None) {
            Value = 0;
            Level = WeaponProficiencyLevel::Level_B;
        }
        return;
    }
    // Raises but never lowers: at level 2 with counter 40, an initial level of 3 gives level 3 and
    // counter 0, while 2 or 1 leaves both as they are.
    if (static_cast<int>(Level) < initProficiencyLevel) {
        Value = 0;
        Level = static_cast<WeaponProficiencyLevel>(initProficiencyLevel);
    }
}

void WeaponProficiencyInfo::AddValue(bool highProfession, const Callback& callback) {
    const WeaponProficiencyLevel cap =
        highProfession ? WeaponProficiencyLevel::LevelSSS : WeaponProficiencyLevel::LevelS;
    // At the cap the use is not counted and the callback is not called.
    if (static_cast<int>(Level) >= static_cast<int>(cap))
        return;
    Value += 1;
    bool levelled = false;
    // A counter of 99 becomes 100 here, so it restarts at 0 and the level goes up by one.
    if (Value >= 100) {
        Value = 0;
        Level = static_cast<WeaponProficiencyLevel>(static_cast<int>(Level) + 1);
        levelled = true;
    }
    if (callback)
        callback(levelled, Level);
}

void WeaponProficiency::Refresh(const std::vector<WeaponType>* canUseWeaponTypes, int initProficiencyLevel) {
    // Null differs from an empty list, which makes all eight natures unusable and wipes their
    // training.
    if (canUseWeaponTypes == nullptr)
        return;
    std::vector<WeaponNature> usable;
    for (WeaponType type : *canUseWeaponTypes)
        usable.push_back(WeaponBase::CheckWeaponNature(type));
    static constexpr std::array kNatures = {WeaponNature::QieDuan,   WeaponNature::TuCi, WeaponNature::DaJi,
                                            WeaponNature::GuanChuan, WeaponNature::Zhou, WeaponNature::JiMou,
                                            WeaponNature::Fu,        WeaponNature::Shu};
    // InfoOfNature has a case for each nature listed here, so its result needs no null check.
    for (WeaponNature nature : kNatures) {
        const bool canUse = std::find(usable.begin(), usable.end(), nature) != usable.end();
        InfoOfNature(nature)->Refresh(canUse, initProficiencyLevel);
    }
}

void WeaponProficiency::AddValue(const std::shared_ptr<WeaponBase>& weapon, bool highProfession,
                                 const WeaponProficiencyInfo::Callback& callback) {
    if (!weapon)
        return;
    WeaponProficiencyInfo* info = InfoOfNature(weapon->Nature());
    if (info != nullptr)
        info->AddValue(highProfession, callback);
}

WeaponProficiencyInfo* WeaponProficiency::GetInfo(WeaponType weaponType) {
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting const away is sound because this object is not const here.
    return const_cast<WeaponProficiencyInfo*>(std::as_const(*this).GetInfo(weaponType));
}

const WeaponProficiencyInfo* WeaponProficiency::GetInfo(WeaponType weaponType) const {
    switch (weaponType) {
        case WeaponType::Jian:
        case WeaponType::Ren:
        case WeaponType::Dao:
            return &QieDuan;
        case WeaponType::Qiang:
        case WeaponType::Ji:
        case WeaponType::Mao:
            return &TuCi;
        case WeaponType::FuTou:
        case WeaponType::ChangDao:
            return &DaJi;
        case WeaponType::Gong:
        case WeaponType::Nu:
            return &GuanChuan;
        case WeaponType::Fu:
            return &Fu;
        case WeaponType::JiMou:
            return &Ji;
        case WeaponType::Shu:
            return &Shu;
        // The four Zhou types share one info, so they draw on the same training.
        case WeaponType::Zhou_Huo:
        case WeaponType::Zhou_Bing:
        case WeaponType::Zhou_Feng:
        case WeaponType::Zhou_Lei:
            return &Zhou;
        default:
            return nullptr;
    }
}

WeaponProficiencyInfo* WeaponProficiency::InfoOfNature(WeaponNature nature) {
    switch (nature) {
        case WeaponNature::QieDuan:
            return &QieDuan;
        case WeaponNature::TuCi:
            return &TuCi;
        case WeaponNature::DaJi:
            return &DaJi;
        case WeaponNature::GuanChuan:
            return &GuanChuan;
        case WeaponNature::Zhou:
            return &Zhou;
        case WeaponNature::Fu:
            return &Fu;
        case WeaponNature::JiMou:
            return &Ji;
        case WeaponNature::Shu:
            return &Shu;
        default:
            return nullptr;
    }
}
