// PassiveSkillManager: the passive-skill evaluator as the hero record asks it: attribute and HP
// bonuses of a unit's passive skills and whether one of its special rules applies.
//
// not yet complete: the evaluator itself comes with the passive skills; until then every sum answers
// 0 and every rule false, so a hero behaves as one without passive skills. Tests may install a stand-in
// through Overrides (cleared with ResetOverrides). Main thread only.
#pragma once

#include <functional>

#include "data/TableTypes.h"

class ActorData;

class PassiveSkillManager {
  public:
    static float GetAttributeOffsetSum(const ActorData& actorData, SkillSpecialAttributeID id, float value,
                                       bool activeAttackFlag);
    static int GetHPOffsetSum(const ActorData& actorData, SkillChangeHPWay way, int value,
                              bool activeAttackFlag);
    static bool CanUseOtherTypeSkill(const ActorData& actorData, SkillOtherType type, bool activeAttackFlag,
                                     bool killEnemyFlag);

    struct StandIn {
        std::function<float(const ActorData&, SkillSpecialAttributeID, float, bool)> attributeOffsetSum;
        std::function<int(const ActorData&, SkillChangeHPWay, int, bool)> hpOffsetSum;
        std::function<bool(const ActorData&, SkillOtherType, bool, bool)> canUseOtherTypeSkill;
    };
    static inline StandIn Overrides;
    static void ResetOverrides() { Overrides = {}; }
};
