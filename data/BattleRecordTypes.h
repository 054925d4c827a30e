// The battle-state rows that a save record holds so that a battle resumes where it was saved:
// deployment slots, triggers, traps, adviser traps planned in the ready phase, adviser plans, tasks,
// the story-fixed slots and the adviser's own state. Names, members, member order and types are the
// save format. The battle engine fills and reads them; here they are plain records.
#pragma once

#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/reflect/Describe.h"
#include "framework/GameTypes.h"
#include "units/ActorTypes.h"

enum class AdviserPlanType : int {
    None = 0,
    FuBing = 1,
    YuanBing = 2,
    ChaoFeng = 3,
    LiJian = 4,
    KongCheng = 5,
    JiJiang = 6,
    GongXin = 7,
    HuanBing = 8,
    CeFan = 9
};
TAVREL_ENUM(AdviserPlanType, "Game.AdviserPlanType", None, FuBing, YuanBing, ChaoFeng, LiJian, KongCheng,
            JiJiang, GongXin, HuanBing, CeFan)

enum class TaskState : int { Idle = 0, Take = 1, Finish = 2, Failed = 3 };
TAVREL_ENUM(TaskState, "Game.TaskState", Idle, Take, Finish, Failed)

// One registered deployment slot.
class GoToFightPosRecordData {
  public:
    int Guid = 0;
    int PosX = 0;
    int PosY = 0;
    ActorDir Dir = ActorDir::Up;
    engine::Vector2Int GetPos() const { return {PosX, PosY}; }
};
TAVREL_DESCRIBE(GoToFightPosRecordData, "Game.GoToFightPosRecordData", Guid, PosX, PosY, Dir)

// One trigger of the runtime trigger table (a value type).
struct TriggerRecordData {
    int Guid = 0;
    bool Enabled = false;
};
TAVREL_DESCRIBE(TriggerRecordData, "Game.TriggerRecordData", Guid, Enabled)

// One trap of the runtime trap table.
class TrapRecordData {
  public:
    int Guid = 0;
    int Id = 0;
    bool Enabled = false;
    ActorGroupType Camp = ActorGroupType::None;
    std::string Effect;
    int PosX = 0;
    int PosY = 0;
    int AdviserPlotId = 0;
    int Level = 0;
    int Damage = 0;
    engine::Vector2Int GetPos() const { return {PosX, PosY}; }
};
TAVREL_DESCRIBE(TrapRecordData, "Game.TrapRecordData", Guid, Id, Enabled, Camp, Effect, PosX, PosY,
                AdviserPlotId, Level, Damage)

// An adviser trap planned in the ready phase and not yet laid.
class TrapRecordDataInReady {
  public:
    int TrapID = 0;
    int PosX = 0;
    int PosY = 0;
    engine::Vector2Int GetPos() const { return {PosX, PosY}; }
};
TAVREL_DESCRIBE(TrapRecordDataInReady, "Game.TrapRecordDataInReady", TrapID, PosX, PosY)

class AdviserPlanRecordData {
  public:
    AdviserPlanType Type = AdviserPlanType::None;
    int ActorGuid = 0;
    int ActorIndex = 0;
    int MapPosX = 0;
    int MapPosY = 0;
    int RoundNum = 0;
    engine::Vector2Int GetMapPos() const { return {MapPosX, MapPosY}; }
};
TAVREL_DESCRIBE(AdviserPlanRecordData, "Game.AdviserPlanRecordData", Type, ActorGuid, ActorIndex, MapPosX,
                MapPosY, RoundNum)

class TaskRecordData {
  public:
    int Guid = 0;
    TaskState State = TaskState::Idle;
};
TAVREL_DESCRIBE(TaskRecordData, "Game.TaskRecordData", Guid, State)

// A hero fixed to a later deployment slot.
class StoryFightPos {
  public:
    int Guid = 0;
    int ActorId = 0;
    // "Guid:{0} Actor:{1}"
    std::string ToString() const;
};
TAVREL_DESCRIBE(StoryFightPos, "Game.StoryFightPos", Guid, ActorId)

// The army adviser's saved state.
class ArmyAdviserData {
  public:
    int actorID = 0;
    int level = 1;
    int exp = 0;
    int SP = 10;
    int SPMax = 10;
    int SPMaxBasic = 10;
    std::vector<int> canUsePlots;
};
TAVREL_DESCRIBE(ArmyAdviserData, "Game.ArmyAdviserData", actorID, level, exp, SP, SPMax, SPMaxBasic,
                canUsePlots)
