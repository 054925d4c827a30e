// The battle HUD over units of a benchmark: a bar over each unit, the terrain panel, the two buttons
// and a battle log of 200 lines, built from the game's layout. Its own file, since the game root's
// header and the unit controller's cannot meet in one source.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"

void AddBattleHud(const std::vector<engine::GameObject*>& units);
// The interface root alone (the game root with its UI system and an empty canvas); answers the canvas.
engine::GameObject* AddUiRoot();
// Lets the game root go (the scene's objects go with the engine's reset).
void DropBattleHud();
