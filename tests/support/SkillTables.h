// Passive-skill rows for tests: the fixture rows (ids 901 and up, tests/fixtures/tables/
// passive_skills.csv) or the campaign's own, and a way to give a hero row or weapon row its skills.
#pragma once

#include <string>
#include <vector>

#include "data/GameGloble.h"
#include "engine/core/Files.h"

namespace skill_tables {

inline void LoadFixtureSkills() {
    GameGloble::passiveSkill.Items.clear();
    GameGloble::passiveSkill.IDList.clear();
    GameGloble::passiveSkill.LoadFromString(
        engine::ReadTextFile(std::string(TAVREL_FIXTURES_DIR) + "/tables/passive_skills.csv").value_or(""));
}

inline void LoadCampaignSkills() {
    GameGloble::passiveSkill.Items.clear();
    GameGloble::passiveSkill.IDList.clear();
    GameGloble::passiveSkill.LoadFromString(
        engine::ReadTextFile(std::string(TAVREL_SOURCE_DIR) + "/assets/resources/Table/tb_passive_skill.csv")
            .value_or(""));
}

// The table's own rows are changed: reload the table to undo.
template <class Table>
void GiveSkills(Table& table, int id, std::vector<int> skills) {
    for (auto& row : table.Items) {
        if (row->ID == id)
            row->passiveSkillIDs = skills;
    }
}

}  // namespace skill_tables
