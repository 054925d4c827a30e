/*
 * Holds the storage of the game tables, fills them from text resources and puts the battle globals
 * back for a new run. Tables() is the one list that both loading and resetting walk, so a table
 * left out of it would be neither read nor emptied. The tableLoaded flag lets LoadTable do its
 * work once until ResetForNewRun clears it.
 */
#include "data/GameGloble.h"

#include <array>

#include "engine/assets/Resources.h"
#include "engine/core/Paths.h"
#include "framework/AudioSystem.h"
#include "framework/RunReset.h"

std::string GameGloble::MapPath() {
    return engine::Paths::StreamingAssetsPath() + "/Data/Maps/";
}
std::string GameGloble::LevelPath() {
    return engine::Paths::StreamingAssetsPath() + "/Data/Levels/";
}
std::string GameGloble::StoryPath() {
    return engine::Paths::StreamingAssetsPath() + "/Data/Storys/";
}
std::string GameGloble::TablePath() {
    return engine::Paths::ResourcesPath() + "/Table/";
}
std::string GameGloble::AudioPath() {
    return engine::Paths::ResourcesPath() + "/Audio/";
}
std::string GameGloble::BgmPath() {
    return AudioSystem::BgmFolder();
}

// The constructor argument is the table's resource name: "tb_weapons" is read from
// "Table/tb_weapons".
TbMapItems GameGloble::tbMapItems("map_items");
TbLevelList GameGloble::tbLevelList("tb_level_list");
TbActorsModel GameGloble::tbActorsModel("tb_actors_model");
TbWeapons GameGloble::weapons("tb_weapons");
TbSkills GameGloble::skills("tb_skills");
TbActors GameGloble::actors("tb_actors");
TbProfessions GameGloble::professions("tb_professions");
TbEquipments GameGloble::equipments("tb_equipments");
TbMaterials GameGloble::materials("tb_materials");
TbMedicines GameGloble::medicines("tb_medicines");
TbProps GameGloble::props("tb_props");
TbTreasures GameGloble::treasures("tb_treasures");
TbMapCells GameGloble::mapCells("map_cells");
TbActorState GameGloble::actorState("tb_actor_state");
TbArmyAdviserPlot GameGloble::armyAdviserPlot("tb_army_adviser_plot");
TbArmyAdviserActor GameGloble::armyAdviserActor("tb_army_adviser_actor");
TbActorsAttackEffect GameGloble::actorsAttackEffect("tb_actors_attack_effect");
TbPassiveSkill GameGloble::passiveSkill("tb_passive_skill");
TbAchievement GameGloble::achievement("tb_achievement");
TbExplain GameGloble::explain("tb_explain");
TbLoadingNotice GameGloble::loadingNotice("tb_loading_notice");

namespace {

// Every table, in the order LoadTable reads them: the attack effects before the stratagems and
// advisers.
std::array<MyDataBaseList*, 21> Tables() {
    using G = GameGloble;
    // Keep the array size equal to this list: with fewer entries the rest would be null pointers,
    // which the loops over Tables() dereference.
    return {
        &G::tbMapItems,      &G::tbLevelList,      &G::tbActorsModel, &G::weapons,     &G::skills,
        &G::actors,          &G::professions,      &G::equipments,    &G::materials,   &G::medicines,
        &G::props,           &G::treasures,        &G::mapCells,      &G::actorState,  &G::actorsAttackEffect,
        &G::armyAdviserPlot, &G::armyAdviserActor, &G::passiveSkill,  &G::achievement, &G::explain,
        &G::loadingNotice};
}

}  // namespace

void GameGloble::LoadTable() {
    if (tableLoaded)
        return;
    // Set before reading, so a table that fails is not tried again by a later call, only after
    // ResetForNewRun.
    tableLoaded = true;
    for (MyDataBaseList* table : Tables())
        LoadTable(*table);
}

const TbActorStateData* GameGloble::GetActorStateData(ActorState state) {
    return actorState.Find(static_cast<int>(state));
}

void GameGloble::ResetForNewRun() {
    for (MyDataBaseList* table : Tables())
        table->Clear();
    tableLoaded = false;
    NowLevel.reset();
    NextLevel.clear();
    LoadFromRecordFlag = false;
    gameDifficulty = GameDifficulty::Simple;
}

// A missing resource leaves the table untouched and is only logged; the loop in the public
// LoadTable ignores the result and goes on with the next table.
bool GameGloble::LoadTable(MyDataBaseList& dataTable) {
    std::optional<std::string> text = engine::Resources::LoadText("Table/" + dataTable.TableName());
    if (!text) {
        engine::Log::Warning(
            fmt::format("LoadTable Error, TableData not exist.name:{0}", dataTable.TableName()));
        return false;
    }
    dataTable.LoadFromString(*text);
    return true;
}

namespace {
// The constant exists for its initializer, which registers the reset during static initialization,
// before anything calls into this class.
[[maybe_unused]] const bool kResetRegistered = RunReset::Add(&GameGloble::ResetForNewRun);
}  // namespace
