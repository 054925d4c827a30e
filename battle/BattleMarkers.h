// The battle's built-in marker templates, reached through RELoader from the folder "Prefabs/": the
// deployment slot marker "ShowPos" (a flat tile drawn in code) and the swap marker "JiaoHuan"; and
// the can-attack marker the controller copies over each attackable enemy. The engine registers them in Init;
// the set-up places slot markers with MakeSlotMarker. Main thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "units/ActorTypes.h"

namespace battle_markers {

inline constexpr const char* kFolder = "Prefabs/";

// Registers the builders; a second call changes nothing.
void Register();
// An instance of the template `name` of the marker folder at the land position of `cell`; null with a
// warning when the template is missing.
engine::GameObject* Make(const char* name, engine::Vector2Int cell);
// The same at a world position.
engine::GameObject* MakeAt(const char* name, engine::Vector3 position);
// A "ShowPos" marker on the cell, turned to the facing.
engine::GameObject* MakeSlotMarker(engine::Vector2Int cell, ActorDir dir);
// The can-attack marker's template: inactive, for the controller to copy.
engine::GameObject* MakeCanAttackMarker();

}  // namespace battle_markers
