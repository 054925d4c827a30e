// The battle view's frame on the headless software renderer at 1920 × 1080: a 64 × 64 map of grass
// with woods, hills, a river and villages, and 100 unit figures walking, seen through the battle
// camera (distance 12). Beside it: the camera panning every frame, the same frame without culling or
// the cached scenery layer, one full-screen picture copy (the floor of any frame), and the GL
// renderer where the offscreen video driver gives one. Each software run checks its last frame
// against the same frame with the scenery layer (the full sort: every scaled copy) drawn afresh (with
// TAVREL_BENCH_BREAK set, the check is handed a frame with one pixel changed). Figures in
// docs/performance.md.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchMap.h"
#include "data/GameGloble.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderers.h"
#include "presentation/BattleMapView.h"
#include "presentation/CameraControler.h"
#include "units/MapItemManager.h"

namespace {

constexpr int kSize = 64;

struct Scene {
    std::unique_ptr<engine::Backend> backend;
    CameraControler* camera = nullptr;
    std::vector<engine::Transform*> walkers;
    int frame = 0;

    explicit Scene(bool gl) {
        engine::Log::SetStderr(false);
        engine::Engine::Reset();
        engine::Screen::SetResolution(1920, 1080, false);
        engine::Paths::SetContentRoot(std::string(TAVREL_SOURCE_DIR) + "/assets");
        GameGloble::LoadTable();
        engine::BackendOptions options;
        options.headless = !gl;
        options.width = 1920;
        options.height = 1080;
        backend = engine::Backend::Create(options);
        if (!backend)
            return;
        camera = BattleMapView::Show(BenchMap(kSize), 0);
        camera->LookAtTarget({32, 1, 32}, -1);
        camera->viewDistance = 12;
        camera->UpdateCamera();
        BattleMapView::RegisterFigures();
        for (int i = 0; i < 100; ++i) {
            engine::GameObject* go = engine::GameObject::Create("Walker");
            auto* s = go->AddComponent<engine::SpriteRenderer>();
            s->sprite = engine::SpriteAtlas::World().GetSprite(i % 2 ? "Unit_Our" : "Unit_Enemy");
            s->upright = true;
            s->size = {0.7f, 1.05f};
            walkers.push_back(go->transform());
        }
        Walk();
    }
    ~Scene() {
        engine::Engine::Reset();
        backend.reset();
        engine::Screen::Reset();
    }
    // The figures stroll round the view target, on the ground.
    void Walk() {
        ++frame;
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const float a = static_cast<float>(i) * 0.7f + frame * 0.01f;
            const float r = 1.5f + static_cast<float>(i % 10) * 0.6f;
            walkers[i]->setPosition({32 + r * std::cos(a), 1, 32 + r * std::sin(a)});
        }
    }
};

// The frame as it stands against the same frame with the scenery layer drawn again. The full sort
// keeps no layer: its frame is checked against itself with every scaled copy made afresh. It is not
// held to the cached frame, which it cannot always give: a figure inside a tree's cell, overlapped by
// a nearer walker that stands between it and some of the tree's faces, asks for an order that no
// sort of whole items has (docs/decisions.md, "full sort").
bool SameAsFreshLayer(engine::Backend& backend, bool naive) {
    engine::Graphics::Render(backend);
    engine::RgbImage kept = backend.ReadPixelsRGB();
    if (std::getenv("TAVREL_BENCH_BREAK") && !kept.pixels.empty())
        kept.pixels[kept.pixels.size() / 2] ^= 1;
    if (naive)
        backend.SetKeepScaledCopies(false);
    else
        engine::Graphics::SetCaching(true);  // drops the layers
    engine::Graphics::Render(backend);
    backend.SetKeepScaledCopies(true);
    return !kept.pixels.empty() && kept.pixels == backend.ReadPixelsRGB().pixels;
}

void Frames(benchmark::State& state, bool gl, bool pan, bool naive) {
    Scene scene(gl);
    if (!scene.backend) {
        state.SkipWithError("no renderer");
        return;
    }
    engine::Graphics::SetCulling(!naive);
    engine::Graphics::SetCaching(!naive);
    for (auto _ : state) {
        scene.Walk();
        if (pan) {
            scene.camera->Move({0.02f * std::sin(scene.frame * 0.05f), 0.01f});
        }
        engine::Graphics::Render(*scene.backend);
        scene.backend->Present();
    }
    state.counters["drawn"] = engine::Graphics::lastStats().drawn;
    state.counters["culled"] = engine::Graphics::lastStats().culled;
    if (!gl && !SameAsFreshLayer(*scene.backend, naive))
        state.SkipWithError(naive
                                ? "the frame differs from the one drawn with every scaled copy made afresh"
                                : "the frame differs from the one drawn with the scenery layer made afresh");
    engine::Graphics::SetCulling(true);
    engine::Graphics::SetCaching(true);
}

void BM_StillCamera(benchmark::State& state) {
    Frames(state, false, false, false);
}
void BM_PanningCamera(benchmark::State& state) {
    Frames(state, false, true, false);
}
void BM_NaivePath(benchmark::State& state) {
    Frames(state, false, false, true);
}
void BM_FullScreenCopy(benchmark::State& state) {
    Scene scene(false);
    std::vector<std::uint8_t> rgba(1920 * 1080 * 4, 128);
    auto texture = scene.backend->CreateTexture(1920, 1080, rgba.data());
    for (auto _ : state) {
        scene.backend->DrawImage(*texture, {0, 0, 1920, 1080});
        scene.backend->Present();
    }
}
void BM_GlStillCamera(benchmark::State& state) {
    // A window on the offscreen driver renders with OpenGL (Mesa's llvmpipe on a machine without a GPU).
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Frames(state, true, false, false);
}

}  // namespace

BENCHMARK(BM_StillCamera)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PanningCamera)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_NaivePath)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FullScreenCopy)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_GlStillCamera)->Unit(benchmark::kMillisecond)->MinTime(2);
