// The hero screens as the battle reaches them: the hero details panel behind IUIFightHeroInfo, pushed
// when the controller asks for it and filled once it is open. Register gives the panel key its type and
// the layout its components; game/ calls it, and game/GameWiring.cpp installs the screen below at
// start-up. One object for the whole run; fills still waiting for the panel are dropped when a new run
// starts. Main thread only.
#pragma once

class IUIFightHeroInfo;

namespace HeroScreens {

void Register();

// ---- the implementation ----
IUIFightHeroInfo& HeroInfo();

}  // namespace HeroScreens
