/*
 * Scales an armour row's additions by the piece's level and raises that level from experience. The
 * row is looked up again at each call, so a piece stores just its id; AddExp leaves the level step
 * to CheckLevelUp.
 */
#include "units/EquipmentData.h"

#include <algorithm>

#include "units/ItemIds.h"

namespace {

constexpr int kTopLevel = 3;

}  // namespace

EquipmentData::EquipmentData(int ID, int level, int hashCode)
    : ID(ID), Code(hashCode > 0 ? hashCode : ItemIds::NextEquipmentCode()), Level(std::max(level, 1)) {}

const TbEquipmentData* EquipmentData::Data() const {
    return ItemRows::FindEquipment(ID);
}

int EquipmentData::HPAddition() const {
    const TbEquipmentData* row = Data();
    return row ? row->addHP * Level : 0;
}

int EquipmentData::CEAddition() const {
    const TbEquipmentData* row = Data();
    return row ? row->addCE * Level : 0;
}

int EquipmentData::DEFAddition() const {
    const TbEquipmentData* row = Data();
    return row ? row->addDEF * Level : 0;
}

int EquipmentData::AGIAddition() const {
    const TbEquipmentData* row = Data();
    return row ? row->addAGI * Level : 0;
}

int EquipmentData::SpiritAddition() const {
    const TbEquipmentData* row = Data();
    return row ? row->addSpirit * Level : 0;
}

int EquipmentData::MPAddition() const {
    const TbEquipmentData* row = Data();
    return row ? row->addMP * Level : 0;
}

int EquipmentData::INTAddition() const {
    const TbEquipmentData* row = Data();
    return row ? row->addINT * Level : 0;
}

void EquipmentData::AddExp(int expValue, const std::function<void(bool)>& callback) {
    // Read before CheckLevelUp can change Level. At level 2 with Exp 80, a gain of 50 gives level
    // 3 and Exp 30; at level 3, 95 plus 20 is cut to 100 while ExpSum still takes all 20.
    const bool couldLevel = Level < kTopLevel;
    ExpSum += expValue;
    Exp += expValue;
    if (couldLevel) {
        CheckLevelUp(callback);
    } else {
        Exp = std::min(Exp, LevelUpNeedExp());
    }
}

void EquipmentData::CheckLevelUp(const std::function<void(bool)>& callback) {
    if (Exp < LevelUpNeedExp() || Level >= kTopLevel)
        return;
    // Subtracting keeps the surplus: 250 at level 1 leaves level 2 with Exp 150, and the next
    // AddExp takes the next step.
    Exp -= LevelUpNeedExp();
    Level += 1;
    if (callback)
        callback(true);
}
