// The fixed battle notice formats, shown as short toasts; {0}, {1}... are fmt positional placeholders.
#pragma once

// Holds the player-facing Chinese texts as compile-time constants, so nothing is built or freed at
// run time. Callers supply the values by position, so renumbering a placeholder changes which
// value lands where. fmt rejects a placeholder without an argument but ignores a surplus argument.
struct NoticeMsg {
    static constexpr const char* MsgWeaponNeedRepair = "{0}的武器({1})已损坏，请尽快修复";
    static constexpr const char* MsgWeaponCanLevelUp = "{0}的武器({1})经验值已满，可以升级";
    // Takes five values: owner, weapon, new proficiency level, hit bonus and critical bonus. With
    // 3, 5 and 2 as the last three, the text ends "升级为3，命中+5，暴击+2".
    static constexpr const char* MsgWeaponDurabilityLevelUp =
        "{0}的武器熟练度({1})升级为{2}，命中+{3}，暴击+{4}";
    static constexpr const char* MsgEquipmentLevelUp = "{0}的防具({1})等级上升为{2}";
    static constexpr const char* MsgActorStateUnnormal = "{0}处于({1})状态，请尽快治疗";
    static constexpr const char* MsgActorStateNormal = "{0}恢复正常状态";
    static constexpr const char* MsgActorATRAdd = "{0}的{1}，+{2}";
    static constexpr const char* MsgActorCanNotMoveCauseOtherArmy = "因为有其他部队，这里不能移动";
    static constexpr const char* MsgActorArmyAdviserLevelUp = "军师等级上升为{0}，行动力+{1}";
    static constexpr const char* MsgPassiveSkillNotice = "{0}触发被动技能:{1}";
    static constexpr const char* MsgTanZouNotice = "弹奏成功，{0}可以再行动一次";
    static constexpr const char* MsgAchievementUnlock = "解锁成就：{0}";
    static constexpr const char* MsgNoMedicineNotice = "药品：{0}，不足，不能使用";
    static constexpr const char* MsgActorSummonNotice = "因为有其他部队，无法在这里进行召唤";
};
