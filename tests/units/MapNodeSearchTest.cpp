// The grid searches on small drawn maps: move areas, floods, paths, the nearest-goal move, attack
// areas, target lists and borders. Random maps against the direct transcription are in
// MapNodeDifferentialTest.cpp.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "support/GridFixture.h"

namespace {

using G = MapNodeManager;
using Cells = std::vector<GamePos>;
constexpr auto QB = ActorArmClass::QB;
constexpr auto Our = ActorGroupType::Our;

struct Step {
    GamePos pos;
    ActorDir dir;
    friend bool operator==(const Step&, const Step&) = default;
};

std::vector<Step> Walk(MovePath<GamePos> path) {
    std::vector<Step> steps;
    while (auto s = path.PopNode())
        steps.push_back({s->Pos, s->Dir});
    return steps;
}

// Units registered for one test and freed at its end.
class Units {
  public:
    engine::GameObject* Put(GamePos cell, ActorGroupType camp) {
        objects_.push_back(gridfix::Unit("unit", cell.GetVector3(1)));
        G::RefreshMapNodeActorInfo(cell, objects_.back(), camp);
        return objects_.back();
    }
    ~Units() {
        for (engine::GameObject* o : objects_) {
            G::RemoveMapNodeActorInfo(o);
            engine::DestroyImmediate(o);
        }
    }

  private:
    std::vector<engine::GameObject*> objects_;
};

TEST(MoveArea, PointsTerrainAndCellsLeftAtZero) {
    gridfix::Build({
        ".3.",
        "...",
        ".#2",
    });
    struct Case {
        int move;
        Cells area;
    };
    // From (1,1): Up (1,2) costs 3, Right (2,1) 1, Down is a hole, Left (0,1) 1. Each node reports
    // all its neighbours before the flood goes deeper.
    const Case cases[] = {
        {0, {{1, 1}}},
        {1, {{1, 1}, {2, 1}, {0, 1}}},
        // (2,0) costs 2 from (2,1) with 1 left: unreached; (2,2) costs 1: exactly 0 left.
        {2, {{1, 1}, {2, 1}, {0, 1}, {2, 2}, {0, 2}, {0, 0}}},
        {3, {{1, 1}, {1, 2}, {2, 1}, {0, 1}, {2, 2}, {2, 0}, {0, 2}, {0, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(G::GetMoveArea({1, 1}, c.move, QB, Our, true, false), c.area) << "move " << c.move;
    }
    G::GetMoveArea({1, 1}, 2, QB, Our, true, false);
    EXPECT_EQ(G::GetNode({2, 2})->TempMove, 0);
    EXPECT_EQ(G::GetNode({2, 0})->TempMove, -1);
    EXPECT_EQ(G::GetNode({2, 0})->MoveCost, -2);  // computed although nothing improved
    EXPECT_EQ(G::GetMoveArea({1, 0}, 3, QB, Our, true, false), Cells{});  // no node
}

TEST(MoveArea, EnemiesBlockFriendsPass) {
    gridfix::Build({"....."});
    struct Case {
        ActorGroupType blocker;
        bool igoneActor;
        Cells area;
    };
    const Case cases[] = {
        {ActorGroupType::Enemy, true, {{0, 0}, {1, 0}}},
        {ActorGroupType::Enemy, false, {{0, 0}, {1, 0}}},
        {ActorGroupType::Friend, false, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {ActorGroupType::Friend, true, {{0, 0}, {1, 0}, {3, 0}, {4, 0}}},
        {ActorGroupType::None, true, {{0, 0}, {1, 0}, {3, 0}, {4, 0}}},
    };
    for (const Case& c : cases) {
        Units units;
        units.Put({2, 0}, c.blocker);
        EXPECT_EQ(G::GetMoveArea({0, 0}, 9, QB, Our, c.igoneActor, false), c.area)
            << static_cast<int>(c.blocker) << " " << c.igoneActor;
    }
    // The enemy's own side is blocked by ours.
    Units units;
    units.Put({2, 0}, Our);
    EXPECT_EQ(G::GetMoveArea({0, 0}, 9, QB, ActorGroupType::Enemy, true, false).size(), 2u);
}

TEST(MoveFlood, MorePointsWinAndTiesKeepTheFirstWay) {
    // From (0,1) with 4: Right over the '3' is explored before the road below.
    gridfix::Build({
        ".3.",
        "000",
    });
    std::vector<bool> reportsOf21;
    std::vector<std::pair<GamePos, bool>> reports;
    ASSERT_TRUE(G::ReadyMoveFlag(
        {0, 1}, 4, QB, Our,
        [&](MapNode& n, bool isNew) {
            reports.push_back({n.Pos, isNew});
            if (n.Pos == GamePos{2, 1})
                reportsOf21.push_back(isNew);
        },
        false));
    EXPECT_EQ(reports.front(), (std::pair<GamePos, bool>{{0, 1}, false}));
    // (2,1) is first reached over the '3' with 0 left, then from the road with 3.
    EXPECT_EQ(reportsOf21, (std::vector<bool>{true, false}));
    EXPECT_EQ(G::GetNode({2, 1})->TempMove, 3);
    EXPECT_EQ(Walk(G::GetMovePath({2, 1})), (std::vector<Step>{{{0, 0}, ActorDir::Down},
                                                               {{1, 0}, ActorDir::Right},
                                                               {{2, 0}, ActorDir::Right},
                                                               {{2, 1}, ActorDir::Up}}));
    // (1,1) is reached with 1 both ways: the first way keeps Parent and Dir.
    EXPECT_EQ(G::GetNode({1, 1})->TempMove, 1);
    EXPECT_EQ(G::GetNode({1, 1})->Parent, G::GetNode({0, 1}));
    EXPECT_EQ(G::GetNode({1, 1})->Dir, ActorDir::Right);
    EXPECT_TRUE(G::GetMovePath({0, 1}).Nodes.empty());  // the start
    G::ReadyMoveFlag({0, 1}, 1, QB, Our, nullptr, false);
    EXPECT_TRUE(G::GetMovePath({1, 1}).Nodes.empty());  // unreached
}

TEST(MoveFlood, CostAboveZeroEndsAndWarnsOnce) {
    gridfix::Build({"++", "++"});
    engine::LogCapture log;
    EXPECT_EQ(G::GetMoveArea({0, 0}, 3, QB, Our, true, false).size(), 4u);
    EXPECT_EQ(G::GetNode({1, 1})->TempMove, 3);
    EXPECT_EQ(log.Count("cellID:6"), 1);
}

TEST(StepFlood, PathsReadBack) {
    gridfix::Build({
        "...",
        "...",
        "...",
        "##.",
    });
    // The early-stopping flood stops at the first count of the end, here by the long way round.
    EXPECT_EQ(G::Pathfinding({0, 1}, {2, 2}), (Cells{{2, 2}, {2, 3}, {1, 3}, {0, 3}, {0, 2}, {0, 1}}));
    // The full flood gives the shortest way.
    ASSERT_TRUE(G::ReadyPathfindingFlag({0, 1}));
    EXPECT_EQ(G::GetNode({2, 0})->TempFlag, 3);
    EXPECT_EQ(G::Pathfinding({2, 0}), (Cells{{2, 0}, {2, 1}, {1, 1}, {0, 1}}));
    EXPECT_EQ(
        Walk(G::Pathfinding_GetPath({0, 1}, {2, 0})),
        (std::vector<Step>{{{1, 1}, ActorDir::Right}, {{2, 1}, ActorDir::Right}, {{2, 0}, ActorDir::Down}}));
    EXPECT_EQ(Walk(G::Pathfinding_GetPath({0, 1}, {0, 1})).size(), 1u);  // the start alone
    EXPECT_EQ(G::Pathfinding({5, 5}), Cells{});
    EXPECT_FALSE(G::ReadyPathfindingFlag({0, 0}));
    EXPECT_FALSE(G::ReadyPathfindingFlag({0, 1}, {0, 0}));

    gridfix::Build({".#."});  // the end cannot be reached: a one-step path holding it
    EXPECT_EQ(Walk(G::Pathfinding_GetPath({0, 0}, {2, 0})), (std::vector<Step>{{{2, 0}, ActorDir::Up}}));
}

TEST(NearestEnd, MovesAsFarAsOneTurnAllows) {
    gridfix::Build({"........"});
    std::optional<MovePath<GamePos>> path;
    ASSERT_TRUE(G::GetMovePath_ToNearestEnd({0, 0}, {7, 0}, 3, QB, Our, path, false));
    EXPECT_EQ(
        Walk(*path),
        (std::vector<Step>{{{1, 0}, ActorDir::Right}, {{2, 0}, ActorDir::Right}, {{3, 0}, ActorDir::Right}}));
    {
        // An occupied cell is never the goal; the one before it is.
        Units units;
        units.Put({3, 0}, ActorGroupType::Friend);
        ASSERT_TRUE(G::GetMovePath_ToNearestEnd({0, 0}, {7, 0}, 3, QB, Our, path, false));
        EXPECT_EQ(path->Count(), 2);
    }
    // Already on the nearest reachable cell.
    EXPECT_FALSE(G::GetMovePath_ToNearestEnd({0, 0}, {0, 0}, 3, QB, Our, path, false));
    EXPECT_FALSE(path.has_value());
    {
        Units units;
        units.Put({1, 0}, ActorGroupType::Enemy);
        EXPECT_FALSE(G::GetMovePath_ToNearestEnd({0, 0}, {7, 0}, 3, QB, Our, path, false));
        EXPECT_FALSE(path.has_value());
    }
    EXPECT_FALSE(G::GetMovePath_ToNearestEnd({0, 0}, {9, 0}, 3, QB, Our, path, false));
    EXPECT_FALSE(G::GetMovePath_ToNearestEnd({9, 0}, {7, 0}, 3, QB, Our, path, false));
}

TEST(NearestEnd, NoNearestCellOnVeryLongWays) {
    // Every reachable cell is 9999 steps or more from the end.
    std::vector<std::string> rows(10002, ".");
    gridfix::Build(rows);
    std::optional<MovePath<GamePos>> path;
    EXPECT_FALSE(G::GetMovePath_ToNearestEnd({0, 10001}, {0, 0}, 1, QB, Our, path, false));
    EXPECT_FALSE(path.has_value());
    EXPECT_TRUE(G::GetMovePath_ToNearestEnd({0, 10001}, {0, 0}, 3, QB, Our, path, false));
    EXPECT_EQ(path->Count(), 3);
}

TEST(NearestEnd, StopsWhereAnEnemyComesInRange) {
    // A corridor from (0,0) to the goal (9,0), with a niche above (2,0). A lies in the niche; B blocks
    // the corridor at (7,0). Attacks reach only the cell above.
    gridfix::Build({
        "##.#######",
        "..........",
    });
    const Cells above{{0, 1}};
    struct Case {
        bool withA, withB;
        int move;
        int steps;
        bool targetA;
        GamePos destination;
    };
    const Case cases[] = {
        {true, true, 9, 2, true, {2, 0}},     // stops below A, not at the nearest cell (6,0)
        {false, true, 9, 1, false, {6, 0}},   // nobody in range: the nearest cell alone
        {true, true, 6, 6, false, {6, 0}},    // under 2 points left there: only the nearest cell is searched
        {true, false, 12, 9, false, {9, 0}},  // the goal itself: the same
    };
    for (const Case& c : cases) {
        Units units;
        engine::GameObject* a = c.withA ? units.Put({2, 1}, ActorGroupType::Enemy) : nullptr;
        if (c.withB)
            units.Put({7, 0}, ActorGroupType::Enemy);
        std::optional<MovePath<GamePos>> path;
        engine::GameObject* target = a;
        ASSERT_TRUE(G::GetMovePath_ToNearestEnd({0, 0}, {9, 0}, c.move, QB, Our, &above, path, target, false))
            << c.move;
        EXPECT_EQ(path->Count(), c.steps) << c.move;
        EXPECT_EQ(path->Nodes.front().Pos, c.destination) << c.move;
        EXPECT_EQ(target, c.targetA ? a : nullptr) << c.move;
    }
    // No attack offsets: never a target.
    Units units;
    units.Put({2, 1}, ActorGroupType::Enemy);
    units.Put({7, 0}, ActorGroupType::Enemy);
    std::optional<MovePath<GamePos>> path;
    engine::GameObject* target = nullptr;
    ASSERT_TRUE(G::GetMovePath_ToNearestEnd({0, 0}, {9, 0}, 9, QB, Our, nullptr, path, target, false));
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(path->Count(), 1);
}

TEST(Targets, AttackAreaTargetListAndBorder) {
    gridfix::Build({
        "....",
        "....",
        "...#",
    });
    const Cells ring{{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    EXPECT_EQ(G::GetAttackArea({3, 1}, &ring),
              (std::optional<Cells>{Cells{{3, 2}, {2, 1}}}));  // off map, hole
    EXPECT_FALSE(G::GetAttackArea({3, 1}, nullptr).has_value());

    Units units;
    engine::GameObject* enemy = units.Put({2, 2}, ActorGroupType::Enemy);
    units.Put({0, 2}, ActorGroupType::Friend);
    const Cells area = G::GetMoveArea({1, 1}, 1, QB, Our, true, false);
    ASSERT_EQ(area, (Cells{{1, 1}, {1, 2}, {2, 1}, {1, 0}, {0, 1}}));
    // In range of (1,2) and of (2,1): listed once, from (1,2), the earlier move cell.
    const auto targets = G::GetMoveAreaTargetList(area, ring, Our, true);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].Actor.get(), enemy);
    EXPECT_EQ(targets[0].MovePos, (GamePos{1, 2}));
    EXPECT_EQ(targets[0].MoveValue, 0);
    EXPECT_TRUE(G::GetMoveAreaTargetList(area, ring, Our, false).empty());
    EXPECT_TRUE(G::GetMoveAreaTargetList(area, ring, ActorGroupType::OurAndFriend, true).empty());

    EXPECT_EQ(G::FindMoveBorderNode(area), (Cells{{1, 2}, {2, 1}, {1, 0}, {0, 1}}));
    EXPECT_EQ(G::FindMoveBorderNode({{1, 1}}), (Cells{{1, 1}}));
}

}  // namespace
