// The battle view's frame with a still camera over map 001: one Engine::Step and one draw into the
// headless software backend per iteration, with 100 stand-in figures of the map viewer, and with 100
// units made by the unit registry (body, horse, weapon) walking back and forth along paths, with the
// backend's kept scaled copies of the figures and without them (every figure drawn afresh at every
// draw). Each run checks its last frame against the same frame drawn the slow way (with
// TAVREL_BENCH_BREAK set, the check is handed a frame with one pixel changed). Figures:
// docs/performance.md, "Battle view".
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/Backend.h"
#include "engine/render/Graphics.h"
#include "presentation/ActorLooks.h"
#include "presentation/BattleMapView.h"
#include "units/ActorController.h"
#include "units/ActorManager.h"
#include "units/MapItemManager.h"

namespace {

struct View {
    std::unique_ptr<engine::Backend> backend;
    ActorManager actors;
};

std::unique_ptr<View> Open(int standIns) {
    engine::Engine::Reset();
    engine::Paths::SetContentRoot(std::string(TAVREL_SOURCE_DIR) + "/assets");
    engine::Catalog::Reset();
    engine::Catalog::LoadFolder(engine::Paths::CatalogPath());
    GameGloble::LoadTable();
    auto view = std::make_unique<View>();
    engine::BackendOptions options;
    options.headless = true;
    view->backend = engine::Backend::Create(options);
    if (!view->backend || !BattleMapView::Show("001", standIns))
        return nullptr;
    return view;
}

// Walks the unit two cells out along x and back, turning at each end.
void Walk(ActorController* c, GamePos from) {
    MovePath<GamePos> path;
    path.PushNode(from, ActorDir::Left);
    path.PushNode({from.X + 1, from.Y}, ActorDir::Left);
    path.PushNode({from.X + 2, from.Y}, ActorDir::Right);
    path.PushNode({from.X + 1, from.Y}, ActorDir::Right);
    engine::Ref<ActorController> self(c);
    c->Move(std::move(path), nullptr, [self, from](engine::GameObject*) {
        if (self)
            Walk(self.get(), from);
    });
}

void Frames(benchmark::State& state, View& view, bool draw = true) {
    for (auto _ : state) {
        engine::Engine::Step();
        if (draw) {
            engine::Graphics::Render(*view.backend);
            view.backend->Present();  // where copies not drawn for a while are dropped
        }
    }
    state.counters["drawn"] = engine::Graphics::lastStats().drawn;
}

// The frame as it stands, drawn again with and without the kept copies, must be the same picture.
bool SameAsSlowFrame(View& view, bool keep) {
    view.backend->SetKeepScaledCopies(true);
    engine::Graphics::Render(*view.backend);
    engine::RgbImage fast = view.backend->ReadPixelsRGB();
    if (std::getenv("TAVREL_BENCH_BREAK") && !fast.pixels.empty())
        fast.pixels[fast.pixels.size() / 2] ^= 1;
    view.backend->SetKeepScaledCopies(false);
    engine::Graphics::Render(*view.backend);
    const engine::RgbImage slow = view.backend->ReadPixelsRGB();
    view.backend->SetKeepScaledCopies(keep);
    return !fast.pixels.empty() && fast.pixels == slow.pixels;
}

void BM_StandInFigures(benchmark::State& state) {
    auto view = Open(100);
    if (!view) {
        state.SkipWithError("map 001 did not open");
        return;
    }
    Frames(state, *view);
}

void RegistryUnitsWalking(benchmark::State& state, bool draw, bool keep = true) {
    auto view = Open(0);
    if (!view) {
        state.SkipWithError("map 001 did not open");
        return;
    }
    ActorLooks::RegisterAll();
    view->actors.Init();
    TbActorModelData row = *GameGloble::tbActorsModel.Find(107);  // a rider with a broadsword
    const auto& cells = BattleMapView::FreeCells();
    std::vector<std::pair<engine::Ref<ActorController>, GamePos>> walkers;
    for (int i = 0; i < 100 && i < static_cast<int>(cells.size()); ++i) {
        engine::GameObject* go = view->actors.AddActor(i + 1, row, "", MapItemManager::GetLandPos(cells[i]));
        walkers.emplace_back(go->GetComponent<ActorController>(), cells[i]);
    }
    engine::Engine::RunFrames(5);  // the templates arrive
    for (auto& [c, cell] : walkers)
        if (c)
            Walk(c.get(), cell);
    view->backend->SetKeepScaledCopies(keep);
    // Four seconds of walking, untimed, so the copies of the shapes the walk goes through are made.
    for (int i = 0; draw && i < 240; ++i) {
        engine::Engine::Step();
        engine::Graphics::Render(*view->backend);
        view->backend->Present();
    }
    Frames(state, *view, draw);
    const auto units = static_cast<double>(walkers.size());
    state.counters["units"] = units;
    state.counters["kept"] = static_cast<double>(view->backend->keptScaledCopies());
    // Every unit on screen: a body and a horse each, and the weapons' faces.
    if (units != 100 || (draw && engine::Graphics::lastStats().drawn < 1000))
        state.SkipWithError("the hundred units were not all made or drawn");
    else if (draw && !SameAsSlowFrame(*view, keep))
        state.SkipWithError("the frame differs from the one drawn without kept scaled copies");
}

void BM_RegistryUnitsWalking(benchmark::State& state) {
    RegistryUnitsWalking(state, true);
}

// The same, every figure drawn afresh at every draw.
void BM_RegistryUnitsWalkingDrawnAfresh(benchmark::State& state) {
    RegistryUnitsWalking(state, true, false);
}

// The frame step alone (walks, animators, triggers), without the draw.
void BM_RegistryUnitsWalkingStepOnly(benchmark::State& state) {
    RegistryUnitsWalking(state, false);
}

}  // namespace

BENCHMARK(BM_StandInFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryUnitsWalking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryUnitsWalkingDrawnAfresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryUnitsWalkingStepOnly)->Unit(benchmark::kMillisecond);
