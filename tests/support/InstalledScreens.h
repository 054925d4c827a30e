// The screens' implementations installed for a test's life, as game/GameWiring.cpp installs them in
// the game; each group puts back what was installed before when it goes.
#pragma once

#include "battle/BattleScreens.h"
#include "framework/Installable.h"
#include "presentation/GameCursor.h"
#include "screens/heroes/HeroScreens.h"
#include "screens/hud/HudScreens.h"
#include "screens/ready/ReadyScreens.h"

namespace testsupport {

struct HudScreensInstalled {
    ScopedInstall<IUIFight> fight{&HudScreens::Fight()};
    ScopedInstall<IUIFightAnim> anim{&HudScreens::Anim()};
    ScopedInstall<IUIFightAwards> awards{&HudScreens::Awards()};
    ScopedInstall<IUIFightLevelUp> levelUp{&HudScreens::LevelUp()};
    ScopedInstall<IUIHelthbarManager> helthbars{&HudScreens::Helthbars()};
    ScopedInstall<IUIFightOperate> operate{&HudScreens::Operate()};
    ScopedInstall<GameCursorPanels> cursor{&HudScreens::CursorPanels()};
};

struct ReadyScreensInstalled {
    ScopedInstall<IUIFightReady> ready{&ReadyScreens::Ready()};
    ScopedInstall<IUIFightMap> mapMenu{&ReadyScreens::MapMenu()};
    ScopedInstall<IUIFightCounsellor> counsellor{&ReadyScreens::Counsellor()};
    ScopedInstall<IUIFightAdviser> adviser{&ReadyScreens::Adviser()};
    ScopedInstall<IUIFightProp> prop{&ReadyScreens::Prop()};
    ScopedInstall<IUIFightCopy> copies{&ReadyScreens::Copies()};
};

struct HeroScreensInstalled {
    ScopedInstall<IUIFightHeroInfo> heroInfo{&HeroScreens::HeroInfo()};
};

}  // namespace testsupport
