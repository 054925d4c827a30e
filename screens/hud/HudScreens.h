// The battle HUD as the battle engine reaches it: one object per screen interface of
// battle/BattleScreens.h, each forwarding to the live HUD widget or pushing its card or popup panel for
// the time of one card. Register gives the panel keys their types, the layouts their components and pictures;
// game/ calls it and installs the screens at start-up. Where a panel or widget is missing the screen
// logs one line and behaves as the engine's stand-in does, so the battle never waits forever. Main
// thread only.
#pragma once

namespace HudScreens {

void Register();
void Install();
void Uninstall();

}  // namespace HudScreens
