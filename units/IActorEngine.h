// IActorEngine: what the battle unit and its rules ask of the battle engine, which lives above the
// model: the round number, our side's units on the field, the model row of a hero, a unit by its
// Guid, the level's enemy main unit and the hand-off of a unit that died. An Installable: the battle
// engine implements it and installs its view for the battle, keeping it alive while installed.
// Without an engine the default answers as an empty field, which is a whole answer and so logs
// nothing: round 0, no units, no model row (0), no unit for any Guid, no enemy main unit (0), and a
// death is handed to nobody. Main thread only.
#pragma once

#include <vector>

#include "framework/GameTypes.h"
#include "framework/Installable.h"

class GameActor;
struct TbActorData;

class IActorEngine : public Installable<IActorEngine> {
  public:
    virtual ~IActorEngine() = default;
    static IActorEngine& Default();

    // The current round (grows by one each time our side begins).
    virtual int NowRounds() const = 0;
    // Our side's battle units, in the engine's order.
    virtual std::vector<GameActor*> OurActors() const = 0;
    // The model row id for that hero, side and profession tier; 0 for none.
    virtual int FindActorModelID(const TbActorData& heroRow, ActorGroupType camp, bool high) const = 0;

    // Without an override these answer as the empty field.
    // The battle unit with that ActorGuid, or null.
    virtual GameActor* FindActor(int /*guid*/) const { return nullptr; }
    // A unit has just died (killer null when none): grid cell, health bar, counts, triggers.
    virtual void OnActorDie(GameActor* /*unit*/, GameActor* /*attacker*/) {}
    // ActorGuid of the level's enemy main unit; 0 when none.
    virtual int EnemyMainActorGuid() const { return 0; }

    // The installed engine's answers, or the empty field's.
    static int Rounds() { return Get().NowRounds(); }
    static std::vector<GameActor*> Ours() { return Get().OurActors(); }
    static int ModelID(const TbActorData& heroRow, ActorGroupType camp, bool high) {
        return Get().FindActorModelID(heroRow, camp, high);
    }
    static GameActor* Find(int guid) { return Get().FindActor(guid); }
    static void ActorDie(GameActor* unit, GameActor* attacker) { Get().OnActorDie(unit, attacker); }
    static int EnemyMainGuid() { return Get().EnemyMainActorGuid(); }
};
