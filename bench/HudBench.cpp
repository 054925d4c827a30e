// The battle HUD per frame, headless at 1920×1080 with the software renderer: 60 units with their
// floating bars following them through the main camera, the hover panels, the forecast and a full
// battle log, beside the same frame without the HUD (units only, nothing drawn over them). Each run
// checks its last frame against the same frame with every text laid out afresh, and that the HUD drew
// (with TAVREL_BENCH_BREAK set, the check is handed a frame with one pixel changed). Figures go to
// docs/performance.md ("Battle view", HUD).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/platform/Backend.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "screens/hud/UIFight.h"
#include "screens/hud/UIFightHintInfo.h"
#include "support/BattleHud.h"

namespace {

using Hud = TavrelFrame::UI::UIFight;
using Bars = TavrelFrame::UI::UIHelthbarManager;

struct Scene {
    std::unique_ptr<engine::Backend> backend;
    std::vector<engine::GameObject*> units;
    explicit Scene(bool withHud) {
        engine::Engine::Reset();
        engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
        engine::BackendOptions options;
        options.headless = true;
        options.width = 1920;
        options.height = 1080;
        backend = engine::Backend::Create(options);
        engine::GameObject* camera = engine::GameObject::Create("Main Camera");
        camera->AddComponent<engine::Camera>();
        camera->transform()->setPosition({8, 14, -6});
        camera->transform()->LookAt(engine::Vector3{8, 0, 6});
        for (int i = 0; i < 60; ++i) {
            engine::GameObject* unit = engine::GameObject::Create("Unit" + std::to_string(i));
            unit->transform()->setPosition(
                {static_cast<float>(i % 10) * 1.6f, 0, static_cast<float>(i / 10) * 2});
            units.push_back(unit);
        }
        if (withHud) {
            AddBattleHud(units);
            return;
        }
        // Without the HUD the interface root still stands, so the frame draws an empty canvas.
        AddUiRoot();
    }
    ~Scene() {
        DropBattleHud();
        engine::Engine::Reset();
    }
    void Frame() {
        // The units move a little every frame, so every bar follows.
        for (engine::GameObject* unit : units)
            unit->transform()->setPosition(unit->transform()->position() + engine::Vector3{0.001f, 0, 0});
        engine::Engine::Step();
        backend->Clear({24, 28, 36, 255});
        engine::ui::DrawAll(*backend);
    }
};

// The last frame drawn again with every text laid out afresh must be the same picture; with the HUD
// it must show more than the cleared frame.
void Check(benchmark::State& state, Scene& scene, bool hud) {
    engine::RgbImage kept = scene.backend->ReadPixelsRGB();
    if (std::getenv("TAVREL_BENCH_BREAK") && !kept.pixels.empty())
        kept.pixels[kept.pixels.size() / 2] ^= 1;
    engine::ui::DropKeptLayouts();
    scene.backend->Clear({24, 28, 36, 255});
    engine::ui::DrawAll(*scene.backend);
    const engine::RgbImage fresh = scene.backend->ReadPixelsRGB();
    std::size_t painted = 0;
    for (std::size_t i = 0; i + 2 < fresh.pixels.size(); i += 3)
        painted += fresh.pixels[i] != 24 || fresh.pixels[i + 1] != 28 || fresh.pixels[i + 2] != 36;
    if (kept.pixels.empty() || kept.pixels != fresh.pixels)
        state.SkipWithError("the frame differs from the one drawn with every text laid out afresh");
    else if (hud && painted < 10000)
        state.SkipWithError("the HUD drew next to nothing");
}

void BM_HudFrame(benchmark::State& state) {
    Scene scene(true);
    for (auto _ : state)
        scene.Frame();
    Check(state, scene, true);
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond);

void BM_FrameWithoutHud(benchmark::State& state) {
    Scene scene(false);
    for (auto _ : state)
        scene.Frame();
    Check(state, scene, false);
}
BENCHMARK(BM_FrameWithoutHud)->Unit(benchmark::kMillisecond);

void BM_HudLogLine(benchmark::State& state) {
    Scene scene(true);
    TavrelFrame::UI::UIFightHintInfo* log = Hud::Instance()->hintInfo.get();
    for (auto _ : state)
        log->AddHintInfo("沈岚获得金钱 100");
}
BENCHMARK(BM_HudLogLine)->Unit(benchmark::kMicrosecond);

}  // namespace
