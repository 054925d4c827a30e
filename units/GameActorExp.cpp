// A unit's growth: the pending experience of an action and how the level-up popup scales, applies
// and levels it; weapon proficiency, weapon and armour experience; the base-attribute wrappers. Only
// our side's own units grow: other sides and summoned units keep no pending experience.
#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "data/GameGloble.h"
#include "data/NoticeMsg.h"
#include "engine/core/Log.h"
#include "engine/core/MathTypes.h"
#include "framework/LogUtils.h"
#include "units/ActorConfig.h"
#include "units/GameActor.h"
#include "units/IActorEngine.h"
#include "units/IActorFeedback.h"
#include "units/PassiveSkillManager.h"

namespace {

constexpr engine::ColorF kRed{1, 0, 0, 1};
constexpr engine::ColorF kGreen{0, 1, 0, 1};

// The display character of a weapon nature, natures 1..8.
constexpr std::array<const char*, 9> kWeaponNatureStr = {"", "切", "刺", "击", "贯", "咒", "符", "计", "术"};

// The growth methods below use this as their side test, and callers must have checked
// ownActorData_ for null first, because it takes the data by reference.
bool IsOur(const ActorData& data) {
    return data.actorGroupType == ActorGroupType::Our;
}

// Strictly below the cap: a unit standing at actorLevelMax counts as finished and collects nothing
// more.
bool BelowLevelMax(const ActorData& data) {
    return data.actorLevel < ActorConfig::Instance()->actorLevelMax;
}

std::string_view DifficultyName() {
    return engine::reflect::EnumName(GameGloble::gameDifficulty);
}

std::string Now() {
    return fmt::format("{:%Y/%m/%d %H:%M:%S}", fmt::localtime(std::time(nullptr)));
}

}  // namespace

// ---- pending experience ----

void GameActor::TempAddEXP(int EXPValue, bool targetActorDie, bool fixAddExp) {
    // Adds to the pending value only; actorEXP stays untouched until DoAddEXP. Several calls in
    // one action add up, and the sum is clamped at each step, so a negative EXPValue can lower it
    // but not below 0.
    if (!ownActorData_)
        return;
    // On Hard a blow that does not kill earns nothing unless the caller marks the amount as fixed.
    // This leaves an earlier pending amount as it was, while the else branch below wipes it.
    if (GameGloble::gameDifficulty == GameDifficulty::Hard && !targetActorDie && !fixAddExp)
        return;
    ActorData& data = *ownActorData_;
    if (IsOur(data) && BelowLevelMax(data) && !data.IsSummonChild()) {
        data.OperationAddEXP = std::clamp(data.OperationAddEXP + EXPValue, 0, ActorInfo::EXPMax);
        LogUtils::Color(kRed, "[{0}]TempAddEXP {1},TempEXPValue:{2} AddEXPSum:{3}", Now(), data.actorName,
                        EXPValue, data.OperationAddEXP);
    } else {
        data.OperationAddEXP = 0;
    }
}

// Picks a base amount from the outcome, shifts it by the level gap and the restraint relation,
// then hands the clamped result to TempAddEXP. The attacker must be on our side; summoned units
// and units at the level cap are filtered later, in TempAddEXP.
void GameActor::ValidAttackGetExp(const GameActor* targetActor, bool targetDieFlag) {
    if (!ownActorData_ || !IsOur(*ownActorData_) || !targetActor || !targetActor->ownActorData_)
        return;
    const ActorConfig& config = *ActorConfig::Instance();
    const ActorData& target = *targetActor->ownActorData_;
    int exp = 0;
    if (!targetDieFlag) {
        // A surviving target pays a flat amount, so its boss status and country matter only on a
        // kill.
        exp = config.attackDamageExpAdd;
    } else if (const int boss = IActorEngine::EnemyMainGuid(); boss > 0 && target.ActorGuid == boss) {
        // The boss test comes before the country test, so a boss pays this amount whatever its
        // country. A boss guid of 0 or less matches no target.
        exp = config.attackKillBossExpAdd;
    } else if (const TbActorData* row = target.TbActorData()) {
        switch (static_cast<ActorCountry>(row->country)) {
            case ActorCountry::Wei:
            case ActorCountry::Shu:
            case ActorCountry::Wu:
            case ActorCountry::QX:
                exp = config.attackKillJiangLingExpAdd;
                break;
            case ActorCountry::NPC:
            case ActorCountry::XB:
            case ActorCountry::SceneObj:
            case ActorCountry::BaoXiang:
                exp = config.attackKillXiaoBingExpAdd;
                break;
            // An unlisted country, like a target without a table row, leaves the base at 0; the
            // level gap and restraint below can still make the result positive.
            default:
                break;
        }
    }
    // A stronger target pays more and a weaker one less: level 12 against our level 9 adds 3,
    // level 5 against 9 takes off 4. The sum may drop below 0 here, which the clamp at the end
    // catches.
    exp += target.actorRealLevel - ownActorData_->actorRealLevel;
    switch (CheckActorRestrainInfo(targetActor)) {
        case RestrainState::Restrain:
            exp += config.actorRestrainExpAdd;
            break;
        case RestrainState::BeRestrained:
            // The configured value is added as it stands, so it has to be negative in the config
            // to act as a penalty.
            exp += config.actorBeRestrainedExpAdd;
            break;
        default:
            break;
    }
    TempAddEXP(std::clamp(exp, 0, ActorInfo::EXPMax), targetDieFlag, false);
}

void GameActor::FuZhuAddExp() {
    // The last argument marks the amount as fixed, so it is also earned on Hard, where no target
    // has died.
    TempAddEXP(ActorConfig::Instance()->fuZhuExp, false, true);
}

// ---- the level-up popup's steps ----

void GameActor::RefreshExpByDifficulty() {
    // Rescales the pending value in place, so a second call for the same action would apply the
    // factor twice. A unit of another side or at the level cap loses its pending value instead.
    if (!ownActorData_)
        return;
    ActorData& data = *ownActorData_;
    if (!IsOur(data) || !BelowLevelMax(data)) {
        data.OperationAddEXP = 0;
        return;
    }
    float expOffset = 1.0f;
    if (const ActorExpConfig* entry =
            ActorConfig::Instance()->FindActorExpConfigByDifficulty(GameGloble::gameDifficulty)) {
        expOffset = entry->expOffset;
    } else {
        // A missing config entry is logged and the factor stays 1, so the unit keeps its unscaled
        // experience rather than losing it.
        engine::Log::Error(fmt::format(
            "[Error]RefreshExpByDifficulty no ActorExpConfig for gameDifficulty:{0}", DifficultyName()));
    }
    // Held apart because OperationAddEXP is overwritten below and the log prints both values. With
    // a factor of 0.5, 5 becomes 2.5 and rounds to 2, while 7 becomes 3.5 and rounds to 4.
    const int origin = data.OperationAddEXP;
    // Halves go to the even neighbour (the default rounding mode), as the scaling has always done.
    const int scaled = static_cast<int>(std::nearbyint(expOffset * static_cast<float>(origin)));
    LogUtils::Color(kGreen, "RefreshExpByDifficulty {0} EXP:{1} + {2},gameDifficulty:{3},originAddExp:{4}",
                    data.actorName, data.actorEXP, scaled, DifficultyName(), origin);
    data.OperationAddEXP = std::clamp(scaled, 0, ActorInfo::EXPMax);
    // The trim comes after the scaling and the clamp because it has to judge the final pending
    // amount.
    CheckOperationAddEXPWhenToMax();
}

void GameActor::RefreshExpByPassiveSkill() {
    if (!ownActorData_)
        return;
    ActorData& data = *ownActorData_;
    if (!IsOur(data) || !BelowLevelMax(data)) {
        data.OperationAddEXP = 0;
        return;
    }
    // Without pending experience there is nothing to raise, so the skills are not asked.
    if (data.OperationAddEXP <= 0)
        return;
    // The pending amount is passed in as the base value for the skill sum, so this step sees
    // whatever RefreshExpByDifficulty left if that ran first.
    const float bonus = PassiveSkillManager::GetAttributeOffsetSum(
        data, SkillSpecialAttributeID::ExpActor, static_cast<float>(data.OperationAddEXP), false);
    if (bonus <= 0)
        return;
    // The cast drops the fraction: a bonus of 3.7 adds 3, and one of 0.8 adds nothing.
    data.OperationAddEXP = std::clamp(data.OperationAddEXP + static_cast<int>(bonus), 0, ActorInfo::EXPMax);
    CheckOperationAddEXPWhenToMax();
}

// One level below the cap, pending experience is cut so that it just fills the bar, since nothing
// may carry over into the last level. If EXPMax were 100, a unit at 70 with 50 pending would keep
// 30 of it.
void GameActor::CheckOperationAddEXPWhenToMax() {
    if (!ownActorData_)
        return;
    ActorData& data = *ownActorData_;
    if (data.actorLevel + 1 == ActorConfig::Instance()->actorLevelMax &&
        data.actorEXP + data.OperationAddEXP > ActorInfo::EXPMax)
        data.OperationAddEXP = ActorInfo::EXPMax - data.actorEXP;
}

// Moves the pending experience into actorEXP and reports whether the bar was filled. It does not
// raise the level itself: on true the caller has to follow with DoLevelUp.
bool GameActor::DoAddEXP() {
    if (!ownActorData_ || ownActorData_->OperationAddEXP <= 0)
        return false;
    ActorData& data = *ownActorData_;
    bool levelUp = false;
    if (BelowLevelMax(data)) {
        LogUtils::Color(kGreen, "{0} EXP:{1} + {2},gameDifficulty:{3}", data.actorName, data.actorEXP,
                        data.OperationAddEXP, DifficultyName());
        data.AddEXP(data.OperationAddEXP);
        // One subtraction is enough for one action, because the pending value is clamped to EXPMax
        // before it gets here. What lies above EXPMax stays as progress toward the next level.
        if (data.actorEXP >= ActorInfo::EXPMax) {
            data.actorEXP -= ActorInfo::EXPMax;
            levelUp = true;
        }
    } else {
        // At the level cap the bar is held empty and the pending amount is not credited.
        data.actorEXP = 0;
    }
    data.ResetOperationExp();
    // Sent after the carry-over, so listeners get the share of the new level. The cast to float
    // avoids an integer division, which would give 0 for any partly filled bar.
    OnExpChange.Invoke(static_cast<float>(data.actorEXP) / ActorInfo::EXPMax);
    return levelUp;
}

// Checks neither the experience nor the level cap, so it relies on being called only after
// DoAddEXP returned true. Listeners receive the level as it stands after the change.
void GameActor::DoLevelUp() {
    if (!ownActorData_)
        return;
    ownActorData_->LevelUp();
    OnLevelChange.Invoke(ownActorData_->actorLevel);
}

int GameActor::GetLevelUpAddPoint(HeroPoint point) {
    return ownActorData_ ? ownActorData_->GetLevelUpAddPoint(point) : 0;
}

// ---- weapon and armour growth ----

void GameActor::AttackAddWeaponProficiency() {
    if (!ownActorData_ || !ownActorData_->Weapon || !ownActorData_->weaponProficiency)
        return;
    // There is no side test here; it sits in the callback, which only shows the message. The
    // lambda holds a bare this, so the unit has to exist when it runs.
    ownActorData_->weaponProficiency->AddValue(ownActorData_->Weapon, ownActorData_->IsHighProfession(),
                                               [this](bool isLevelUp, WeaponProficiencyLevel level) {
                                                   AddWeaponProficiencyCallBack(isLevelUp, level);
                                               });
}

void GameActor::AddWeaponProficiencyCallBack(bool isLevelUp, WeaponProficiencyLevel level) {
    if (!isLevelUp || !ownActorData_ || !IsOur(*ownActorData_) || !ownActorData_->Weapon)
        return;
    const ActorConfig& config = *ActorConfig::Instance();
    // The cast to an unsigned type turns a negative nature into a huge index, so the single size
    // test below covers both ends and falls back to an empty string.
    const auto nature = static_cast<std::size_t>(ownActorData_->Weapon->Nature());
    // The level is cast to a second enum just for its display name, so both enums must keep
    // matching numeric values. fmt::runtime is needed because the pattern is not a compile-time
    // constant here.
    IActorFeedback::Msg(fmt::format(fmt::runtime(NoticeMsg::MsgWeaponDurabilityLevelUp),
                                    ownActorData_->actorName,
                                    nature < kWeaponNatureStr.size() ? kWeaponNatureStr[nature] : "",
                                    engine::reflect::EnumName(static_cast<WeaponProficiencyLevelStr>(level)),
                                    config.WeaponProficiencyHitRateAdd, config.WeaponProficiencyCriticalAdd));
}

void GameActor::AttackAddWeaponExp(bool activeAttackFlag) {
    if (!ownActorData_ || !IsOur(*ownActorData_) || ownActorData_->IsSummonChild() || !ownActorData_->Weapon)
        return;
    const float bonus = PassiveSkillManager::GetAttributeOffsetSum(
        *ownActorData_, SkillSpecialAttributeID::ExpWeapon, 1.0f, activeAttackFlag);
    // An attack is worth 1 point, and a bonus adds its whole part on top: 2.5 gives 3 points, 0.5
    // still gives 1.
    ownActorData_->Weapon->AddEXP(bonus > 0 ? static_cast<int>(bonus) + 1 : 1);
}

// Only tells the player that the weapon can be levelled; it changes nothing on the weapon, so a
// repeated call repeats the message.
void GameActor::CheckWeaponExp() {
    if (!ownActorData_ || !IsOur(*ownActorData_) || !ownActorData_->Weapon ||
        !ownActorData_->Weapon->CanLevelUp())
        return;
    IActorFeedback::Msg(fmt::format(fmt::runtime(NoticeMsg::MsgWeaponCanLevelUp), ownActorData_->actorName,
                                    ownActorData_->Weapon->WeaponName()));
}

void GameActor::BeAttackedAddEquipmentExp() {
    if (!ownActorData_ || !IsOur(*ownActorData_) || !ownActorData_->Equipment)
        return;
    // The copied shared_ptr is captured below, so the message names the armour that earned the
    // point, even if the unit has changed equipment by the time the callback runs.
    const std::shared_ptr<EquipmentData> armour = ownActorData_->Equipment;
    armour->AddExp(1, [this, armour](bool levelled) {
        if (!levelled)
            return;
        // The row may be missing; the message then goes out with an empty name.
        const TbEquipmentData* row = armour->Data();
        IActorFeedback::Msg(fmt::format(fmt::runtime(NoticeMsg::MsgEquipmentLevelUp),
                                        ownActorData_->actorName, row ? row->name : std::string(),
                                        armour->Level));
    });
}

// ---- base attributes ----

void GameActor::ChangeBaseHP(int value) {
    if (!ownActorData_)
        return;
    ownActorData_->ChangeBaseHP(value);
    // Base HP changes the remaining ratio, so listeners must hear of it; this is the one
    // base-attribute wrapper that raises an event.
    OnHpChange.Invoke(ownActorData_->HPRemainRatio());
}

// This wrapper and those after it pass the value on unchanged and do nothing for a unit without
// data. Any limits are left to ActorData.
void GameActor::ChangeBaseCE(int value) {
    if (ownActorData_)
        ownActorData_->ChangeBaseCE(value);
}

void GameActor::ChangeBaseMP(int value) {
    if (ownActorData_)
        ownActorData_->ChangeBaseMP(value);
}

void GameActor::ChangeBaseINT(int value) {
    if (ownActorData_)
        ownActorData_->ChangeBaseINT(value);
}

void GameActor::ChangeBaseAGI(int value) {
    if (ownActorData_)
        ownActorData_->ChangeBaseAGI(value);
}

void GameActor::ChangeBaseTE(int value) {
    if (ownActorData_)
        ownActorData_->ChangeBaseTE(value);
}

void GameActor::ChangeBaseLuck(int value) {
    if (ownActorData_)
        ownActorData_->ChangeBaseLuck(value);
}

void GameActor::ChangeBaseDEF(int value) {
    if (ownActorData_)
        ownActorData_->ChangeBaseDEF(value);
}

void GameActor::ChangeBaseSpirit(int value) {
    if (ownActorData_)
        ownActorData_->ChangeBaseSpirit(value);
}

void GameActor::ChangeBaseLeadership(int value) {
    if (ownActorData_)
        ownActorData_->ChangeBaseLeadership(value);
}

void GameActor::ChangeBaseMove(int value) {
    if (ownActorData_)
        ownActorData_->ChangeBaseMove(value);
}
