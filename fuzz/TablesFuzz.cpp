// Feeds arbitrary text to the table splitter and to the row reader of each of the 21 game tables:
// every text must end in rows or logged refusals, never a crash, a leak or undefined behaviour.
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TbLevelList.h"
#include "data/TextTables.h"
#include "data/UnitTables.h"
#include "engine/core/Log.h"
#include "framework/CSVUtil.h"
#include "units/WeaponManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace {

std::vector<std::unique_ptr<MyDataBaseList>> MakeTables() {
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const CsvGrid grid = CSVUtil::SplitCSV(text);
        // Every cell lies inside the text or the grid's own copies, within the widest row.
        std::size_t total = 0;
        for (std::size_t r = 0; r < grid.RowCount(); ++r)
            for (std::size_t c = 0; c < grid.Width(); ++c)
                total += grid.Cell(r, c).size();
        if (total > size)
            __builtin_trap();
    } catch (const CsvSplitError&) {
    }
    for (auto& table : MakeTables())
        table->LoadFromString(text);
    WeaponManager::WeaponSmiltResultInfo.clear();
    return 0;
}
