// BattleUnitRules: the unit operations the battle engine drives through a replaceable member, so the
// engine's tests can put doubles in: one blow and one scripted blow of the attack rules, the
// exchange's questions, medicines and the unit's walk along a path. The engine calls them only
// through Current(); Reset puts the defaults back. The defaults are the unit's own operations
// (GameActor, and its ActorController for the walk). Main thread only.
#pragma once

#include <functional>

#include "data/GameGloble.h"
#include "data/TableTypes.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "framework/GameTypes.h"
#include "units/MovePath.h"

class GameActor;

struct BattleUnitRules {
    // ---- blows ----
    // One blow of striker on target, awaited before the next step of an exchange.
    std::function<engine::Task<void>(GameActor& striker, GameActor& target, bool activeAttackFlag)>
        AttackLogicAsync;
    // A scripted blow of exactly damage, with no exchange.
    std::function<engine::Task<void>(GameActor& striker, GameActor& target, int damage)> Attack;

    // ---- the exchange's questions, each asked once at its step (passive skills roll when asked) ----
    std::function<bool(const GameActor& attacker, bool activeAttackFlag)> CanDoubleAttack;
    std::function<bool(const GameActor& attacker, const GameActor& target)> CanAttackBack;
    std::function<bool(const GameActor& attacker, const GameActor& target, bool activeAttackFlag)>
        CanAttackAgain;
    std::function<bool(const GameActor& actor, const GameActor& target)> TargetInAttackRange;
    std::function<bool(const GameActor& actor)> StateCanAttack;
    std::function<bool(const GameActor& actor)> StateCanAttackBack;
    // The passive rules AttackAgainForceOnce and AttackBackTwice.
    std::function<bool(const GameActor& actor, SkillOtherType type, bool activeAttackFlag)>
        CanUseOtherTypeSkill;

    // ---- medicines ----
    std::function<void(GameActor& actor, int propId)> EatMedicine;

    // ---- walk ----
    // Walks the unit along path; onStep(end) on each cell reached and once with true at the end,
    // onArrive(unit object) on arrival. The default walks the model cell by cell at its speed; a
    // unit destroyed on its way arrives as null on the frame it is found gone, so the chain waiting
    // on it goes on.
    std::function<void(GameActor& actor, MovePath<GamePos> path, std::function<void(bool)> onStep,
                       std::function<void(engine::GameObject*)> onArrive)>
        Move;

    static BattleUnitRules& Current();
    static void Reset();
    static BattleUnitRules Defaults();
};
