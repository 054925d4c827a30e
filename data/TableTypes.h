// Enumerations stored in the game tables, with their numbers as the tables write them. The numbers
// are part of the table format: never renumber a member.
#pragma once

#include "framework/DescEnums.h"

// Names the small integers by which table rows select weapon, item, skill, achievement and
// explanation kinds. Each member has its value written out, so moving a line does not change what
// a stored number means. The enums are scoped and int-based: converting a number needs a cast, and
// an unlisted number passes that cast without an error, so code that switches on them has to
// expect it. Zero is not uniform either: many enums reserve it for None, but in
// WeaponAttackTargetGroup it selects Enemy.
enum class WeaponAttackTargetGroup { Enemy = 0, Our = 1 };
enum class WeaponChangeHPType { None = 0, Add = 1, Reduce = 2, ChangeTo = 3 };
enum class EquipmentUsePosition { Null = 0, Head = 1, Body = 2 };
enum class EquipmentType { None = 0, WuLi = 1, FaShu = 2 };
// Same names and numbers as EquipmentType, yet a separate type, so comparing the two needs a cast.
enum class MaterialType { None = 0, WuLi = 1, FaShu = 2 };
enum class MedicineType { None = 0, HuiFu = 1, NengLi = 2 };
enum class TreasureType {
    None = 0,
    FaQi = 1,
    JingShu = 2,
    ShiShu = 3,
    YiShu = 4,
    QiShu = 5,
    BingShu = 6,
    BaoMa = 7,
    ZhenBao = 8
};

enum class ArmyAdviserPlotType { None = 0, Plan = 1, Trap = 2 };

enum class SkillConditionType {
    None = 0,
    HPLess = 1,
    HighProfession = 2,
    ActiveAttack = 3,
    SurroundedByEnemy = 4,
    KillEnemy = 5
};
// Starts at 1, so a value-initialised PEType of 0 matches no member.
enum class PEType { Probability = 1, Luck = 2, ActorLevel = 3 };
enum class SkillDamageWayType { ReduceFromEnemy = 1, AddToEnemy = 2, ReboundDamage = 3 };
enum class SkillDamageOtherEffectType { None = 0, MultiplyRound = 1, MultiplyMoveDis = 2 };
enum class SkillChangeHPType { Value = 1, Per = 2 };
enum class SkillChangeHPWay {
    BeginRound = 1,
    Max = 2,
    EnemyDamage = 3,
    Oneself = 4,
    Other = 5,
    BeginRoundNearFriend = 6
};
// Numbers do not carry over from SkillChangeHPWay: Oneself is 1 here and 4 there.
enum class SkillStateType { Oneself = 1, Enemy = 2, NearFriend = 3 };
enum class SkillGetGoldType { DamageEnemy = 1 };
// Luck is 14 here but 2 in PEType, so a number means nothing without its enum.
enum class SkillSpecialAttributeID {
    TrapAvoidRate = 1,
    AvoidRate = 2,
    HitRate = 3,
    GeDangRate = 4,
    Defense = 5,
    ExpActor = 6,
    Move = 7,
    CritTimes = 8,
    CE = 9,
    Critical = 10,
    MP = 11,
    AGI = 12,
    Spirit = 13,
    Luck = 14,
    Leadership = 15,
    ExpWeapon = 16
};
enum class SkillSpecialAttributeChangeType { Value = 1, Per = 2 };
// Single choices, not bit flags: 3 is BeAttackedDoNotAgain, not 1 and 2 combined.
enum class SkillOtherType {
    None = 0,
    AnyWayOnlyOneMove = 1,
    ActionAgain = 2,
    BeAttackedDoNotAgain = 3,
    ActiveAttackDoNotBeBack = 4,
    IngorePhysicalDefense = 5,
    IngoreMagicDefense = 6,
    ActiveAttackTwice = 7,
    AttackAgainForceOnce = 8,
    AttackBackTwice = 9
};

enum class AchievementType {
    None = 0,
    GoldSum = 1,
    KillEnemySum = 2,
    OwnActorSum = 3,
    OpenChestSum = 4,
    PassLevelSum = 5,
    FinishTaskSum = 6,
    GameTimeSum = 7,
    GameLogic = 8
};
enum class ExplainType {
    None = 0,
    Rule = 1,
    Actor = 2,
    State = 3,
    Weapon = 4,
    Fight = 5,
    Item = 6,
    Terrain = 7,
    Operation = 8
};
