// The battle grid and the searches over it. One grid is alive at a time (static service); the battle
// engine builds it when a map loads and registers units on it as they appear, move and leave; combat,
// the cursor, level scripts, the computer side and the grid test scene ask it what stands where.
// Terrain rows come from the global terrain table (GameGloble::mapCells) when the grid is built.
// Units are engine scene objects with their camps given explicitly; results that name a unit hand out
// its object for the current call.
//
// Searches write their results into the scratch fields of the nodes (MapNode), so each one overwrites
// the last and a path or target list is valid only until the next search. Two searches never
// interleave. Lookups outside the map, or without a grid, answer none, false or an empty list.
//
// The full step flood is a breadth-first search (Up, Right, Down, Left; first discovery kept), which
// gives the same counts, parents and facings as the depth-first relaxation but in linear time. The
// early-stopping step flood and the move flood keep their depth-first order on an explicit stack:
// their area order, their "reported first" ties and their equal-points parents are read by callers.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "units/MapNode.h"
#include "units/MovePath.h"

class GameActor;

// A unit that can be attacked from a move area: the move cell it is attacked from and the points
// left there in the flood that produced the area.
struct TargetListNode {
    engine::Ref<engine::GameObject> Actor;
    GamePos MovePos;
    int32_t MoveValue = 0;
};

// Where a unit was last registered.
struct ActorMapNodeEntry {
    engine::Ref<engine::GameObject> actor;
    GamePos cell;
};

class MapNodeManager {
  public:
    // The move-flood callback: the start once with isNew false, then a node each time its points
    // left improve, isNew when it was unreached before.
    using CheckNode = std::function<void(MapNode& node, bool isNew)>;

    // ---- building ----
    // datas holds sizeW × sizeH terrain bytes, cell (x, y) at x + y × sizeW; 0 = no cell. A short
    // array is logged and its missing cells are holes.
    static void Init(int sizeW, int sizeH, std::span<const uint8_t> datas);
    static void Clear();

    // ---- state ----
    static const std::vector<MapNode>& NodeList();  // creation order: x outer, y inner
    static const std::vector<MapNode*>& HpChangeNodes();
    static int mapSizeW();
    static int mapSizeH();
    // Keyed by the unit object's instance id (unique for the run), so an object made where a destroyed
    // one lay never finds the old one's entry. Entries of destroyed units are dropped at the next Init.
    static const std::unordered_map<std::uint64_t, ActorMapNodeEntry>& actorMapNodeInfo();

    // ---- lookups ----
    static MapNode* GetNode(GamePos cell);
    static bool CheckPointInMap(GamePos cell);
    static std::vector<MapNode*> GetAroundNodes(GamePos cell);  // 8-neighbourhood, fixed order
    static MapNode* GetAroundIdleNode(GamePos cell);
    static GamePos TryGetAroundIdlePos(GamePos cell);
    static std::vector<GamePos> GetNodesPos();
    static const TbMapCellData* FindMapCellDataByPos(const engine::Vector3& pos);
    static engine::GameObject* FindMapNodeActorObj(const engine::Vector3& pos);
    static engine::GameObject* FindMapNodeActorObj(GamePos cell);
    static bool FindMapNodeActorAndCellData(GamePos cell, engine::GameObject*& outActor,
                                            const TbMapCellData*& outCellData);
    // Occupants of the 4 neighbours, Up, Right, Down, Left; none when the cell has no node.
    static bool FindAroundActors(GamePos cell, std::optional<std::vector<engine::GameObject*>>& outActors);

    // ---- occupancy ----
    static void ClearActors();
    static void RefreshMapNodeActorInfo(GamePos cell, engine::GameObject* actor, ActorGroupType camp);
    static void RemoveMapNodeActorInfo(engine::GameObject* actor);

    // ---- scratch fields ----
    static void ClearTempFlag();  // TempFlag, TempMove -1, MoveCost 0, Parent none
    static void ClearMoveFlag();  // the same but TempFlag stays

    // ---- floods ----
    // Step flood over the whole connected grid (shortest step counts, terrain and units ignored).
    static bool ReadyPathfindingFlag(GamePos start);
    // Step flood that stops when end first gets a count (which need not be the shortest).
    static bool ReadyPathfindingFlag(GamePos start, GamePos end);
    static bool ReadyPathfindingFlag_Recursion(MapNode* node, MapNode* lastNode, int level, MapNode* end);
    static bool ReadyMoveFlag(GamePos start, int moveValue, ActorArmClass armClass, ActorGroupType camp,
                              const CheckNode& OnCheckNode, bool anyWayOnlyNeedOneMove);
    static void ReadyMoveFlag_Recursion(MapNode* node, MapNode* lastNode, ActorArmClass armClass,
                                        ActorGroupType camp, const CheckNode& OnCheckNode,
                                        bool anyWayOnlyNeedOneMove);

    // ---- paths ----
    static std::vector<GamePos> Pathfinding(GamePos end);
    static std::vector<GamePos> Pathfinding(GamePos start, GamePos end);
    static MovePath<GamePos> Pathfinding_GetPath(GamePos end);
    static MovePath<GamePos> Pathfinding_GetPath(GamePos start, GamePos end);
    static MovePath<GamePos> GetMovePath(GamePos pos);

    // ---- areas and targets ----
    static std::vector<GamePos> GetMoveArea(GamePos pos, int moveValue, ActorArmClass armClass,
                                            ActorGroupType camp, bool igoneActor, bool anyWayOnlyNeedOneMove);
    static bool GetMovePath_ToNearestEnd(GamePos start, GamePos end, int moveValue, ActorArmClass armClass,
                                         ActorGroupType camp, std::optional<MovePath<GamePos>>& outPath,
                                         bool anyWayOnlyNeedOneMove);
    // attackArea none: no target is ever found.
    static bool GetMovePath_ToNearestEnd(GamePos start, GamePos end, int moveValue, ActorArmClass armClass,
                                         ActorGroupType camp, const std::vector<GamePos>* attackArea,
                                         std::optional<MovePath<GamePos>>& outPath,
                                         engine::GameObject*& outTarget, bool anyWayOnlyNeedOneMove);
    static std::optional<std::vector<GamePos>> GetAttackArea(GamePos pos,
                                                             const std::vector<GamePos>* weaponRange);
    // In insertion order, one entry per unit (the first move cell it is found from).
    static std::vector<TargetListNode> GetMoveAreaTargetList(const std::vector<GamePos>& moveArea,
                                                             const std::vector<GamePos>& rangeArea,
                                                             ActorGroupType outCamp, bool getEnemy);
    // The cells of a move area on its edge (a neighbour missing or outside the area), in area order.
    static std::vector<GamePos> FindMoveBorderNode(const std::vector<GamePos>& moveArea);

    // ---- the same for a battle unit: its cell, fight move value, arm class, side and one-move rule ----
    // None for no unit.
    static std::optional<std::vector<GamePos>> GetMoveArea(const GameActor* actor, bool igoneActor);
    // Over GetMoveArea(actor, true) for the unit's side; empty for no unit.
    static std::vector<TargetListNode> GetMoveAreaTargetList(const GameActor* actor,
                                                             const std::vector<GamePos>& rangeArea,
                                                             bool getEnemy);
    // The border of moveArea = GetMoveArea(actor, false); empty (moveArea none) for no unit.
    static std::vector<GamePos> FindMoveBorderNode(const GameActor* actor,
                                                   std::optional<std::vector<GamePos>>& moveArea);

  private:
    // Only Init creates nodes: NodeList is sized once so that node pointers stay valid.
    static MapNode& NewNode(int x, int y, uint8_t data);
};
