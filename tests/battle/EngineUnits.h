// Units the battle fixtures put on a cell as the engine makes them, and the frames a wait takes.
#pragma once

#include <functional>

#include "battle/GameEngine.h"
#include "data/GameGloble.h"
#include "engine/core/Engine.h"
#include "units/ActorManager.h"
#include "units/GameActor.h"

namespace battle_units {

// A unit of the hero on a cell under `guid`, made by the engine's actor manager from the hero's model
// for its side; not yet registered with the engine.
inline GameActor* MakeOnCell(GameEngine& eng, int guid, int heroId, ActorGroupType side, GamePos cell) {
    const TbActorData* row = GameGloble::actors.Find(heroId);
    const TbActorModelData* model =
        GameGloble::tbActorsModel.Find(GameEngine::FindActorModelID(*row, side, false));
    engine::GameObject* obj = eng.actorManager->AddActor(
        guid, *model, "", {static_cast<float>(cell.X), 0, static_cast<float>(cell.Y)});
    GameActor* actor = obj->AddComponent<GameActor>();
    actor->InitActorInfo(heroId, 1, nullptr, side, false);
    actor->SetGuid(guid);
    return actor;
}

// Frames stepped until done holds (at most max); -1 when it never does.
inline int FramesUntil(const std::function<bool()>& done, int max = 2000) {
    for (int frame = 0; frame <= max; ++frame) {
        if (done())
            return frame;
        engine::Engine::Step();
    }
    return -1;
}

}  // namespace battle_units
