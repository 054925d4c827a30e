// Levels loaded into a fresh engine for the set-up, ready-phase and resume tests: the campaign's
// content root, catalog, map-item and map-cell tables, a record manager with an empty current record,
// the engine initialised, the deployment lists empty. Fixture levels come from tests/fixtures/levels.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "BattleFixture.h"
#include "battle/GoToFightSystem.h"
#include "data/GameRecordData.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Files.h"
#include "engine/core/Paths.h"
#include "framework/RELoader.h"
#include "level/GameLevel.h"
#include "support/RecordManagers.h"
#include "units/ActorData.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

// Gives each test a loaded set of content tables, an empty current record and an initialised
// engine, then takes the battle down again. A test usually gets a level from Fixture, may edit its
// nodes, and passes it to Load, which steps frames until the engine's load task completes. Heroes
// the player should already own go in through Own before Load. Afterwards UnitOn and Logged check
// the outcome.
class LevelSetupTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
        // The catalog is static, so the folder is read only when no earlier test in the process
        // has loaded it.
        if (!engine::Catalog::HasList("MapItems"))
            engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
        MapItemManager::RegisterTemplates();
        hero_tables::Load(GameGloble::tbMapItems);
        hero_tables::Load(GameGloble::mapCells);
        RELoader::ResetForNewRun();
        MapItemManager::Init(false);
        MapItemManager::Clear();
        GoToFightSystem::Clear();
        records = &testsupport::NewRecordManager();
        records->NowGameRecordData = std::make_shared<GameRecordData>();
        eng->Init(false);
        eng->GameState = GameState::Null;
    }
    void TearDown() override {
        GoToFightSystem::Clear();
        // A test may install its own template source in this static; resetting it keeps later
        // tests from inheriting it.
        GameEngine::MapItemTemplateSource = nullptr;
        GameGloble::NowLevel = nullptr;
        eng->Clear(true);
        BattleTest::TearDown();
    }

    // Gives null when the file cannot be read; Load then fails on its first assertion.
    static std::shared_ptr<GameLevel> Fixture(const std::string& name) {
        auto text = engine::ReadTextFile(TAVREL_SOURCE_DIR "/tests/fixtures/levels/" + name + ".xml");
        return text ? GameLevel::LoadText(*text, name) : nullptr;
    }
    void Load(const std::shared_ptr<GameLevel>& gl) {
        ASSERT_NE(gl, nullptr);
        engine::Task<void> load = eng->LoadLevel(gl);
        // A negative frame count means the load never completed.
        ASSERT_GE(FramesUntil([&] { return load.IsCompleted(); }), 0);
        // An exception inside the task stays stored there, so it is rethrown here to report its
        // message.
        if (std::exception_ptr error = load.Exception()) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                FAIL() << e.what();
            }
        }
    }
    // The hero is created at level 3.
    void Own(int heroId) {
        auto hero = std::make_shared<ActorData>();
        hero->Init(heroId, 3, ActorGroupType::Our, false);
        ASSERT_TRUE(records->AddOwnHero(hero));
    }
    static GameActor* UnitOn(int x, int y) {
        engine::GameObject* obj = MapNodeManager::FindMapNodeActorObj(GamePos(x, y));
        return obj ? obj->GetComponent<GameActor>() : nullptr;
    }
    bool Logged(const std::string& part) const { return log.Contains(part); }

    GameRecordManager* records = nullptr;
};
