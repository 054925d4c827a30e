/*
 * Turns the text of six tables into typed rows. Each loader passes LoadRows a lambda that fills
 * one row from its numbered cells and returns the row's ID. Columns are found by position alone,
 * so a column inserted in a table shifts the meaning of those after it unless the numbers here
 * change too. Lists of varying length are gathered in thread-local buffers, cleared for each row
 * and handed to Keep. The optional parts of a passive skill are set only when their cell has a
 * bracket or a first number above 0.
 */
#include "data/MapTables.h"

void TbMapCells::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbMapCellData& d, const RowCells& c) {
        d.ID = c.Byte(0);
        d.Name = c.Text(1);
        d.AssetName = c.Text(2);
        d.Type = c.Int(3);
        d.level = c.Int(4);
        d.HPOffset = c.Int(5);
        d.fleeOffset = c.Int(6);
        d.DEFOffset = c.Int(7);
        d.stateValue = c.Int(8);
        d.moveOffset1 = c.Int(9);
        d.moveOffset2 = c.Int(10);
        d.moveOffset3 = c.Int(11);
        d.moveOffset4 = c.Int(12);
        // The ID is a std::uint8_t here; the cast makes the lambda return int like those of the
        // other tables.
        return static_cast<int>(d.ID);
    });
}

void TbMapItems::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbMapItemData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.Name = c.Text(1);
        d.Class = c.Int(2);
        d.SubClass = c.Int(3);
        d.CanOptimize = c.FlagAbove0(4);
        d.HaveCollider = c.FlagAbove0(5);
        d.Icon = c.Text(6);
        d.AssetName = c.Text(7);
        return d.ID;
    });
}

void TbArmyAdviserActor::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbArmyAdviserActorData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.name = c.Text(1);
        d.title = c.Enum<ArmyAdviserTitle>(2);
        d.growLevel = c.Int(3);
        // The buffer outlives the row to save allocations, so it must be cleared first or the
        // previous row's ids would carry over.
        thread_local std::vector<int> plots;
        plots.clear();
        if (!c.At(4).empty())
            ExcelImportUtils::ParseToIntList(c.At(4), plots);
        if (!c.At(5).empty()) {
            for (const engine::Vector2Int& range : c.PairList(5)) {
                // Both ends count: the pair 5, 8 adds 5, 6, 7 and 8. A pair whose first number is
                // larger adds nothing.
                for (int id = range.x; id <= range.y; ++id)
                    plots.push_back(id);
            }
        }
        d.plots = c.Keep(plots);
        return d.ID;
    });
}

void TbArmyAdviserPlot::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbArmyAdviserPlotData& d, const RowCells& c) {
        d.plotID = c.Int(0);
        d.name = c.Text(1);
        d.type = c.Enum<ArmyAdviserPlotType>(2);
        d.TrapType = c.Enum<GL_TrapType>(3);
        d.TrapLevel = c.Int(4);
        d.SP = c.Int(5);
        d.AddExp = c.Int(6);
        d.info = c.Text(7);
        return d.plotID;
    });
}

void TbSkills::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbSkillData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.name = c.Text(1);
        d.stateValue = c.Enum<ActorState>(2);
        d.actionAgain = c.Int(3);
        return d.ID;
    });
}

void TbPassiveSkill::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbPassiveSkillData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.name = c.Text(1);
        // Without a bracket the optional stays absent, which readers can tell from a list that is
        // present but empty.
        if (c.HasBracket(2)) {
            thread_local std::vector<SkillConditionData> conditions;
            conditions.clear();
            for (const auto& p : c.PairList(2))
                conditions.push_back({static_cast<SkillConditionType>(p.x), p.y});
            d.conditionDatas.emplace(c.Keep(conditions));
        }
        if (c.HasBracket(3)) {
            const std::vector<float> numbers = c.FloatList(3);
            // Checked before numbers[0] and numbers[1] are read; a shorter list raises a parse
            // error that carries the cell's text. Numbers after the second are ignored.
            if (numbers.size() < 2)
                throw CellParseError::Index(c.At(3));
            d.PEData = SkillPEData{static_cast<PEType>(static_cast<int>(numbers[0])), numbers[1]};
        }
        const engine::Vector3Int damage = c.OneTriple(4);
        // A first number of 0 or less means no damage part, and the other two numbers are then
        // dropped. The state and gold cells below use the same test.
        if (damage.x > 0) {
            d.damageData = SkillDamageData{static_cast<SkillDamageWayType>(damage.x), damage.y,
                                           static_cast<SkillDamageOtherEffectType>(damage.z)};
        }
        if (c.HasBracket(5)) {
            thread_local std::vector<SkillChangeHPData> changes;
            changes.clear();
            for (const auto& t : c.TripleList(5))
                changes.push_back(
                    {static_cast<SkillChangeHPType>(t.x), static_cast<SkillChangeHPWay>(t.y), t.z});
            d.changeHPDatas.emplace(c.Keep(changes));
        }
        const engine::Vector2Int state = c.OnePair(6);
        if (state.x > 0)
            d.stateData =
                SkillStateData{static_cast<SkillStateType>(state.x), static_cast<ActorState>(state.y)};
        const engine::Vector2Int gold = c.OnePair(7);
        if (gold.x > 0)
            d.getGoldData = SkillGetGoldData{static_cast<SkillGetGoldType>(gold.x), gold.y};
        // An empty cell is not parsed, so attackRange keeps its default None.
        if (!c.At(8).empty())
            d.attackRange = c.Enum<WeaponAttackRange>(8);
        if (c.HasBracket(9)) {
            thread_local std::vector<SkillSpecialAttributeData> attributes;
            attributes.clear();
            for (const auto& t : c.TripleList(9)) {
                attributes.push_back({static_cast<SkillSpecialAttributeID>(t.x),
                                      static_cast<SkillSpecialAttributeChangeType>(t.y), t.z});
            }
            d.specialAttributeDatas.emplace(c.Keep(attributes));
        }
        if (!c.At(10).empty())
            d.otherType = c.Enum<SkillOtherType>(10);
        // Stays 0 for an empty cell, which makes CanSummon false.
        d.summonTargetActorID = 0;
        if (!c.At(11).empty())
            d.summonTargetActorID = c.Int(11);
        d.describe = c.Text(12);
        return d.ID;
    });
}
