// The adviser's battle for the planning and execution tests: the 8 × 8 battle of BattleTest with the
// adviser tables, the campaign's trap rows added to the terrain table, a trap table, the area manager
// with its generated tiles, the marker templates, a level whose actor nodes carry the units' Guids, a
// map with an adviser layer, and hero 6 appointed with 10 SP.
#pragma once

#include <memory>
#include <vector>

#include "BattleFixture.h"
#include "battle/ArmyAdviserSystem.h"
#include "data/DbMapData.h"
#include "framework/RELoader.h"
#include "level/GL_Nodes.h"
#include "level/GL_TrapManager.h"
#include "level/GameLevel.h"
#include "support/RecordManagers.h"
#include "support/RecordingFeedback.h"
#include "units/ActorData.h"
#include "units/AreaManager.h"
#include "units/MapItemManager.h"

class AdviserTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        hero_tables::Load(GameGloble::armyAdviserActor);
        hero_tables::Load(GameGloble::armyAdviserPlot);
        TbMapCells campaign("map_cells");
        hero_tables::Load(campaign);
        for (const auto& row : campaign.Items) {
            if (row->Type < 11)
                continue;
            GameGloble::mapCells.Items.push_back(std::make_unique<TbMapCellData>(*row));
            GameGloble::mapCells.AddItem(row->ID, GameGloble::mapCells.Items.back().get());
        }
        eng->trapManager = std::make_shared<GL_TrapManager>();
        eng->trapManager->InitFrom(GameGloble::mapCells);
        RELoader::ResetForNewRun();
        GameEngine::RegisterAdviserTemplates();
        areas = engine::GameObject::Create("AreaManager")->AddComponent<AreaManager>();
        areas->UseGeneratedTemplates();
        level = std::make_shared<GameLevel>("adviser", "map");
        eng->NowLevel = level;
        eng->MapData = std::make_shared<DbMapData>();
        eng->MapData->SizeWidth = 8;
        eng->MapData->SizeHeight = 8;
        records = &testsupport::NewRecordManager();
        records->NowGameRecordData = std::make_shared<GameRecordData>();
        adviser().Reset();
        auto hero = std::make_shared<ActorData>();
        hero->Init(6, 1, ActorGroupType::Our, false);
        records->AddOwnHero(hero);
        adviser().SetActorID(*hero);
    }
    void TearDown() override {
        adviser().Reset();
        BattleTest::TearDown();
        hero_tables::LoadCampaign();
    }

    static ArmyAdviserSystem& adviser() { return *ArmyAdviserSystem::Instance(); }
    static int SP() { return adviser().NowArmyAdviserData->SP; }
    static const TbArmyAdviserPlotData* Plot(int id) { return ArmyAdviserSystem::FindPlotData(id); }

    // A unit with a level node of its Guid (none when withNode is false).
    GameActor* Unit(int heroId, ActorGroupType camp, GamePos cell, int aplMask = 0, bool withNode = true) {
        if (withNode) {
            auto node = std::make_shared<GL_Actor>();
            node->Guid = lastGuid + 1;
            node->ActorId = heroId;
            node->Camp = camp;
            node->Pos = cell.GetVector2Int();
            node->APL_Mask = aplMask;
            level->Actors.push_back(node);
            level->UpdateGameInfo();
        }
        return Put(heroId, camp, cell);
    }
    // A level node of a special cell (-1 reinforcement, -2 ambush), Guids from 40 up unless given.
    void Node(int actorId, GamePos cell, int guid = 0) {
        auto node = std::make_shared<GL_Actor>();
        node->Guid = guid > 0 ? guid : 40 + static_cast<int>(level->Actors.size());
        node->ActorId = actorId;
        node->Pos = cell.GetVector2Int();
        level->Actors.push_back(node);
        level->UpdateGameInfo();
    }
    void AdviserLayer(const std::vector<GamePos>& cells) {
        std::vector<std::uint8_t> layer(64, 0);
        for (GamePos c : cells)
            layer[static_cast<std::size_t>(c.X + c.Y * 8)] = 1;
        eng->MapData->AddAdviserData(layer);
    }
    int Tiles(AdviserAreaType type) const {
        int count = 0;
        for (engine::Transform* child : areas->AreaRoot(type)->transform()->children())
            count += child->IsAlive() ? 1 : 0;
        return count;
    }
    void Choose(int plotId) {
        Event_AdviserSelectPlot event;
        event.PlotData = Plot(plotId);
        MyEventSystem::DoEvent(event);
    }
    // A plan of the plot aimed at the unit, as the controller places it after the round picker.
    std::shared_ptr<GameEngine::AdviserPlan> Plan(int plotId, GameActor* target, int round) {
        eng->NowPlotData = Plot(plotId);
        eng->NowPlanSelectActor = target;
        eng->NowPlaneSelectPos = target ? target->MapPos() : GamePos(0, 0);
        const std::size_t before = eng->AdviserPlans().size();
        eng->Adviser_SetPlan(round);
        return eng->AdviserPlans().size() > before ? eng->AdviserPlans().back() : nullptr;
    }

    RecordingFeedback feedback;
    AreaManager* areas = nullptr;
    std::shared_ptr<GameLevel> level;
    GameRecordManager* records = nullptr;
};
