// BattleUnitRules: the unit operations the battle engine drives through a replaceable member, so the
// engine's tests can put doubles in: one blow and one scripted blow of the attack rules, the
// exchange's questions, medicines, the unit's walk along a path, and the registry of unit scene
// objects by Guid. The engine calls them only through Current(); Reset puts the defaults back. The
// defaults are the unit's own operations (GameActor). Main thread only.
//
// not yet complete: the walk and the unit registry move to ActorManager together (a unit has no walk
// speed until ActorManager has loaded its templates); until then the walk puts the unit on the last
// cell and arrives on the next frame, and the registry makes a bare object with its ActorController
// and refuses a taken Guid.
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

    // ---- medicines ----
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
    // ---- re-keying (the ready phase's position swap) ----
    // Enters an existing unit object under guid (replacing what the Guid held).
    std::function<void(int guid, engine::GameObject* obj)> RegisterActorObject;

    static BattleUnitRules& Current();
    static void Reset();
    static BattleUnitRules Defaults();
};
