// The battle view's frame with a still camera over map 001: one Engine::Step and one draw into the
// headless software backend per iteration, with 100 stand-in figures of the map viewer, and with 100
// units made by the unit registry (body, horse, weapon) walking back and forth along paths, with the
// backend's kept scaled copies of the figures and without them (every figure drawn afresh at every
// draw). Each run checks its last frame against the same frame drawn the slow way (with
// TAVREL_BENCH_BREAK set, the check is handed a frame with one pixel changed).
//
// The battle frame (BM_BattleFrame): the same hundred units walking round the middle of a square
// benchmark map of 32, 64 or 128 cells, 1920 × 1080, the camera still or turning every frame, with
// the battle HUD over it or without (a bar over every unit, the panels, a log of 200 lines); its
// floor, BM_FullScreenCopy, is one opaque full-screen picture copied into the frame. Each run checks
// its last frame against the same frame drawn with every kept layer, text and copy made afresh.
// Log lines go to a file while timing. Figures: docs/performance.md, "Battle view".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchMap.h"
#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Graphic.h"
#include "presentation/ActorLooks.h"
#include "presentation/BattleMapView.h"
#include "presentation/CameraControler.h"
#include "support/BattleHud.h"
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
    engine::Screen::Reset();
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

// The battle frame of the game at 1920 × 1080 (see the top of the file).
struct Battle {
    std::unique_ptr<engine::Backend> backend;
    ActorManager actors;
    CameraControler* camera = nullptr;
    std::vector<std::pair<engine::Ref<ActorController>, GamePos>> walkers;
    ~Battle() { DropBattleHud(); }
};

std::string LogFile() {
    return (std::filesystem::temp_directory_path() / "tavrel-bench-log.txt").string();
}

std::unique_ptr<Battle> OpenBattle(int size, bool hud) {
    engine::Log::SetStderr(false);
    engine::Log::OpenFile(LogFile());
    engine::Engine::Reset();
    engine::Screen::SetResolution(1920, 1080, false);
    engine::Paths::SetContentRoot(std::string(TAVREL_SOURCE_DIR) + "/assets");
    engine::Catalog::Reset();
    engine::Catalog::LoadFolder(engine::Paths::CatalogPath());
    GameGloble::LoadTable();
    auto battle = std::make_unique<Battle>();
    engine::BackendOptions options;
    options.headless = true;
    options.width = 1920;
    options.height = 1080;
    battle->backend = engine::Backend::Create(options);
    if (!battle->backend)
        return nullptr;
    battle->camera = BattleMapView::Show(BenchMap(size), 0);
    if (!battle->camera)
        return nullptr;
    battle->camera->viewDistance = 12;
    battle->camera->UpdateCamera();
    // Only the benchmark moves the camera: no edge pan from a pointer the HUD leaves at a corner.
    battle->camera->Lock();
    ActorLooks::RegisterAll();
    battle->actors.Init();
    TbActorModelData row = *GameGloble::tbActorsModel.Find(107);  // a rider with a broadsword
    const auto& cells = BattleMapView::FreeCells();
    for (int i = 0; i < 100 && i < static_cast<int>(cells.size()); ++i) {
        engine::GameObject* go =
            battle->actors.AddActor(i + 1, row, "", MapItemManager::GetLandPos(cells[i]));
        battle->walkers.emplace_back(go->GetComponent<ActorController>(), cells[i]);
    }
    engine::Engine::RunFrames(5);  // the templates arrive
    for (auto& [c, cell] : battle->walkers)
        if (c)
            Walk(c.get(), cell);
    if (hud) {
        std::vector<engine::GameObject*> units;
        for (auto& [c, cell] : battle->walkers)
            units.push_back(c->gameObject());
        AddBattleHud(units);
    }
    return battle;
}

void BattleStep(Battle& battle, bool turn) {
    if (turn)
        battle.camera->RotateView(1);
    engine::Engine::Step();
    engine::Graphics::Render(*battle.backend);
    battle.backend->Present();
}

// The frame as it stands against the same frame with every kept layer, text and copy made afresh.
bool SameAsFreshFrame(Battle& battle) {
    engine::Graphics::Render(*battle.backend);
    engine::RgbImage kept = battle.backend->ReadPixelsRGB();
    if (std::getenv("TAVREL_BENCH_BREAK") && !kept.pixels.empty())
        kept.pixels[kept.pixels.size() / 2] ^= 1;
    engine::Graphics::SetCaching(true);  // drops the scenery layers
    engine::ui::DropKeptLayouts();
    battle.backend->SetKeepScaledCopies(false);
    engine::Graphics::Render(*battle.backend);
    const engine::RgbImage fresh = battle.backend->ReadPixelsRGB();
    battle.backend->SetKeepScaledCopies(true);
    return !kept.pixels.empty() && kept.pixels == fresh.pixels;
}

void BM_BattleFrame(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool hud = state.range(1) != 0, turn = state.range(2) != 0;
    auto battle = OpenBattle(size, hud);
    if (!battle) {
        state.SkipWithError("the battle map did not open");
        return;
    }
    battle->backend->SetKeepScaledCopies(true);
    // Four seconds of walking, untimed, so the copies of the shapes the walk goes through are made.
    for (int i = 0; i < 240; ++i)
        BattleStep(*battle, false);
    const engine::Graphics::LayerCounts before = engine::Graphics::layerCounts();
    for (auto _ : state)
        BattleStep(*battle, turn);
    const engine::Graphics::LayerCounts after = engine::Graphics::layerCounts();
    // How often the scenery layer was drawn again, whole or in part, per frame.
    state.counters["whole"] =
        benchmark::Counter(after.whole - before.whole, benchmark::Counter::kAvgIterations);
    state.counters["part"] = benchmark::Counter(after.part - before.part, benchmark::Counter::kAvgIterations);
    const engine::RenderStats stats = engine::Graphics::lastStats();
    state.counters["drawn"] = stats.drawn;
    state.counters["calls"] = stats.calls;
    if (battle->walkers.size() != 100 || stats.drawn < 1000)
        state.SkipWithError("the hundred units were not all made or drawn");
    else if (!SameAsFreshFrame(*battle))
        state.SkipWithError("the frame differs from the one drawn with every kept layer made afresh");
    engine::Log::CloseFile();
}

double Least(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// The floor of any frame: one opaque picture as large as the frame copied into it.
void BM_FullScreenCopy(benchmark::State& state) {
    engine::Engine::Reset();
    engine::BackendOptions options;
    options.headless = true;
    options.width = 1920;
    options.height = 1080;
    auto backend = engine::Backend::Create(options);
    std::vector<std::uint8_t> rgba(1920 * 1080 * 4, 128);
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    auto texture = backend->CreateTexture(1920, 1080, rgba.data());
    for (auto _ : state) {
        backend->DrawImage(*texture, {0, 0, 1920, 1080});
        backend->Present();
    }
    engine::RgbImage frame = backend->ReadPixelsRGB();
    if (std::getenv("TAVREL_BENCH_BREAK") && !frame.pixels.empty())
        frame.pixels[frame.pixels.size() / 2] ^= 1;
    if (frame.pixels.empty() ||
        std::any_of(frame.pixels.begin(), frame.pixels.end(), [](std::uint8_t v) { return v != 128; }))
        state.SkipWithError("the copied frame is not the picture copied");
}

}  // namespace

BENCHMARK(BM_StandInFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryUnitsWalking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryUnitsWalkingDrawnAfresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryUnitsWalkingStepOnly)->Unit(benchmark::kMillisecond);
// Map size, HUD, turning camera.
BENCHMARK(BM_BattleFrame)
    ->ArgNames({"size", "hud", "turn"})
    ->Args({32, 0, 0})
    ->Args({64, 0, 0})
    ->Args({128, 0, 0})
    ->Args({64, 1, 0})
    ->Args({64, 0, 1})
    ->Args({64, 1, 1})
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenCopy)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond);
