/*
 * Turns a unit's skill ids into table rows and answers each question by walking those rows in
 * collection order. Every per-unit question gets its rows from SkillsOf, which builds the list
 * afresh. The per-skill methods first test whether the row carries the matching kind of effect,
 * then usually call CheckAllTriggerCondition, and announce through ShowMsg. Numeric questions add
 * up the answers of the skills, while status, special rule and summoning questions stop at the
 * first skill that answers. HP and status questions also come as a pair: a CanTrigger method that
 * checks and rolls, and an AfterTrigger method that gives the result without rolling again.
 */
#include "units/PassiveSkillManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/GameGloble.h"
#include "data/NoticeMsg.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "units/ActorData.h"
#include "units/ActorHelp.h"
#include "units/IActorEngine.h"
#include "units/IActorFeedback.h"

namespace {

// The cast drops the fraction toward zero, so 15 percent of 50 is 7, and -15 percent of 50 is -7.
int PercentOf(int percent, int amount) {
    return static_cast<int>(static_cast<float>(percent) / 100.0f * static_cast<float>(amount));
}

// Compares a flag with a table value: 1 asks for the flag to be set, 0 asks for it to be clear,
// and any other value can never hold.
bool Holds(bool flag, int value) {
    return (flag ? 1 : 0) == value;
}

}  // namespace

// ---- collection ----

const TbPassiveSkillData* PassiveSkillManager::GetSkillData(int ID) {
    return ID > 0 ? GameGloble::passiveSkill.Find(ID) : nullptr;
}

// The order of the sources matters, because GetState and CanSummon take the first skill that
// answers: a hero skill comes before a weapon skill. With hero ids {3, 3} and weapon ids {3, 5}
// the result is {3, 3, 5}, and the repeated 3 is then evaluated twice in the sums.
std::vector<int> PassiveSkillManager::GetOwnAllSkillID(const ActorData& actorData) {
    std::vector<int> ids;
    if (const TbActorData* hero = actorData.TbActorData())
        ids = hero->passiveSkillIDs;
    if (actorData.Weapon) {
        if (const TbWeaponData* weapon = actorData.Weapon->WeaponDataInfo())
            CheckAndAddSkillID(ids, weapon->passiveSkillIDs);
    }
    if (const TbTreasureData* treasure = actorData.Treasure())
        CheckAndAddSkillID(ids, treasure->passiveSkillIDs);
    if (actorData.Equipment) {
        if (const TbEquipmentData* armour = actorData.Equipment->Data())
            CheckAndAddSkillID(ids, armour->passiveSkillIDs);
    }
    if (const TbProfessionData* profession = actorData.ProfessionData())
        CheckAndAddSkillID(ids, profession->passiveSkillIDs);
    return ids;
}

void PassiveSkillManager::CheckAndAddSkillID(std::vector<int>& skillIDs, const std::vector<int>& newIDs) {
    // The search covers the growing list, so an id repeated inside newIDs is also added once only.
    for (int id : newIDs) {
        if (std::find(skillIDs.begin(), skillIDs.end(), id) == skillIDs.end())
            skillIDs.push_back(id);
    }
}

bool PassiveSkillManager::SkillNeedHighProfession(const ActorData& actorData,
                                                  const Conditions& conditionDatas) {
    // A unit of the high profession meets the demand whatever the list holds, and a skill without
    // conditions makes no demand.
    if (!conditionDatas || actorData.IsHighProfession())
        return false;
    return std::any_of(conditionDatas->begin(), conditionDatas->end(), [](const SkillConditionData& c) {
        return c.type == SkillConditionType::HighProfession;
    });
}

std::vector<const TbPassiveSkillData*> PassiveSkillManager::GetAllOwnSkillData(const ActorData& actorData) {
    std::vector<const TbPassiveSkillData*> rows;
    for (int id : GetOwnAllSkillID(actorData)) {
        const TbPassiveSkillData* row = GetSkillData(id);
        if (!row) {
            // Ids of 0 or below are skipped silently; only a positive id without a row is worth a
            // warning.
            if (id > 0)
                engine::Log::Warning(fmt::format("GetAllOwnSkillData skill not found. ID:{0}", id));
            continue;
        }
        // Dropping these rows here matters for the questions that never call CheckCondition, such
        // as CanSummon and the AfterTrigger methods: without it a low profession unit could use a
        // high profession skill there.
        if (SkillNeedHighProfession(actorData, row->conditionDatas))
            continue;
        rows.push_back(row);
    }
    return rows;
}

// Common entry of all the per-unit questions. The list belongs to the caller, but its pointers
// refer to the table's rows, so nothing is to be freed.
std::vector<const TbPassiveSkillData*> PassiveSkillManager::SkillsOf(const ActorData& actorData) {
    if (!actorData.HasPassiveSkill())
        return {};
    return GetAllOwnSkillData(actorData);
}

// ---- trigger ----

bool PassiveSkillManager::CheckCondition(const Conditions& conditionDatas, const ActorData& actorData,
                                         bool activeAttackFlag, bool killEnemyFlag) {
    // Having no conditions counts as fulfilled, as does an empty list, since the loop below then
    // finds nothing to refuse.
    if (!conditionDatas)
        return true;
    for (const SkillConditionData& condition : *conditionDatas) {
        bool holds = true;
        switch (condition.type) {
            case SkillConditionType::HPLess:
                // The comparison is strict: with a value of 50, a remaining ratio of 0.5 gives 50
                // and fails, while 0.49 passes.
                holds = actorData.HPRemainRatio() * 100.0f < static_cast<float>(condition.value);
                break;
            case SkillConditionType::HighProfession:
                holds = actorData.IsHighProfession();
                break;
            case SkillConditionType::ActiveAttack:
                holds = Holds(activeAttackFlag, condition.value);
                break;
            case SkillConditionType::SurroundedByEnemy:
                holds = ActorHelp::SurroundedByEnemy(actorData.ActorPosition, actorData.actorGroupType);
                break;
            case SkillConditionType::KillEnemy:
                holds = Holds(killEnemyFlag, condition.value);
                break;
            // A condition type not listed above does not block the skill, because holds stays
            // true.
            default:
                break;
        }
        // All conditions must hold together, so the first failing one settles the answer.
        if (!holds)
            return false;
    }
    return true;
}

// The chance in percent, not limited to 100. For Luck and ActorLevel the table value is a factor:
// a value of 2 with a luck of 30 gives 60. Missing data or another type gives 0.
float PassiveSkillManager::GetPEValue(const std::optional<SkillPEData>& PEData, const ActorData& actorData) {
    if (!PEData)
        return 0;
    switch (PEData->type) {
        case PEType::Probability:
            return PEData->value;
        case PEType::Luck:
            return PEData->value * static_cast<float>(actorData.GetLuck());
        case PEType::ActorLevel:
            return PEData->value * static_cast<float>(actorData.actorLevel);
        default:
            return 0;
    }
}

bool PassiveSkillManager::CheckTrigger(const std::optional<SkillPEData>& PEData, const ActorData& actorData) {
    // The draw is never below 1, so a chance of 0 cannot trigger, and a chance of 100 or more
    // always does. With a chance of 60, a draw of 60 triggers and 60.5 does not.
    return GetPEValue(PEData, actorData) >= engine::Random::Range(1.0f, 100.0f);
}

bool PassiveSkillManager::CheckAllTriggerCondition(const TbPassiveSkillData* skillData,
                                                   const ActorData& actorData, bool activeAttackFlag,
                                                   bool killEnemyFlag) {
    // Conditions come before the roll, so a skill that fails them uses up no random number.
    // Swapping the two would change the sequence of draws that later questions see.
    if (!skillData || !CheckCondition(skillData->conditionDatas, actorData, activeAttackFlag, killEnemyFlag))
        return false;
    return CheckTrigger(skillData->PEData, actorData);
}

void PassiveSkillManager::ShowMsg(const ActorData& actorData, const TbPassiveSkillData& skillData) {
    // The notice text is not a compile-time constant, hence fmt::runtime. Its placeholders must
    // fit two arguments, the unit's name and then the skill's name; a malformed one throws only
    // when the line runs.
    const std::string text =
        fmt::format(fmt::runtime(NoticeMsg::MsgPassiveSkillNotice), actorData.actorName, skillData.name);
    engine::Log::Info(text);
    if (GetPEValue(skillData.PEData, actorData) < 100)
        IActorFeedback::Msg(text);
}

// ---- questions ----

int PassiveSkillManager::GetDamageOffsetFromSkill(const TbPassiveSkillData& skillData,
                                                  const ActorData& actorData, SkillDamageWayType damageType,
                                                  bool activeAttackFlag, int damageSum) {
    // The way is compared before the trigger check, so a skill of another way costs no roll. The
    // kill flag is passed as false here, as in the HP, status, gold and attribute questions; only
    // the SkillOtherType questions can pass a kill on.
    if (!skillData.damageData || skillData.damageData->wayType != damageType ||
        !CheckAllTriggerCondition(&skillData, actorData, activeAttackFlag, false))
        return 0;
    ShowMsg(actorData, skillData);
    // The fraction is lost before the multiplication below: 15 percent of 50 is 7, and over 3
    // cells moved that makes 21, not 22.
    int amount = PercentOf(skillData.damageData->value, damageSum);
    switch (skillData.damageData->roundType) {
        case SkillDamageOtherEffectType::MultiplyMoveDis:
            amount *= std::max(actorData.moveDis, 0);
            break;
        case SkillDamageOtherEffectType::MultiplyRound:
            // A round number of 0 or below leaves the amount unmultiplied instead of wiping it
            // out.
            if (const int rounds = IActorEngine::Rounds(); rounds > 0)
                amount *= rounds;
            break;
        default:
            break;
    }
    // A negative percentage ends as 0, so a skill can never lower the sum in GetDamageOffsetSum.
    return std::max(amount, 0);
}

int PassiveSkillManager::GetDamageOffsetSum(const ActorData& actorData, SkillDamageWayType damageType,
                                            bool activeAttackFlag, int damageSum) {
    int sum = 0;
    // Every skill takes its share of the same damageSum, so shares do not compound: two skills of
    // 10 percent on 200 give 20 + 20 = 40.
    for (const TbPassiveSkillData* skill : SkillsOf(actorData))
        sum += GetDamageOffsetFromSkill(*skill, actorData, damageType, activeAttackFlag, damageSum);
    return sum;
}

int PassiveSkillManager::GetHPOffsetFromSkill(const TbPassiveSkillData& skillData, const ActorData& actorData,
                                              SkillChangeHPWay changeWay, int targetHPValue,
                                              bool activeAttackFlag, bool checkTrigger) {
    if (!skillData.changeHPDatas)
        return 0;
    int offset = 0;
    for (const SkillChangeHPData& entry : *skillData.changeHPDatas) {
        if (entry.way != changeWay)
            continue;
        if (checkTrigger && !CheckAllTriggerCondition(&skillData, actorData, activeAttackFlag, false))
            continue;
        // A Value entry is used as it stands; any other type is a percentage of targetHPValue, so
        // 20 with 45 HP gives 9. Unlike damage, the result is not held at 0 and may be negative.
        offset = entry.type == SkillChangeHPType::Value ? entry.value : PercentOf(entry.value, targetHPValue);
        ShowMsg(actorData, skillData);
    }
    return offset;
}

int PassiveSkillManager::GetHPOffsetSum(const ActorData& actorData, SkillChangeHPWay changeWay,
                                        int targetHPValue, bool activeAttackFlag) {
    int sum = 0;
    for (const TbPassiveSkillData* skill : SkillsOf(actorData))
        sum += GetHPOffsetFromSkill(*skill, actorData, changeWay, targetHPValue, activeAttackFlag, true);
    return sum;
}

// Rolls the dice but neither announces nor computes an amount. The announcement comes from
// GetHPOffsetSumAfterTrigger.
bool PassiveSkillManager::CanTriggerChangeHPSkill(const ActorData& actorData, SkillChangeHPWay changeWay,
                                                  bool activeAttackFlag) {
    for (const TbPassiveSkillData* skill : SkillsOf(actorData)) {
        if (!skill->changeHPDatas)
            continue;
        for (const SkillChangeHPData& entry : *skill->changeHPDatas) {
            if (entry.way == changeWay && CheckAllTriggerCondition(skill, actorData, activeAttackFlag, false))
                return true;
        }
    }
    return false;
}

// Goes with a true answer from CanTriggerChangeHPSkill. Calling GetHPOffsetSum at that point would
// draw again and could come out differently.
int PassiveSkillManager::GetHPOffsetSumAfterTrigger(const ActorData& actorData, SkillChangeHPWay changeWay,
                                                    int targetHPValue) {
    int sum = 0;
    for (const TbPassiveSkillData* skill : SkillsOf(actorData))
        sum += GetHPOffsetFromSkill(*skill, actorData, changeWay, targetHPValue, false, false);
    return sum;
}

ActorState PassiveSkillManager::GetStateFromSkill(const TbPassiveSkillData& skillData,
                                                  const ActorData& actorData, SkillStateType stateType,
                                                  bool activeAttackFlag, bool checkTrigger) {
    // None doubles as "no status from this skill", which is what lets GetState move on to the next
    // one.
    if (!skillData.stateData || skillData.stateData->type != stateType)
        return ActorState::None;
    if (checkTrigger && !CheckAllTriggerCondition(&skillData, actorData, activeAttackFlag, false))
        return ActorState::None;
    ShowMsg(actorData, skillData);
    return skillData.stateData->actorState;
}

ActorState PassiveSkillManager::GetState(const ActorData& actorData, SkillStateType stateType,
                                         bool activeAttackFlag) {
    for (const TbPassiveSkillData* skill : SkillsOf(actorData)) {
        const ActorState state = GetStateFromSkill(*skill, actorData, stateType, activeAttackFlag, true);
        // The first status wins, and the skills after it are neither rolled nor announced.
        if (state != ActorState::None)
            return state;
    }
    return ActorState::None;
}

// Checks and rolls without announcing; GetStateAfterTrigger then names the status and announces
// it.
bool PassiveSkillManager::CanTriggerGetStateSkill(const ActorData& actorData, SkillStateType stateType,
                                                  bool activeAttackFlag) {
    for (const TbPassiveSkillData* skill : SkillsOf(actorData)) {
        if (skill->stateData && skill->stateData->type == stateType &&
            CheckAllTriggerCondition(skill, actorData, activeAttackFlag, false))
            return true;
    }
    return false;
}

ActorState PassiveSkillManager::GetStateAfterTrigger(const ActorData& actorData, SkillStateType stateType) {
    for (const TbPassiveSkillData* skill : SkillsOf(actorData)) {
        const ActorState state = GetStateFromSkill(*skill, actorData, stateType, false, false);
        if (state != ActorState::None)
            return state;
    }
    return ActorState::None;
}

int PassiveSkillManager::GetGoldFromSkill(const TbPassiveSkillData& skillData, const ActorData& actorData,
                                          SkillGetGoldType type, int targetGoldCount, bool activeAttackFlag) {
    if (!skillData.getGoldData || skillData.getGoldData->type != type ||
        !CheckAllTriggerCondition(&skillData, actorData, activeAttackFlag, false))
        return 0;
    ShowMsg(actorData, skillData);
    // Rounded toward zero by PercentOf: 25 percent of 90 gold is 22.
    return PercentOf(skillData.getGoldData->value, targetGoldCount);
}

int PassiveSkillManager::GetGoldSum(const ActorData& actorData, SkillGetGoldType type, int targetGoldCount,
                                    bool activeAttackFlag) {
    int sum = 0;
    for (const TbPassiveSkillData* skill : SkillsOf(actorData))
        sum += GetGoldFromSkill(*skill, actorData, type, targetGoldCount, activeAttackFlag);
    return sum;
}

float PassiveSkillManager::GetAttributeOffsetFromSkill(const TbPassiveSkillData& skillData,
                                                       const ActorData& actorData,
                                                       SkillSpecialAttributeID attributeID, float targetValue,
                                                       bool activeAttackFlag) {
    if (!skillData.specialAttributeDatas)
        return 0;
    float offset = 0;
    for (const SkillSpecialAttributeData& entry : *skillData.specialAttributeDatas) {
        // The check sits inside the loop, so each matching entry gets its own roll and its own
        // announcement.
        if (entry.ID != attributeID ||
            !CheckAllTriggerCondition(&skillData, actorData, activeAttackFlag, false))
            continue;
        // Entries add up and stay in float, without the rounding of the HP and gold amounts: a
        // Value of 5 plus 10 percent of a targetValue of 42 gives about 9.2.
        if (entry.type == SkillSpecialAttributeChangeType::Value)
            offset += static_cast<float>(entry.value);
        else
            offset += static_cast<float>(entry.value) / 100.0f * targetValue;
        ShowMsg(actorData, skillData);
    }
    return offset;
}

float PassiveSkillManager::GetAttributeOffsetSum(const ActorData& actorData,
                                                 SkillSpecialAttributeID attributeID, float targetValue,
                                                 bool activeAttackFlag) {
    float sum = 0;
    for (const TbPassiveSkillData* skill : SkillsOf(actorData))
        sum += GetAttributeOffsetFromSkill(*skill, actorData, attributeID, targetValue, activeAttackFlag);
    return sum;
}

// Leaves the announcement to CanUseOtherTypeSkill, so a direct caller gets a silent answer.
bool PassiveSkillManager::CheckOtherSkillTrigger(const TbPassiveSkillData& skillData,
                                                 const ActorData& actorData, SkillOtherType type,
                                                 bool activeAttackFlag, bool killEnemyFlag) {
    return skillData.otherType == type &&
           CheckAllTriggerCondition(&skillData, actorData, activeAttackFlag, killEnemyFlag);
}

bool PassiveSkillManager::CanUseOtherTypeSkill(const ActorData& actorData, SkillOtherType type,
                                               bool activeAttackFlag, bool killEnemyFlag) {
    for (const TbPassiveSkillData* skill : SkillsOf(actorData)) {
        if (CheckOtherSkillTrigger(*skill, actorData, type, activeAttackFlag, killEnemyFlag)) {
            ShowMsg(actorData, *skill);
            return true;
        }
    }
    return false;
}

// Looks only at the condition's type, not at its value, and makes no roll: it tells whether a kill
// matters to the skill, not whether the skill triggers.
bool PassiveSkillManager::ContainKillEnemyCondition(const TbPassiveSkillData& skillData) {
    if (!skillData.conditionDatas)
        return false;
    return std::any_of(skillData.conditionDatas->begin(), skillData.conditionDatas->end(),
                       [](const SkillConditionData& c) { return c.type == SkillConditionType::KillEnemy; });
}

bool PassiveSkillManager::ContainKillEnemyCondition(const ActorData& actorData) {
    // Kept in a local because any_of needs both iterators from one list, and each call of SkillsOf
    // returns a new one.
    const std::vector<const TbPassiveSkillData*> skills = SkillsOf(actorData);
    return std::any_of(skills.begin(), skills.end(),
                       [](const TbPassiveSkillData* s) { return ContainKillEnemyCondition(*s); });
}

// Asks only the row itself: no conditions, no roll, no announcement. The pointer handed out refers
// to the table row, so it outlives the temporary list.
bool PassiveSkillManager::CanSummon(const ActorData& actorData, const TbPassiveSkillData*& skillData) {
    skillData = nullptr;
    for (const TbPassiveSkillData* skill : SkillsOf(actorData)) {
        if (skill->CanSummon()) {
            skillData = skill;
            return true;
        }
    }
    return false;
}
