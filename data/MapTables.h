// The tables of the battlefield and of special abilities: terrain cells "map_cells", map items
// "map_items", advisers "tb_army_adviser_actor", stratagems "tb_army_adviser_plot", skills "tb_skills"
// and passive skills "tb_passive_skill" with the small records a passive-skill row is built from. The
// registry GameGloble owns one instance of each for the whole run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/GameTable.h"
#include "data/TableTypes.h"
#include "framework/GameTypes.h"

// A terrain; its ID is the byte a map file stores for a cell (0 is no cell).
struct TbMapCellData {
    std::uint8_t ID = 0;
    TableString Name;
    TableString AssetName;
    int Type = 0;
    int level = 0;
    int HPOffset = 0;  // HP change per round; non-zero marks an HP-changing cell
    int fleeOffset = 0;
    int DEFOffset = 0;
    int stateValue = 0;
    int moveOffset1 = 0, moveOffset2 = 0, moveOffset3 = 0, moveOffset4 = 0;  // move costs by arm class
};

struct TbMapItemData {
    int ID = 0;
    TableString Name;
    int Class = 0;
    int SubClass = 0;
    bool CanOptimize = false;   // any number above 0
    bool HaveCollider = false;  // any number above 0
    TableString Icon;
    TableString AssetName;
};

struct TbArmyAdviserActorData {
    int ID = 0;  // the hero who can be adviser
    TableString name;
    ArmyAdviserTitle title = ArmyAdviserTitle::KYKW;
    int growLevel = 0;
    // Single ids first, then every id of each inclusive range; duplicates stay.
    TableList<int> plots;
};

struct TbArmyAdviserPlotData {
    int plotID = 0;
    TableString name;
    ArmyAdviserPlotType type = ArmyAdviserPlotType::None;
    GL_TrapType TrapType = GL_TrapType::Unknow;
    int TrapLevel = 0;
    int SP = 0;
    int AddExp = 0;
    TableString info;
};

struct TbSkillData {
    int ID = 0;
    TableString name;
    ActorState stateValue = ActorState::None;
    int actionAgain = 0;
};

struct SkillConditionData {
    SkillConditionType type = SkillConditionType::None;
    int value = 0;
};

struct SkillPEData {
    PEType type = PEType::Probability;
    float value = 0;
    bool IsOneHundredPercent() const { return type == PEType::Probability && value >= 100; }
};

struct SkillDamageData {
    SkillDamageWayType wayType = SkillDamageWayType::ReduceFromEnemy;
    int value = 0;
    SkillDamageOtherEffectType roundType = SkillDamageOtherEffectType::None;
};

struct SkillChangeHPData {
    SkillChangeHPType type = SkillChangeHPType::Value;
    SkillChangeHPWay way = SkillChangeHPWay::BeginRound;
    int value = 0;
};

struct SkillStateData {
    SkillStateType type = SkillStateType::Oneself;
    ActorState actorState = ActorState::None;
};

struct SkillGetGoldData {
    SkillGetGoldType type = SkillGetGoldType::DamageEnemy;
    int value = 0;
};

struct SkillSpecialAttributeData {
    SkillSpecialAttributeID ID = SkillSpecialAttributeID::TrapAvoidRate;
    SkillSpecialAttributeChangeType type = SkillSpecialAttributeChangeType::Value;
    int value = 0;
};

// A passive skill; each optional part is absent when its cell does not define it.
struct TbPassiveSkillData {
    int ID = 0;
    TableString name;
    std::optional<TableList<SkillConditionData>> conditionDatas;
    std::optional<SkillPEData> PEData;
    std::optional<SkillDamageData> damageData;
    std::optional<TableList<SkillChangeHPData>> changeHPDatas;
    std::optional<SkillStateData> stateData;
    std::optional<SkillGetGoldData> getGoldData;
    WeaponAttackRange attackRange = WeaponAttackRange::None;
    std::optional<TableList<SkillSpecialAttributeData>> specialAttributeDatas;
    SkillOtherType otherType = SkillOtherType::None;
    int summonTargetActorID = 0;
    TableString describe;

    // The skill lets its owner summon the hero summonTargetActorID.
    bool CanSummon() const { return summonTargetActorID > 0; }
};

class TbMapCells : public GameTable<TbMapCellData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbMapItems : public GameTable<TbMapItemData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbArmyAdviserActor : public GameTable<TbArmyAdviserActorData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbArmyAdviserPlot : public GameTable<TbArmyAdviserPlotData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbSkills : public GameTable<TbSkillData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbPassiveSkill : public GameTable<TbPassiveSkillData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};
