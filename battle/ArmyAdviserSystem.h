// ArmyAdviserSystem: the army adviser's saved state and every question about it: who is appointed, the
// SP ceiling and its refill, which plots the adviser may use, spending and refunding SP, the hit test
// of stratagems and adviser traps, experience and levels, and the rules of the plan kinds. It keeps no
// battle state: the plans and traps on the map belong to the battle engine.
//
// Callers: the new game (through the battle's state source), the resume, the adviser and ready
// screens, planning and execution in the battle engine. Promises: NowArmyAdviserData is never null
// after construction; after a save or a load it is the very object the save record holds (the record
// writer stores it, InitFromRecord adopts it). Draws go through engine::Random, so a fixed seed
// replays the hit tests and level-up rolls. Refusals log one line and change nothing. Plain singleton
// for the run; main thread only.
#pragma once

#include <memory>

#include "data/BattleRecordTypes.h"
#include "framework/Singleton.h"

class ActorData;
struct ActorGrow;
struct TbArmyAdviserActorData;
struct TbArmyAdviserPlotData;

class ArmyAdviserSystem : public Singleton<ArmyAdviserSystem> {
  public:
    ArmyAdviserSystem();

    std::shared_ptr<ArmyAdviserData> NowArmyAdviserData;

    // ---- saved state ----
    // Adopts the record's object (null is ignored); a record from before SPMaxBasic takes SPMax.
    void InitFromRecord(std::shared_ptr<ArmyAdviserData> data);
    // A fresh record (a new game).
    void Reset();
    // SP ceiling from the levels and the adviser's treasure, then a full SP; nothing without an adviser.
    void Refresh();

    // ---- appointment ----
    bool HasArmyAdviser() const;
    int GetActorID() const;
    void SetActorID(const ActorData& actorData);
    static const TbArmyAdviserActorData* FindActorData(int actorID);
    static const TbArmyAdviserPlotData* FindPlotData(int plotID);
    // The growth row of the hero's adviser row; null (with its error line) for a hero without one.
    static const ActorGrow* FindArmyAdviserActorGrow(int actorID);

    // ---- SP ----
    bool CanUsePlot(const TbArmyAdviserPlotData* plotData) const;
    // Both clamp SP to 0..SPMax and raise Event_AdviserSpChange; a null row does nothing.
    void UsePlot(const TbArmyAdviserPlotData* plotData);
    void CancelUsePlot(const TbArmyAdviserPlotData* plotData);

    // ---- hit test, experience and levels ----
    // One draw of 1..100 against the target's INT threshold (raised by trap avoidance for a trap).
    bool IsHit(const ActorData* target, bool isTrap) const;
    // At most one level per call.
    void AddEXP(int exp);
    void LevelUp();
    int LevelUpSPAdd() const;

    // ---- plan kinds ----
    static bool CanUsePlan(AdviserPlanType type, ActorGroupType camp);
    static bool NeedShowJiCeMarker(AdviserPlanType type);
};
