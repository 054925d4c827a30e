// A battle unit for the HUD's tests, made apart from the panel system's headers (the unit's body
// header and the game's root class cannot meet in one file).
#pragma once

#include "framework/GameTypes.h"

class GameActor;

namespace hud_units {

GameActor* Unit(int heroId, ActorGroupType side);

}  // namespace hud_units
