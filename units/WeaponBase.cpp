/*
 * Joins a weapon's own mutable state with the table row found by its id. The row is looked up
 * afresh on each call, so changing WeaponID at once changes name, type, range and price, while the
 * values InitBasicInfo copied stay until it runs again. Experience gathers through AddEXP up to
 * the configured maximum; CheckLevelUpState then tells whether LevelUp or smelting comes next.
 * Durability changes go through ChangeWeaponDurability, which also notifies subscribers.
 */
#include "units/WeaponBase.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "units/ItemIds.h"
#include "units/WeaponConfig.h"
#include "units/WeaponManager.h"

void WeaponBase::InitWeaponInfo(int id, int level, int exp) {
    // Each set-up draws a new guid. InitBasicInfo has to come last, since it finds the row by the
    // WeaponID set here.
    WeaponGuid = ItemIds::NextWeaponGuid();
    WeaponID = id;
    SetWeaponLevel(std::max(level, 1));
    SetWeaponEXP(exp);
    InitBasicInfo();
}

// Copies the row's starting values over the current ones, so calling it on a strengthened weapon
// discards its gains and refills its durability. Without a row the fields keep what they had.
void WeaponBase::InitBasicInfo() {
    if (WeaponID <= 0)
        return;
    const TbWeaponData* row = WeaponDataInfo();
    if (row == nullptr)
        return;
    WeaponCE = row->CE;
    hitRate = row->hitRate;
    WeaponCritical = row->critical;
    WeaponDurability = row->durability;
    WeaponDurabilityMax = row->durability;
}

// InitBasicInfo is deliberately not run here: it would overwrite the workshop's gains with the new
// row's values.
void WeaponBase::WeaponSmelt(int id, int level, int exp) {
    WeaponID = id;
    SetWeaponLevel(std::max(level, 1));
    SetWeaponEXP(exp);
}

const TbWeaponData* WeaponBase::WeaponDataInfo() const {
    return ItemRows::FindWeapon(WeaponID);
}

std::string WeaponBase::WeaponName() const {
    const TbWeaponData* row = WeaponDataInfo();
    return row ? row->Name : std::string();
}

WeaponAttribute WeaponBase::CurWeaponAttribute() const {
    const TbWeaponData* row = WeaponDataInfo();
    return row ? static_cast<WeaponAttribute>(row->weaponAttribute) : WeaponAttribute::None;
}

int WeaponBase::WeaponAttackDistance() const {
    const TbWeaponData* row = WeaponDataInfo();
    return row ? row->attackDistanceMin : 0;
}

WeaponAttackRange WeaponBase::CurWeaponAttackRange() const {
    const TbWeaponData* row = WeaponDataInfo();
    return row ? static_cast<WeaponAttackRange>(row->attackRange) : WeaponAttackRange::None;
}

int WeaponBase::RepairPrice() const {
    const TbWeaponData* row = WeaponDataInfo();
    return row ? row->durabilityPrice : 0;
}

int WeaponBase::WeaponPrice() const {
    const TbWeaponData* row = WeaponDataInfo();
    if (row == nullptr || !row->canSell)
        return -1;
    // Integer division drops the odd half: a price of 75 gives 37.
    return row->price / 2;
}

WeaponType WeaponBase::Type() const {
    const TbWeaponData* row = WeaponDataInfo();
    return row ? static_cast<WeaponType>(row->weaponType) : WeaponType::None;
}

WeaponNature WeaponBase::Nature() const {
    return CheckWeaponNature(Type());
}

bool WeaponBase::TargetIsOurOrFriend() const {
    const TbWeaponData* row = WeaponDataInfo();
    return row && static_cast<int>(row->attackTargetGroup) == 1;
}

bool WeaponBase::CanAddHP() const {
    const TbWeaponData* row = WeaponDataInfo();
    return row && static_cast<int>(row->changeHPWay) == 1;
}

bool WeaponBase::CanChangeState() const {
    const TbWeaponData* row = WeaponDataInfo();
    return row && row->stateValue > 0;
}

std::string WeaponBase::GetWeaponNameShort() const {
    std::string name = WeaponName();
    if (name.empty())
        return name;
    // Names are UTF-8: step back over continuation bytes to the start of the last character.
    std::size_t cut = name.size() - 1;
    // Continuation bytes have the form 10xxxxxx. For a name of two three-byte characters, cut
    // starts at 5, steps back to 3, and the resize keeps the first character whole.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    name.resize(cut);
    return name;
}

std::vector<std::pair<int, int>> WeaponBase::GetWeaponAttackRange() const {
    std::vector<std::pair<int, int>> cells;
    const TbWeaponData* row = WeaponDataInfo();
    if (row == nullptr)
        return cells;
    // Distance is counted in steps along the axes, so the cells form a diamond with a hole below
    // min. A range of 1 to 2 gives 12 cells, four at distance 1 and eight at distance 2, starting
    // with (-2, 0). The wielder's own cell is included only when min is 0 or less.
    const int min = row->attackDistanceMin;
    const int max = row->attackDistanceMax;
    for (int x = -max; x <= max; ++x) {
        for (int y = -max; y <= max; ++y) {
            const int distance = std::abs(x) + std::abs(y);
            if (distance >= min && distance <= max)
                cells.emplace_back(x, y);
        }
    }
    return cells;
}

void WeaponBase::SetWeaponEXP(int value) {
    const WeaponConfig& config = *WeaponConfig::Instance();
    // std::clamp needs its lower bound not above its upper one, so a maximum configured below the
    // minimum is raised to it. SetWeaponLevel does the same.
    weaponEXP = std::clamp(value, config.EXPMin, std::max(config.EXPMin, config.EXPMax));
}

void WeaponBase::SetWeaponLevel(int value) {
    const WeaponConfig& config = *WeaponConfig::Instance();
    weaponLevel = std::clamp(value, config.levelMin, std::max(config.levelMin, config.levelMax));
}

void WeaponBase::AddEXP(int EXPValue) {
    const TbWeaponData* row = WeaponDataInfo();
    if (row == nullptr || !row->hasExpOrLevel)
        return;
    const int expMax = WeaponConfig::Instance()->EXPMax;
    if (weaponEXP >= expMax)
        return;
    weaponEXP += EXPValue;
    // Surplus is dropped, not carried over: 95 plus 10 with a maximum of 100 gives 100. LevelUp
    // relies on this, as it tests for exactly the maximum.
    if (weaponEXP >= expMax)
        weaponEXP = expMax;
}

int WeaponBase::GetHitRate() const {
    if (WeaponDurability > 0)
        return hitRate;
    // The cast truncates: a hit rate of 85 becomes 8 when broken.
    return static_cast<int>(hitRate * 0.1);
}

void WeaponBase::ChangeWeaponDurability(int value) {
    // The value is a change, negative for wear: 3 with -5 ends at 0. The inner max keeps the
    // clamp's bounds in order if the maximum is negative. Subscribers are told even when the
    // result is the same as before.
    WeaponDurability = std::clamp(WeaponDurability + value, 0, std::max(0, WeaponDurabilityMax));
    OnDurabilityChanged.Invoke(WeaponDurability);
}

void WeaponBase::Repair(int point) {
    if (point > 0) {
        ChangeWeaponDurability(point);
        return;
    }
    engine::Log::Warning(fmt::format("[Error] WeaponBase Repair name:{0}, Point:{1}", WeaponName(), point));
}

bool WeaponBase::CanLevelUp() const {
    const WeaponConfig& config = *WeaponConfig::Instance();
    return weaponEXP >= config.EXPMax && weaponLevel < config.levelMax;
}

bool WeaponBase::LevelUp() {
    const WeaponConfig& config = *WeaponConfig::Instance();
    // A level costs the whole bar: level 2 with full experience becomes level 3 with 0. A refused
    // call logs an error and changes nothing, so ask CanLevelUp first.
    if (weaponEXP == config.EXPMax && weaponLevel < config.levelMax) {
        weaponEXP = 0;
        weaponLevel += 1;
        return true;
    }
    engine::Log::Error(fmt::format("WeaponName:{0} WeaponLevelUp Error,weaponEXP:{1},weaponLevel:{2}",
                                   WeaponName(), weaponEXP, weaponLevel));
    return false;
}

WeaponLevelUpState WeaponBase::CheckLevelUpState(int actoID) const {
    const TbWeaponData* row = WeaponDataInfo();
    if (row == nullptr || !row->hasExpOrLevel)
        return WeaponLevelUpState::None;
    const WeaponConfig& config = *WeaponConfig::Instance();
    if (weaponEXP < config.EXPMax)
        return WeaponLevelUpState::None;
    // Weapons at the top level, and Shu weapons at any level, can only go on by smelting, which
    // needs a row this actor may use. The others are strengthened, provided their row names a
    // material.
    if (weaponLevel >= config.levelMax || static_cast<WeaponType>(row->weaponType) == WeaponType::Shu) {
        return WeaponManager::FindCanSmeltWeaponID(WeaponID, actoID) > 0 ? WeaponLevelUpState::CanSmelt
                                                                         : WeaponLevelUpState::None;
    }
    return row->QHNeedMaterialID > 0 ? WeaponLevelUpState::CanIntensify : WeaponLevelUpState::None;
}

WeaponNature WeaponBase::CheckWeaponNature(WeaponType type) {
    using N = WeaponNature;
    // Indexed by type - 1; 11 and 20 name no type.
    static constexpr std::array<N, 24> kNatureByType = {
        N::QieDuan,   N::QieDuan,   N::QieDuan,   N::TuCi, N::TuCi,  N::TuCi, N::DaJi, N::DaJi,
        N::GuanChuan, N::GuanChuan, N::None,      N::Fu,   N::JiMou, N::Shu,  N::DaJi, N::DaJi,
        N::DaJi,      N::DaJi,      N::GuanChuan, N::None, N::Zhou,  N::Zhou, N::Zhou, N::Zhou};
    // Table rows are cast to WeaponType unchecked, so the number may lie outside the array; such
    // values give None. Type 12, for example, reads index 11, which is Fu.
    const int index = static_cast<int>(type) - 1;
    if (index < 0 || index >= static_cast<int>(kNatureByType.size()))
        return N::None;
    return kNatureByType[static_cast<std::size_t>(index)];
}
