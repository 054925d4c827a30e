// A fresh set of the 21 game tables in the registry's read order, each named after its file, for
// programs that load tables of their own beside the registry's (benchmarks, fuzz targets).
#pragma once

#include <memory>
#include <vector>

#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TbLevelList.h"
#include "data/TextTables.h"
#include "data/UnitTables.h"

namespace testsupport {

// Each call makes new table objects that the returned vector owns, so they die with it and a raw
// pointer taken from it must not outlive it. The push order is part of the result: a caller
// walking the vector meets map_items at index 0, tb_level_list at 1 and tb_loading_notice at 20. A
// table added to the registry goes in at the matching place here, not simply at the end.
inline std::vector<std::unique_ptr<MyDataBaseList>> MakeTables() {
    std::vector<std::unique_ptr<MyDataBaseList>> t;
    t.push_back(std::make_unique<TbMapItems>("map_items"));
    t.push_back(std::make_unique<TbLevelList>("tb_level_list"));
    t.push_back(std::make_unique<TbActorsModel>("tb_actors_model"));
    t.push_back(std::make_unique<TbWeapons>("tb_weapons"));
    t.push_back(std::make_unique<TbSkills>("tb_skills"));
    t.push_back(std::make_unique<TbActors>("tb_actors"));
    t.push_back(std::make_unique<TbProfessions>("tb_professions"));
    t.push_back(std::make_unique<TbEquipments>("tb_equipments"));
    t.push_back(std::make_unique<TbMaterials>("tb_materials"));
    t.push_back(std::make_unique<TbMedicines>("tb_medicines"));
    t.push_back(std::make_unique<TbProps>("tb_props"));
    t.push_back(std::make_unique<TbTreasures>("tb_treasures"));
    // Like map_items, this name has no tb_ prefix: the string follows the table's file, not the
    // class name.
    t.push_back(std::make_unique<TbMapCells>("map_cells"));
    t.push_back(std::make_unique<TbActorState>("tb_actor_state"));
    t.push_back(std::make_unique<TbActorsAttackEffect>("tb_actors_attack_effect"));
    t.push_back(std::make_unique<TbArmyAdviserPlot>("tb_army_adviser_plot"));
    t.push_back(std::make_unique<TbArmyAdviserActor>("tb_army_adviser_actor"));
    t.push_back(std::make_unique<TbPassiveSkill>("tb_passive_skill"));
    t.push_back(std::make_unique<TbAchievement>("tb_achievement"));
    t.push_back(std::make_unique<TbExplain>("tb_explain"));
    t.push_back(std::make_unique<TbLoadingNotice>("tb_loading_notice"));
    return t;
}

}  // namespace testsupport
