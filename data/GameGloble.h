// The static registry every part of the game reads: the folders of the data files, the render layers
// and their masks, the 21 game tables, the battle's global state (the level being played, the next
// level, whether a save record is being resumed, the difficulty) and the side test. LoadTable() reads
// every table once at start-up, in a fixed order; a missing or broken table stays empty and the
// others are still read. The registry owns the tables for the whole run. Main thread only.
//
// The folders follow the content root that the platform layer sets from the command line, so they
// are functions rather than fields fixed before the command line is read (docs/data-folders.md).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TbLevelList.h"
#include "data/TextTables.h"
#include "data/UnitTables.h"
#include "engine/core/MathTypes.h"
#include "engine/reflect/Describe.h"
#include "framework/GameTypes.h"

class ActorData;
class GameActor;
class GameLevel;

class GameGloble {
  public:
    // Folders, each ending with "/".
    static std::string MapPath();
    static std::string LevelPath();
    static std::string StoryPath();
    static std::string TablePath();
    static std::string AudioPath();
    static std::string BgmPath();

    // Render layers, then their masks (one bit per layer).
    static constexpr int Layer_Water = 4;
    static constexpr int Layer_UI = 5;
    static constexpr int Layer_Map = 8;
    static constexpr int Layer_Actor = 9;
    static constexpr int Layer_Area = 10;
    static constexpr int Layer_Terrain = 11;
    static constexpr int Layer_LevelObj = 12;
    static constexpr int LayerMask_Map = 1 << Layer_Map;
    static constexpr int LayerMask_UI = 1 << Layer_UI;
    static constexpr int LayerMask_Actor = 1 << Layer_Actor;
    static constexpr int LayerMask_Area = 1 << Layer_Area;
    static constexpr int LayerMask_Terrain = 1 << Layer_Terrain;
    static constexpr int LayerMask_LevelObj = 1 << Layer_LevelObj;
    static constexpr int LayerMask_ActorAndTerrain = LayerMask_Actor + LayerMask_Terrain;

    // The 21 game tables, named by their table names.
    static TbMapItems tbMapItems;
    static TbLevelList tbLevelList;
    static TbActorsModel tbActorsModel;
    static TbWeapons weapons;
    static TbSkills skills;
    static TbActors actors;
    static TbProfessions professions;
    static TbEquipments equipments;
    static TbMaterials materials;
    static TbMedicines medicines;
    static TbProps props;
    static TbTreasures treasures;
    static TbMapCells mapCells;
    static TbActorState actorState;
    static TbArmyAdviserPlot armyAdviserPlot;
    static TbArmyAdviserActor armyAdviserActor;
    static TbActorsAttackEffect actorsAttackEffect;
    static TbPassiveSkill passiveSkill;
    static TbAchievement achievement;
    static TbExplain explain;
    static TbLoadingNotice loadingNotice;

    // Battle globals.
    // The level file being played (level/GameLevel.h); set by the battle engine when a level loads, read
    // for the unit names of node texts.
    static inline std::shared_ptr<GameLevel> NowLevel;
    // File name of the level to play when the battle group is entered; empty for none.
    static inline std::string NextLevel;
    static inline bool LoadFromRecordFlag = false;
    static inline GameDifficulty gameDifficulty = GameDifficulty::Simple;

    // Reads all 21 tables from the built-in resources "Table/" + table name, once per run.
    static void LoadTable();
    static bool TablesLoaded() { return tableLoaded; }
    // Empties every table and sets the battle globals back, as a new run starts; the next LoadTable
    // reads the tables again.
    static void ResetForNewRun();

    // The unit-state table's row of the state's number, or null.
    static const TbActorStateData* GetActorStateData(ActorState state);

    // Our and Friend are enemies of Enemy and the reverse; None and OurAndFriend are nobody's enemy.
    // Inline: the grid's floods and target searches ask it for every neighbour they look at.
    static constexpr bool IsEnemy(ActorGroupType basicType, ActorGroupType targetType) {
        const bool basicOurSide = basicType == ActorGroupType::Our || basicType == ActorGroupType::Friend;
        const bool targetOurSide = targetType == ActorGroupType::Our || targetType == ActorGroupType::Friend;
        return (basicOurSide && targetType == ActorGroupType::Enemy) ||
               (basicType == ActorGroupType::Enemy && targetOurSide);
    }

    // ---- rules over battle units and the grid (defined with the units, units/GameGlobleRules.cpp) ----
    // The attack ring: the straight lines from minValue to maxValue and the diagonals one step shorter;
    // x ascending, then y.
    static std::vector<engine::Vector2Int> GetWeaponAttackRange(int minValue, int maxValue);
    // The target tests: true when the unit standing at pos has a target; each target's cell point is
    // appended to attackPointList. A unit without a weapon has none.
    static bool CheckActorAttackFlag(const GameActor* actor, engine::Vector3 pos,
                                     const std::vector<ActorGroupType>& typeList,
                                     std::vector<engine::Vector3>& attackPointList);
    static bool CheckActorShuFlag(const GameActor* actor, engine::Vector3 pos,
                                  std::vector<engine::Vector3>& attackPointList);
    // The pluck: hero 8 only, on units of its own side that have finished all their actions.
    static bool CheckActorTanZouFlag(const GameActor* actor, engine::Vector3 pos,
                                     std::vector<engine::Vector3>& attackPointList);
    static bool CheckActorSummonFlag(const ActorData* actorData);
    // The four neighbours inside the map, at pos's height.
    static std::vector<engine::Vector3> GetSummonPointList(engine::Vector3 pos);
    // The target sides of a side: its own camp with isSame, the other camp without.
    static std::vector<ActorGroupType> GetActorGroupTypes(ActorGroupType actorGroup, bool isSame);
    // "unknow" for a missing row or icon and an unknown type.
    static std::string GetAwardIconName(GameAwardType type, int id);
    // None for an item without a row.
    static std::optional<std::string> GetAwardName(GameAwardType type, int id);
    // The level-list row of NextLevel, or null.
    static const TbLevelListItem* GetTbLevelListItem();
    static std::vector<engine::Vector3Int> ListVector3ToInt(const std::vector<engine::Vector3>& tempList);

  private:
    static bool LoadTable(MyDataBaseList& dataTable);
    static inline bool tableLoaded = false;
};

// A cell of the battle grid. X and Y are the names a save record stores them under.
struct GamePos {
    int X = 0;
    int Y = 0;

    GamePos() = default;
    GamePos(int x, int y) : X(x), Y(y) {}
    explicit GamePos(engine::Vector2Int pos) : X(pos.x), Y(pos.y) {}
    // The cell under a world point: x and z truncated toward zero; the height is dropped.
    explicit GamePos(engine::Vector3 pos) : X(static_cast<int>(pos.x)), Y(static_cast<int>(pos.z)) {}

    engine::Vector2Int GetVector2Int() const { return {X, Y}; }
    engine::Vector3 GetVector3(float landY) const {
        return {static_cast<float>(X), landY, static_cast<float>(Y)};
    }
    friend bool operator==(const GamePos&, const GamePos&) = default;
};
TAVREL_DESCRIBE(GamePos, "GamePos", X, Y)

// The colours of the sides' selection marks.
struct SelectedColor {
    static constexpr engine::ColorF ourColor{0, 1, 1, 1};
    static constexpr engine::ColorF friendColor{0, 1, 0, 1};
    static constexpr engine::ColorF enemyColor{1, 0, 0, 1};
};
