/*
 * Computes and changes the numbers of one battle unit: levels, hit points, attributes, profession,
 * gear and summon links. Base attributes are stored and clamped to the limits of the current
 * profession's row, so the profession has to be set before them; effective values are worked out
 * on each call as base plus offsets from status effects, weapon, armour and treasure, with passive
 * skill bonuses on top in a fight. Set-up runs from the table row through growth by level to a
 * full hit-point fill. Gear changes on our side also move items to and from the saved game's bag,
 * and armour and treasure changes then recompute the maximum hit points. A fall to zero through
 * ChangeHP also undoes summon links.
 */
#include "units/ActorData.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "data/GameRecordManager.h"
#include "data/GameStat.h"
#include "engine/core/Log.h"
#include "units/ActorConfig.h"
#include "units/GameActor.h"
#include "units/IActorEngine.h"
#include "units/PassiveSkillManager.h"
#include "units/WeaponManager.h"

namespace {

// Never throws: with a maximum below the minimum (a missing row gives 0) the maximum wins.
int Clamp(int v, int lo, int hi) {
    // The upper bound is applied last, which is why it wins: Clamp(5, 1, 0) gives 0. std::clamp
    // would be undefined behaviour with such bounds.
    return std::min(std::max(v, lo), hi);
}

// Gates what touches the player's saved game: bag transfers and the repairs made from the table in
// ResetData happen only for this group.
bool IsOur(const ActorData& a) {
    return a.actorGroupType == ActorGroupType::Our;
}

// May be null, so callers test the pointer before using it.
GameRecordManager* Manager() {
    return GameRecordManager::Instance();
}

}  // namespace

// ---- lookups ----

const ::TbActorData* ActorData::TbActorData() const {
    // The leading :: is needed because this method has the same name as the row type and hides it
    // inside the class. A miss logs an error on each call; methods that want a silent lookup call
    // GameGloble::actors.Find themselves.
    const ::TbActorData* row = GameGloble::actors.Find(actorID);
    if (row == nullptr)
        engine::Log::Error(fmt::format("找不到角色({0})的数据。", actorID));
    return row;
}

// Goes by the current professionID, so the result changes once the unit has changed profession.
const TbProfessionData* ActorData::ProfessionData() const {
    const TbProfessionData* row = GameGloble::professions.Find(professionID);
    if (row == nullptr)
        engine::Log::Error(fmt::format("找不到角色({0})的职业({1})数据。", actorID, professionID));
    return row;
}

// Reads the starting profession from the actor's row, not from professionID, so it still finds the
// low profession after a change to the high one. Without an actor row it looks up id 0.
const TbProfessionData* ActorData::LowProfessionData() const {
    const ::TbActorData* hero = TbActorData();
    const int low = hero ? hero->professionID : 0;
    const TbProfessionData* row = GameGloble::professions.Find(low);
    if (row == nullptr)
        engine::Log::Error(fmt::format("找不到角色({0})的职业({1})数据。", actorID, low));
    return row;
}

// Generates one getter per limit. A missing profession row gives a limit of 0, and the setters
// that clamp to it then store 0.
#define TAVREL_PROFESSION_MAX(Name, column)             \
    int ActorData::Name() const {                       \
        const TbProfessionData* row = ProfessionData(); \
        return row ? row->column : 0;                   \
    }
TAVREL_PROFESSION_MAX(HPMax, maxHP)
TAVREL_PROFESSION_MAX(CEBaseMax, maxCE)
TAVREL_PROFESSION_MAX(MPBaseMax, maxMP)
TAVREL_PROFESSION_MAX(INTBaseMax, maxINT)
TAVREL_PROFESSION_MAX(AGIBaseMax, maxAGI)
TAVREL_PROFESSION_MAX(TEBaseMax, maxTE)
TAVREL_PROFESSION_MAX(LuckBaseMax, maxLuck)
TAVREL_PROFESSION_MAX(DEFBaseMax, maxDEF)
TAVREL_PROFESSION_MAX(SpiritBaseMax, maxSpirit)
TAVREL_PROFESSION_MAX(LeadershipBaseMax, maxLeadership)
TAVREL_PROFESSION_MAX(MoveBaseMax, maxMove)
#undef TAVREL_PROFESSION_MAX

const TbTreasureData* ActorData::Treasure() const {
    // An id of 0 or less means no treasure is worn and gives null without a lookup.
    return TreasureID > 0 ? GameGloble::treasures.Find(TreasureID) : nullptr;
}

bool ActorData::IsAnyWayOnlyNeedOneMove() const {
    return PassiveSkillManager::CanUseOtherTypeSkill(*this, SkillOtherType::AnyWayOnlyOneMove, false, false);
}

// ---- accessors ----

void ActorData::SetActorName(const std::string& value) {
    // An empty name is refused and the old one stays, so a blank table entry cannot wipe it.
    if (value.empty()) {
        engine::Log::Error("ActorName IsNullOrEmpty");
        return;
    }
    actorName = value;
}

void ActorData::SetActorLevel(int value) {
    const ActorConfig& c = *ActorConfig::Instance();
    actorLevel = Clamp(value, c.actorLevelMin, c.actorLevelMax);
}

void ActorData::SetActorRealLevel(int value) {
    const ActorConfig& c = *ActorConfig::Instance();
    actorRealLevel = Clamp(value, c.actorRealLevelMin, c.actorRealLevelMax);
}

// Clamps to the maximum as it stands now, so raise actorMaxHP first when both change. Unlike
// ChangeHP, reaching 0 here does not run the summon check.
void ActorData::SetActorHP(int value) {
    actorHP = Clamp(value, 0, actorMaxHP);
}

// Only the maximum changes; actorHP is not pulled down with it.
void ActorData::SetActorMaxHP(int value) {
    actorMaxHP = Clamp(value, 0, HPMax());
}

// This and the setters below keep a base value between 0 and the current profession's limit: with
// a limit of 99, setting 105 stores 99. Offsets from gear and status effects are not part of the
// base and are not limited here.
void ActorData::SetActorBaseCE(int value) {
    actorBaseCE = Clamp(value, 0, CEBaseMax());
}
void ActorData::SetActorBaseMP(int value) {
    actorBaseMP = Clamp(value, 0, MPBaseMax());
}
void ActorData::SetActorBaseINT(int value) {
    actorBaseINT = Clamp(value, 0, INTBaseMax());
}
void ActorData::SetActorBaseAGI(int value) {
    actorBaseAGI = Clamp(value, 0, AGIBaseMax());
}
void ActorData::SetActorBaseTE(int value) {
    actorBaseTE = Clamp(value, 0, TEBaseMax());
}
void ActorData::SetActorBaseLuck(int value) {
    actorBaseLuck = Clamp(value, 0, LuckBaseMax());
}
void ActorData::SetActorBaseDEF(int value) {
    actorBaseDEF = Clamp(value, 0, DEFBaseMax());
}
void ActorData::SetActorBaseSpirit(int value) {
    actorBaseSpirit = Clamp(value, 0, SpiritBaseMax());
}
void ActorData::SetActorBaseLeadership(int value) {
    actorBaseLeadership = Clamp(value, 0, LeadershipBaseMax());
}
void ActorData::SetActorBaseMove(int value) {
    actorBaseMove = Clamp(value, 0, MoveBaseMax());
}

// Both sides are cast so the division keeps its fraction: 30 of 40 gives 0.75, where integers
// would give 0.
float ActorData::HPRemainRatio() const {
    return static_cast<float>(actorHP) / static_cast<float>(actorMaxHP);
}

// ---- hit points ----

void ActorData::ChangeHP(int value) {
    // A positive value heals and a negative one hurts. This is the one hit-point change here that
    // leads to CheckSummon, so damage that may defeat a summoned unit or its summoner has to come
    // through it.
    actorHP = Clamp(actorHP + value, 0, actorMaxHP);
    if (actorHP == 0)
        CheckSummon();
}

// Moves base, maximum and current hit points together. The maximum goes first because the current
// value is clamped to it: base 50, maximum 60 and current 30 with +5 become 55, 65 and 35.
// actorBaseHP itself is not clamped; the limit is applied when the maximum is derived from it.
void ActorData::ChangeBaseHP(int value) {
    actorBaseHP += value;
    actorMaxHP = Clamp(actorMaxHP + value, 0, HPMax());
    actorHP = Clamp(actorHP + value, 0, actorMaxHP);
}

void ActorData::ChangeHPToTargetValue(int value) {
    actorHP = Clamp(value, 0, actorMaxHP);
}

// Treasures carry no hit-point column, so only armour and passive skills add to the base.
int ActorData::MaxHPFromItems() const {
    // Starts from actorBaseHP each time and not from the old maximum, so repeated calls do not
    // stack the armour and skill bonuses.
    const int armour = Equipment ? Equipment->HPAddition() : 0;
    const int skill = PassiveSkillManager::GetHPOffsetSum(*this, SkillChangeHPWay::Max, 0, false);
    return Clamp(actorBaseHP + armour + skill, 0, HPMax());
}

// Fills the unit up, so it suits set-up; RefreshHP is the one that respects damage already taken.
void ActorData::InitHP() {
    actorMaxHP = MaxHPFromItems();
    actorHP = actorMaxHP;
}

// Run after gear or profession has changed. Current hit points move by twice the change of the
// maximum: 60 of 100 with a new maximum of 110 becomes 80 of 110. The floor of 1 keeps a falling
// maximum from killing the unit: 15 of 110 going to 100 gives -5, stored as 1. An unchanged
// maximum leaves actorHP alone.
void ActorData::RefreshHP() {
    const int old = actorMaxHP;
    const int m = MaxHPFromItems();
    actorMaxHP = m;
    if (m != old)
        actorHP = Clamp(std::max(1, actorHP + 2 * (m - old)), 0, m);
}

// ---- base attributes ----

void ActorData::ChangeBaseCE(int value) {
    // The relative changes go through the setters, so the result stays between 0 and the
    // profession's limit whichever sign the value has.
    SetActorBaseCE(actorBaseCE + value);
}
void ActorData::ChangeBaseMP(int value) {
    SetActorBaseMP(actorBaseMP + value);
}
void ActorData::ChangeBaseAGI(int value) {
    SetActorBaseAGI(actorBaseAGI + value);
}
void ActorData::ChangeBaseLuck(int value) {
    SetActorBaseLuck(actorBaseLuck + value);
}
void ActorData::ChangeBaseTE(int value) {
    SetActorBaseTE(actorBaseTE + value);
}
void ActorData::ChangeBaseDEF(int value) {
    SetActorBaseDEF(actorBaseDEF + value);
}
void ActorData::ChangeBaseSpirit(int value) {
    SetActorBaseSpirit(actorBaseSpirit + value);
}
void ActorData::ChangeBaseINT(int value) {
    SetActorBaseINT(actorBaseINT + value);
}
void ActorData::ChangeBaseLeadership(int value) {
    SetActorBaseLeadership(actorBaseLeadership + value);
}
void ActorData::ChangeBaseMove(int value) {
    SetActorBaseMove(actorBaseMove + value);
}

// ---- attribute values ----

namespace {

// Where each attribute's offsets come from: the member of a status effect, of the weapon's row, the
// armour's addition and the member of the treasure's row; null where that source does not change it.
struct ATRSources {
    // Pointers to members let one loop in GetATROffset serve each attribute; the table below only
    // says which field or getter to read.
    int ActorStateInfo::*state = nullptr;
    int TbWeaponData::*weapon = nullptr;
    int (EquipmentData::*armour)() const = nullptr;
    int TbTreasureData::*treasure = nullptr;
};

// Indexed by ActorATRPoint.
constexpr ATRSources kATRSources[] = {
    {},  // None
    {nullptr, nullptr, &EquipmentData::HPAddition, nullptr},
    {&ActorStateInfo::offsetCE, &TbWeaponData::addCE, &EquipmentData::CEAddition, &TbTreasureData::addCE},
    {&ActorStateInfo::offsetMP, &TbWeaponData::addMP, &EquipmentData::MPAddition, &TbTreasureData::addMP},
    {&ActorStateInfo::offsetINT, nullptr, &EquipmentData::INTAddition, &TbTreasureData::addINT},
    {&ActorStateInfo::offsetAGI, nullptr, &EquipmentData::AGIAddition, &TbTreasureData::addAGI},
    {nullptr, nullptr, nullptr, &TbTreasureData::addTE},
    {&ActorStateInfo::offsetLuck, nullptr, nullptr, &TbTreasureData::addLuck},
    {&ActorStateInfo::offsetDEF, &TbWeaponData::addDEF, &EquipmentData::DEFAddition, &TbTreasureData::addDEF},
    {&ActorStateInfo::offsetSpirit, &TbWeaponData::addSpirit, &EquipmentData::SpiritAddition,
     &TbTreasureData::addSpirit},
    {&ActorStateInfo::offsetLeadership, nullptr, nullptr, &TbTreasureData::addLeadership},
    {nullptr, nullptr, nullptr, &TbTreasureData::addMove},
};
// Catches an attribute added to the enum without a row in the table. It checks the length only, so
// rows must still be kept in the order of the enum by hand.
static_assert(std::size(kATRSources) == static_cast<std::size_t>(ActorATRPoint::Move) + 1);

}  // namespace

// Adds up what status effects and gear give to one attribute, leaving the base out. The two out
// values are overwritten, not added to. For CE with a status effect of -3, a weapon adding 4 and a
// treasure adding 2, stateOffset is -3, otherOffsetSum is 6 and the result is 3.
int ActorData::GetATROffset(ActorATRPoint p, int& stateOffset, int& otherOffsetSum) const {
    const auto index = static_cast<std::size_t>(p);
    // A point outside the table gets an entry of nulls, so its offsets come out as 0 instead of
    // reading past the end.
    const ATRSources sources = index < std::size(kATRSources) ? kATRSources[index] : ATRSources{};
    int state = 0;
    if (sources.state) {
        for (const auto& [kind, info] : actorStates) {
            // The map holds shared pointers, and an empty one is skipped.
            if (info)
                state += (*info).*sources.state;
        }
    }
    int other = 0;
    if (const TbWeaponData* w = Weapon ? Weapon->WeaponDataInfo() : nullptr; w && sources.weapon)
        other += w->*sources.weapon;
    // The inner parentheses are required: the member pointer has to be bound to the object before
    // it can be called.
    if (Equipment && sources.armour)
        other += ((*Equipment).*sources.armour)();
    if (const TbTreasureData* t = Treasure(); t && sources.treasure)
        other += t->*sources.treasure;
    stateOffset = state;
    otherOffsetSum = other;
    return stateOffset + otherOffsetSum;
}

int ActorData::GetATROffset(ActorATRPoint pointType) const {
    int state = 0, other = 0;
    return GetATROffset(pointType, state, other);
}

// The sum is not clamped. The base is held to the profession's limit, but the effective value may
// rise above it, or fall below 0 under a strong negative status effect. The getters below work the
// same way.
int ActorData::GetCE() const {
    return actorBaseCE + GetATROffset(ActorATRPoint::CE);
}
int ActorData::GetMP() const {
    return actorBaseMP + GetATROffset(ActorATRPoint::MP);
}
int ActorData::GetINT() const {
    return actorBaseINT + GetATROffset(ActorATRPoint::INT);
}
int ActorData::GetAGI() const {
    return actorBaseAGI + GetATROffset(ActorATRPoint::AGI);
}
int ActorData::GetTE() const {
    return actorBaseTE + GetATROffset(ActorATRPoint::TE);
}
int ActorData::GetLuck() const {
    return actorBaseLuck + GetATROffset(ActorATRPoint::Luck);
}
int ActorData::GetDEF() const {
    return actorBaseDEF + GetATROffset(ActorATRPoint::DEF);
}
int ActorData::GetSpirit() const {
    return actorBaseSpirit + GetATROffset(ActorATRPoint::Spirit);
}
int ActorData::GetLeadership() const {
    return actorBaseLeadership + GetATROffset(ActorATRPoint::Leadership);
}
int ActorData::GetMove() const {
    return actorBaseMove + GetATROffset(ActorATRPoint::Move);
}

// The skill bonus is worked out from the base alone, without status or gear offsets, and its
// fraction is cut off towards zero. Base 50, offsets of 5 and a bonus of 7.9 give 62.
int ActorData::FightValue(int base, ActorATRPoint point, SkillSpecialAttributeID id,
                          bool activeAttackFlag) const {
    const float bonus =
        PassiveSkillManager::GetAttributeOffsetSum(*this, id, static_cast<float>(base), activeAttackFlag);
    return base + GetATROffset(point) + static_cast<int>(bonus);
}

using SA = SkillSpecialAttributeID;
// In this group the argument is handed on as FightValue's activeAttackFlag, which the passive
// skill lookup receives.
int ActorData::GetCEForFight(bool a) const {
    return FightValue(actorBaseCE, ActorATRPoint::CE, SA::CE, a);
}
int ActorData::GetMPForFight(bool a) const {
    return FightValue(actorBaseMP, ActorATRPoint::MP, SA::MP, a);
}
int ActorData::GetAGIForFight(bool a) const {
    return FightValue(actorBaseAGI, ActorATRPoint::AGI, SA::AGI, a);
}
int ActorData::GetLuckForFight(bool a) const {
    return FightValue(actorBaseLuck, ActorATRPoint::Luck, SA::Luck, a);
}
int ActorData::GetDEFForFight(bool a) const {
    return FightValue(actorBaseDEF, ActorATRPoint::DEF, SA::Defense, a);
}
int ActorData::GetSpiritForFight(bool a) const {
    return FightValue(actorBaseSpirit, ActorATRPoint::Spirit, SA::Spirit, a);
}
int ActorData::GetLeadershipForFight(bool a) const {
    return FightValue(actorBaseLeadership, ActorATRPoint::Leadership, SA::Leadership, a);
}
int ActorData::GetMoveForFight(bool a) const {
    return FightValue(actorBaseMove, ActorATRPoint::Move, SA::Move, a);
}

// The fight value is taken with activeAttackFlag false, since a defence is not the active attack.
// Physical defence rests on DEF, magic defence on Spirit.
int ActorData::GetPhysicalDEF(bool isFight) const {
    return isFight ? GetDEFForFight(false) : GetDEF();
}
int ActorData::GetMagicDEF(bool isFight) const {
    return isFight ? GetSpiritForFight(false) : GetSpirit();
}
// GetCE already holds the weapon row's addCE through the offsets; Weapon_CE is a further term on
// top. The magic and tactic values swap only the first term.
int ActorData::GetPhysicalATKForShow() const {
    return GetCE() + GetLeadership() + Weapon_CE();
}
int ActorData::GetMagicATKForShow() const {
    return GetMP() + GetLeadership() + Weapon_CE();
}
int ActorData::GetTacticATKForShow() const {
    return GetINT() + GetLeadership() + Weapon_CE();
}

// The profession's attribute column picks the attack: 1 physical, 2 magic, 3 tactic. A missing row
// or another value gives 0, the latter with an error in the log.
int ActorData::ATK() const {
    const TbProfessionData* row = ProfessionData();
    if (row == nullptr)
        return 0;
    switch (row->attribute) {
        case 1:
            return GetPhysicalATKForShow();
        case 2:
            return GetMagicATKForShow();
        case 3:
            return GetTacticATKForShow();
        default:
            engine::Log::Error(
                fmt::format("[Error]ATK attribute:{0},ActorName:{1}", row->attribute, actorName));
            return 0;
    }
}

// Gives 0 with no weapon, no weapon row or no proficiency record, so hit and critical rates simply
// lose that term.
int ActorData::ProficiencyLevel() const {
    const TbWeaponData* row = Weapon ? Weapon->WeaponDataInfo() : nullptr;
    if (row == nullptr || !weaponProficiency)
        return 0;
    const WeaponProficiencyInfo* info = weaponProficiency->GetInfo(static_cast<WeaponType>(row->weaponType));
    return info ? static_cast<int>(info->Level) : 0;
}

// Weapon rate, TE / 5, luck / 10 and a step per proficiency level are added as floats. A weapon of
// 80, TE 20, luck 15 and level 2 with a step of 5 give 80 + 4 + 1.5 + 10 = 95.5. The result is not
// limited to 100.
float ActorData::GetHitRate(bool fightFlag) const {
    float rate = Weapon ? static_cast<float>(Weapon->GetHitRate()) : 0.0f;
    rate += static_cast<float>(actorBaseTE + GetATROffset(ActorATRPoint::TE)) / 5.0f;
    // The attacker is the one who hits, so the skill lookup gets true here, while the evasion
    // methods below pass false.
    const int luck = fightFlag ? GetLuckForFight(true) : actorBaseLuck + GetATROffset(ActorATRPoint::Luck);
    rate += static_cast<float>(luck) / 10.0f;
    rate += static_cast<float>(ProficiencyLevel() * ActorConfig::Instance()->WeaponProficiencyHitRateAdd);
    return rate;
}

// TE counts for a tenth: TE 35, a weapon critical of 5 and proficiency level 2 with a step of 3
// give 3.5 + 5 + 6 = 14.5. Three profession ids then add a bonus from the config, at most one of
// them, and only if the profession has a row.
float ActorData::Critical() const {
    const ActorConfig& c = *ActorConfig::Instance();
    float value = static_cast<float>(actorBaseTE + GetATROffset(ActorATRPoint::TE)) / 10.0f;
    if (Weapon) {
        value += static_cast<float>(Weapon->WeaponCritical);
        value += static_cast<float>(ProficiencyLevel() * c.WeaponProficiencyCriticalAdd);
    }
    if (GameGloble::professions.Find(professionID) != nullptr) {
        if (professionID == 106)
            value += static_cast<float>(c.KZSCriticalAdd);
        else if (professionID == 112)
            value += static_cast<float>(c.LNBCriticalAdd);
        else if (professionID == 108)
            value += static_cast<float>(c.CKCriticalAdd);
    }
    return value;
}

float ActorData::GetCriticalFlee(bool isFight) const {
    return static_cast<float>(isFight ? GetLuckForFight(false)
                                      : actorBaseLuck + GetATROffset(ActorATRPoint::Luck));
}

// Evasion is AGI / 5 plus luck / 10: AGI 24 and luck 15 give 4.8 + 1.5 = 6.3. The fight variant
// differs only by the passive skill bonuses in both values.
float ActorData::GetFlee(bool fightFlag) const {
    if (fightFlag)
        return static_cast<float>(GetAGIForFight(false)) / 5.0f +
               static_cast<float>(GetLuckForFight(false)) / 10.0f;
    return static_cast<float>(actorBaseAGI + GetATROffset(ActorATRPoint::AGI)) / 5.0f +
           static_cast<float>(actorBaseLuck + GetATROffset(ActorATRPoint::Luck)) / 10.0f;
}

// Called on the defender. It compares both sides' TE with offsets: 45 against 20 gives 2.5. Skills
// are asked only when that lead is above 0, and only a positive bonus is added, so they can widen
// a lead but not create one. An equal or lower TE gives 0.
float ActorData::GeDangRate(const ActorData& attacker) const {
    const int own = actorBaseTE + GetATROffset(ActorATRPoint::TE);
    const int theirs = attacker.actorBaseTE + attacker.GetATROffset(ActorATRPoint::TE);
    float d = static_cast<float>(own - theirs) / 10.0f;
    if (d > 0) {
        const float b = PassiveSkillManager::GetAttributeOffsetSum(*this, SA::GeDangRate, d, false);
        if (b > 0)
            d += b;
    }
    return std::max(0.0f, d);
}

// ---- set-up and reset ----

bool ActorData::Init(int id, int level, ActorGroupType groupType, bool highProfession) {
    // Has to be set before the row lookup, which uses it. If the row is missing, the id stays
    // changed and the rest of the unit is left as it was.
    actorID = id;
    const ::TbActorData* row = TbActorData();
    if (row == nullptr)
        return false;
    // Must come before SetLevel: the attribute limits are read from this profession, and clamping
    // against the wrong one would lose points for good.
    professionID = highProfession ? row->professionIDHigh : row->professionID;
    actorGroupType = groupType;
    SetActorName(row->name);
    actorEXP = 0;
    // SetLevel ignores a level of 0 or less, so the floor of 1 makes sure the base attributes are
    // filled in.
    SetLevel(std::max(level, 1), highProfession);
    InitActorState();
    actorOPType = ActorOPType::Waiting;
    InitFlag = true;
    RefreshWeaponProficiency();
    // Comes after growth because it needs the final actorBaseHP. It replaces the maximum gathered
    // along the way with one derived from base, armour and skills, and fills the unit up.
    InitHP();
    return true;
}

// For a high profession the real level runs ahead of the shown one by the configured add, and
// growth follows the real level. With an add of 20, level 5 gives real level 25 and so 24 growth
// steps.
void ActorData::SetLevel(int level, bool isHighProfession) {
    if (level <= 0)
        return;
    SetActorLevel(level);
    SetActorRealLevel(level +
                      (isHighProfession ? ActorConfig::Instance()->ATRByLevelHighProfessionLevelAdd : 0));
    SetAllATRByLevel(actorRealLevel, isHighProfession);
}

// Overwrites the base attributes with the row's starting values, so earlier growth and medicine
// gains are gone. It leaves actorMaxHP and actorHP alone.
void ActorData::SetBasicATR() {
    const ::TbActorData* row = TbActorData();
    if (row == nullptr)
        return;
    actorBaseHP = row->initialHP;
    SetActorBaseCE(row->initialCE);
    SetActorBaseMP(row->initialMP);
    SetActorBaseINT(row->initialINT);
    SetActorBaseAGI(row->initialAGI);
    SetActorBaseTE(row->initialTE);
    SetActorBaseLuck(row->initialLuck);
    SetActorBaseDEF(row->initialDEF);
    SetActorBaseSpirit(row->initialSpirit);
    SetActorBaseLeadership(row->initialLeadership);
    SetActorBaseMove(row->initialMove);
    CurActorATR = static_cast<ActorATR>(row->initialATR);
}

// Drops the running status effects and leaves one ZhengChang entry. If that state has no row, the
// entry keeps its default round count.
void ActorData::InitActorState() {
    actorStates.clear();
    auto normal = std::make_shared<ActorStateInfo>();
    if (const TbActorStateData* row = GameGloble::GetActorStateData(ActorState::ZhengChang))
        normal->stateRoundCount = row->roundCount;
    actorStates[ActorState::ZhengChang] = normal;
}

// Fills up to the stored maximum without recomputing it. FixProfession comes before
// RefreshWeaponProficiency because the profession decides which weapon types are usable.
void ActorData::ResetData() {
    actorHP = actorMaxHP;
    FixProfession();
    InitActorState();
    RefreshWeaponProficiency();
    CheckOurActorWuXing();
    CheckOurActorName();
    lastTriggerSkillActionAgainRound = 0;
}

void ActorData::CheckOurActorWuXing() {
    if (!IsOur(*this))
        return;
    const ::TbActorData* row = TbActorData();
    // A table value of 0 or less counts as unset and leaves the unit's own value in place.
    if (row && row->initialATR > 0 && static_cast<ActorATR>(row->initialATR) != CurActorATR)
        CurActorATR = static_cast<ActorATR>(row->initialATR);
}

void ActorData::CheckOurActorName() {
    if (!IsOur(*this))
        return;
    const ::TbActorData* row = TbActorData();
    if (row && !row->name.empty() && row->name != actorName)
        SetActorName(row->name);
}

// Takes effect only while none is set, so a value once given is not replaced here.
void ActorData::SetWuXing(ActorATR WuXing) {
    if (CurActorATR == ActorATR::None)
        CurActorATR = WuXing;
}

void ActorData::ResetOperationExp() {
    OperationCurEXP = actorEXP;
    OperationAddEXP = 0;
}

// ---- growth, level-up, profession ----

int ActorData::GetGrowLevel(HeroPoint point) const {
    // Looks the row up silently; GetLevelUpAddPoint has already logged a missing one. The result
    // is the grow column, which ActorInfo::GetGrowValue turns into points.
    const ::TbActorData* row = GameGloble::actors.Find(actorID);
    if (row == nullptr)
        return 0;
    switch (point) {
        case HeroPoint::HP:
            return row->growHP;
        case HeroPoint::CE:
            return row->growCE;
        case HeroPoint::DEF:
            return row->growDEF;
        case HeroPoint::INT:
            return row->growINT;
        case HeroPoint::TE:
            return row->growTE;
        case HeroPoint::MP:
            return row->growMP;
        case HeroPoint::Spirit:
            return row->growSpirit;
        case HeroPoint::AGI:
            return row->growAGI;
        case HeroPoint::Luck:
            return row->growLuck;
        case HeroPoint::Leadership:
            return row->growLeadership;
        case HeroPoint::Move:
            return row->growMove;
        default:
            return 0;
    }
}

// Tells how far a value may still rise under the current profession. The floor at the end turns a
// value already past the limit into 0, so growth does not become a loss.
int ActorData::NeedPointToMax(HeroPoint point) const {
    int room = 0;
    switch (point) {
        case HeroPoint::HP:
            room = HPMax() - actorHP;
            break;
        case HeroPoint::CE:
            room = CEBaseMax() - actorBaseCE;
            break;
        case HeroPoint::MP:
            room = MPBaseMax() - actorBaseMP;
            break;
        case HeroPoint::INT:
            room = INTBaseMax() - actorBaseINT;
            break;
        case HeroPoint::AGI:
            room = AGIBaseMax() - actorBaseAGI;
            break;
        case HeroPoint::TE:
            room = TEBaseMax() - actorBaseTE;
            break;
        case HeroPoint::Luck:
            room = LuckBaseMax() - actorBaseLuck;
            break;
        case HeroPoint::DEF:
            room = DEFBaseMax() - actorBaseDEF;
            break;
        case HeroPoint::Spirit:
            room = SpiritBaseMax() - actorBaseSpirit;
            break;
        case HeroPoint::Leadership:
            room = LeadershipBaseMax() - actorBaseLeadership;
            break;
        case HeroPoint::Move:
            room = MoveBaseMax() - actorBaseMove;
            break;
        default:
            return 0;
    }
    return std::max(room, 0);
}

// Growth is cut to the room left: a growth of 3 with room for 2 gives 2. Without a row, or when
// CheckGrow says no, the step adds 0.
int ActorData::GetLevelUpAddPoint(HeroPoint point) {
    const int need = NeedPointToMax(point);
    const ::TbActorData* row = TbActorData();
    int g = 0;
    if (row && ActorInfo::CheckGrow(*row, point))
        g = ActorInfo::GetGrowValue(GetGrowLevel(point));
    return std::min(g, need);
}

// Rebuilds the attributes from the row, so calling it twice does not stack growth. The loop starts
// at 1 because the starting values already are level 1: level 5 makes four steps. Each step
// measures the remaining room again, as the previous one has used some of it.
void ActorData::SetAllATRByLevel(int level, bool isHighProfession) {
    if (level <= 0)
        return;
    SetBasicATR();
    for (int i = 1; i < level; ++i) {
        ChangeBaseHP(GetLevelUpAddPoint(HeroPoint::HP));
        SetActorBaseCE(actorBaseCE + GetLevelUpAddPoint(HeroPoint::CE));
        SetActorBaseMP(actorBaseMP + GetLevelUpAddPoint(HeroPoint::MP));
        SetActorBaseINT(actorBaseINT + GetLevelUpAddPoint(HeroPoint::INT));
        SetActorBaseAGI(actorBaseAGI + GetLevelUpAddPoint(HeroPoint::AGI));
        SetActorBaseTE(actorBaseTE + GetLevelUpAddPoint(HeroPoint::TE));
        SetActorBaseLuck(actorBaseLuck + GetLevelUpAddPoint(HeroPoint::Luck));
        SetActorBaseDEF(actorBaseDEF + GetLevelUpAddPoint(HeroPoint::DEF));
        SetActorBaseSpirit(actorBaseSpirit + GetLevelUpAddPoint(HeroPoint::Spirit));
        SetActorBaseLeadership(actorBaseLeadership + GetLevelUpAddPoint(HeroPoint::Leadership));
        SetActorBaseMove(actorBaseMove + GetLevelUpAddPoint(HeroPoint::Move));
    }
    // The transfer points go on top of finished growth, and RefreshHP then derives the maximum
    // from the new base. For a low profession no such refresh happens here; Init ends with InitHP
    // for that.
    if (isHighProfession) {
        ChangeProfessionGrow();
        RefreshHP();
    }
}

// Both counters rise together, but LevelUp resets only actorEXP at the top level, so ActorEXPSum
// keeps the running total.
void ActorData::AddEXP(int expValue) {
    actorEXP += expValue;
    ActorEXPSum += expValue;
    if (GameStat* stat = GameStat::Instance())
        stat->RefreshActorInfo(*this);
}

// Raises the levels only; attribute growth is not applied here. Both levels move together because
// FixProfession tells the high profession by actorLevel being below actorRealLevel.
void ActorData::LevelUp() {
    const ActorConfig& c = *ActorConfig::Instance();
    if (actorLevel < c.actorLevelMax) {
        SetActorLevel(actorLevel + 1);
        SetActorRealLevel(actorRealLevel + 1);
    }
    // Tested after the raise, so experience is cleared on the very step that reaches the top
    // level, and again on later calls there.
    if (actorLevel == c.actorLevelMax)
        actorEXP = 0;
    if (GameStat* stat = GameStat::Instance())
        stat->RefreshActorInfo(*this);
}

// The test for a positive id keeps a unit without a high profession from counting as high when
// both ids are 0.
bool ActorData::IsHighProfession() const {
    const ::TbActorData* row = GameGloble::actors.Find(actorID);
    return row && row->professionIDHigh > 0 && professionID == row->professionIDHigh;
}

// Requires the real level from the config, a high profession in the row and a unit still on its
// low one, so a second change is refused.
bool ActorData::CanChangeProfession() const {
    const ::TbActorData* row = GameGloble::actors.Find(actorID);
    return row && actorRealLevel >= ActorConfig::Instance()->actorChangeProfessionLevelMin &&
           row->professionIDHigh >= 1 && professionID == row->professionID;
}

bool ActorData::ChangeProfession() {
    if (!CanChangeProfession())
        return false;
    // The row is known to exist, as CanChangeProfession has just found it. The id is switched
    // before the transfer points are added so that they are clamped to the new profession's
    // limits.
    professionID = GameGloble::actors.Find(actorID)->professionIDHigh;
    ChangeProfessionGrow();
    // Only the shown level restarts. The real level stays, and that gap is what FixProfession
    // later reads as a high profession.
    SetActorLevel(1);
    RefreshWeaponProficiency();
    RefreshHP();
    return true;
}

// The transfer columns are those of the low profession's row, which LowProfessionData still finds
// after professionID has changed.
void ActorData::ChangeProfessionGrow() {
    const TbProfessionData* low = LowProfessionData();
    if (low == nullptr)
        return;
    ChangeBaseHP(low->transferHP);
    SetActorBaseCE(actorBaseCE + low->transferCE);
    SetActorBaseMP(actorBaseMP + low->transferMP);
    SetActorBaseINT(actorBaseINT + low->transferINT);
    SetActorBaseAGI(actorBaseAGI + low->transferAGI);
    SetActorBaseTE(actorBaseTE + low->transferTE);
    SetActorBaseLuck(actorBaseLuck + low->transferLuck);
    SetActorBaseDEF(actorBaseDEF + low->transferDEF);
    SetActorBaseSpirit(actorBaseSpirit + low->transferSpirit);
    SetActorBaseLeadership(actorBaseLeadership + low->transferLeadership);
    SetActorBaseMove(actorBaseMove + low->transferMove);
}

// Reads the current profession's row. Before the change that is the row ChangeProfessionGrow uses,
// so ask for these numbers first; afterwards they come from the high profession's row.
int ActorData::GetChangeProfessionAddPoint(HeroPoint point) const {
    const TbProfessionData* row = ProfessionData();
    if (row == nullptr)
        return 0;
    switch (point) {
        case HeroPoint::HP:
            return row->transferHP;
        case HeroPoint::CE:
            return row->transferCE;
        case HeroPoint::MP:
            return row->transferMP;
        case HeroPoint::INT:
            return row->transferINT;
        case HeroPoint::AGI:
            return row->transferAGI;
        case HeroPoint::TE:
            return row->transferTE;
        case HeroPoint::Luck:
            return row->transferLuck;
        case HeroPoint::DEF:
            return row->transferDEF;
        case HeroPoint::Spirit:
            return row->transferSpirit;
        case HeroPoint::Leadership:
            return row->transferLeadership;
        case HeroPoint::Move:
            return row->transferMove;
        default:
            return 0;
    }
}

// Empty when the row is missing, when it has no high profession or when that profession states no
// need.
std::optional<ChangeProfessionNeedPropInfo> ActorData::GetChangeProfessionNeedPropInfo() const {
    const ::TbActorData* row = TbActorData();
    if (row == nullptr || row->professionIDHigh <= 0)
        return std::nullopt;
    const TbProfessionData* high = GameGloble::professions.Find(row->professionIDHigh);
    return high ? high->changeProfessionNeedInfo : std::nullopt;
}

// Restores the profession from the two levels: shown 3 with real 23 means the high one, 23 with 23
// the low one. Code that sets the levels must keep that relation for units on our side.
void ActorData::FixProfession() {
    if (!IsOur(*this))
        return;
    const ::TbActorData* row = TbActorData();
    if (row == nullptr)
        return;
    professionID = actorLevel < actorRealLevel ? row->professionIDHigh : row->professionID;
}

// Columns of 0 or less are skipped. onGain receives the column's value and not the clamped change:
// +5 on a base of 98 with a limit of 99 raises it by 1 and reports 5.
void ActorData::ApplyAttributeGains(const TbMedicineData& row,
                                    const std::function<void(HeroPoint, int)>& onGain) {
    if (row.addHP > 0) {
        ChangeBaseHP(row.addHP);
        onGain(HeroPoint::HP, row.addHP);
    }
    struct Column {
        int value;
        HeroPoint key;
        void (ActorData::*change)(int);
    };
    const Column columns[] = {
        {row.addCE, HeroPoint::CE, &ActorData::ChangeBaseCE},
        {row.addMP, HeroPoint::MP, &ActorData::ChangeBaseMP},
        {row.addINT, HeroPoint::INT, &ActorData::ChangeBaseINT},
        {row.addAGI, HeroPoint::AGI, &ActorData::ChangeBaseAGI},
        {row.addTE, HeroPoint::TE, &ActorData::ChangeBaseTE},
        {row.addLuck, HeroPoint::Luck, &ActorData::ChangeBaseLuck},
        {row.addDEF, HeroPoint::DEF, &ActorData::ChangeBaseDEF},
        {row.addSpirit, HeroPoint::Spirit, &ActorData::ChangeBaseSpirit},
        {row.addLeadership, HeroPoint::Leadership, &ActorData::ChangeBaseLeadership},
        {row.addMove, HeroPoint::Move, &ActorData::ChangeBaseMove},
    };
    for (const Column& c : columns) {
        if (c.value <= 0)
            continue;
        (this->*c.change)(c.value);
        onGain(c.key, c.value);
    }
}

// The ownership test is skipped when there is no record manager. A medicine that is not owned
// calls back with an empty name and null gains; a missing row or another medicine type returns
// without a callback.
void ActorData::EatMedicineOnlyNengLi(int id, const MedicineCallback& callBack) {
    if (GameRecordManager* m = Manager(); m && !m->OwnMedicine(id)) {
        if (callBack)
            callBack(std::string(), nullptr);
        return;
    }
    const TbMedicineData* row = GameGloble::medicines.Find(id);
    if (row == nullptr || row->medicineType != MedicineType::NengLi)
        return;
    // The map lives only for this call, so the callback must copy what it wants to keep from the
    // pointer.
    std::map<HeroPoint, int> gains;
    ApplyAttributeGains(*row, [&gains](HeroPoint point, int value) { gains[point] = value; });
    if (callBack)
        callBack(actorName, &gains);
}

// ---- items ----

std::vector<WeaponType> ActorData::CanUseWeaponTypes() const {
    // The profession decides which column is read, and ids below 1 are blanks and are dropped. A
    // missing row gives an empty list, so no weapon is usable.
    std::vector<WeaponType> types;
    const ::TbActorData* row = GameGloble::actors.Find(actorID);
    if (row == nullptr)
        return types;
    for (int id : IsHighProfession() ? row->canUseWeaponHighTypes : row->canUseWeaponTypes)
        if (id >= 1)
            types.push_back(static_cast<WeaponType>(id));
    return types;
}

// The type must be usable, and an owner id above 0 reserves the weapon for that actor; 0 or less
// leaves it open to others.
bool ActorData::CanUseWeapon(int weaponID) const {
    const TbWeaponData* row = GameGloble::weapons.Find(weaponID);
    if (row == nullptr)
        return false;
    const std::vector<WeaponType> types = CanUseWeaponTypes();
    if (std::find(types.begin(), types.end(), static_cast<WeaponType>(row->weaponType)) == types.end())
        return false;
    return row->ownActorID <= 0 || row->ownActorID == actorID;
}

// Attributes 1 and 2 are cast straight to the armour type, so the two numberings must stay in
// step. Other professions get None.
EquipmentType ActorData::CanUseEquipmentType() const {
    const TbProfessionData* row = GameGloble::professions.Find(professionID);
    if (row && (row->attribute == 1 || row->attribute == 2))
        return static_cast<EquipmentType>(row->attribute);
    return EquipmentType::None;
}

// The object is created once and refreshed afterwards, so holders of the shared pointer keep
// seeing the same one. Without an actor row the starting level is passed as -1.
void ActorData::RefreshWeaponProficiency() {
    if (!weaponProficiency)
        weaponProficiency = std::make_shared<WeaponProficiency>();
    const ::TbActorData* row = GameGloble::actors.Find(actorID);
    const std::vector<WeaponType> types = CanUseWeaponTypes();
    weaponProficiency->Refresh(&types, row ? static_cast<int>(row->initProficiencyLevel) : -1);
}

bool ActorData::WeaponIsJiOrShu() const {
    if (!Weapon)
        return false;
    const WeaponType type = Weapon->Type();
    return type == WeaponType::Ji || type == WeaponType::Shu;
}

// A unit whose child id is its own id is itself the summoned one, and its gear is fixed. A
// summoner may still change gear.
bool ActorData::CanChangeEquipWeaponTreasure() const {
    return IsOur(*this) && (summonChildActorID < 1 || summonChildActorID != actorID);
}

bool ActorData::SetWeapon(int weaponID, int level) {
    level = std::max(level, 1);
    // No id means the actor's default weapon, at level 1 whatever level was passed. If that finds
    // nothing either, the other overload deals with a null weapon.
    if (weaponID <= 0) {
        const ::TbActorData* row = TbActorData();
        weaponID = row ? row->defWeaponId : 0;
        level = 1;
    }
    return SetWeapon(WeaponManager::CreateWeapon(weaponID, level));
}

bool ActorData::SetWeapon(std::shared_ptr<WeaponBase> weaponBase) {
    if (!weaponBase) {
        engine::Log::Error("[Error]Name:" + actorName + ",SetWeapon  weaponBase null");
        return false;
    }
    if (weaponBase->WeaponDataInfo() == nullptr) {
        engine::Log::Error(fmt::format("[Error]找不到ID{0}的武器。", weaponBase->WeaponID));
        return false;
    }
    // The tests come before the bag and the current weapon are touched, so a refused weapon
    // changes nothing.
    const std::vector<WeaponType> types = CanUseWeaponTypes();
    if (std::find(types.begin(), types.end(), weaponBase->Type()) == types.end()) {
        engine::Log::Error(fmt::format("[Error]Name:{0},SetWeapon can't set WeaponName {1},Type:{2}",
                                       actorName, weaponBase->WeaponName(),
                                       static_cast<int>(weaponBase->Type())));
        return false;
    }
    // The old weapon goes back to the bag and the new one comes out, for our side only; other
    // groups have no bag to keep in balance.
    if (IsOur(*this)) {
        if (GameRecordManager* m = Manager()) {
            if (Weapon)
                m->AddWeaponToBag(Weapon);
            m->RemoveWeaponFromBag(weaponBase);
        }
    }
    // Hands the durability listeners over before the old weapon is replaced, so they follow the
    // unit's weapon and not the old object.
    if (Weapon)
        Weapon->OnDurabilityChanged.MoveTo(weaponBase->OnDurabilityChanged);
    Weapon = weaponBase;
    // Tells the moved listeners the new weapon's durability at once; otherwise they would hold the
    // old figure until the next change.
    if (!Weapon->OnDurabilityChanged.Empty())
        Weapon->OnDurabilityChanged.Invoke(Weapon->WeaponDurability);
    return true;
}

// Unlike SetWeapon, an id of 0 or less is simply refused; there is no default armour.
bool ActorData::SetEquipment(int id, int level) {
    if (id <= 0)
        return false;
    return SetEquipment(std::make_shared<EquipmentData>(id, std::max(level, 1), -1));
}

bool ActorData::SetEquipment(std::shared_ptr<EquipmentData> equipData) {
    if (!equipData) {
        engine::Log::Info("[Error]Name:" + actorName + ",SetEquipment null");
        return false;
    }
    const TbEquipmentData* row = equipData->Data();
    const EquipmentType allowed = CanUseEquipmentType();
    // A piece without a row is refused: nothing says what it may be worn by.
    if (row == nullptr || row->equipmentType != allowed) {
        engine::Log::Info(fmt::format("[Error]Name:{0},can't equip {1},equipmentType:{2},", actorName,
                                      row ? row->name : std::string(),
                                      row ? static_cast<int>(row->equipmentType) : 0) +
                          fmt::format("CanUseEquipmentType:{0}", static_cast<int>(allowed)));
        return false;
    }
    if (IsOur(*this)) {
        // The bag hangs on the loaded game record, so without one the armour is still worn and
        // only the exchange is skipped.
        if (GameRecordManager* m = Manager(); m && m->NowGameRecordData) {
            EquipmentBag& bag = m->NowGameRecordData->gameBag->equipmentBag;
            if (Equipment)
                bag.AddEquipment(Equipment);
            bag.RemoveEquipment(equipData->ID, equipData->Code);
        }
    }
    // Must be stored before RefreshHP, which reads the armour's addition from it.
    Equipment = equipData;
    RefreshHP();
    return true;
}

// On our side the piece returns to the bag; for other groups the unit just lets go of it. Clearing
// the pointer before RefreshHP takes the armour's hit points out of the maximum.
void ActorData::UnloadEquipment() {
    if (IsOur(*this) && Equipment) {
        if (GameRecordManager* m = Manager(); m && m->NowGameRecordData)
            m->NowGameRecordData->gameBag->equipmentBag.AddEquipment(Equipment);
    }
    Equipment = nullptr;
    RefreshHP();
}

// The id is not checked against the table. An id of 0 or less takes the treasure off, with the old
// one still going back to the bag.
void ActorData::SetTreasure(int id) {
    if (IsOur(*this)) {
        if (GameRecordManager* m = Manager(); m && m->NowGameRecordData) {
            GameBag& bag = *m->NowGameRecordData->gameBag;
            if (TreasureID > 0)
                bag.AddTreasures(TreasureID);
            if (id > 0)
                bag.RemoveTreasures(id);
        }
    }
    TreasureID = id;
    // A treasure has no hit-point column of its own, but it can carry passive skills, so the
    // maximum is worked out again.
    RefreshHP();
}

void ActorData::UnloadTreasure() {
    if (IsOur(*this) && TreasureID > 0) {
        if (GameRecordManager* m = Manager(); m && m->NowGameRecordData)
            m->NowGameRecordData->gameBag->AddTreasures(TreasureID);
    }
    TreasureID = 0;
    RefreshHP();
}

// Only the first id of each list is looked at, so a list starting with 0 counts as empty. Actor,
// weapon, treasure, armour and profession are tried in turn and the first hit ends the search.
bool ActorData::HasPassiveSkill() const {
    auto first = [](const std::vector<int>& ids) { return !ids.empty() && ids.front() > 0; };
    if (const ::TbActorData* row = GameGloble::actors.Find(actorID); row && first(row->passiveSkillIDs))
        return true;
    if (const TbWeaponData* w = Weapon ? Weapon->WeaponDataInfo() : nullptr; w && first(w->passiveSkillIDs))
        return true;
    if (const TbTreasureData* t = Treasure(); t && first(t->passiveSkillIDs))
        return true;
    if (const TbEquipmentData* e = Equipment ? Equipment->Data() : nullptr; e && first(e->passiveSkillIDs))
        return true;
    const TbProfessionData* p = GameGloble::professions.Find(professionID);
    return p && first(p->passiveSkillIDs);
}

bool ActorData::IsTreasureRecoverHPRoundBegin() const {
    const TbTreasureData* t = Treasure();
    return t && t->recoverHPPer > 0;
}

int ActorData::GetTreasureRecoverHPRoundBeginValue() const {
    const TbTreasureData* t = Treasure();
    // Multiplies before dividing, since a percentage divided first would be cut to 0. A maximum of
    // 250 at 5 per cent gives 12, the fraction being dropped.
    return t ? actorMaxHP * t->recoverHPPer / 100 : 0;
}

// ---- summon links ----

void ActorData::SetSummonInfo(int fatherActorID, int childActorID) {
    // A unit's role follows from comparing these ids with its own: equal to the child id it is the
    // summoned one, equal to the father id the summoner. With father 7 and child 12, unit 12 is
    // the child.
    summonFatherActorID = fatherActorID;
    summonChildActorID = childActorID;
}

// True only for a summoner whose child is on our side of the battle and alive. The child itself
// gets false, as does a summoner whose child is not among the units.
bool ActorData::OwnSummonChild() const {
    if (summonChildActorID <= 0 || summonChildActorID == actorID)
        return false;
    for (GameActor* unit : IActorEngine::Ours()) {
        if (unit && unit->ActorId() == summonChildActorID)
            return !unit->ActorDieFlag();
    }
    return false;
}

// Takes the child out of the player's heroes before clearing the ids, because the removal needs
// the child id. The IsOwnActor test makes a second call for the same child harmless to the record.
void ActorData::ResetSummonInfo() {
    if (summonChildActorID > 0) {
        if (GameRecordManager* m = Manager(); m && m->IsOwnActor(summonChildActorID))
            m->RemoveOwnHero(summonChildActorID);
    }
    summonChildActorID = 0;
    summonFatherActorID = 0;
}

// Runs on the child. It looks for the father among our units and clears his links first, so that
// he can count as childless, then clears its own. If the father is not there, the child's own
// reset still removes it from the heroes.
void ActorData::ResetSummonWhenChildDead() {
    if (summonFatherActorID < 1)
        return;
    for (GameActor* unit : IActorEngine::Ours()) {
        if (unit && unit->OwnActorData() && unit->OwnActorData()->actorID == summonFatherActorID) {
            unit->OwnActorData()->ResetSummonInfo();
            break;
        }
    }
    ResetSummonInfo();
}

// Decides by role once hit points are gone: a fallen child also frees its father, while a fallen
// father drops the child from the heroes and clears only his own links. Units without links match
// neither case.
void ActorData::CheckSummon() {
    if (actorHP > 0)
        return;
    if (summonChildActorID > 0 && summonChildActorID == actorID)
        ResetSummonWhenChildDead();
    else if (summonFatherActorID > 0 && summonFatherActorID == actorID)
        ResetSummonInfo();
}
