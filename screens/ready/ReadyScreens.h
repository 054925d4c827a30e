// The ready phase's screens as the battle engine reaches them: the hub's opener and the map menu's
// toggle behind the interfaces of battle/BattleScreens.h, the medicine screen behind the
// controller's (battle/GameFight.h) and the side-level list a big-map level ends on. Register gives the panel
// keys their types, the layouts their components and the map menu its animator controller; game/ calls it and
// installs the screens at start-up. Main thread only.
#pragma once

namespace ReadyScreens {

void Register();
void Install();
void Uninstall();

}  // namespace ReadyScreens
