// BattleUnitRules: the unit operations the battle engine drives but other parts provide: one blow of
// the attack rules, HP changes and their numbers, statuses and their round tick, the round begin and
// end of a unit, medicines, the unit's walk along a path, and the registry of unit scene objects by
// Guid. The engine calls them only through Current(); tests replace members with doubles and Reset
// puts the defaults back.
//
// not yet complete: the attack resolution, statuses, HP changes with death, the walk and the unit
// registry come with the attack rules and the unit scene object. Until then the defaults do the
// least: a blow completes at once and changes nothing; ChangeHP clamps the record's HP and tells the
// unit's OnHpChange; the number goes to the floating numbers; states and medicines change nothing;
// round begin makes the unit Waiting and forgets its last target, round end makes it FinishAll; the
// walk puts the unit on the last cell and arrives on the next frame; the registry makes a bare object
// with its ActorController and refuses a taken Guid. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "data/GameGloble.h"
#include "data/TableTypes.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "framework/GameTypes.h"
#include "units/MovePath.h"

class GameActor;
struct TbActorModelData;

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

    // ---- HP, states, round logic, medicines ----
    std::function<void(GameActor& actor, int value)> ChangeHP;
    std::function<void(GameActor& actor, bool add, int value)> ShowChangeHPAnim;
    std::function<void(GameActor& actor, ActorState state)> SetActorState;
    std::function<void(GameActor& actor)> CheckActorStateRoundBegin;
    std::function<void(GameActor& actor)> ActorRoundBeginLogic;
    std::function<void(GameActor& actor)> ActorRoundEndLogic;
    std::function<void(GameActor& actor, int propId)> EatMedicine;

    // ---- walk ----
    // Walks the unit along path; onStep(end) on each cell reached and once with true at the end,
    // onArrive(unit object) on arrival.
    std::function<void(GameActor& actor, MovePath<GamePos> path, std::function<void(bool)> onStep,
                       std::function<void(engine::GameObject*)> onArrive)>
        Move;

    // ---- unit objects by Guid ----
    // The new object registered under guid at pos; null (after its log line) when guid is taken.
    std::function<engine::GameObject*(int guid, const TbActorModelData& model, const std::string& weaponAsset,
                                      engine::Vector3 pos)>
        AddActorObject;
    std::function<engine::GameObject*(int guid)> FindActorObject;
    std::function<void(int guid, bool destroy)> RemoveActorObject;
    std::function<void()> ClearActorObjects;

    static BattleUnitRules& Current();
    static void Reset();
    static BattleUnitRules Defaults();
};
