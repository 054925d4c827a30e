/*
 * Plays out fights between two units and works out which opponents could strike a unit standing on
 * a given cell. A fight asked for by id becomes a single PlainBlow for a set damage, or an
 * AttackExchange that awaits first blow, counter and pursuit in turn through Blow. Both run as
 * engine tasks, so ActorAttack may return while the fight goes on, and the callback marks its end.
 * Life is tested again before each blow, since the one before may have killed. The range question
 * is synchronous and borrows the map cells while it runs.
 */
#include <fmt/format.h>

#include "battle/BattleUnitRules.h"
#include "battle/GameEngine.h"
#include "data/GameGloble.h"
#include "engine/async/Scheduler.h"
#include "framework/LogUtils.h"
#include "units/GameActor.h"
#include "units/MapNodeManager.h"

namespace {

bool Alive(const engine::Ref<GameActor>& actor) {
    return actor && !actor->ActorDieFlag();
}

// One blow, skipped when either side is dead; with the trace on, the striker, the label and the other.
engine::Task<void> Blow(engine::Ref<GameActor> striker, engine::Ref<GameActor> target, bool activeAttackFlag,
                        const char* label) {
    if (!Alive(striker) || !Alive(target))
        co_return;
    co_await BattleUnitRules::Current().AttackLogicAsync(*striker, *target, activeAttackFlag);
    // Either ref can be empty after the wait, hence this second test before the names are read. A
    // unit that merely died is still logged.
    if (GameEngine::DebugLogic && striker && target)
        LogUtils::Log(striker->OwnActorData()->actorName + label + target->OwnActorData()->actorName);
}

engine::Task<void> PlainBlow(engine::Ref<GameActor> attacker, engine::Ref<GameActor> target, int damage,
                             std::function<void()> callBack) {
    // The damage goes straight to Attack, with no counter, pursuit or level-up step. The callback
    // runs even when a unit is gone, because a level script may be waiting on it.
    if (attacker && target)
        co_await BattleUnitRules::Current().Attack(*attacker, *target, damage);
    if (callBack)
        callBack();
}

}  // namespace

void GameEngine::ActorAttack(GameActor* attacker, GameActor* target, Action callBack) {
    if (!attacker || !target) {
        LogUtils::Warning("ActorAttack: missing attacker or target");
        return;
    }
    engine::Start(AttackExchange(attacker, target, std::move(callBack)), "GameEngine.ActorAttack");
}

engine::Task<void> GameEngine::AttackExchange(engine::Ref<GameActor> A, engine::Ref<GameActor> T,
                                              Action callBack) {
    BattleUnitRules& rules = BattleUnitRules::Current();
    co_await Blow(A, T, true, " 攻击 ");
    if (Alive(T) && rules.CanDoubleAttack(*A, true))
        co_await Blow(A, T, true, " 攻击-连击 ");
    // The defender must be able to strike back both by its own state and against this attacker.
    // Blows by T pass false as the active-attack flag, here and in the pursuit below.
    if (Alive(T) && Alive(A) && rules.StateCanAttackBack(*T) && rules.CanAttackBack(*A, *T)) {
        co_await Blow(T, A, false, " 反击 ");
        if (Alive(A) && Alive(T) &&
            (rules.CanDoubleAttack(*T, false) ||
             rules.CanUseOtherTypeSkill(*T, SkillOtherType::AttackBackTwice, false)))
            co_await Blow(T, A, false, " 反击-连击 ");
    }
    if (Alive(A) && Alive(T)) {
        // Set once either pursuit is entered, whatever the blow does, and it then bars the
        // defender's pursuit. The forced pursuit does not bar the ordinary one, so the attacker
        // can land up to four blows here.
        bool attackerPursued = false;
        if (rules.StateCanAttack(*A) && rules.TargetInAttackRange(*A, *T) &&
            GameGloble::IsEnemy(A->Camp(), T->Camp()) &&
            rules.CanUseOtherTypeSkill(*A, SkillOtherType::AttackAgainForceOnce, true)) {
            attackerPursued = true;
            co_await Blow(A, T, true, " 被动技能-强制追击一次 ");
            if (Alive(T) && Alive(A) && rules.CanDoubleAttack(*A, true))
                co_await Blow(A, T, true, " 被动技能-强制追击一次 -连击 ");
        }
        if (Alive(A) && Alive(T) && rules.CanAttackAgain(*A, *T, true)) {
            attackerPursued = true;
            co_await Blow(A, T, true, " 追击 ");
            if (Alive(T) && Alive(A) && rules.CanDoubleAttack(*A, true))
                co_await Blow(A, T, true, " 追击-连击 ");
        }
        // The defender pursues only when the attacker did neither, so an exchange is at most eight blows.
        if (!attackerPursued && Alive(A) && Alive(T)) {
            if (rules.StateCanAttack(*T) && rules.TargetInAttackRange(*T, *A) &&
                GameGloble::IsEnemy(T->Camp(), A->Camp()) &&
                rules.CanUseOtherTypeSkill(*T, SkillOtherType::AttackAgainForceOnce, false)) {
                co_await Blow(T, A, false, " 被动技能-强制追击一次 ");
                if (Alive(A) && Alive(T) && rules.CanDoubleAttack(*T, false))
                    co_await Blow(T, A, false, " 被动技能-强制追击-连击 ");
            }
            if (Alive(A) && Alive(T) && rules.CanAttackAgain(*T, *A, false)) {
                co_await Blow(T, A, false, " 追击 ");
                if (Alive(A) && Alive(T) && rules.CanDoubleAttack(*T, false))
                    co_await Blow(T, A, false, " 追击-连击 ");
            }
        }
    }

    // Written after each exchange, so a surviving target resets it to false.
    if (A)
        A->OwnActorData()->nowRoundHasKillEnemy = !Alive(T);
    OnAttackEnd(A.get(), T.get());
    // At most one unit gets the level-up display, the attacker first. Each branch may move
    // callBack because only one of them runs.
    if (Alive(A) && A->Camp() == ActorGroupType::Our)
        ShowLevelUp(A.get(), std::move(callBack));
    else if (Alive(T) && T->Camp() == ActorGroupType::Our)
        ShowLevelUp(T.get(), std::move(callBack));
    else if (callBack)
        callBack();
}

bool GameEngine::ActorAttack(int atkGuid, int tgtGuid, int fixedDamage, Action callBack) {
    GameActor* attacker = FindActor(atkGuid);
    GameActor* target = FindActor(tgtGuid);
    if (!attacker || !target) {
        LogUtils::Warning(
            fmt::format("ActorAttack: no living unit. atkGuid:{0} tgtGuid:{1}", atkGuid, tgtGuid));
        return false;
    }
    // A negative damage stands for the target's whole current HP: -1 against 120 HP becomes a
    // plain blow of 120. A damage of 0 asks for the full exchange instead.
    if (fixedDamage < 0)
        fixedDamage = target->OwnActorData()->ActorHP();
    if (fixedDamage != 0)
        engine::Start(PlainBlow(attacker, target, fixedDamage, std::move(callBack)),
                      "GameEngine.ActorAttack");
    else
        ActorAttack(attacker, target, std::move(callBack));
    return true;
}

std::vector<engine::Vector3> GameEngine::FindMaybeAttackedActorsPos(GameActor* actor, GamePos mapPos) {
    std::vector<engine::Vector3> positions;
    MapNode* target = MapNodeManager::GetNode(mapPos);
    if (!actor || !target)
        return positions;
    std::vector<GameActor*> opponents;
    if (actor->Camp() == ActorGroupType::Our || actor->Camp() == ActorGroupType::Friend) {
        opponents = Living(EnemyActors);
    } else {
        opponents = Living(OurActors);
        for (GameActor* friendUnit : Living(FriendActors))
            opponents.push_back(friendUnit);
    }

    // The unit stands on mapPos for the question; what stood on either cell is put back afterwards.
    MapNode* own = MapNodeManager::GetNode(actor->MapPos());
    // Both cells are saved before either is changed, because own and target are the same node when
    // mapPos is where the unit already stands. Clearing first and placing second then still leaves
    // the unit on the cell.
    const engine::Ref<engine::GameObject> ownActor = own ? own->Actor : nullptr;
    const ActorGroupType ownCamp = own ? own->ActorCamp : ActorGroupType::None;
    const engine::Ref<engine::GameObject> targetActor = target->Actor;
    const ActorGroupType targetCamp = target->ActorCamp;
    if (own) {
        own->Actor = nullptr;
        own->ActorCamp = ActorGroupType::None;
    }
    target->Actor = actor->gameObject();
    target->ActorCamp = actor->Camp();

    for (GameActor* opponent : opponents) {
        if (opponent->ActorDieFlag() || opponent->IsSceneObj() || !opponent->OwnActorData()->Weapon)
            continue;
        // The break keeps each opponent to one entry. A return added inside this loop would leave
        // the borrowed cells unrestored.
        for (const TargetListNode& node :
             MapNodeManager::GetMoveAreaTargetList(opponent, opponent->GetAttackRange(), true))
            if (node.Actor.get() == actor->gameObject()) {
                positions.push_back(opponent->transform()->position());
                break;
            }
    }

    target->Actor = targetActor;
    target->ActorCamp = targetCamp;
    if (own) {
        own->Actor = ownActor;
        own->ActorCamp = ownCamp;
    }
    return positions;
}
