// EquipmentData: one armour piece the player owns or a unit wears: which armour it is, a Code that
// tells pieces of one id apart, and its own level (1..3) and experience, which multiply the armour
// row's additions. Pieces are shared objects (std::shared_ptr): a hero, the armour bag and a save
// record may hold the same one. The five properties are saved in the order below. Main thread only.
#pragma once

#include <functional>

#include "engine/reflect/Describe.h"
#include "units/ItemRows.h"

class EquipmentData {
  public:
    int ID = 0;
    int Code = 0;
    // Towards the next level, 0..100 once at level 3.
    int Exp = 0;
    int Level = 1;
    // All experience ever gained.
    int ExpSum = 0;

    EquipmentData() = default;
    // Code is hashCode when above 0, else a new number from the armour code counter.
    EquipmentData(int ID, int level, int hashCode);

    // The armour row of ID, or null.
    const TbEquipmentData* Data() const;

    // The row's additions times Level; 0 without a row.
    int HPAddition() const;
    int CEAddition() const;
    int DEFAddition() const;
    int AGIAddition() const;
    int SpiritAddition() const;
    int MPAddition() const;
    int INTAddition() const;

    // Experience from being hit; callback(true) on a level gained.
    void AddExp(int expValue, const std::function<void(bool)>& callback);
    // At most one level per call; experience beyond the need stays for the next call.
    void CheckLevelUp(const std::function<void(bool)>& callback);
    int LevelUpNeedExp() const { return 100; }
};

TAVREL_DESCRIBE(EquipmentData, "Game.EquipmentData", ID, Code, Exp, Level, ExpSum)
