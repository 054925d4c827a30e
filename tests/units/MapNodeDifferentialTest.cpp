// The game's searches against the direct recursive transcription, on many random maps (holes, walls,
// mazes, every terrain kind, units of each side, destroyed units), each map run through a random
// sequence of searches so that every search starts from a grid the previous ones left dirty.
#include <gtest/gtest.h>

#include <random>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/GridFixture.h"
#include "support/GridReference.h"

namespace {

// Runs the same random operations on MapNodeManager and on gridref::Grid and requires equal
// answers, paths and per-node scratch fields. A round builds one map on both sides, places the
// same units on both, then draws twelve operations from one seeded generator. Scratch fields live
// on between operations, so the whole grid is compared after each one; a difference missed there
// would surface later under another operation's label. A unit placed or destroyed on one side must
// be mirrored on the other before the searches start.
struct Scenario {
    gridfix::TextMap map;
    std::vector<engine::GameObject*> units;
};

// Open fields with scattered holes, or a maze of one-cell corridors.
gridfix::TextMap RandomMap(std::mt19937& rng) {
    std::uniform_int_distribution<int> size(1, 48);
    gridfix::TextMap m;
    m.w = size(rng);
    m.h = size(rng);
    m.cells.assign(static_cast<size_t>(m.w) * m.h, 1);
    const int kind = std::uniform_int_distribution<int>(0, 2)(rng);
    std::uniform_int_distribution<int> pct(0, 99);
    // Terrain 1 is listed three times, so a pick gives it in 3 of 9 draws and each of 2 to 7 in 1
    // of 9.
    const uint8_t terrains[] = {1, 1, 1, 2, 3, 4, 5, 6, 7};
    std::uniform_int_distribution<int> pick(0, 8);
    for (uint8_t& c : m.cells) {
        if (kind == 0)
            c = pct(rng) < 15 ? 0 : 1;
        if (kind == 1)
            c = pct(rng) < 25 ? 0 : terrains[pick(rng)];
        if (kind == 2)
            c = terrains[pick(rng)];
    }
    if (kind == 2) {
        // Maze: walls on odd rows, each with one or two gaps.
        for (int y = 1; y < m.h; y += 2) {
            for (int x = 0; x < m.w; ++x)
                m.cells[x + y * m.w] = 0;
            // Both draws may hit the same column, which leaves one gap. On a map one cell wide
            // they always do, and the wall row is opened completely.
            for (int g = 0; g < 2; ++g)
                m.cells[std::uniform_int_distribution<int>(0, m.w - 1)(rng) + y * m.w] = 1;
        }
    }
    return m;
}

// Both bounds lie one cell outside: for w = 4, X runs from -1 to 4 and misses the map in 2 of 6
// draws. The braces evaluate left to right, so X is drawn before Y.
GamePos RandomCell(std::mt19937& rng, const gridfix::TextMap& m) {
    // Now and then a cell off the map.
    return {std::uniform_int_distribution<int>(-1, m.w)(rng),
            std::uniform_int_distribution<int>(-1, m.h)(rng)};
}

class GridDifferential : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Log::SetStderr(false);
    }
    void TearDown() override {
        engine::Log::SetStderr(true);
        engine::Engine::Reset();
    }
};

// Pairs the nodes by index, so both lists must be in the same order. Parent is a pointer here and
// an index there, negative for none, so its presence is compared first and then its position.
void ExpectSameScratch(const gridref::Grid& ref, const std::string& where) {
    const auto& nodes = MapNodeManager::NodeList();
    ASSERT_EQ(nodes.size(), ref.nodes.size()) << where;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const MapNode& a = nodes[i];
        const gridref::Node& b = ref.nodes[i];
        const std::string at = fmt::format("{} at ({}, {})", where, b.pos.X, b.pos.Y);
        ASSERT_EQ(a.TempFlag, b.TempFlag) << at;
        ASSERT_EQ(a.TempMove, b.TempMove) << at;
        ASSERT_EQ(a.MoveCost, b.MoveCost) << at;
        ASSERT_EQ(a.Parent != nullptr, b.Parent >= 0) << at;
        if (a.Parent != nullptr) {
            ASSERT_EQ(a.Parent->Pos, ref.nodes[b.Parent].pos) << at;
        }
        ASSERT_EQ(static_cast<int>(a.Dir), b.Dir) << at;
    }
}

// PopNode consumes the path, so it is taken by value and the caller's own path stays whole.
std::vector<gridref::Step> Steps(MovePath<GamePos> path) {
    std::vector<gridref::Step> out;
    while (auto step = path.PopNode())
        out.push_back({step->Pos, static_cast<int>(step->Dir)});
    return out;
}

TEST_F(GridDifferential, SearchesMatchTheDirectTranscriptionOnRandomMaps) {
    std::mt19937 rng(20240611);
    // Attack offsets: the four neighbours, the eight cells exactly two steps away, and a column of
    // three cells upward. The last set is not symmetric, so a swapped axis or sign would show.
    const std::vector<GamePos> ranges[] = {
        {{0, 1}, {1, 0}, {0, -1}, {-1, 0}},
        {{0, 2}, {1, 1}, {2, 0}, {1, -1}, {0, -2}, {-1, -1}, {-2, 0}, {-1, 1}},
        {{0, 1}, {0, 2}, {0, 3}},
    };
    std::uniform_int_distribution<int> pct(0, 99);
    for (int round = 0; round < 300; ++round) {
        Scenario s;
        s.map = RandomMap(rng);
        gridfix::Build(s.map);
        gridref::Grid ref(s.map.w, s.map.h, s.map.cells,
                          [](int id) { return GameGloble::mapCells.Find(id); });

        for (size_t i = 0; i < ref.nodes.size(); ++i) {
            if (pct(rng) >= 12)
                continue;
            engine::GameObject* unit = gridfix::Unit(fmt::format("u{}", i), ref.nodes[i].pos.GetVector3(1));
            const auto camp = static_cast<ActorGroupType>(std::uniform_int_distribution<int>(0, 4)(rng));
            MapNodeManager::RefreshMapNodeActorInfo(ref.nodes[i].pos, unit, camp);
            // A unit destroyed without leaving the grid counts as none.
            const bool destroyed = pct(rng) < 10;
            if (destroyed)
                engine::DestroyImmediate(unit);
            // The side is kept for a destroyed unit too, since nothing has unregistered it; only
            // the occupant becomes null.
            ref.nodes[i].camp = camp;
            ref.nodes[i].actor = destroyed ? nullptr : unit;
            s.units.push_back(unit);
        }

        for (int op = 0; op < 12; ++op) {
            const GamePos a = RandomCell(rng, s.map);
            const GamePos b = RandomCell(rng, s.map);
            const int moveValue = std::uniform_int_distribution<int>(0, 12)(rng);
            const auto arm = static_cast<ActorArmClass>(std::uniform_int_distribution<int>(0, 4)(rng));
            const auto camp = static_cast<ActorGroupType>(std::uniform_int_distribution<int>(0, 4)(rng));
            const bool flag = pct(rng) < 50;
            const bool anyWay = pct(rng) < 25;
            const std::vector<GamePos>& range = ranges[op % 3];
            const int kind = std::uniform_int_distribution<int>(0, 5)(rng);
            const std::string where = fmt::format("round {} op {} kind {}", round, op, kind);
            switch (kind) {
                case 0: {
                    // The path is read back even when the flood returned false, so both sides must
                    // also agree on what marks from earlier searches yield.
                    ASSERT_EQ(MapNodeManager::ReadyPathfindingFlag(a), ref.ReadyPathfindingFlag(a)) << where;
                    ASSERT_EQ(Steps(MapNodeManager::Pathfinding_GetPath(b)), ref.PathfindingGetPath(b))
                        << where;
                    break;
                }
                case 1: {
                    // Given an end, the flood may stop early, and Pathfinding then reads a grid
                    // that is only partly marked.
                    ASSERT_EQ(MapNodeManager::ReadyPathfindingFlag(a, b), ref.ReadyPathfindingFlag(a, &b))
                        << where;
                    ASSERT_EQ(MapNodeManager::Pathfinding(b), ref.Pathfinding(b)) << where;
                    break;
                }
                case 2: {
                    // Reports are kept in order, with the reference's index turned into a
                    // position, so a different visiting order or isNew fails even when the final
                    // marks agree.
                    std::vector<std::pair<GamePos, bool>> got, want;
                    ASSERT_EQ(MapNodeManager::ReadyMoveFlag(
                                  a, moveValue, arm, camp,
                                  [&](MapNode& n, bool isNew) {
                                      got.push_back({n.Pos, isNew});
                                  },
                                  anyWay),
                              ref.ReadyMoveFlag(
                                  a, moveValue, arm, camp,
                                  [&](int i, bool isNew) {
                                      want.push_back({ref.nodes[i].pos, isNew});
                                  },
                                  anyWay))
                        << where;
                    ASSERT_EQ(got, want) << where;
                    ASSERT_EQ(Steps(MapNodeManager::GetMovePath(b)), ref.GetMovePath(b)) << where;
                    break;
                }
                case 3: {
                    // No other search may run between this call and the checks below: MoveValue is
                    // compared with the TempMove that this flood left in the nodes.
                    const auto area = MapNodeManager::GetMoveArea(a, moveValue, arm, camp, flag, anyWay);
                    ASSERT_EQ(area, ref.GetMoveArea(a, moveValue, arm, camp, flag, anyWay)) << where;
                    const auto targets = MapNodeManager::GetMoveAreaTargetList(area, range, camp, true);
                    // The reference's list, by its definition: first move cell in area order wins.
                    std::vector<const void*> seen;
                    size_t t = 0;
                    for (const GamePos& cell : area) {
                        for (const GamePos& o : range) {
                            const int i = ref.At(cell + o);
                            if (i < 0 || !ref.HasActor(i) || !GameGloble::IsEnemy(camp, ref.nodes[i].camp))
                                continue;
                            // A unit in range of several move cells counts once. With the
                            // four-neighbour set, an enemy at (2, 2) is seen from (1, 2) and (2,
                            // 1); whichever comes first in area supplies MovePos and MoveValue.
                            if (std::find(seen.begin(), seen.end(), ref.nodes[i].actor) != seen.end())
                                continue;
                            seen.push_back(ref.nodes[i].actor);
                            // Has to be fatal, because the next lines index targets with t. The
                            // check after the loops catches the opposite case, surplus entries.
                            ASSERT_LT(t, targets.size()) << where;
                            EXPECT_EQ(targets[t].Actor.get(), ref.nodes[i].actor) << where;
                            EXPECT_EQ(targets[t].MovePos, cell) << where;
                            EXPECT_EQ(targets[t].MoveValue, ref.nodes[ref.At(cell)].TempMove) << where;
                            ++t;
                        }
                    }
                    ASSERT_EQ(t, targets.size()) << where;
                    break;
                }
                case 4:
                case 5: {
                    // Both overloads share one comparison. Kind 5 passes a target, and offsets
                    // that flag turns into null in about half of its runs. Kind 4 leaves target
                    // null, so the reference must report none as well.
                    const bool withTargets = kind == 5;
                    std::optional<MovePath<GamePos>> path;
                    engine::GameObject* target = nullptr;
                    const bool ok = withTargets ? MapNodeManager::GetMovePath_ToNearestEnd(
                                                      a, b, moveValue, arm, camp, flag ? &range : nullptr,
                                                      path, target, anyWay)
                                                : MapNodeManager::GetMovePath_ToNearestEnd(
                                                      a, b, moveValue, arm, camp, path, anyWay);
                    std::vector<gridref::Step> refPath;
                    bool refHasPath = false;
                    const void* refTarget = nullptr;
                    const bool refOk =
                        ref.ToNearestEnd(a, b, moveValue, arm, camp, withTargets, flag ? &range : nullptr,
                                         refPath, refHasPath, refTarget, anyWay);
                    ASSERT_EQ(ok, refOk) << where;
                    ASSERT_EQ(path.has_value(), refHasPath) << where;
                    if (path) {
                        ASSERT_EQ(Steps(*path), refPath) << where;
                    }
                    ASSERT_EQ(static_cast<const void*>(target), refTarget) << where;
                    break;
                }
            }
            ExpectSameScratch(ref, where);
            // A failed ASSERT in the helper returns only from the helper; without this check the
            // loop would go on with two grids that already differ.
            if (HasFatalFailure())
                return;
        }
        // Unregistering comes before destroying: removing an already destroyed object does
        // nothing, and its entry would stay until the next build.
        for (engine::GameObject* unit : s.units) {
            MapNodeManager::RemoveMapNodeActorInfo(unit);
            engine::DestroyImmediate(unit);
        }
        engine::Engine::Step();  // frees the destroyed objects
    }
}

}  // namespace
