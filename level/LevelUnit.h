// What the level's runtime tables read of a battle unit, as plain values: the Guid of the level node
// that made it, its side, its world position (its cell is x and z truncated), whether it is defeated
// and its hero id. The battle engine fills one from its unit (GameActor) at each hook; tests build
// them directly. Plain value; any thread.
#pragma once

#include "data/GameGloble.h"
#include "engine/core/Math.h"
#include "framework/GameTypes.h"

struct LevelUnit {
    int Guid = 0;
    ActorGroupType Camp = ActorGroupType::None;
    engine::Vector3 Position;
    bool IsDead = false;
    int HeroId = 0;

    GamePos Cell() const { return GamePos(Position); }
};
