// The presentation half of the battle HUD's cost: one frame (Engine::Step, the world draw and the
// UI draw into the headless software backend at 1920 × 1080) over map 001 with 60 stand-in figures,
// without and with 30 looping status effects and 30 floating numbers kept alive; and taking an effect
// from the named pool and giving it back beside instantiating and destroying the template each time.
// Figures: docs/performance.md, "Battle view", "Effects and floating numbers".
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/GameGloble.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/platform/Backend.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "presentation/BattleMapView.h"
#include "presentation/EffectLooks.h"
#include "presentation/EffectManager.h"
#include "presentation/NumberAnimationManager.h"
#include "units/MapItemManager.h"

namespace {

struct View {
    std::unique_ptr<engine::Backend> backend;
    NumberAnimationManager* numbers = nullptr;
};

std::unique_ptr<View> Open() {
    engine::Engine::Reset();
    engine::Paths::SetContentRoot(std::string(TAVREL_SOURCE_DIR) + "/assets");
    engine::Catalog::Reset();
    engine::Catalog::LoadFolder(engine::Paths::CatalogPath());
    GameGloble::LoadTable();
    EffectLooks::RegisterAll();
    NumberAnimationManager::RegisterTemplates();
    EffectManager::InitManager("EffectManager");
    auto view = std::make_unique<View>();
    engine::BackendOptions options;
    options.headless = true;
    options.width = 1920;
    options.height = 1080;
    view->backend = engine::Backend::Create(options);
    if (!view->backend || !BattleMapView::Show("001", 60))
        return nullptr;
    engine::GameObject* hud = engine::GameObject::Create("HUD");
    engine::ui::RectTransform::Of(hud)->Stretch();
    hud->AddComponent<engine::ui::Canvas>();
    engine::GameObject* layer = engine::GameObject::Create("Numbers", hud->transform());
    engine::ui::RectTransform::Of(layer)->Stretch();
    view->numbers = layer->AddComponent<NumberAnimationManager>();
    engine::Engine::Step();
    return view;
}

void Frame(View& view) {
    engine::Engine::Step();
    engine::Graphics::Render(*view.backend);
    engine::ui::DrawAll(*view.backend);
}

void BM_FrameWithoutHudEffects(benchmark::State& state) {
    auto view = Open();
    if (!view) {
        state.SkipWithError("map 001 did not open");
        return;
    }
    for (auto _ : state)
        Frame(*view);
}

void BM_FrameWith30EffectsAnd30Numbers(benchmark::State& state) {
    auto view = Open();
    if (!view) {
        state.SkipWithError("map 001 did not open");
        return;
    }
    const auto& cells = BattleMapView::FreeCells();
    EffectManager* effects = EffectManager::Instance();
    for (int i = 0; i < 30 && i < static_cast<int>(cells.size()); ++i)
        effects->PlayEffect("Effect_State_DuQi", MapItemManager::GetLandPos(cells[i]), 0);
    engine::Engine::RunFrames(3);
    for (auto _ : state) {
        // Texts leave after 2 s: the layer is topped up to 30 each frame.
        for (auto n = view->numbers->transform()->children().size(); n < 30; ++n)
            view->numbers->ShowNumber("-" + std::to_string(n + 10),
                                      {200.0f + 50 * (n % 15), 300.0f + 60 * (n / 15), 0}, 0,
                                      NumberType::Hit);
        Frame(*view);
    }
    state.counters["effects"] = static_cast<double>(effects->allEffectSources.size());
}

// The pool alone, on an empty scene: both loops step a frame so destroyed objects are freed alike.
EffectManager* EmptyScenePool() {
    engine::Engine::Reset();
    engine::Paths::SetContentRoot(std::string(TAVREL_SOURCE_DIR) + "/assets");
    engine::Catalog::Reset();
    engine::Catalog::LoadFolder(engine::Paths::CatalogPath());
    EffectLooks::RegisterAll();
    EffectManager::InitManager("EffectManager");
    return EffectManager::Instance();
}

engine::Task<void> TakeAndGiveBack(EffectManager* pool) {
    EffectManager::EffectRef effect = co_await pool->FindEffect("Effect_Hit_WL");
    if (!effect)
        co_return;
    effect->SetActive(true);
    pool->RecoverEffect(effect.get());
}

void BM_PooledPlayEffect(benchmark::State& state) {
    EffectManager* effects = EmptyScenePool();
    engine::Start(TakeAndGiveBack(effects));
    engine::Engine::RunFrames(2);
    for (auto _ : state) {
        engine::Start(TakeAndGiveBack(effects));
        engine::Engine::Step(0);
    }
    state.counters["made"] = static_cast<double>(effects->allEffectSources.size());
    engine::Engine::Reset();
}

void BM_InstantiateEachTime(benchmark::State& state) {
    EmptyScenePool();
    std::shared_ptr<engine::ObjectTemplate> look = engine::Templates::MakeFromFamily("Effect", "Hit_WL");
    for (auto _ : state) {
        engine::GameObject* effect = look->Build(nullptr, true);
        engine::DestroyImmediate(effect);
        engine::Engine::Step(0);
    }
    engine::Engine::Reset();
}

}  // namespace

BENCHMARK(BM_FrameWithoutHudEffects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWith30EffectsAnd30Numbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PooledPlayEffect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstantiateEachTime)->Unit(benchmark::kMicrosecond);
