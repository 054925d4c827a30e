// The battle HUD's panels on their real layout files under a real panel system, with the campaign's
// hero tables for the units the widgets show. Panels are pushed as the battle pushes them; time moves
// by frames of a fixed real step.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutFile.h"
#include "framework/Game.h"
#include "framework/GameSettings.h"
#include "framework/RunReset.h"
#include "framework/UISystem.h"
#include "presentation/NumberAnimationManager.h"
#include "screens/hud/HudScreens.h"
#include "support/HeroTables.h"
#include "support/HudUnits.h"
#include "support/InstalledScreens.h"
#include "support/PanelFixture.h"
#include "ui/UiContent.h"

class HudTest : public PanelTest {
  protected:
    std::optional<testsupport::HudScreensInstalled> hudScreens_;
    void SetUp() override {
        Reset();
        engine::Paths::SetContentRoot(kAssets);
        UiContent::Register();
        HudScreens::Register();
        NumberAnimationManager::RegisterTemplates();
        hero_tables::LoadCampaign();
        hero_tables::Load(GameGloble::tbActorsModel);
        GameGloble::gameDifficulty = GameDifficulty::Normal;
        engine::Time::setTimeScale(1);
        BuildPanelSystem({{"UI_Fight", 0},
                          {"UI_FightOperate", 20},
                          {"UI_FightLevelUp", 40},
                          {"UI_FightAnim", 50},
                          {"UI_FightAwards", 50},
                          {"UI_MsgBox", 60},
                          {"UI_FightHeroInfo", 30}});
        hudScreens_.emplace();
    }
    void TearDown() override {
        hudScreens_.reset();
        Reset();
    }
    static void Reset() {
        RunReset::ResetForNewRun();
        engine::Catalog::Reset();
        Game::Instance.reset();
        engine::Input::Reset();
        engine::Screen::Reset();
        engine::Time::setTimeScale(1);
    }
    template <class T>
    T* Push() {
        return PanelTest::Push<T>(20);
    }
    // Runs frames of `step` real seconds until the condition holds; the real seconds it took.
    static double SecondsUntil(const std::function<bool()>& done, int maxFrames = 2000,
                               double step = engine::Time::headlessFrame) {
        const double start = engine::Time::realtimeSinceStartup();
        engine::Engine::RunUntil(done, maxFrames, step);
        return engine::Time::realtimeSinceStartup() - start;
    }
    GameActor* Unit(int heroId, ActorGroupType side) { return hud_units::Unit(heroId, side); }
};
