#include "units/PassiveSkillManager.h"

#include "framework/RunReset.h"

float PassiveSkillManager::GetAttributeOffsetSum(const ActorData& actorData, SkillSpecialAttributeID id,
                                                 float value, bool activeAttackFlag) {
    if (Overrides.attributeOffsetSum)
        return Overrides.attributeOffsetSum(actorData, id, value, activeAttackFlag);
    return 0;
}

int PassiveSkillManager::GetHPOffsetSum(const ActorData& actorData, SkillChangeHPWay way, int value,
                                        bool activeAttackFlag) {
    if (Overrides.hpOffsetSum)
        return Overrides.hpOffsetSum(actorData, way, value, activeAttackFlag);
    return 0;
}

bool PassiveSkillManager::CanUseOtherTypeSkill(const ActorData& actorData, SkillOtherType type,
                                               bool activeAttackFlag, bool killEnemyFlag) {
    if (Overrides.canUseOtherTypeSkill)
        return Overrides.canUseOtherTypeSkill(actorData, type, activeAttackFlag, killEnemyFlag);
    return false;
}

namespace {
[[maybe_unused]] const bool kResetRegistered = RunReset::Add(&PassiveSkillManager::ResetOverrides);
}  // namespace
