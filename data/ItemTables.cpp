/*
 * Fills the weapon, equipment, material, medicine, prop and treasure tables from CSV text. Each
 * LoadFromString gives LoadRows a function that copies one row's cells into a record and returns
 * its ID as the key. Columns are read by fixed position, so moving a column in the data means
 * changing the numbers here. Loading weapons also fills WeaponManager::WeaponSmiltResultInfo, the
 * link from a consumed weapon to those made from it.
 */
#include "data/ItemTables.h"

#include <algorithm>

#include "units/WeaponManager.h"

namespace {

// Splits at "*", empty pieces kept.
std::vector<std::string_view> SplitStar(std::string_view s) {
    // The pieces are views into the given text and last only as long as it does. "101*3*2" gives
    // three pieces, "5*" gives "5" and an empty one, and empty text gives one empty piece, so the
    // result is never empty.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find('*', start);
        if (at == std::string_view::npos) {
            pieces.push_back(s.substr(start));
            return pieces;
        }
        pieces.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// A "*" list of state ids; every piece must be a number, ids of 0 or less are dropped.
StoredList<int> StateList(const RowCells& c, std::size_t col) {
    // Kept between calls to save allocations, so it must be cleared first; otherwise the states of
    // the previous cell would be carried over.
    thread_local std::vector<int> states;
    states.clear();
    const std::string_view cell = c.At(col);
    std::size_t start = 0;
    while (true) {
        const std::size_t at = cell.find('*', start);
        // For the last piece the length is npos, which makes substr take the rest of the cell.
        const int v =
            ExcelImportUtils::ReadInt(cell.substr(start, at == std::string_view::npos ? at : at - start));
        // "3*0*7" gives the list 3, 7.
        if (v > 0)
            states.push_back(v);
        // Tested after the piece is read, so the text behind the last "*" is included.
        if (at == std::string_view::npos)
            return c.Keep(states);
        start = at + 1;
    }
}

void EnterSmeltResult(int consumedId, int resultId) {
    // One consumed weapon can lead to several results, kept in the order their rows are read. The
    // search keeps a result from being entered twice, for example when the table is loaded again.
    auto& results = WeaponManager::WeaponSmiltResultInfo[consumedId];
    if (std::find(results.begin(), results.end(), resultId) == results.end())
        results.push_back(resultId);
}

}  // namespace

void TbWeapons::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbWeaponData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.Name = c.Text(1);
        d.modelID = c.Text(2);
        d.icon = c.Text(3);
        d.hasExpOrLevel = c.Flag(4);
        d.weaponType = c.Int(5);
        d.weaponAgainstType = c.Int(6);
        d.weaponAttribute = c.Int(7);
        d.specialEffectProfessions.clear();
        if (!c.At(8).empty()) {
            const StoredList<int> ids = c.IdList(8);
            // A first id of 0 stands for no list: the member stays empty whatever follows it.
            if (!ids.items().empty() && ids.items().front() != 0)
                d.specialEffectProfessions = ids;
        }
        d.attackDistanceMin = c.Int(9);
        d.attackDistanceMax = c.Int(10);
        d.attackRange = c.Int(11);
        d.attackNumOfTimes = c.Int(12);
        d.attackTargetGroup = c.Enum<WeaponAttackTargetGroup>(13);
        d.CE = c.Int(14);
        d.hitRate = c.Int(15);
        d.critical = c.Int(16);
        d.durability = c.Int(17);
        d.durabilityPrice = c.Int(18);
        d.addCE = c.Int(19);
        d.addDEF = c.Int(20);
        d.addSpirit = c.Int(21);
        d.addMP = c.Int(22);
        d.changeHPWay = c.Enum<WeaponChangeHPType>(23);
        d.changeHPValue = c.Int(24);
        d.stateValue = c.Int(25);
        d.price = c.Int(26);
        d.canBuy = c.Flag(27);
        d.canSell = c.Flag(28);
        const std::string_view need = c.At(29);
        // The cost in weapons and material is read only when this cell holds a "*". Without one,
        // column 30 is not looked at either.
        if (need.size() >= 2 && need.find('*') != std::string_view::npos) {
            const auto weapon = SplitStar(need);
            // Exactly three pieces are needed: "101*3*2" asks for two of weapon 101 at level 3.
            // With any other number of pieces the weapon part is skipped, but the material is
            // still read.
            if (weapon.size() == 3) {
                d.getNeedWeaponID = ExcelImportUtils::ReadInt(weapon[0]);
                d.getNeedWeaponLevel = ExcelImportUtils::ReadInt(weapon[1]);
                d.getNeedWeaponCount = ExcelImportUtils::ReadInt(weapon[2]);
                // Has to follow the reading of both ids, since it links the consumed weapon to
                // this row's weapon.
                EnterSmeltResult(d.getNeedWeaponID, d.ID);
            }
            const auto material = SplitStar(c.At(30));
            // Two pieces, id then count: "12*5" means five of material 12. Anything else leaves
            // the material members as they were.
            if (material.size() == 2) {
                d.getNeedMaterialID = ExcelImportUtils::ReadInt(material[0]);
                d.getNeedMaterialCount = ExcelImportUtils::ReadInt(material[1]);
            }
        }
        d.QHNeedMaterialID = c.Int(31);
        d.ownActorName = c.Text(32);
        d.ownActorID = c.Int(33);
        d.describe = c.Text(34);
        d.passiveSkillIDs = c.IdList(35);
        return d.ID;
    });
}

void TbEquipments::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbEquipmentData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.name = c.Text(1);
        d.icon = c.Text(2);
        // Enum columns are cast from the number with no range check, here and in the other tables,
        // so the cell must hold the enum's own value.
        d.itemType = c.Enum<GameItemType>(3);
        d.equipmentType = c.Enum<EquipmentType>(4);
        d.usePosition = c.Enum<EquipmentUsePosition>(5);
        d.addHP = c.Int(6);
        d.addCE = c.Int(7);
        d.addDEF = c.Int(8);
        d.addAGI = c.Int(9);
        d.addSpirit = c.Int(10);
        d.addMP = c.Int(11);
        d.addINT = c.Int(12);
        d.price = c.Int(13);
        d.canBuy = c.Flag(14);
        d.canSell = c.Flag(15);
        d.describe = c.Text(16);
        d.passiveSkillIDs = c.IdList(17);
        return d.ID;
    });
}

void TbMaterials::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbMaterialData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.name = c.Text(1);
        d.icon = c.Text(2);
        d.itemType = c.Enum<GameItemType>(3);
        d.materialType = c.Enum<MaterialType>(4);
        d.price = c.Int(5);
        // Flags are true only for 1; a 2 in the cell reads as false.
        d.canBuy = c.Flag(6);
        d.canSell = c.Flag(7);
        d.describe = c.Text(8);
        return d.ID;
    });
}

void TbMedicines::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbMedicineData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.name = c.Text(1);
        d.icon = c.Text(2);
        d.itemType = c.Enum<GameItemType>(3);
        d.medicineType = c.Enum<MedicineType>(4);
        d.price = c.Int(5);
        d.canBuy = c.Flag(6);
        d.canSell = c.Flag(7);
        // One cell holds both values, mode first and amount second. A cell without "[" gives 0 for
        // both.
        const engine::Vector2Int hp = c.OnePair(8);
        d.changeHPMode = hp.x;
        d.HPOffset = hp.y;
        d.removeStates = StateList(c, 9);
        d.addStates = StateList(c, 10);
        // The order of this list is the column order: addHP is column 11 and addMove column 21. A
        // new member must go in at the place of its column, and the loop bound and the columns
        // after it must move along.
        int* add[] = {&d.addHP,  &d.addCE,     &d.addMP,  &d.addAGI,        &d.addLuck, &d.addTE,
                      &d.addDEF, &d.addSpirit, &d.addINT, &d.addLeadership, &d.addMove};
        for (int k = 0; k < 11; ++k)
            *add[k] = c.Int(11 + k);
        d.addGrow = c.Int(22);
        d.addExp = c.Int(23);
        d.describe = c.Text(24);
        // A medicine that gives experience can be neither bought nor sold, whatever columns 6 and
        // 7 say. This must stay below the reading of the flags and of addExp, or the cells would
        // win.
        if (d.addExp > 0) {
            d.canBuy = false;
            d.canSell = false;
        }
        return d.ID;
    });
}

void TbProps::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbPropData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.name = c.Text(1);
        d.icon = c.Text(2);
        d.itemType = c.Enum<GameItemType>(3);
        // Props have no subtype, so durability takes column 4 and the description comes before the
        // price. Price and flags therefore sit one column further right than for materials.
        d.durability = c.Int(4);
        d.describe = c.Text(5);
        d.price = c.Int(6);
        d.canBuy = c.Flag(7);
        d.canSell = c.Flag(8);
        return d.ID;
    });
}

void TbTreasures::LoadFromString(std::string_view text) {
    LoadRows(text, [](TbTreasureData& d, const RowCells& c) {
        d.ID = c.Int(0);
        d.name = c.Text(1);
        d.icon = c.Text(2);
        d.itemType = c.Enum<GameItemType>(3);
        d.treasureType = c.Enum<TreasureType>(4);
        d.price = c.Int(5);
        d.canBuy = c.Flag(6);
        d.canSell = c.Flag(7);
        // Same scheme as for medicines but in another order: addCE is column 8 and
        // addArmyAdviserSP column 19, which is why the description follows at 20.
        int* add[] = {&d.addCE,  &d.addTE,         &d.addMove,      &d.addLuck,
                      &d.addDEF, &d.addMP,         &d.addAGI,       &d.addSpirit,
                      &d.addINT, &d.addLeadership, &d.recoverHPPer, &d.addArmyAdviserSP};
        for (int k = 0; k < 12; ++k)
            *add[k] = c.Int(8 + k);
        d.describe = c.Text(20);
        d.passiveSkillIDs = c.IdList(21);
        return d.ID;
    });
}
