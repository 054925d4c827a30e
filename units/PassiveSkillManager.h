// PassiveSkillManager: evaluates a unit's passive skills. A unit's skills come from five sources: its
// hero row (repeats kept), then its weapon, treasure, armour and profession rows (each id once). The
// combat rules, the hero record's fight values and the battle engine ask it questions: attribute,
// damage, HP and gold amounts, statuses to give, special rules and summoning.
//
// A question looks only at the skills whose rule matches it; for each it checks the conditions and
// then rolls the chance: one float drawn from engine::Random in [1, 100], anew at every question, the
// skill triggering when its chance is at least the draw. Every skill that takes effect is announced
// (ShowMsg): always logged, shown as a tip only when it could have failed (chance below 100). A skill
// id without a row is dropped with a warning naming it. Everything is static and reads the global
// tables; the round number comes from the installed battle engine (IActorEngine). Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "data/MapTables.h"
#include "data/TableTypes.h"
#include "framework/GameTypes.h"

class ActorData;

class PassiveSkillManager {
  public:
    using Conditions = std::optional<std::vector<SkillConditionData>>;

    // ---- collection ----
    // Null for ID 0 or below or an id without a row.
    static const TbPassiveSkillData* GetSkillData(int ID);
    static std::vector<int> GetOwnAllSkillID(const ActorData& actorData);
    // Appends the ids of newIDs that skillIDs does not hold yet.
    static void CheckAndAddSkillID(std::vector<int>& skillIDs, const std::vector<int>& newIDs);
    // The conditions ask for the high profession and the unit has the low one.
    static bool SkillNeedHighProfession(const ActorData& actorData, const Conditions& conditionDatas);
    static std::vector<const TbPassiveSkillData*> GetAllOwnSkillData(const ActorData& actorData);

    // ---- trigger ----
    static bool CheckCondition(const Conditions& conditionDatas, const ActorData& actorData,
                               bool activeAttackFlag, bool killEnemyFlag);
    static float GetPEValue(const std::optional<SkillPEData>& PEData, const ActorData& actorData);
    // The chance roll alone.
    static bool CheckTrigger(const std::optional<SkillPEData>& PEData, const ActorData& actorData);
    // The conditions, then the chance roll.
    static bool CheckAllTriggerCondition(const TbPassiveSkillData* skillData, const ActorData& actorData,
                                         bool activeAttackFlag, bool killEnemyFlag);
    static void ShowMsg(const ActorData& actorData, const TbPassiveSkillData& skillData);

    // ---- questions: per skill and summed over the unit's skills ----
    static int GetDamageOffsetFromSkill(const TbPassiveSkillData& skillData, const ActorData& actorData,
                                        SkillDamageWayType damageType, bool activeAttackFlag, int damageSum);
    static int GetDamageOffsetSum(const ActorData& actorData, SkillDamageWayType damageType,
                                  bool activeAttackFlag, int damageSum);
    // checkTrigger false: every entry of the way counts, without conditions or roll.
    static int GetHPOffsetFromSkill(const TbPassiveSkillData& skillData, const ActorData& actorData,
                                    SkillChangeHPWay changeWay, int targetHPValue, bool activeAttackFlag,
                                    bool checkTrigger);
    static int GetHPOffsetSum(const ActorData& actorData, SkillChangeHPWay changeWay, int targetHPValue,
                              bool activeAttackFlag);
    static bool CanTriggerChangeHPSkill(const ActorData& actorData, SkillChangeHPWay changeWay,
                                        bool activeAttackFlag);
    static int GetHPOffsetSumAfterTrigger(const ActorData& actorData, SkillChangeHPWay changeWay,
                                          int targetHPValue);
    static ActorState GetStateFromSkill(const TbPassiveSkillData& skillData, const ActorData& actorData,
                                        SkillStateType stateType, bool activeAttackFlag, bool checkTrigger);
    static ActorState GetState(const ActorData& actorData, SkillStateType stateType, bool activeAttackFlag);
    static bool CanTriggerGetStateSkill(const ActorData& actorData, SkillStateType stateType,
                                        bool activeAttackFlag);
    static ActorState GetStateAfterTrigger(const ActorData& actorData, SkillStateType stateType);
    static int GetGoldFromSkill(const TbPassiveSkillData& skillData, const ActorData& actorData,
                                SkillGetGoldType type, int targetGoldCount, bool activeAttackFlag);
    static int GetGoldSum(const ActorData& actorData, SkillGetGoldType type, int targetGoldCount,
                          bool activeAttackFlag);
    static float GetAttributeOffsetFromSkill(const TbPassiveSkillData& skillData, const ActorData& actorData,
                                             SkillSpecialAttributeID attributeID, float targetValue,
                                             bool activeAttackFlag);
    static float GetAttributeOffsetSum(const ActorData& actorData, SkillSpecialAttributeID attributeID,
                                       float targetValue, bool activeAttackFlag);
    static bool CheckOtherSkillTrigger(const TbPassiveSkillData& skillData, const ActorData& actorData,
                                       SkillOtherType type, bool activeAttackFlag, bool killEnemyFlag);
    static bool CanUseOtherTypeSkill(const ActorData& actorData, SkillOtherType type, bool activeAttackFlag,
                                     bool killEnemyFlag);
    static bool ContainKillEnemyCondition(const TbPassiveSkillData& skillData);
    static bool ContainKillEnemyCondition(const ActorData& actorData);
    // The first skill that summons (skillData), or false with skillData null.
    static bool CanSummon(const ActorData& actorData, const TbPassiveSkillData*& skillData);

  private:
    // The unit's skill rows, or none when it has no passive skill at all.
    static std::vector<const TbPassiveSkillData*> SkillsOf(const ActorData& actorData);
};
