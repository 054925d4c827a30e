// The battle tests that play over the campaign's shipped content as a run of the game does: the
// engine, the units' rules and the battle bus reset; the campaign's tables, unit looks, map items and
// cells loaded; the map grid and the sortie's picks empty.
#pragma once

#include "battle/BattleUnitRules.h"
#include "battle/GoToFightSystem.h"
#include "battle/MyEventSystem.h"
#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "framework/RELoader.h"
#include "support/BattleUnits.h"
#include "support/HeroTables.h"
#include "units/MapItemManager.h"

inline void LoadCampaignBattle() {
    engine::Engine::Reset();
    BattleUnitRules::Reset();
    MyEventSystem::Clear();
    engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
    if (!engine::Catalog::HasList("MapItems"))
        engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
    hero_tables::LoadCampaign();
    hero_tables::Load(GameGloble::tbActorsModel);
    battle_units::UseLooks();
    hero_tables::Load(GameGloble::tbMapItems);
    hero_tables::Load(GameGloble::mapCells);
    MapItemManager::RegisterTemplates();
    RELoader::ResetForNewRun();
    MapItemManager::Init(false);
    MapItemManager::Clear();
    GoToFightSystem::Clear();
}
