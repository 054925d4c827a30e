// IActorEngine: what the battle unit and its rules ask of the battle engine, which lives above the
// model: the round number, our side's units on the field, the model row of a hero, a unit by its
// Guid, the level's enemy main unit and the hand-off of a unit that died. The battle engine
// implements it and installs itself for the battle (Install, null to take it away); the installer
// keeps the object alive while installed. Without an engine the answers are those of an empty field:
// round 0, no units, no model row (0), no unit for any Guid, no enemy main unit (0), and a death is
// handed to nobody. Main thread only.
#pragma once

#include <vector>

#include "framework/GameTypes.h"

class GameActor;
struct TbActorData;

class IActorEngine {
  public:
    virtual ~IActorEngine() = default;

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

    static void Install(IActorEngine* engine) { installed_ = engine; }
    static IActorEngine* Installed() { return installed_; }

    // The installed engine's answers, or the empty field's.
    static int Rounds() { return installed_ ? installed_->NowRounds() : 0; }
    static std::vector<GameActor*> Ours() {
        return installed_ ? installed_->OurActors() : std::vector<GameActor*>{};
    }
    static int ModelID(const TbActorData& heroRow, ActorGroupType camp, bool high) {
        return installed_ ? installed_->FindActorModelID(heroRow, camp, high) : 0;
    }
    static GameActor* Find(int guid) { return installed_ ? installed_->FindActor(guid) : nullptr; }
    static void ActorDie(GameActor* unit, GameActor* attacker) {
        if (installed_)
            installed_->OnActorDie(unit, attacker);
    }
    static int EnemyMainGuid() { return installed_ ? installed_->EnemyMainActorGuid() : 0; }

  private:
    static inline IActorEngine* installed_ = nullptr;
};
