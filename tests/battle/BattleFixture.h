// A small battle for the engine's tests: a plain 8 × 8 grid, the campaign's hero tables, a fresh
// GameEngine (not the run's instance), the default unit rules, the stand-in screens and an empty
// event bus. Units are put on cells with Put and registered as the engine registers them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleScreens.h"
#include "battle/BattleStandIns.h"
#include "battle/BattleUnitRules.h"
#include "battle/GameEngine.h"
#include "battle/MyEventSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/GameSettings.h"
#include "support/BattleUnits.h"
#include "support/GridFixture.h"
#include "support/HeroTables.h"
#include "units/ActorManager.h"

#include "EngineUnits.h"

struct GameEngineTestPeer {
    static void LevelWin(GameEngine& e, std::string next) { e.LevelWin(std::move(next)); }
    static void GameOver(GameEngine& e) { e.GameOver(); }
    static void OnRoundChange(GameEngine& e) { e.OnRoundChange(); }
    static void SetSide(GameEngine& e, ActorGroupType side) {
        e.NowOpGroup = side;
        e.NowOpActors = e.ListOf(side);
    }
    // ---- adviser ----
    static auto& Plans(GameEngine& e) { return e._adviserPlans; }
    static auto& ReadyActors(GameEngine& e) { return e._readyActors; }
    static void AdviserStart(GameEngine& e) { e.Adviser_OnStartGame(); }
    static void ScriptTrap(GameEngine& e, const std::shared_ptr<GL_Trap>& trap, const LevelUnit& unit) {
        e.DoTrap(trap, unit, nullptr);
    }
};

class BattleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        BattleUnitRules::Reset();
        MyEventSystem::Clear();
        UIFightStandInHud().lines.clear();
        engine::Time::setTimeScale(1);
        GameSettings::speed(GameSpeed::One);
        GameSettings::AutoChangeRound(true);
        GameSettings::AddSpeedOnOtherRound(true);
        GameSettings::AutoLookMainActor(false);
        hero_tables::LoadCampaign();
        hero_tables::Load(GameGloble::tbActorsModel);
        battle_units::UseLooks();
        gridfix::Build(std::vector<std::string>(8, "........"));
        eng = std::make_unique<GameEngine>();
        eng->GameState = GameState::Playing;
    }
    void TearDown() override {
        BattleUnitRules::Reset();
        MyEventSystem::Clear();
        GameEngine::DebugLogic = false;
        IActorEngine::Install(nullptr);
        engine::Engine::Reset();
        engine::Time::setTimeScale(1);
    }

    // A unit of the hero on a cell, registered with the next Guid; computer units get an AI rule so
    // their side counts as able to act.
    GameActor* Put(int heroId, ActorGroupType side, GamePos cell) {
        GameActor* actor = battle_units::MakeOnCell(*eng, ++lastGuid, heroId, side, cell);
        if (side != ActorGroupType::Our)
            actor->SetAIType(ActorAIActionType::ZDCJ);
        eng->AddActorCallBack(actor, false);
        return actor;
    }

    // Frames stepped until done holds (at most max); -1 when it never does.
    static int FramesUntil(const std::function<bool()>& done, int max = 2000) {
        return battle_units::FramesUntil(done, max);
    }

    static std::vector<GameActor*> Units(const GameEngine::ActorList& list) {
        return GameEngine::Living(list);
    }

    std::unique_ptr<GameEngine> eng;
    engine::LogCapture log;
    int lastGuid = 0;
};
