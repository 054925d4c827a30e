// A battle for the controller's tests: the BattleTest grid and tables, but on the run's engine
// (GameEngine::Instance, which the controller drives), a controller object, a main camera looking
// straight down on the 8 × 8 grid and one pickable terrain box per cell. Click(cell) sends the
// click at the cell's screen point through the controller's handler.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleScreens.h"
#include "battle/BattleStandIns.h"
#include "battle/BattleUnitRules.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "battle/MyEventSystem.h"
#include "data/GameGloble.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "framework/GameSettings.h"
#include "presentation/GameCursor.h"
#include "support/BattleUnits.h"
#include "support/GridFixture.h"
#include "support/HeroTables.h"
#include "units/ActorManager.h"
#include "units/AreaManager.h"

#include "EngineUnits.h"

class FightTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        BattleUnitRules::Reset();
        MyEventSystem::Clear();
        UIFightStandInHud().lines.clear();
        UIFightOperateStandInMenu() = {};
        UIFightHeroInfoStandInPanel() = {};
        GameCursor::Hide();
        engine::Time::setTimeScale(1);
        GameSettings::speed(GameSpeed::One);
        GameSettings::AutoChangeRound(false);
        hero_tables::LoadCampaign();
        hero_tables::Load(GameGloble::tbActorsModel);
        battle_units::UseLooks();
        gridfix::Build(std::vector<std::string>(8, "........"));
        eng = GameEngine::Instance();
        eng->Clear(true);
        eng->GameState = GameState::Playing;
        eng->NowOpGroup = ActorGroupType::Our;
        eng->OpLimitType = GL_OpLimitType::None;
        eng->MoveLimit = false;
        eng->NowLevel = nullptr;
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->transform()->setPosition({3.5f, 30, 3.5f});
        cam->transform()->setEulerAngles({90, 0, 0});
        cam->AddComponent<engine::Camera>();
        for (int x = 0; x < 8; ++x)
            for (int z = 0; z < 8; ++z) {
                engine::GameObject* cell = engine::GameObject::Create("Terrain");
                cell->setLayer(GameGloble::Layer_Terrain);
                cell->transform()->setPosition({static_cast<float>(x), 1, static_cast<float>(z)});
                cell->AddComponent<engine::BoxCollider>()->size = {1, 0.1f, 1};
            }
        engine::GameObject* areas = engine::GameObject::Create("AreaManager");
        areas->AddComponent<AreaManager>()->UseGeneratedTemplates();
        fight = engine::GameObject::Create("GameFight")->AddComponent<GameFight>();
        engine::Engine::Step();
        fight->GameOpType(GameOperateType::Idle);
        fight->StartOperate();
    }
    void TearDown() override {
        eng->Clear(true);
        eng->GameState = GameState::Null;
        BattleUnitRules::Reset();
        MyEventSystem::Clear();
        GameEngine::DebugLogic = false;
        GameFight::PointerOverUI = nullptr;
        engine::Input::Focus(true);
        engine::Engine::Reset();
    }

    // A unit of the hero on a cell with its default weapon (or the one given), registered with the
    // next Guid; computer units get an AI rule.
    GameActor* Put(int heroId, ActorGroupType side, GamePos cell, int weaponId = 0) {
        GameActor* actor = battle_units::MakeOnCell(*eng, ++lastGuid, heroId, side, cell);
        if (const int weapon = weaponId ? weaponId : GameGloble::actors.Find(heroId)->defWeaponId)
            battle_units::Arm(actor, weapon);
        if (side != ActorGroupType::Our)
            actor->SetAIType(ActorAIActionType::ZDCJ);
        eng->AddActorCallBack(actor, false);
        actor->SetActorOPTypeInfo(ActorOPType::Waiting);
        return actor;
    }

    void Click(GamePos cell) {
        std::optional<engine::Vector2> at = GameFight::CellScreenPoint(cell);
        ASSERT_TRUE(at.has_value());
        fight->OnMove(*at);
        fight->OnClick(*at);
    }

    static int FramesUntil(const std::function<bool()>& done, int max = 2000) {
        return battle_units::FramesUntil(done, max);
    }

    GameEngine* eng = nullptr;
    GameFight* fight = nullptr;
    engine::LogCapture log;
    int lastGuid = 0;
};
