/*
 * Supplies the replaceable table of unit actions and checks the battle calls, filled by default
 * with the units' own behaviour. Most entries only forward their arguments; Move also guarantees
 * that its caller hears of the end of a walk at most once. For that, the controller's callback and
 * a watching coroutine share one Arrival, and whichever comes first uses it up. Current hands out
 * one mutable table, so a changed entry stays in force until Reset.
 */
#include "battle/BattleUnitRules.h"

#include <memory>

#include "engine/async/Scheduler.h"
#include "units/ActorController.h"
#include "units/ActorHelp.h"
#include "units/GameActor.h"
#include "units/PassiveSkillManager.h"

namespace {

// One walk's arrival, called once: by the model's end of walk or, when the unit is gone first, by
// the watch with null.
struct Arrival {
    std::function<void(engine::GameObject*)> onArrive;
    bool done = false;
    void operator()(engine::GameObject* obj) {
        if (done)
            return;
        // Set before the call, so an onArrive that leads back here cannot run twice.
        done = true;
        if (onArrive)
            onArrive(obj);
    }
};

// Watches a walk until it ends. The controller holds the only other share of the arrival; when it
// lets go without arriving, a newer walk has replaced this one and the watch ends silently.
engine::Task<void> WatchWalk(engine::Ref<GameActor> actor, std::shared_ptr<Arrival> arrival) {
    while (!arrival->done) {
        // The unit is tested before the share count: a controller destroyed along with its unit
        // would drop its share too, and the walk would then end without the null arrival.
        if (!actor) {
            (*arrival)(nullptr);
            co_return;
        }
        // Two shares mean the controller still holds its callback; one means only this coroutine
        // is left.
        if (arrival.use_count() == 1)
            co_return;
        co_await engine::NextFrame();
    }
}

// Both arguments are taken by value so that the coroutine owns them after Move has returned. The
// unit may vanish during the frame, in which case the arrival gets null.
engine::Task<void> ArriveNextFrame(engine::Ref<GameActor> actor, std::shared_ptr<Arrival> arrival) {
    co_await engine::NextFrame();
    (*arrival)(actor ? actor->gameObject() : nullptr);
}

}  // namespace

BattleUnitRules BattleUnitRules::Defaults() {
    BattleUnitRules rules;
    rules.AttackLogicAsync = [](GameActor& striker, GameActor& target, bool activeAttackFlag) {
        return striker.AttackLogicAsync(&target, nullptr, activeAttackFlag);
    };
    rules.Attack = [](GameActor& striker, GameActor& target, int damage) {
        return striker.Attack(&target, damage, nullptr);
    };
    rules.CanDoubleAttack = [](const GameActor& a, bool active) {
        return ActorHelp::CanDoubleAttack(&a, active);
    };
    rules.CanAttackBack = [](const GameActor& a, const GameActor& t) {
        return ActorHelp::CanAttackBack(&a, &t);
    };
    rules.CanAttackAgain = [](const GameActor& a, const GameActor& t, bool active) {
        return ActorHelp::CanAttackAgain(&a, &t, true, active);
    };
    rules.TargetInAttackRange = [](const GameActor& a, const GameActor& t) {
        return ActorHelp::TargetInAttackRange(&a, t.gameObject());
    };
    rules.StateCanAttack = [](const GameActor& a) { return a.StateCanAttack(); };
    rules.StateCanAttackBack = [](const GameActor& a) { return a.StateCanAttackBack(); };
    rules.CanUseOtherTypeSkill = [](const GameActor& a, SkillOtherType type, bool active) {
        return PassiveSkillManager::CanUseOtherTypeSkill(*a.OwnActorData(), type, active, false);
    };
    rules.EatMedicine = [](GameActor& actor, int propId) { actor.EatMedicine(propId); };
    rules.Move = [](GameActor& actor, MovePath<GamePos> path, std::function<void(bool)> onStep,
                    std::function<void(engine::GameObject*)> onArrive) {
        auto arrival = std::make_shared<Arrival>();
        arrival->onArrive = std::move(onArrive);
        ActorController* controller = actor.MyController();
        // Without a controller the path is not walked: onStep gets true at once, inside the call,
        // and the arrival follows on the next frame.
        if (!controller) {
            if (onStep)
                onStep(true);
            engine::Start(ArriveNextFrame(&actor, std::move(arrival)), "GameEngine.ActorMove");
            return;
        }
        controller->Move(std::move(path), std::move(onStep),
                         [arrival](engine::GameObject* obj) { (*arrival)(obj); });
        // The local share is moved into the watch, not copied, so it does not add to the count the
        // watch tests. If the controller has already reported the arrival, the watch ends at its
        // first check.
        engine::Start(WatchWalk(&actor, std::move(arrival)), "GameEngine.ActorMove");
    };
    return rules;
}

BattleUnitRules& BattleUnitRules::Current() {
    static BattleUnitRules rules = Defaults();
    return rules;
}

void BattleUnitRules::Reset() {
    // Assigns into the same object, so references from Current stay valid. Do not call it from
    // inside a running rule, as it replaces the function being executed.
    Current() = Defaults();
}
