// The unit tests over the campaign's hero tables with every draw scripted to its lowest
// (hero_tables::Draw::Min); the tables, the grid and the engine are put back after each test. Units
// stand in the middle of their cells, registered on the grid.
#pragma once

#include <gtest/gtest.h>

#include "data/GameGloble.h"
#include "engine/core/Engine.h"
#include "support/BattleUnits.h"
#include "support/HeroTables.h"
#include "units/MapNodeManager.h"

class CampaignUnitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        hero_tables::LoadCampaign();
        hero_tables::Script(hero_tables::Draw::Min);
    }
    void TearDown() override {
        hero_tables::Unscript();
        hero_tables::LoadCampaign();
        MapNodeManager::Clear();
        engine::Engine::Reset();
    }
    // A unit of the hero in the middle of the cell, holding the weapon when one is given.
    static GameActor* Place(int hero, ActorGroupType side, GamePos cell, int weapon = 0) {
        GameActor* unit = battle_units::Unit(
            hero, side, {static_cast<float>(cell.X) + 0.5f, 0, static_cast<float>(cell.Y) + 0.5f});
        if (weapon > 0)
            battle_units::Arm(unit, weapon);
        MapNodeManager::RefreshMapNodeActorInfo(cell, unit->gameObject(), side);
        return unit;
    }
    static void SetCountry(int heroId, int country) {
        for (auto& row : GameGloble::actors.Items) {
            if (row->ID == heroId)
                row->country = country;
        }
    }
};
