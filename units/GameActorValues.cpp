// The attack and defence values of a battle unit: attack against a target by profession kind, defence
// against an attacker, hit rate and flee, with element and weapon restraint, profession bonuses and
// the terrain under the unit. isFight picks the fight values (with passive-skill bonuses) over the
// display values that forecasts show.
#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "units/ActorConfig.h"
#include "units/GameActor.h"
#include "units/MapNodeManager.h"
#include "units/PassiveSkillManager.h"

namespace {

constexpr int kChestProfession = 18;

// add percent of basic, in float, truncated.
int Percent(int add, int basic) {
    // The cast truncates toward zero, so a negative percent loses its fraction too: -20 percent of
    // 9 is -1.8 and gives -1.
    return static_cast<int>(static_cast<float>(add) / 100.0f * static_cast<float>(basic));
}

// beRestrainedAdd is added as it stands, so a penalty has to be a negative number in the config.
int RestrainPercent(RestrainState state, int restrainAdd, int beRestrainedAdd, int basic) {
    switch (state) {
        case RestrainState::Restrain:
            return Percent(restrainAdd, basic);
        case RestrainState::BeRestrained:
            return Percent(beRestrainedAdd, basic);
        default:
            return 0;
    }
}

// Null stands for a missing unit, data or weapon, so callers may pass an unarmed or absent unit
// and must test the row before reading it.
const TbWeaponData* WeaponRow(const GameActor* actor) {
    if (!actor || !actor->OwnActorData() || !actor->OwnActorData()->Weapon)
        return nullptr;
    return actor->OwnActorData()->Weapon->WeaponDataInfo();
}

ActorAttribute AttackKind(const ActorData& data) {
    const TbProfessionData* profession = data.ProfessionData();
    return profession ? static_cast<ActorAttribute>(profession->attribute) : ActorAttribute::None;
}

}  // namespace

// The attacker's own profession picks the formula; the target adds restraint, the doubled weapon
// part and the chest bonus. A null target gives the plain attack, since each of those parts tests
// for it.
int GameActor::GetOwnATK(const GameActor* target, bool isFight, bool activeAttackFlag) const {
    if (!ownActorData_)
        return 0;
    const ActorData& self = *ownActorData_;
    const bool special = IsTargetInSpecialProfession(target);
    int atk = 0;
    switch (AttackKind(self)) {
        case ActorAttribute::WuLi:
            atk = special ? GetPhysicalATKSpecial(target, isFight, activeAttackFlag)
                          : GetPhysicalATK(target, isFight, activeAttackFlag);
            break;
        case ActorAttribute::FaShu:
            atk = special ? GetMagicATKSpecial(target, isFight, activeAttackFlag)
                          : GetMagicATK(target, isFight, activeAttackFlag);
            break;
        case ActorAttribute::TeShu:
            atk = special ? GetTacticATKSpecial(target, isFight, activeAttackFlag)
                          : GetTacticATK(target, isFight, activeAttackFlag);
            break;
        default:
            engine::Log::Error(fmt::format("[Error]GetOwnATK attribute:{0},ActorName:{1}",
                                           static_cast<int>(AttackKind(self)), self.actorName));
            return 0;
    }
    // The chest bonus is a flat amount put on after restraint and doubling, so neither scales it.
    if (target && target->OwnActorData() && target->OwnActorData()->professionID == kChestProfession) {
        const ActorConfig& config = *ActorConfig::Instance();
        if (self.professionID == 110)
            atk += config.MJXWTreasureChestATKAdd;
        else if (self.professionID == 10)
            atk += config.DZTreasureChestATKAdd;
    }
    return atk;
}

// Example with basic 20, leadership 5, weapon 10, weapon restraint 20 percent and element
// restraint 10 percent: the restraints give 2 and 2, so the plain sum is 39. With special set, the
// weapon and its restraint count twice: 20 + 5 + 2 + 2 * 12 = 51.
int GameActor::KindATK(Kind kind, bool special, const GameActor* target, bool isFight,
                       bool activeAttackFlag) const {
    if (!ownActorData_)
        return 0;
    const ActorData& self = *ownActorData_;
    int basic = 0;
    switch (kind) {
        case Kind::Physical:
            basic = isFight ? self.GetCEForFight(activeAttackFlag) : self.GetCE();
            break;
        case Kind::Magic:
            basic = isFight ? self.GetMPForFight(activeAttackFlag) : self.GetMP();
            break;
        case Kind::Tactic:
            // INT has no separate fight value here, so for this kind isFight and activeAttackFlag
            // act through leadership alone.
            basic = self.GetINT();
            break;
    }
    const int leadership = isFight ? self.GetLeadershipForFight(activeAttackFlag) : self.GetLeadership();
    const int weapon = self.Weapon_CE();
    // Weapon restraint is a percentage of the weapon's attack and element restraint one of the
    // basic value; leadership is scaled by neither.
    const int weaponRestrain = GetATKWeaponRestrain(target, weapon);
    const int actorRestrain = GetATKActorRestrain(target, basic);
    if (special)
        return basic + leadership + actorRestrain + 2 * (weapon + weaponRestrain);
    return basic + leadership + weapon + weaponRestrain + actorRestrain;
}

int GameActor::GetPhysicalATK(const GameActor* target, bool isFight, bool activeAttackFlag) const {
    return KindATK(Kind::Physical, false, target, isFight, activeAttackFlag);
}
int GameActor::GetPhysicalATKSpecial(const GameActor* target, bool isFight, bool activeAttackFlag) const {
    return KindATK(Kind::Physical, true, target, isFight, activeAttackFlag);
}
int GameActor::GetMagicATK(const GameActor* target, bool isFight, bool activeAttackFlag) const {
    return KindATK(Kind::Magic, false, target, isFight, activeAttackFlag);
}
int GameActor::GetMagicATKSpecial(const GameActor* target, bool isFight, bool activeAttackFlag) const {
    return KindATK(Kind::Magic, true, target, isFight, activeAttackFlag);
}
int GameActor::GetTacticATK(const GameActor* target, bool isFight, bool activeAttackFlag) const {
    return KindATK(Kind::Tactic, false, target, isFight, activeAttackFlag);
}
int GameActor::GetTacticATKSpecial(const GameActor* target, bool isFight, bool activeAttackFlag) const {
    return KindATK(Kind::Tactic, true, target, isFight, activeAttackFlag);
}

bool GameActor::IsTargetInSpecialProfession(const GameActor* target) const {
    const TbWeaponData* row = WeaponRow(this);
    if (!row || !target || !target->OwnActorData())
        return false;
    const std::vector<int>& list = row->specialEffectProfessions;
    return std::find(list.begin(), list.end(), target->OwnActorData()->professionID) != list.end();
}

int GameActor::GetATKWeaponRestrain(const GameActor* target, int basic) const {
    if (!target)
        return 0;
    const ActorConfig& config = *ActorConfig::Instance();
    return RestrainPercent(CheckWeaponRestrainInfo(target), config.weaponRestrainATKAdd,
                           config.weaponBeRestrainedATKAdd, basic);
}

int GameActor::GetATKActorRestrain(const GameActor* target, int basic) const {
    if (!target)
        return 0;
    const ActorConfig& config = *ActorConfig::Instance();
    return RestrainPercent(CheckActorRestrainInfo(target), config.actorRestrainATKAdd,
                           config.actorBeRestrainedATKAdd, basic);
}

// Called on the defender: the attacker's profession decides which defence answers. An attacker
// without data or profession gives 0 silently, while a profession of another kind is logged first.
int GameActor::GetDEFBeAttacked(const GameActor* attacker, bool isFight) const {
    if (!attacker || !attacker->OwnActorData() || !attacker->OwnActorData()->ProfessionData())
        return 0;
    const ActorData& other = *attacker->OwnActorData();
    const ActorAttribute kind = AttackKind(other);
    if (kind != ActorAttribute::WuLi && kind != ActorAttribute::FaShu && kind != ActorAttribute::TeShu) {
        engine::Log::Error(fmt::format("[Error]GetOwnDEF attribute:{0},ActorName:{1}", static_cast<int>(kind),
                                       other.actorName));
        return 0;
    }
    // FaShu and TeShu attacks both meet the magic defence.
    const bool physical = kind == ActorAttribute::WuLi;
    // The ignore skill is looked up on the attacker and drops the whole defence, terrain and
    // restraint included. Display values skip this test, so a forecast can show a defence that the
    // fight doesn't apply.
    if (isFight) {
        const SkillOtherType ignore =
            physical ? SkillOtherType::IngorePhysicalDefense : SkillOtherType::IngoreMagicDefense;
        if (PassiveSkillManager::CanUseOtherTypeSkill(other, ignore, false, false))
            return 0;
    }
    return physical ? GetPhysicalDEF(attacker, isFight) : GetMagicDEF(attacker, isFight);
}

int GameActor::GetPhysicalDEF(const GameActor* attacker, bool isFight) const {
    if (!ownActorData_)
        return 0;
    // Both percentages are taken of actorBaseDEF, not of the figure that GetPhysicalDEF(isFight)
    // returns. With a base of 50, a returned 60, restraint 10 percent and terrain 20 percent the
    // result is 60 + 5 + 10 = 75.
    const int basic = ownActorData_->actorBaseDEF;
    return ownActorData_->GetPhysicalDEF(isFight) + GetDEFActorRestrain(attacker, basic) +
           GetDEFMapCellOffset(basic);
}

int GameActor::GetMagicDEF(const GameActor* attacker, bool isFight) const {
    if (!ownActorData_)
        return 0;
    const int basic = ownActorData_->actorBaseSpirit;
    return ownActorData_->GetMagicDEF(isFight) + GetDEFActorRestrain(attacker, basic) +
           GetDEFMapCellOffset(basic);
}

// Restraint is seen from the defender's side: when the attacker's element overcomes this unit's,
// the state here is BeRestrained.
int GameActor::GetDEFActorRestrain(const GameActor* attacker, int basic) const {
    if (!attacker)
        return 0;
    const ActorConfig& config = *ActorConfig::Instance();
    return RestrainPercent(CheckActorRestrainInfo(attacker), config.actorRestrainDEFOrSpiritAdd,
                           config.actorBeRestrainedDEFOrSpiritAdd, basic);
}

int GameActor::GetDEFMapCellOffset(int basic) const {
    const TbMapCellData* cell = GetNowMapInfo(transform()->position());
    // Multiplying before dividing matters in integers: 45 * 15 / 100 is 6, whereas 15 / 100 first
    // would be 0. The cell is the one under the unit's present position; no cell means no offset.
    return cell ? basic * cell->DEFOffset / 100 : 0;
}

const TbMapCellData* GameActor::GetNowMapInfo(engine::Vector3 pos) const {
    return MapNodeManager::FindMapCellDataByPos(pos);
}

float GameActor::GetOwnHitRate(const GameActor* target, bool isFight) const {
    if (!ownActorData_)
        return 0;
    const ActorConfig& config = *ActorConfig::Instance();
    float hit = ownActorData_->GetHitRate(isFight);
    if (isFight) {
        // The bonus is worked out from the hit rate before restraint and profession are added, and
        // a zero or negative sum is ignored.
        const float bonus = PassiveSkillManager::GetAttributeOffsetSum(
            *ownActorData_, SkillSpecialAttributeID::HitRate, hit, false);
        if (bonus > 0)
            hit += bonus;
    }
    // A null target is fine, as the check then answers None. The additions from here on are flat
    // points, not percentages, and the sum is returned without a clamp.
    switch (CheckWeaponRestrainInfo(target)) {
        case RestrainState::Restrain:
            hit += static_cast<float>(config.weaponRestrainHitRateAdd);
            break;
        case RestrainState::BeRestrained:
            hit += static_cast<float>(config.weaponBeRestrainedHitRateAdd);
            break;
        default:
            break;
    }
    if (ownActorData_->professionID == 112)
        hit += static_cast<float>(config.LNBHitRateAdd);
    else if (ownActorData_->professionID == 108)
        hit += static_cast<float>(config.CKHitRateAdd);
    return hit;
}

float GameActor::GetOwnFlee(bool isFight) const {
    if (!ownActorData_)
        return 0;
    // Terrain and skill bonus both start from base, so they don't compound: base 20 with a
    // fleeOffset of 50 and a bonus of 4 gives 20 + 10 + 4 = 34.
    const float base = ownActorData_->GetFlee(isFight);
    float flee = base;
    if (const TbMapCellData* cell = GetNowMapInfo(transform()->position()))
        flee = base + base * static_cast<float>(cell->fleeOffset) / 100.0f;
    if (isFight) {
        const float bonus = PassiveSkillManager::GetAttributeOffsetSum(
            *ownActorData_, SkillSpecialAttributeID::AvoidRate, base, false);
        if (bonus > 0)
            flee += bonus;
    }
    return flee;
}

RestrainState GameActor::CheckActorRestrainInfo(const GameActor* other) const {
    if (!ownActorData_ || !other || !other->OwnActorData())
        return RestrainState::None;
    // Each element overcomes the next: Jin Mu, Mu Tu, Tu Shui, Shui Huo, Huo Jin.
    auto overcomes = [](ActorATR a, ActorATR b) {
        switch (a) {
            case ActorATR::Jin:
                return b == ActorATR::Mu;
            case ActorATR::Mu:
                return b == ActorATR::Tu;
            case ActorATR::Tu:
                return b == ActorATR::Shui;
            case ActorATR::Shui:
                return b == ActorATR::Huo;
            case ActorATR::Huo:
                return b == ActorATR::Jin;
            default:
                return false;
        }
    };
    const ActorATR own = ownActorData_->CurActorATR;
    const ActorATR theirs = other->OwnActorData()->CurActorATR;
    // Asking in both directions covers the cycle; equal elements and pairs that aren't neighbours
    // in it, such as Jin and Tu, end as None.
    if (overcomes(own, theirs))
        return RestrainState::Restrain;
    if (overcomes(theirs, own))
        return RestrainState::BeRestrained;
    return RestrainState::None;
}

RestrainState GameActor::CheckWeaponRestrainInfo(const GameActor* other) const {
    const TbWeaponData* ownRow = WeaponRow(this);
    const TbWeaponData* otherRow = WeaponRow(other);
    if (!ownRow || !otherRow)
        return RestrainState::None;
    int a = ownRow->weaponAgainstType;
    int t = otherRow->weaponAgainstType;
    auto spell = [](int c) { return c >= 21 && c <= 24; };
    // When just one side is in 21 to 24, that side is treated as 11 so that it can meet the types
    // next to 11: 21 against 12 becomes 11 - 12 = -1, Restrain. Two types inside 21 to 24 keep
    // their own numbers.
    if (spell(a) != spell(t)) {
        if (spell(a))
            a = 11;
        else
            t = 11;
    }
    // Type 4 takes no part in restraint; without this test 3 against 4 would give -1 and count as
    // Restrain.
    if (a == 4 || t == 4)
        return RestrainState::None;
    const int d = a - t;
    if (d == -1)
        return RestrainState::Restrain;
    if (d == 1)
        return RestrainState::BeRestrained;
    // A type overcomes the one numbered one higher, and this step closes the loop: 3 against 1
    // gives 2 in a group of three, 24 against 21 gives 3 in the group of four.
    const int cycle = a <= 20 ? 2 : 3;
    if (d == cycle)
        return RestrainState::Restrain;
    if (d == -cycle)
        return RestrainState::BeRestrained;
    return RestrainState::None;
}

// pair.x picks how pair.y is read: 1 is a flat amount, 2 a percentage of basic in integer maths,
// other values give 0. The pair {2, 15} with basic 30 gives 450 / 100 = 4.
int GameActor::GetOffsetValue(engine::Vector2Int pair, int basic) {
    switch (pair.x) {
        case 1:
            return pair.y;
        case 2:
            return basic * pair.y / 100;
        default:
            return 0;
    }
}
