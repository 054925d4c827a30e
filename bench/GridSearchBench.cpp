// Grid searches on the same grids (open, walled, with units; 32 to 255 cells a side): the game's full
// step flood and move area beside their floors written here, bare searches that give the same cells
// and nothing more (a breadth-first search over a byte grid with int32 distances; a bucket queue
// bounded by the points over the same entry costs), the direct recursive transcription kept with the
// tests, and libtcod's Dijkstra with a per-cell cost callback. Figures and ratios:
// docs/performance.md, "Grid searches".
//
// Before timing, each benchmark checks its search once: the game's step counts against libtcod's
// distances in every cell and its parents and facings against a plain breadth-first search written
// here (neighbours Up, Right, Down, Left, first discovery kept); the game's move area against the
// transcription's (cells and order, and every node's points, cost, parent and facing) and, as a set,
// the floor's; the floors against the game. A wrong result reports an error instead of a figure.
// With TAVREL_BENCH_BREAK set, the check is handed a damaged result, to show that it sees one.
#include <benchmark/benchmark.h>
#include <libtcod/path.h>
#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "support/GridFixture.h"
#include "support/GridReference.h"
#include "units/BattleMapInput.h"
#include "units/MapNodeManager.h"

namespace {

enum Kind { kOpen = 0, kWalled = 1, kUnits = 2 };

// Terrain ids 1 to 3 cost 1 to 3 points for every arm class.
const TbMapCellData* FindRow(int id) {
    static const bool loaded = [] {
        std::vector<TbMapCellData> rows;
        for (int cost = 1; cost <= 3; ++cost)
            rows.push_back(gridfix::Terrain(static_cast<uint8_t>(cost), 0, -cost, -cost, -cost, -cost));
        gridfix::UseRows(GameGloble::mapCells, rows);
        return true;
    }();
    (void)loaded;
    return GameGloble::mapCells.Find(id);
}

struct BenchGrid {
    int size = 0;
    Kind kind = kOpen;
    std::vector<uint8_t> cells;
    std::vector<engine::GameObject*> units;  // scene objects, alive for the whole run
    std::vector<std::pair<GamePos, ActorGroupType>> placed;
};

constexpr int kLargest = 255;
// Move floods start here on every size, so that each size's area is the same and only the map around
// it grows.
const GamePos kMoveStart{16, 16};

bool Broken() {
    return std::getenv("TAVREL_BENCH_BREAK") != nullptr;
}

GamePos Center(int size) {
    return {size / 2, size / 2};
}

// Open: plain terrain. Walled: every fourth row a wall with a gap every 16 cells. Units: mixed terrain
// costs and one cell in ten held by a unit of a random side, drawn once for the largest map with a
// fixed seed; a smaller map is its top-left corner. No unit stands where a search starts.
BenchGrid MakeGrid(int size, Kind kind) {
    BenchGrid g;
    g.size = size;
    g.kind = kind;
    g.cells.assign(static_cast<size_t>(size) * size, 1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (kind == kWalled && y % 4 == 2 && (x + y) % 16 != 0)
                g.cells[x + y * size] = 0;
        }
    }
    if (kind == kUnits) {
        std::mt19937 rng(20261227);
        for (int y = 0; y < kLargest; ++y) {
            for (int x = 0; x < kLargest; ++x) {
                const auto cost = static_cast<uint8_t>(1 + rng() % 3);
                if (x < size && y < size)
                    g.cells[x + y * size] = cost;
            }
        }
        auto isStart = [](GamePos p) {
            if (p == kMoveStart)
                return true;
            for (int s : {32, 64, 128, kLargest})
                if (p == Center(s))
                    return true;
            return false;
        };
        for (int y = 0; y < kLargest; ++y) {
            for (int x = 0; x < kLargest; ++x) {
                const bool placed = rng() % 10 == 0;
                const ActorGroupType side = rng() % 2 ? ActorGroupType::Enemy : ActorGroupType::Friend;
                if (!placed || isStart({x, y}) || x >= size || y >= size)
                    continue;
                g.units.push_back(engine::GameObject::Create("unit"));
                g.placed.push_back({{x, y}, side});
            }
        }
    }
    return g;
}

void BuildGame(const BenchGrid& g) {
    BattleMapInput input;
    input.width = g.size;
    input.height = g.size;
    input.cells = g.cells;
    FindRow(1);
    BuildBattleGrid(input);
    for (size_t i = 0; i < g.placed.size(); ++i) {
        MapNodeManager::RefreshMapNodeActorInfo(g.placed[i].first, g.units[i], g.placed[i].second);
    }
}

std::unique_ptr<gridref::Grid> BuildReference(const BenchGrid& g) {
    auto ref = std::make_unique<gridref::Grid>(g.size, g.size, g.cells, FindRow);
    for (size_t i = 0; i < g.placed.size(); ++i) {
        gridref::Node& n = ref->nodes[ref->At(g.placed[i].first)];
        n.actor = g.units[i];
        n.camp = g.placed[i].second;
    }
    return ref;
}

const BenchGrid& Grid(int size, Kind kind) {
    static std::vector<std::unique_ptr<BenchGrid>> cache;
    for (auto& g : cache) {
        if (g->size == size && g->kind == kind)
            return *g;
    }
    cache.push_back(std::make_unique<BenchGrid>(MakeGrid(size, kind)));
    return *cache.back();
}

// libtcod peer: the cost of entering a cell, 0 where there is none (impassable to libtcod).
struct TcodContext {
    const BenchGrid* grid;
    bool terrainCosts;
};

float TcodCost(int, int, int xTo, int yTo, void* user) {
    const auto* ctx = static_cast<const TcodContext*>(user);
    const uint8_t id = ctx->grid->cells[xTo + yTo * ctx->grid->size];
    if (id == 0)
        return 0.0f;
    return ctx->terrainCosts ? static_cast<float>(-FindRow(id)->moveOffset1) : 1.0f;
}

// libtcod's distances from start over the grid, by cell (x + y * size); -1 where it does not reach.
std::vector<float> TcodDistances(const BenchGrid& g, GamePos start, bool terrainCosts) {
    TcodContext ctx{&g, terrainCosts};
    TCOD_dijkstra_t dijkstra = TCOD_dijkstra_new_using_function(g.size, g.size, TcodCost, &ctx, 0.0f);
    TCOD_dijkstra_compute(dijkstra, start.X, start.Y);
    std::vector<float> d(static_cast<size_t>(g.size) * g.size);
    for (int y = 0; y < g.size; ++y)
        for (int x = 0; x < g.size; ++x)
            d[x + y * g.size] =
                g.cells[x + y * g.size] == 0 ? -1.0f : TCOD_dijkstra_get_distance(dijkstra, x, y);
    TCOD_dijkstra_delete(dijkstra);
    return d;
}

// Empty when every node's step count (game grid, as the last step flood left it) equals libtcod's
// distance; otherwise the first difference.
std::string CompareStepCounts(const BenchGrid& g, GamePos start) {
    const std::vector<float> want = TcodDistances(g, start, false);
    bool damage = Broken();
    for (const MapNode& n : MapNodeManager::NodeList()) {
        int got = n.TempFlag;
        if (damage) {
            ++got;
            damage = false;
        }
        const float d = want[n.Pos.X + n.Pos.Y * g.size];
        if (static_cast<float>(got) != (d < 0 ? -1.0f : d))
            return fmt::format("step count {} at ({}, {}), libtcod's distance {}", got, n.Pos.X, n.Pos.Y, d);
    }
    return {};
}

// The full step flood's parents and facings as its contract gives them, built here without the
// game's code: breadth-first over the map's cells, neighbours Up, Right, Down, Left, the first
// discovery of a cell kept. By cell (x + y * size): the parent cell (-1 for none) and the facing.
struct FloodExpectation {
    std::vector<int> parent;
    std::vector<int> dir;
};

FloodExpectation ExpectedFlood(const BenchGrid& g, GamePos start) {
    const int n = g.size;
    FloodExpectation e{std::vector<int>(g.cells.size(), -1), std::vector<int>(g.cells.size(), -1)};
    std::vector<int> seen(g.cells.size(), 0);
    std::vector<GamePos> queue{start};
    seen[start.X + start.Y * n] = 1;
    const GamePos steps[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};  // Up, Right, Down, Left
    for (size_t head = 0; head < queue.size(); ++head) {
        const GamePos at = queue[head];
        for (int k = 0; k < 4; ++k) {
            const GamePos to{at.X + steps[k].X, at.Y + steps[k].Y};
            if (to.X < 0 || to.Y < 0 || to.X >= n || to.Y >= n)
                continue;
            const int i = to.X + to.Y * n;
            if (g.cells[i] == 0 || seen[i])
                continue;
            seen[i] = 1;
            e.parent[i] = at.X + at.Y * n;
            e.dir[i] = k;
            queue.push_back(to);
        }
    }
    return e;
}

// Empty when every node's parent and facing after the game's full step flood from start are the
// expectation's; otherwise the first difference.
std::string CompareParents(const BenchGrid& g, GamePos start) {
    const FloodExpectation want = ExpectedFlood(g, start);
    bool damage = Broken();
    for (const MapNode& node : MapNodeManager::NodeList()) {
        const int i = node.Pos.X + node.Pos.Y * g.size;
        const MapNode* parent = node.Parent;
        const int got = parent == nullptr ? -1 : parent->Pos.X + parent->Pos.Y * g.size;
        int gotDir = static_cast<int>(node.Dir);
        if (damage && want.parent[i] >= 0) {
            gotDir = (gotDir + 1) % 4;
            damage = false;
        }
        if (got != want.parent[i] || (got >= 0 && gotDir != want.dir[i]))
            return fmt::format("({}, {}) reached from cell {} facing {}, breadth-first from {} facing {}",
                               node.Pos.X, node.Pos.Y, got, gotDir, want.parent[i], want.dir[i]);
    }
    return {};
}

// The floor of the full step flood: breadth-first over a byte grid (1 for a cell) with a border of
// holes all round, int32 distances filled with -1 on every run, an int32 queue. No parents, no
// facings.
class StepFloor {
  public:
    explicit StepFloor(const BenchGrid& g)
        : size_(g.size),
          w_(g.size + 2),
          open_(static_cast<size_t>(w_) * w_, 0),
          dist_(open_.size()),
          queue_(open_.size()) {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x)
                open_[(x + 1) + (y + 1) * w_] = g.cells[x + y * size_] != 0 ? 1 : 0;
    }

    void Run(GamePos start) {
        std::fill(dist_.begin(), dist_.end(), -1);
        const int step[4] = {w_, 1, -w_, -1};
        const int s = (start.X + 1) + (start.Y + 1) * w_;
        int32_t* dist = dist_.data();
        const uint8_t* open = open_.data();
        int32_t* queue = queue_.data();
        dist[s] = 0;
        size_t tail = 0;
        queue[tail++] = s;
        for (size_t head = 0; head < tail; ++head) {
            const int32_t c = queue[head];
            const int32_t d = dist[c] + 1;
            for (int k = 0; k < 4; ++k) {
                const int32_t n = c + step[k];
                if (!open[n] || dist[n] >= 0)
                    continue;
                dist[n] = d;
                queue[tail++] = n;
            }
        }
    }

    int Distance(GamePos p) const { return dist_[(p.X + 1) + (p.Y + 1) * w_]; }

  private:
    int size_;
    int w_;
    std::vector<uint8_t> open_;
    std::vector<int32_t> dist_;
    std::vector<int32_t> queue_;
};

// Empty when every node's step count in the transcription equals the game's (both as their last step
// floods left them); otherwise the first difference.
std::string CompareWithReference(const gridref::Grid& ref) {
    const auto& nodes = MapNodeManager::NodeList();
    if (nodes.size() != ref.nodes.size())
        return fmt::format("{} nodes, the transcription has {}", nodes.size(), ref.nodes.size());
    bool damage = Broken();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int got = ref.nodes[i].TempFlag + (damage ? 1 : 0);
        damage = false;
        if (got != nodes[i].TempFlag)
            return fmt::format("transcription's step count {} at ({}, {}), the game's {}", got,
                               nodes[i].Pos.X, nodes[i].Pos.Y, nodes[i].TempFlag);
    }
    return {};
}

void BM_StepFlood_Game(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    BuildGame(g);
    MapNodeManager::ReadyPathfindingFlag(Center(g.size));
    std::string diff = CompareStepCounts(g, Center(g.size));
    if (diff.empty())
        diff = CompareParents(g, Center(g.size));
    if (!diff.empty()) {
        state.SkipWithError(diff.c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(MapNodeManager::ReadyPathfindingFlag(Center(g.size)));
    state.SetLabel("breadth-first");
}

void BM_StepFlood_Floor(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    StepFloor floor(g);
    floor.Run(Center(g.size));
    BuildGame(g);
    MapNodeManager::ReadyPathfindingFlag(Center(g.size));
    bool damage = Broken();
    for (const MapNode& n : MapNodeManager::NodeList()) {
        const int got = floor.Distance(n.Pos) + (damage ? 1 : 0);
        damage = false;
        if (got != n.TempFlag) {
            state.SkipWithError(fmt::format("floor's distance {} at ({}, {}), the game's {}", got, n.Pos.X,
                                            n.Pos.Y, n.TempFlag)
                                    .c_str());
            return;
        }
    }
    for (auto _ : state) {
        floor.Run(Center(g.size));
        benchmark::ClobberMemory();
    }
    state.SetLabel("bare breadth-first");
}

// The transcription recurses as deep as its longest chain (tens of thousands at 255), so it runs on a
// thread with a large stack.
void RunWithLargeStack(void (*fn)(void*), void* arg) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, size_t{1} << 30);
    struct Call {
        void (*fn)(void*);
        void* arg;
    } call{fn, arg};
    pthread_t thread;
    pthread_create(
        &thread, &attr,
        [](void* p) -> void* {
            auto* c = static_cast<Call*>(p);
            c->fn(c->arg);
            return nullptr;
        },
        &call);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

void BM_StepFlood_Direct(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    auto ref = BuildReference(g);
    struct Arg {
        gridref::Grid* ref;
        GamePos start;
    } arg{ref.get(), Center(g.size)};
    for (auto _ : state) {
        RunWithLargeStack(
            [](void* p) {
                auto* a = static_cast<Arg*>(p);
                a->ref->ReadyPathfindingFlag(a->start);
            },
            &arg);
    }
    state.counters["visits"] = static_cast<double>(ref->visits);
    // The run takes up to half a minute, so its last result is what is checked.
    BuildGame(g);
    MapNodeManager::ReadyPathfindingFlag(Center(g.size));
    if (const std::string diff = CompareWithReference(*ref); !diff.empty())
        state.SkipWithError(diff.c_str());
}

// The early-stopping flood keeps the depth-first order, so it costs about what the transcription costs;
// toward the corner explored last it floods nearly everything.
void BM_StepFloodToEnd_Game(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    BuildGame(g);
    auto ref = BuildReference(g);
    const GamePos corner{0, 0};
    ref->ReadyPathfindingFlag(Center(g.size), &corner);
    MapNodeManager::ReadyPathfindingFlag(Center(g.size), corner);
    if (const std::string diff = CompareWithReference(*ref); !diff.empty()) {
        state.SkipWithError(diff.c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(MapNodeManager::ReadyPathfindingFlag(Center(g.size), {0, 0}));
}

void BM_StepFloodToEnd_Direct(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    auto ref = BuildReference(g);
    struct Arg {
        gridref::Grid* ref;
        GamePos start;
    } arg{ref.get(), Center(g.size)};
    for (auto _ : state) {
        RunWithLargeStack(
            [](void* p) {
                auto* a = static_cast<Arg*>(p);
                const GamePos corner{0, 0};
                a->ref->ReadyPathfindingFlag(a->start, &corner);
            },
            &arg);
    }
    state.counters["visits"] = static_cast<double>(ref->visits);
    BuildGame(g);
    MapNodeManager::ReadyPathfindingFlag(Center(g.size), {0, 0});
    if (const std::string diff = CompareWithReference(*ref); !diff.empty())
        state.SkipWithError(diff.c_str());
}

void BM_StepFlood_Tcod(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    BuildGame(g);
    MapNodeManager::ReadyPathfindingFlag(Center(g.size));
    if (const std::string diff = CompareStepCounts(g, Center(g.size)); !diff.empty()) {
        state.SkipWithError(diff.c_str());
        return;
    }
    TcodContext ctx{&g, false};
    TCOD_dijkstra_t dijkstra = TCOD_dijkstra_new_using_function(g.size, g.size, TcodCost, &ctx, 0.0f);
    const GamePos c = Center(g.size);
    for (auto _ : state)
        TCOD_dijkstra_compute(dijkstra, c.X, c.Y);
    TCOD_dijkstra_delete(dijkstra);
}

std::vector<GamePos> Sorted(std::vector<GamePos> cells) {
    std::sort(cells.begin(), cells.end(),
              [](GamePos a, GamePos b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
    return cells;
}

// The floor of the move flood: a breadth-first search over a bucket queue by points spent (every entry
// costs 1 to 3), bounded by the points, over the same entry costs (terrain for the foot arm; enemy
// units block, friendly ones are passed through but not stood on), on padded per-cell arrays like the
// step floor's. It gives the move area's cells, without the game's visiting order, parents, facings
// or the costs it leaves in the nodes.
class MoveFloor {
  public:
    explicit MoveFloor(const BenchGrid& g) : w_(g.size + 2) {
        const size_t cells = static_cast<size_t>(w_) * w_;
        cost_.assign(cells, 0);
        held_.assign(cells, 0);
        spent_.assign(cells, -1);
        pos_.assign(cells, GamePos{});
        std::vector<ActorGroupType> side(g.cells.size(), ActorGroupType::None);
        for (const auto& [pos, camp] : g.placed)
            side[pos.X + pos.Y * g.size] = camp;
        for (int y = 0; y < g.size; ++y) {
            for (int x = 0; x < g.size; ++x) {
                const size_t i = x + y * g.size;
                const size_t c = (x + 1) + (y + 1) * w_;
                const int offset = g.cells[i] == 0 ? 0 : FindRow(g.cells[i])->moveOffset1;
                const bool enemy = GameGloble::IsEnemy(ActorGroupType::Our, side[i]);
                cost_[c] = static_cast<uint8_t>(offset < 0 && !enemy ? -offset : 0);  // 0: cannot be entered
                held_[c] = side[i] != ActorGroupType::None;
                pos_[c] = {x, y};
            }
        }
    }

    std::vector<GamePos> Area(GamePos start, int points) {
        for (int32_t i : touched_)
            spent_[i] = -1;
        touched_.clear();
        buckets_.resize(static_cast<size_t>(points) + 1);
        for (auto& b : buckets_)
            b.clear();
        std::vector<GamePos> area;
        const int step[4] = {w_, 1, -w_, -1};
        const int32_t s = (start.X + 1) + (start.Y + 1) * w_;
        spent_[s] = 0;
        touched_.push_back(s);
        buckets_[0].push_back(s);
        for (int spent = 0; spent <= points; ++spent) {
            // Entries cost at least 1, so a bucket does not grow while it is read.
            for (const int32_t i : buckets_[spent]) {
                if (spent_[i] != spent)
                    continue;
                if (i == s || !held_[i])
                    area.push_back(pos_[i]);
                for (int k = 0; k < 4; ++k) {
                    const int32_t j = i + step[k];
                    const int c = cost_[j];
                    const int next = spent + c;
                    if (c == 0 || next > points || (spent_[j] >= 0 && spent_[j] <= next))
                        continue;
                    if (spent_[j] < 0)
                        touched_.push_back(j);
                    spent_[j] = next;
                    buckets_[next].push_back(j);
                }
            }
        }
        return area;
    }

  private:
    int w_;
    std::vector<uint8_t> cost_;
    std::vector<uint8_t> held_;
    std::vector<int32_t> spent_;
    std::vector<GamePos> pos_;
    std::vector<int32_t> touched_;
    std::vector<std::vector<int32_t>> buckets_;
};

std::vector<GamePos> GameMoveArea(int move) {
    return MapNodeManager::GetMoveArea(kMoveStart, move, ActorArmClass::QB, ActorGroupType::Our, true, false);
}

// Empty when the game's move area equals the transcription's (cells and order) and, as a set, the
// floor's; otherwise what differs.
std::string CheckMoveArea(const BenchGrid& g, int move) {
    BuildGame(g);
    std::vector<GamePos> game = GameMoveArea(move);
    if (Broken() && move == 6)
        game.pop_back();
    auto ref = BuildReference(g);
    const auto direct =
        ref->GetMoveArea(kMoveStart, move, ActorArmClass::QB, ActorGroupType::Our, true, false);
    if (game != direct)
        return fmt::format("move area of {} cells, the transcription's {}", game.size(), direct.size());
    // Every node as both floods left it: points, costs, parents and facings.
    const auto& nodes = MapNodeManager::NodeList();
    bool damage = Broken();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const MapNode& a = nodes[i];
        const gridref::Node& b = ref->nodes[i];
        const MapNode* parent = a.Parent;
        const GamePos from = parent != nullptr ? parent->Pos : GamePos{-1, -1};
        const GamePos want = b.Parent >= 0 ? ref->nodes[b.Parent].pos : GamePos{-1, -1};
        int dir = static_cast<int>(a.Dir);
        if (damage && b.Parent >= 0) {
            dir = (dir + 1) % 4;
            damage = false;
        }
        if (a.TempMove != b.TempMove || a.MoveCost != b.MoveCost || from != want || dir != b.Dir)
            return fmt::format(
                "({}, {}): {} points left, cost {}, from ({}, {}) facing {}; the transcription's {}, "
                "{}, ({}, {}), {}",
                a.Pos.X, a.Pos.Y, a.TempMove.get(), a.MoveCost.get(), from.X, from.Y, dir, b.TempMove,
                b.MoveCost, want.X, want.Y, b.Dir);
    }
    MoveFloor floor(g);
    const auto plain = floor.Area(kMoveStart, move);
    if (Sorted(game) != Sorted(plain))
        return fmt::format("move area of {} cells, the bounded Dijkstra's {}", game.size(), plain.size());
    return {};
}

void BM_MoveArea_Game(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    const int move = static_cast<int>(state.range(2));
    if (const std::string diff = CheckMoveArea(g, move); !diff.empty()) {
        state.SkipWithError(diff.c_str());
        return;
    }
    BuildGame(g);
    size_t cells = 0;
    for (auto _ : state) {
        auto area = GameMoveArea(move);
        cells = area.size();
        benchmark::DoNotOptimize(area.data());
    }
    state.counters["cells"] = static_cast<double>(cells);
}

void BM_MoveArea_Floor(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    const int move = static_cast<int>(state.range(2));
    if (const std::string diff = CheckMoveArea(g, move); !diff.empty()) {
        state.SkipWithError(diff.c_str());
        return;
    }
    MoveFloor floor(g);
    for (auto _ : state) {
        auto area = floor.Area(kMoveStart, move);
        benchmark::DoNotOptimize(area.data());
    }
    state.SetLabel("bucket queue");
}

void BM_MoveArea_Direct(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    const int move = static_cast<int>(state.range(2));
    if (const std::string diff = CheckMoveArea(g, move); !diff.empty()) {
        state.SkipWithError(diff.c_str());
        return;
    }
    auto ref = BuildReference(g);
    for (auto _ : state) {
        auto area = ref->GetMoveArea(kMoveStart, move, ActorArmClass::QB, ActorGroupType::Our, true, false);
        benchmark::DoNotOptimize(area.data());
    }
}

// libtcod has no bound on the points: it floods the whole map with the terrain costs (units ignored).
// Every cell of the game's 12-point area must lie within 12 of libtcod's distance.
void BM_MoveArea_Tcod(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    BuildGame(g);
    std::vector<GamePos> area = GameMoveArea(12);
    const std::vector<float> d = TcodDistances(g, kMoveStart, true);
    if (Broken())
        area.push_back({kMoveStart.X + 13, kMoveStart.Y});
    for (const GamePos& p : area) {
        if (d[p.X + p.Y * g.size] < 0 || d[p.X + p.Y * g.size] > 12) {
            state.SkipWithError(fmt::format("({}, {}) in the move area is {} from the start for libtcod", p.X,
                                            p.Y, d[p.X + p.Y * g.size])
                                    .c_str());
            return;
        }
    }
    TcodContext ctx{&g, true};
    TCOD_dijkstra_t dijkstra = TCOD_dijkstra_new_using_function(g.size, g.size, TcodCost, &ctx, 0.0f);
    for (auto _ : state)
        TCOD_dijkstra_compute(dijkstra, kMoveStart.X, kMoveStart.Y);
    TCOD_dijkstra_delete(dijkstra);
    state.SetLabel("whole map");
}

void StepArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"size", "kind"});
    for (int kind : {kOpen, kWalled, kUnits}) {
        for (int size : {32, 64, 128, 255})
            b->Args({size, kind});
    }
}

void DirectStepArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"size", "kind"});
    // About 40 s a run at 255: once, open map only.
    for (int kind : {kOpen, kWalled, kUnits}) {
        for (int size : {32, 64, 128})
            b->Args({size, kind});
    }
    b->Args({255, kOpen});
}

void ToEndArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"size", "kind"});
    for (int size : {32, 64, 128})
        b->Args({size, kOpen});
}

void MoveArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"size", "kind", "move"});
    for (int kind : {kOpen, kWalled, kUnits}) {
        for (int size : {32, 64, 128, 255}) {
            for (int move : {6, 12})
                b->Args({size, kind, move});
        }
    }
}

const bool kQuiet = [] {
    engine::Log::SetStderr(false);
    return true;
}();

}  // namespace

// The machine is shared: report the best of the repetitions beside the median.
double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_StepFlood_Game)
    ->Apply(StepArgs)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_StepFlood_Floor)
    ->Apply(StepArgs)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_StepFlood_Tcod)
    ->Apply(StepArgs)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_StepFlood_Direct)
    ->Apply(DirectStepArgs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_StepFloodToEnd_Game)
    ->Apply(ToEndArgs)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_StepFloodToEnd_Direct)
    ->Apply(ToEndArgs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_MoveArea_Game)
    ->Apply(MoveArgs)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_MoveArea_Floor)
    ->Apply(MoveArgs)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_MoveArea_Direct)
    ->Apply(MoveArgs)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_MoveArea_Tcod)
    ->Apply(StepArgs)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
