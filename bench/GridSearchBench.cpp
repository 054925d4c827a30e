// Grid searches on the same grids (open, walled, with units; 32 to 255 cells a side): the game's full
// step flood and move area, the direct recursive transcription kept with the tests, and libtcod's
// Dijkstra with a per-cell cost callback. Figures and ratios: docs/performance.md, "Grid searches".
#include <benchmark/benchmark.h>
#include <libtcod/path.h>
#include <pthread.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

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

// Open: plain terrain. Walled: every fourth row a wall with a gap every 16 cells. Units: mixed terrain
// costs and one cell in ten held by a unit of a random side.
BenchGrid MakeGrid(int size, Kind kind) {
    BenchGrid g;
    g.size = size;
    g.kind = kind;
    g.cells.assign(static_cast<size_t>(size) * size, 1);
    std::mt19937 rng(size * 7 + kind);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t& c = g.cells[x + y * size];
            if (kind == kWalled && y % 4 == 2 && (x + y) % 16 != 0)
                c = 0;
            if (kind == kUnits)
                c = static_cast<uint8_t>(1 + rng() % 3);
        }
    }
    if (kind == kUnits) {
        const int center = size / 2;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (rng() % 10 != 0 || (x == center && y == center))
                    continue;
                g.units.push_back(engine::GameObject::Create("unit"));
                g.placed.push_back({{x, y}, rng() % 2 ? ActorGroupType::Enemy : ActorGroupType::Friend});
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

GamePos Center(int size) {
    return {size / 2, size / 2};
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

void BM_StepFlood_Game(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    BuildGame(g);
    for (auto _ : state)
        benchmark::DoNotOptimize(MapNodeManager::ReadyPathfindingFlag(Center(g.size)));
    state.SetLabel("breadth-first");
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
}

// The early-stopping flood keeps the depth-first order, so it costs about what the transcription costs;
// toward the corner explored last it floods nearly everything.
void BM_StepFloodToEnd_Game(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    BuildGame(g);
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
}

void BM_StepFlood_Tcod(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    TcodContext ctx{&g, false};
    TCOD_dijkstra_t dijkstra = TCOD_dijkstra_new_using_function(g.size, g.size, TcodCost, &ctx, 0.0f);
    const GamePos c = Center(g.size);
    for (auto _ : state)
        TCOD_dijkstra_compute(dijkstra, c.X, c.Y);
    TCOD_dijkstra_delete(dijkstra);
}

void BM_MoveArea_Game(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    const int move = static_cast<int>(state.range(2));
    BuildGame(g);
    size_t cells = 0;
    for (auto _ : state) {
        auto area = MapNodeManager::GetMoveArea(Center(g.size), move, ActorArmClass::QB, ActorGroupType::Our,
                                                true, false);
        cells = area.size();
        benchmark::DoNotOptimize(area.data());
    }
    state.counters["cells"] = static_cast<double>(cells);
}

void BM_MoveArea_Direct(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    const int move = static_cast<int>(state.range(2));
    auto ref = BuildReference(g);
    for (auto _ : state) {
        auto area =
            ref->GetMoveArea(Center(g.size), move, ActorArmClass::QB, ActorGroupType::Our, true, false);
        benchmark::DoNotOptimize(area.data());
    }
}

// libtcod has no bound on the points: it floods the whole map with the terrain costs.
void BM_MoveArea_Tcod(benchmark::State& state) {
    const BenchGrid& g = Grid(static_cast<int>(state.range(0)), static_cast<Kind>(state.range(1)));
    TcodContext ctx{&g, true};
    TCOD_dijkstra_t dijkstra = TCOD_dijkstra_new_using_function(g.size, g.size, TcodCost, &ctx, 0.0f);
    const GamePos c = Center(g.size);
    for (auto _ : state)
        TCOD_dijkstra_compute(dijkstra, c.X, c.Y);
    TCOD_dijkstra_delete(dijkstra);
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
BENCHMARK(BM_MoveArea_Direct)
    ->Apply(MoveArgs)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_MoveArea_Tcod)
    ->Apply(StepArgs)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
