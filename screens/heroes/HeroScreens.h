// The hero screens as the battle reaches them: the hero details panel behind IUIFightHeroInfo, pushed
// when the controller asks for it and filled once it is open. Register gives the panel key its type and
// the layout its components; game/ calls it and installs the screen at start-up. Main thread only.
#pragma once

namespace HeroScreens {

void Register();
void Install();
void Uninstall();

}  // namespace HeroScreens
