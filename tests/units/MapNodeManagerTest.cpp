// The battle grid: building, lookups, occupancy, move costs, the free-cell search and the side rule.
#include "units/MapNodeManager.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/GridFixture.h"

namespace {

using G = MapNodeManager;
using engine::GameObject;
using gridfix::Unit;

// Drives MapNodeManager through static calls on small maps whose expected values can be worked out
// by hand. Each fixture test makes its own grid, registers units where it needs occupants, then
// asks for exact answers. An occupant is held twice, on the node and in a dictionary keyed by
// instance id, and the occupancy tests check how the two follow moves, contested cells and
// destroyed units. Drawn rows run from the top down, so the last string is y = 0.
class Grid : public ::testing::Test {
  protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }
};

// All 25 ordered pairs are tried and four are true: Our and Friend against Enemy, in either order.
// None and OurAndFriend have no enemy at all, which a plain "different sides are enemies" rule
// would get wrong.
TEST(SideRule, EnemiesAreOursAgainstEnemyOnly) {
    using A = ActorGroupType;
    const A all[] = {A::None, A::Our, A::Friend, A::Enemy, A::OurAndFriend};
    for (A a : all) {
        for (A b : all) {
            const bool want = ((a == A::Our || a == A::Friend) && b == A::Enemy) ||
                              (a == A::Enemy && (b == A::Our || b == A::Friend));
            EXPECT_EQ(GameGloble::IsEnemy(a, b), want) << static_cast<int>(a) << " " << static_cast<int>(b);
        }
    }
}

TEST_F(Grid, BuildsNodesNeighboursAndHpCells) {
    // y=1: "h#."   y=0: "..?"
    gridfix::Build({"h#.", "..?"});
    ASSERT_EQ(G::NodeList().size(), 5u);
    std::vector<GamePos> order = G::GetNodesPos();
    EXPECT_EQ(order, (std::vector<GamePos>{{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}}));  // x outer, y inner
    EXPECT_FALSE(G::CheckPointInMap({1, 1}));
    EXPECT_EQ(G::GetNode({1, 0})->NearNodes[static_cast<int>(ActorDir::Up)], nullptr);  // the hole
    EXPECT_EQ(G::GetNode({1, 0})->NearNodes[static_cast<int>(ActorDir::Left)], G::GetNode({0, 0}));
    // One step past each edge. With cells numbered x + y * 3, (3, 0) would fall on number 3, the
    // existing node (0, 1), so x and y need separate range checks.
    for (GamePos off : {GamePos{3, 0}, GamePos{0, -1}, GamePos{-1, 0}, GamePos{0, 2}}) {
        EXPECT_EQ(G::GetNode(off), nullptr);
    }
    EXPECT_EQ(G::GetNode({0, 0})->CellData, GameGloble::mapCells.Find(1));
    EXPECT_EQ(G::GetNode({2, 0})->CellData, nullptr);  // id without a row still makes a node
    ASSERT_EQ(G::HpChangeNodes().size(), 1u);
    EXPECT_EQ(G::HpChangeNodes()[0]->Pos, (GamePos{0, 1}));
    const MapNode& fresh = *G::GetNode({0, 0});
    // -1 stands for no step count yet; 0 could not, because it is the count of a flood's start.
    EXPECT_EQ(fresh.TempFlag, -1);
    EXPECT_EQ(fresh.TempMove, 0);
    // Three of the eight lie at y = -1 and (1, 1) is the hole, which leaves four.
    EXPECT_EQ(G::GetAroundNodes({1, 0}).size(), 4u);  // 8-neighbourhood, holes and outside dropped
    // x and z lose their fraction and the height is ignored: (2.9, 5, 1.2) is cell (2, 1).
    EXPECT_EQ(G::FindMapCellDataByPos({2.9f, 5, 1.2f})->ID, 1u);
    G::Clear();
    EXPECT_EQ(G::GetNode({0, 0}), nullptr);
    EXPECT_TRUE(G::NodeList().empty());
}

TEST_F(Grid, ShortCellArrayIsLoggedAndLeavesHoles) {
    engine::LogCapture log;
    // Cells are read row by row from y = 0, so the missing fourth value is number 1 + 1 * 2 = 3,
    // the cell (1, 1).
    const uint8_t cells[] = {1, 1, 1};
    G::Init(2, 2, cells);
    EXPECT_TRUE(log.Contains("[Error] MapNodeManager Init"));
    EXPECT_EQ(G::NodeList().size(), 3u);
    EXPECT_FALSE(G::CheckPointInMap({1, 1}));
}

TEST_F(Grid, MoveCostByArmClassAndOneMovePassive) {
    gridfix::Build({".23?+"});
    struct Case {
        GamePos cell;
        ActorArmClass arm;
        bool oneMove;
        int cost;
    };
    // Costs are negative: -2 takes two points. The '3' takes 2 for ZC and ZJ but 1 without an arm
    // class, and 1 for QB once the one-move passive is on. A cell without a row still costs 1.
    const Case cases[] = {
        {{1, 0}, ActorArmClass::QB, false, -2}, {{1, 0}, ActorArmClass::BB, false, -3},
        {{1, 0}, ActorArmClass::ZJ, false, -1}, {{2, 0}, ActorArmClass::ZC, false, -2},
        {{2, 0}, ActorArmClass::ZJ, false, -2}, {{2, 0}, ActorArmClass::None, false, -1},
        {{2, 0}, ActorArmClass::QB, true, -1},  {{0, 0}, ActorArmClass::QB, true, -1},
        {{4, 0}, ActorArmClass::QB, false, 0},  {{3, 0}, ActorArmClass::QB, false, -1},
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        EXPECT_EQ(G::GetNode(c.cell)->GetMoveCost(c.arm, c.oneMove), c.cost) << c.cell.X << " " << int(c.arm);
    }
    EXPECT_EQ(log.Count("FindMapNodeMove actorData or cellData is null"), 1);
    G::GetNode({4, 0})->GetMoveCost(ActorArmClass::BB, false);
    EXPECT_EQ(log.Count("cellID:6"), 1);  // once per terrain id
}

TEST_F(Grid, AroundIdleNodeSearchesThroughOccupiedCells) {
    gridfix::Build({
        ".....",
        ".....",
        ".....",
        ".....",
        ".....",
    });
    std::vector<GameObject*> units;
    for (int x = 1; x <= 3; ++x) {
        for (int y = 1; y <= 3; ++y) {
            units.push_back(Unit("u"));
            G::RefreshMapNodeActorInfo({x, y}, units.back(), ActorGroupType::Enemy);
        }
    }
    EXPECT_EQ(G::GetAroundIdleNode({0, 0})->Pos, (GamePos{0, 0}));
    // All four neighbours of (2,2) are taken: the Up neighbour's neighbours come first.
    EXPECT_EQ(G::GetAroundIdleNode({2, 2})->Pos, (GamePos{2, 4}));
    EXPECT_EQ(G::TryGetAroundIdlePos({9, 9}), (GamePos{9, 9}));
    // The fill loop runs x outside and y inside, so (2, 2) sits at (2 - 1) * 3 + (2 - 1) = 4.
    engine::DestroyImmediate(units[4]);  // (2,2): counts as empty
    EXPECT_EQ(G::GetAroundIdleNode({2, 2})->Pos, (GamePos{2, 2}));
}

TEST_F(Grid, AroundIdleNodeIsNoneWhenEveryCellIsTaken) {
    gridfix::Build({"..", "##", "##"});
    G::RefreshMapNodeActorInfo({0, 2}, Unit("a"), ActorGroupType::Our);
    G::RefreshMapNodeActorInfo({1, 2}, Unit("b"), ActorGroupType::Our);
    // The two nodes are each other's only neighbours, so a search that forgot where it had been
    // would run between them forever.
    EXPECT_EQ(G::GetAroundIdleNode({0, 2}), nullptr);
    // The fallback is the asked position although it is taken, so the result alone does not tell
    // whether a free cell was found.
    EXPECT_EQ(G::TryGetAroundIdlePos({0, 2}), (GamePos{0, 2}));
}

TEST_F(Grid, OccupancyFollowsRegistrations) {
    gridfix::Build({"...", "...", "..."});
    engine::LogCapture log;
    GameObject* a = Unit("甲", {0.5f, 1, 0.5f});
    GameObject* b = Unit("乙", {2.2f, 0, 2.9f});
    const auto recorded = [](GameObject* unit) { return G::actorMapNodeInfo().count(unit->GetInstanceID()); };
    G::RefreshMapNodeActorInfo({0, 0}, a, ActorGroupType::Our);
    G::RefreshMapNodeActorInfo({0, 0}, a, ActorGroupType::Our);
    EXPECT_EQ(G::actorMapNodeInfo().size(), 1u);
    EXPECT_EQ(G::FindMapNodeActorObj(engine::Vector3{0.9f, 3, 0.1f}), a);
    EXPECT_EQ(G::GetNode({0, 0})->ActorCamp, ActorGroupType::Our);

    G::RefreshMapNodeActorInfo({1, 0}, a, ActorGroupType::Our);  // a move frees the old cell
    EXPECT_EQ(G::FindMapNodeActorObj(GamePos{0, 0}), nullptr);
    EXPECT_EQ(G::GetNode({0, 0})->ActorCamp, ActorGroupType::None);

    // b steps onto a's old cell before a is re-registered elsewhere: b keeps it.
    G::RefreshMapNodeActorInfo({1, 0}, b, ActorGroupType::Enemy);
    // The entry of a still names (1, 0), where b now stands. The old cell may be cleared only
    // while its node holds the same unit; going by the entry alone would erase b.
    G::RefreshMapNodeActorInfo({2, 2}, a, ActorGroupType::Our);
    EXPECT_EQ(G::FindMapNodeActorObj(GamePos{1, 0}), b);
    EXPECT_EQ(G::GetNode({1, 0})->ActorCamp, ActorGroupType::Enemy);
    // ...and removing a (recorded at (2,2)) leaves b alone once b stands there.
    G::RefreshMapNodeActorInfo({2, 2}, b, ActorGroupType::Enemy);
    G::RemoveMapNodeActorInfo(a);
    EXPECT_EQ(G::FindMapNodeActorObj(GamePos{2, 2}), b);
    EXPECT_EQ(recorded(a), 0u);

    G::RefreshMapNodeActorInfo({5, 5}, a, ActorGroupType::Our);
    EXPECT_TRUE(log.Contains("[Error] RefreshMapNodeActorInfo actorObj:甲, pos:(5, 5), mapNode null"));
    G::RefreshMapNodeActorInfo({0, 0}, nullptr, ActorGroupType::Our);
    EXPECT_EQ(G::FindMapNodeActorObj(GamePos{0, 0}), nullptr);

    GameObject* actor = nullptr;
    const TbMapCellData* row = nullptr;
    EXPECT_TRUE(G::FindMapNodeActorAndCellData({2, 2}, actor, row));
    EXPECT_EQ(actor, b);
    EXPECT_EQ(row, GameGloble::mapCells.Find(1));
    // Both variables still hold values from the call before, so the null checks show that a failed
    // lookup clears them.
    EXPECT_FALSE(G::FindMapNodeActorAndCellData({3, 3}, actor, row));
    EXPECT_EQ(actor, nullptr);
    EXPECT_EQ(row, nullptr);

    // A destroyed object counts as none; registering or removing it does nothing, and its entry goes
    // at the next build.
    engine::DestroyImmediate(b);
    EXPECT_EQ(G::FindMapNodeActorObj(GamePos{2, 2}), nullptr);
    // True means that the cell has a node, not that somebody stands there.
    EXPECT_TRUE(G::FindMapNodeActorAndCellData({2, 2}, actor, row));
    EXPECT_EQ(actor, nullptr);
    G::RefreshMapNodeActorInfo({0, 1}, b, ActorGroupType::Enemy);
    EXPECT_EQ(G::GetNode({0, 1})->ActorCamp, ActorGroupType::None);
    EXPECT_EQ(recorded(b), 1u);
    gridfix::Build({"...", "...", "..."});
    EXPECT_TRUE(G::actorMapNodeInfo().empty());
}

TEST_F(Grid, RemovingAnUnregisteredUnitFreesOnlyItsOwnCellAndWarns) {
    gridfix::Build({"...", "..."});
    engine::LogCapture log;
    GameObject* a = Unit("甲", {1.5f, 0, 0.5f});
    GameObject* b = Unit("乙");
    G::RefreshMapNodeActorInfo({1, 0}, b, ActorGroupType::Enemy);
    G::RemoveMapNodeActorInfo(a);  // never registered; b stands under it and stays
    EXPECT_TRUE(log.Contains("RemoveMapNodeActorInfo can't contain actorObj name:甲 Removed:False"));
    EXPECT_EQ(G::FindMapNodeActorObj(GamePos{1, 0}), b);
    G::RemoveMapNodeActorInfo(b);

    // An occupant the dictionary does not know (written straight into the node), found through the
    // integer part of its world x and z: freed, and said so.
    MapNode* node = G::GetNode({1, 0});
    // Bypassing RefreshMapNodeActorInfo keeps a out of the dictionary. Its position (1.5, 0, 0.5)
    // gives cell (1, 0), and Removed tells whether that cell held it: False above with b there,
    // True here.
    node->Actor = a;
    node->ActorCamp = ActorGroupType::Our;
    G::RemoveMapNodeActorInfo(a);
    EXPECT_TRUE(log.Contains("RemoveMapNodeActorInfo can't contain actorObj name:甲 Removed:True"));
    EXPECT_FALSE(node->HasActor());
    EXPECT_EQ(node->ActorCamp, ActorGroupType::None);
}

TEST_F(Grid, FindAroundActorsLooksAtFourNeighbours) {
    gridfix::Build({"...", "...", "..."});
    GameObject* up = Unit("up");
    GameObject* right = Unit("right");
    GameObject* left = Unit("left");
    G::RefreshMapNodeActorInfo({1, 2}, up, ActorGroupType::Enemy);
    G::RefreshMapNodeActorInfo({2, 1}, right, ActorGroupType::Our);
    G::RefreshMapNodeActorInfo({0, 1}, left, ActorGroupType::Friend);
    G::RefreshMapNodeActorInfo({2, 2}, Unit("corner"), ActorGroupType::Enemy);
    // The optional separates three outcomes: true with a filled list, false with an empty list
    // when no live neighbour exists, and false without a list when the position has no node.
    std::optional<std::vector<GameObject*>> around;
    EXPECT_TRUE(G::FindAroundActors({1, 1}, around));
    // Neighbours are listed Up, Right, then Left, whatever their side; the unit at (2, 2) is
    // diagonal and left out.
    EXPECT_EQ(*around, (std::vector<GameObject*>{up, right, left}));
    engine::DestroyImmediate(right);
    EXPECT_TRUE(G::FindAroundActors({1, 1}, around));
    EXPECT_EQ(*around, (std::vector<GameObject*>{up, left}));
    EXPECT_FALSE(G::FindAroundActors({2, 0}, around));  // its one occupied neighbour is destroyed
    ASSERT_TRUE(around.has_value());
    EXPECT_TRUE(around->empty());
    EXPECT_FALSE(G::FindAroundActors({7, 7}, around));
    EXPECT_FALSE(around.has_value());
}

}  // namespace
