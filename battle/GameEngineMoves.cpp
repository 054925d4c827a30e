#include <cmath>

#include "battle/BattleUnitRules.h"
#include "battle/GameEngine.h"
#include "data/GameGloble.h"
#include "engine/async/Scheduler.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "presentation/AudioGloble.h"
#include "presentation/CameraControler.h"
#include "units/GameActor.h"
#include "units/MapNodeManager.h"

namespace {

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

// not yet complete: the path marks come with the operation markers; until then none is shown.
void OnStep(bool) {}

}  // namespace

void GameEngine::ActorMove(GameActor* actor, engine::Vector3 target, bool showPath, Action endEvent) {
    if (!actor)
        return;
    const GamePos cell{static_cast<int>(std::trunc(target.x)), static_cast<int>(std::trunc(target.z))};
    MapNodeManager::ReadyMoveFlag(actor->MapPos(), actor->GetMoveValue(true), actor->ArmClass(),
                                  actor->Camp(), nullptr, actor->OwnActorData()->IsAnyWayOnlyNeedOneMove());
    ActorMove(actor, MapNodeManager::GetMovePath(cell), showPath, std::move(endEvent));
}

void GameEngine::ActorMove(GameActor* actor, MovePath<GamePos> path, bool, Action endEvent) {
    if (!actor)
        return;
    auto walk = [](GameEngine* self, engine::Ref<GameActor> unit, MovePath<GamePos> route,
                   Action end) -> engine::Task<void> {
        engine::Ref<AudioPlayer> sound =
            co_await StartRunSound(unit ? unit->ArmClass() : ActorArmClass::None);
        if (!unit)
            co_return;
        unit->SetMoveDis(route.Count());
        BattleUnitRules::Current().Move(*unit, std::move(route), OnStep,
                                        [self, sound, end](engine::GameObject* obj) {
                                            StopSound(sound);
                                            if (!self->OnActorMoveEnd(obj) && end)
                                                end();
                                        });
    };
    engine::Start(walk(this, actor, std::move(path), std::move(endEvent)), "GameEngine.ActorMove");
}

void GameEngine::ActorCtrMove(GameActor* actor, GamePos target, bool) {
    if (!actor)
        return;
    const GamePos cell = MapNodeManager::TryGetAroundIdlePos(target);
    MovePath<GamePos> path = MapNodeManager::Pathfinding_GetPath(actor->MapPos(), cell);
    auto walk = [](GameEngine* self, engine::Ref<GameActor> unit,
                   MovePath<GamePos> route) -> engine::Task<void> {
        engine::Ref<AudioPlayer> sound =
            co_await StartRunSound(unit ? unit->ArmClass() : ActorArmClass::None);
        if (!unit)
            co_return;
        unit->SetMoveDis(route.Count());
        BattleUnitRules::Current().Move(*unit, std::move(route), OnStep,
                                        [self, sound](engine::GameObject* obj) {
                                            StopSound(sound);
                                            self->OnActorCtrMoveEnd(obj);
                                        });
    };
    engine::Start(walk(this, actor, std::move(path)), "GameEngine.ActorCtrMove");
}

void GameEngine::OnActorCtrMoveEnd(engine::GameObject* actorObj) {
    GameActor* actor = actorObj ? actorObj->GetComponent<GameActor>() : nullptr;
    if (!actor)
        return;
    MapNodeManager::RefreshMapNodeActorInfo(actor->MapPos(), actorObj, actor->Camp());
    if (CameraControler* camera = CameraControler::Instance())
        camera->Free();
    DoNextNode();
}
