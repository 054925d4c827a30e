// The small value types and enumerations that every subsystem shares. Numbers are part of the
// tables, level files and save records: never renumber a member.
#pragma once

#include <cstdint>

#include "engine/reflect/Describe.h"

enum class ActorGroupType { None = 0, Our = 1, Friend = 2, Enemy = 3, OurAndFriend = 4 };
enum class GameState { Null = 0, Loading = 1, Ready = 2, Playing = 3, Story = 4, End = 5 };
enum class GameResult { Null = 0, Win = 1, Fail = 2 };
enum class GameDifficulty { Simple = 0, Normal = 1, Hard = 2 };
TAVREL_ENUM(GameDifficulty, "Game.GameDifficulty", Simple, Normal, Hard)
enum class GameItemType {
    None = 0,
    Equipment = 1,
    Medicine = 2,
    Prop = 3,
    Treasure = 4,
    Material = 5,
    Weapon = 6
};
enum class HeroPoint {
    HP = 0,
    Exp = 1,
    CE = 2,
    DEF = 3,
    INT = 4,
    TE = 5,
    MP = 6,
    Spirit = 7,
    AGI = 8,
    Luck = 9,
    Leadership = 10,
    Move = 11
};
enum class HeroProficiency {
    W_Qie = 0,
    W_Ci = 1,
    W_Ji = 2,
    W_Guan = 3,
    M_Zhou = 4,
    M_Ji = 5,
    M_Fu = 6,
    M_Shu = 7
};
// Arm class of a unit (the hero row's armClass): picks the terrain cost column.
enum class ActorArmClass { None = 0, QB = 1, BB = 2, ZJ = 3, ZC = 4 };
// Every 4-neighbour walk uses this order.
enum class ActorDir { Up = 0, Right = 1, Down = 2, Left = 3 };
enum class GameAwardType {
    Gold = 0,
    Weapon = 1,
    Equipment = 2,
    Material = 3,
    Medicine = 4,
    Prop = 5,
    Treasure = 6
};
TAVREL_ENUM(GameAwardType, "Game.GameAwardType", Gold, Weapon, Equipment, Material, Medicine, Prop, Treasure)
// A unit's status; at most one at a time.
enum class ActorState {
    None = 0,
    ZhengChang = 1,
    XingFen = 2,
    ZhongDu = 3,
    ShuiMian = 4,
    YiXin = 5,
    ChenMo = 6,
    MaBi = 7,
    KuangLuan = 8,
    HunLuan = 9,
    ZhuanZhu = 10,
    ZuZhou = 11,
    BingDong = 12,
    FenNu = 13
};
enum class ActorOPType {
    None = 0,
    Waiting = 1,
    Selected = 2,
    Moving = 3,
    WaitOperate = 4,
    OperateAttack = 5,
    OperatePluck = 6,
    OperateSummon = 7,
    OperateProp = 8,
    OperateShu = 9,
    FinishAll = 10
};
enum class ActorAIActionType {
    None = 0,
    ZDCJ = 1,
    BDCJ = 2,
    FSCJ = 3,
    JSFJ = 4,
    ZDHF = 5,
    ZDLS = 6,
    YXCT = 7
};
// Above 10 marks a fixed object: it takes no status, gets no weapon and is always hit.
enum class ActorCountry {
    None = 0,
    Wei = 1,
    Shu = 2,
    Wu = 3,
    QX = 4,
    NPC = 5,
    XB = 6,
    SceneObj = 11,
    BaoXiang = 12
};
// Column weaponType of the weapon table; 11 and 20 have no name.
enum class WeaponType {
    None = 0,
    Jian = 1,
    Ren = 2,
    Dao = 3,
    Qiang = 4,
    Ji = 5,
    Mao = 6,
    FuTou = 7,
    ChangDao = 8,
    Gong = 9,
    Nu = 10,
    Fu = 12,
    JiMou = 13,
    Shu = 14,
    ShanZi = 15,
    TouShiChe = 16,
    ZhuaZi = 17,
    QuanTou = 18,
    ChangGong = 19,
    Zhou_Huo = 21,
    Zhou_Bing = 22,
    Zhou_Feng = 23,
    Zhou_Lei = 24
};
enum class WeaponNature {
    None = 0,
    QieDuan = 1,
    TuCi = 2,
    DaJi = 3,
    GuanChuan = 4,
    Zhou = 5,
    Fu = 6,
    JiMou = 7,
    Shu = 8
};

// Cell offsets of ActorDir, in its order.
inline constexpr int kDirOffsets[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

// A weapon proficiency level; None marks a nature the hero cannot use.
enum class WeaponProficiencyLevel {
    None = -1,
    Level_B = 0,
    Level_B1 = 1,
    Level_A = 2,
    Level_A1 = 3,
    LevelS = 4,
    LevelSS = 5,
    LevelSSS = 6
};
// The splash pattern of a blow.
enum class WeaponAttackRange {
    None = 0,
    DanTi = 1,
    ShuangTi = 2,
    LianCuan = 3,
    HengLian = 4,
    ShuLian = 5,
    ShiZi = 6,
    JiuGong = 7
};
enum class GL_TrapType { Unknow = 0, DiCi = 1, HuoYan = 2, GunMu = 3, LuoShi = 4, LeiDian = 5 };
