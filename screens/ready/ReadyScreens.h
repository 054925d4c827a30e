// The ready phase's screens as the battle engine reaches them: the hub's opener and the map menu's
// toggle, the adviser appointment and planning screens, the medicine screen and the side-level list a
// big-map level ends on, behind the interfaces of battle/BattleScreens.h. Register gives the panel
// keys their types, the layouts their components and the map menu its animator controller; game/
// calls it, and game/GameWiring.cpp installs the objects below at start-up. Each is one object for the
// whole run. Main thread only.
#pragma once

class IUIFightAdviser;
class IUIFightCopy;
class IUIFightCounsellor;
class IUIFightMap;
class IUIFightProp;
class IUIFightReady;

namespace ReadyScreens {

void Register();

// ---- the implementations ----
IUIFightReady& Ready();
IUIFightMap& MapMenu();
IUIFightCounsellor& Counsellor();
IUIFightAdviser& Adviser();
IUIFightProp& Prop();
IUIFightCopy& Copies();

}  // namespace ReadyScreens
