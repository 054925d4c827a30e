// The small types a hero record is made of: its element, attribute kind, the attribute selector of
// the offset getters, the carried item and one active status effect; and the type descriptions of
// the shared enumerations that a hero record stores (as their 32-bit numbers).
#pragma once

#include "engine/reflect/Describe.h"
#include "engine/serial/XmlAnnotations.h"
#include "framework/GameTypes.h"
#include "units/WeaponProficiency.h"

// Element.
enum class ActorATR : int { None = 0, Jin = 1, Mu = 2, Shui = 3, Huo = 4, Tu = 5 };
enum class ActorAttribute : int { None = 0, WuLi = 1, FaShu = 2, TeShu = 3 };
// Selects an attribute in the offset getters.
enum class ActorATRPoint : int {
    None = 0,
    HP = 1,
    CE = 2,
    MP = 3,
    INT = 4,
    AGI = 5,
    TE = 6,
    Luck = 7,
    DEF = 8,
    Spirit = 9,
    Leadership = 10,
    Move = 11
};

TAVREL_ENUM(ActorATR, "Game.ActorATR", None, Jin, Mu, Shui, Huo, Tu)
TAVREL_ENUM(ActorAttribute, "Game.ActorAttribute", None, WuLi, FaShu, TeShu)
TAVREL_ENUM(ActorGroupType, "Game.ActorGroupType", None, Our, Friend, Enemy, OurAndFriend)
TAVREL_ENUM(ActorDir, "Game.ActorDir", Up, Right, Down, Left)
TAVREL_ENUM(ActorState, "Game.ActorState", None, ZhengChang, XingFen, ZhongDu, ShuiMian, YiXin, ChenMo, MaBi,
            KuangLuan, HunLuan, ZhuanZhu, ZuZhou, BingDong, FenNu)
TAVREL_ENUM(ActorOPType, "Game.ActorOPType", None, Waiting, Selected, Moving, WaitOperate, OperateAttack,
            OperatePluck, OperateSummon, OperateProp, OperateShu, FinishAll)
TAVREL_ENUM(ActorAIActionType, "Game.ActorAIActionType", None, ZDCJ, BDCJ, FSCJ, JSFJ, ZDHF, ZDLS, YXCT)
TAVREL_ENUM(GameState, "Game.GameState", Null, Loading, Ready, Playing, Story, End)

// An item a unit carries into battle (its medicine); value type.
struct GameItem {
    int Id = 0;
    int Count = 0;
    friend bool operator==(const GameItem&, const GameItem&) = default;
};
// Level files keep both numbers as attributes.
TAVREL_DESCRIBE(GameItem, "Game.GameItem", (Id, engine::xml::XmlAttribute{}),
                (Count, engine::xml::XmlAttribute{}))

// One active status effect: who caused it, rounds left and what it adds to each attribute.
class ActorStateInfo {
  public:
    int stateGiverGuid = 0;
    int stateRoundCount = 0;
    int offsetCE = 0;
    int offsetMP = 0;
    int offsetINT = 0;
    int offsetSpirit = 0;
    int offsetDEF = 0;
    int offsetAGI = 0;
    int offsetLeadership = 0;
    int offsetLuck = 0;
};
TAVREL_DESCRIBE(ActorStateInfo, "Game.ActorStateInfo", stateGiverGuid, stateRoundCount, offsetCE, offsetMP,
                offsetINT, offsetSpirit, offsetDEF, offsetAGI, offsetLeadership, offsetLuck)
