// The battle HUD as the battle engine reaches it: one object per screen interface of
// battle/BattleScreens.h and the map cursor's panels, each forwarding to the live HUD widget or pushing
// its card or popup panel for the time of one card. Register gives the panel keys their types and the
// layouts their components and pictures; game/ calls it, and game/GameWiring.cpp installs the objects below
// at start-up. Each is one object for the whole run, made on first use. Where a panel or widget is missing
// the screen logs one line and behaves as the engine's stand-in does, so the battle never waits forever. Main
// thread only.
#pragma once

class GameCursorPanels;
class IUIFight;
class IUIFightAnim;
class IUIFightAwards;
class IUIFightLevelUp;
class IUIFightOperate;
class IUIHelthbarManager;

namespace HudScreens {

void Register();

// ---- the implementations ----
IUIFight& Fight();
IUIFightAnim& Anim();
IUIFightAwards& Awards();
IUIFightLevelUp& LevelUp();
IUIHelthbarManager& Helthbars();
IUIFightOperate& Operate();
GameCursorPanels& CursorPanels();

}  // namespace HudScreens
