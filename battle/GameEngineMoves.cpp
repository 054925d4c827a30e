/*
 * Moves units along a path with a looping run sound and optional path marks, then hands control
 * back to the battle flow. Both ActorMove overloads start the Walk coroutine and report the end
 * through a callback, while ActorCtrMove starts its own coroutine and ends in OnActorCtrMoveEnd,
 * which advances the level. Each coroutine waits for the sound first, so the unit is tested again
 * after the wait. The actual stepping is left to the current BattleUnitRules, which gets a step
 * callback and an end callback.
 */
#include <cmath>

#include "battle/BattleUnitRules.h"
#include "battle/GameEngine.h"
#include "data/GameGloble.h"
#include "engine/async/Scheduler.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "presentation/AudioGloble.h"
#include "presentation/CameraControler.h"
#include "presentation/OperateHelper.h"
#include "units/GameActor.h"
#include "units/MapNodeManager.h"

namespace {

// Yields null when there is no audio system or the arm class has no run sound; StopSound accepts
// that null, so callers need no test of their own.
engine::Task<engine::Ref<AudioPlayer>> StartRunSound(ActorArmClass armClass) {
    AudioSystem* audio = Game::Audio();
    const std::string name = AudioConfig::GetRunAudioNameByActorType(armClass);
    if (!audio || name.empty())
        co_return nullptr;
    AudioPlayer* player = co_await audio->Sound(name, true, 0);
    co_return engine::Ref<AudioPlayer>(player);
}

void StopSound(const engine::Ref<AudioPlayer>& player) {
    if (player)
        player->Stop();
}

// The step callback: with the path shown, each cell reached drops the first remaining mark and the
// end clears them all.
std::function<void(bool)> StepMarks(bool showPath) {
    // The empty callback lets Move receive a callable target whether or not marks are shown.
    if (!showPath)
        return [](bool) {};
    return [](bool end) {
        OperateHelper* helper = OperateHelper::Instance();
        if (!helper)
            return;
        if (end)
            helper->ClearPath();
        else
            helper->RemoveAPathNode();
    };
}

void ShowPathMarks(bool showPath, const MovePath<GamePos>& path, float height) {
    if (!showPath)
        return;
    if (OperateHelper* helper = OperateHelper::Instance())
        helper->ShowPath(path, height + 0.06f);
}

// The parameters are taken by value because the coroutine outlives the call that starts it. self
// stays a plain pointer, so the engine must outlive the walk.
engine::Task<void> Walk(GameEngine* self, engine::Ref<GameActor> unit, MovePath<GamePos> route, bool showPath,
                        float landY, GameEngine::Action end) {
    engine::Ref<AudioPlayer> sound = co_await StartRunSound(unit ? unit->ArmClass() : ActorArmClass::None);
    // A unit destroyed on its way still ends its move: the chain that waits on it goes on.
    if (!unit) {
        StopSound(sound);
        if (end)
            end();
        co_return;
    }
    ShowPathMarks(showPath, route, landY);
    // The count has to be read before the route is moved into Move below.
    unit->SetMoveDis(route.Count());
    BattleUnitRules::Current().Move(*unit, std::move(route), StepMarks(showPath),
                                    [self, sound, end](engine::GameObject* obj) {
                                        StopSound(sound);
                                        // A true result from OnActorMoveEnd suppresses the end
                                        // callback; only a false one lets the waiting chain
                                        // continue here.
                                        if (!self->OnActorMoveEnd(obj) && end)
                                            end();
                                    });
}

}  // namespace

void GameEngine::ActorMove(GameActor* actor, engine::Vector3 target, bool showPath, Action endEvent) {
    if (!actor)
        return;
    // Truncation goes toward zero, so x = 3.9 gives cell 3 and x = -0.5 gives cell 0.
    const GamePos cell{static_cast<int>(std::trunc(target.x)), static_cast<int>(std::trunc(target.z))};
    // This must run before GetMovePath, which is given only the target cell and so depends on the
    // move data prepared here for this actor.
    MapNodeManager::ReadyMoveFlag(actor->MapPos(), actor->GetMoveValue(true), actor->ArmClass(),
                                  actor->Camp(), nullptr, actor->OwnActorData()->IsAnyWayOnlyNeedOneMove());
    engine::Start(
        Walk(this, actor, MapNodeManager::GetMovePath(cell), showPath, target.y, std::move(endEvent)),
        "GameEngine.ActorMove");
}

void GameEngine::ActorMove(GameActor* actor, MovePath<GamePos> path, bool showPath, Action endEvent) {
    if (!actor)
        return;
    // No target height comes with a ready-made path, so the marks use the actor's own height at
    // the start.
    const float landY = actor->transform()->position().y;
    engine::Start(Walk(this, actor, std::move(path), showPath, landY, std::move(endEvent)),
                  "GameEngine.ActorMove");
}

void GameEngine::ActorCtrMove(GameActor* actor, GamePos target, bool showPath) {
    if (!actor)
        return;
    const GamePos cell = MapNodeManager::TryGetAroundIdlePos(target);
    MovePath<GamePos> path = MapNodeManager::Pathfinding_GetPath(actor->MapPos(), cell);
    const float landY = actor->transform()->position().y;
    // The lambda captures nothing on purpose: captures would live in the closure, which is gone
    // once this function returns, while parameters are kept in the coroutine frame.
    auto walk = [](GameEngine* self, engine::Ref<GameActor> unit, MovePath<GamePos> route, bool marks,
                   float height) -> engine::Task<void> {
        engine::Ref<AudioPlayer> sound =
            co_await StartRunSound(unit ? unit->ArmClass() : ActorArmClass::None);
        if (!unit) {
            StopSound(sound);
            self->OnActorCtrMoveEnd(nullptr);
            co_return;
        }
        ShowPathMarks(marks, route, height);
        unit->SetMoveDis(route.Count());
        BattleUnitRules::Current().Move(*unit, std::move(route), StepMarks(marks),
                                        [self, sound](engine::GameObject* obj) {
                                            StopSound(sound);
                                            self->OnActorCtrMoveEnd(obj);
                                        });
    };
    engine::Start(walk(this, actor, std::move(path), showPath, landY), "GameEngine.ActorCtrMove");
}

void GameEngine::OnActorCtrMoveEnd(engine::GameObject* actorObj) {
    // Without the unit (destroyed on its way) the level still goes on to its next node.
    if (GameActor* actor = actorObj ? actorObj->GetComponent<GameActor>() : nullptr)
        MapNodeManager::RefreshMapNodeActorInfo(actor->MapPos(), actorObj, actor->Camp());
    // The camera is freed before DoNextNode, so the next node starts with it already released.
    if (CameraControler* camera = CameraControler::Instance())
        camera->Free();
    DoNextNode();
}
