// The interface per frame on a 200-row scroll list built from a layout: the layout rebuild, a
// raycast at the pointer and the draw of every canvas, headless at 1920×1080 with the software
// renderer. The raycast must hit a row's button and the drawn list must be the same picture as the
// one drawn with every text laid out afresh (with TAVREL_BENCH_BREAK set, the checks are handed a
// wrong answer). Figures go to docs/performance.md ("UI").
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Backend.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/Widgets.h"

namespace {

std::string ListLayout(int rows) {
    std::string xml = R"(<Object name="List"><RectTransform stretch="true"/><Canvas/><GraphicRaycaster/>
<Object name="View"><RectTransform sizeDelta="900,900"/><Image color="#202830"/><Mask/>
<ScrollRect content="Content"/>
<Object name="Content"><RectTransform anchorMin="0,1" anchorMax="1,1" pivot="0.5,1" sizeDelta="0,0"/>
<VerticalLayoutGroup spacing="4" padding="8" childForceExpand="true"/><ContentSizeFitter/>)";
    for (int i = 0; i < rows; ++i) {
        xml += "<Object name=\"Row" + std::to_string(i) +
               R"("><RectTransform sizeDelta="800,60"/><Image color="#34404C"/><Button targetGraphic="."/>)"
               R"(<Object name="Label"><RectTransform stretch="true"/>)"
               R"(<Text text="第)" +
               std::to_string(i + 1) +
               R"(行 <color=#F2D58C>关羽</color> 等级 12" fontSize="26"/></Object></Object>)";
    }
    xml += "</Object></Object></Object>";
    return xml;
}

struct Scene {
    std::unique_ptr<engine::Backend> backend;
    engine::ui::RectTransform* content = nullptr;
    Scene() {
        engine::Engine::Reset();
        engine::BackendOptions options;
        options.headless = true;
        options.width = 1920;
        options.height = 1080;
        backend = engine::Backend::Create(options);
        engine::GameObject* list = engine::ui::LayoutFile::BuildText(ListLayout(200), nullptr, "bench");
        content = engine::ui::RectTransform::Of(list->transform()->Find("View/Content")->gameObject());
        engine::ui::Layout::RebuildNow(content);
    }
    ~Scene() { engine::Engine::Reset(); }
};

bool Broken() {
    return std::getenv("TAVREL_BENCH_BREAK") != nullptr;
}

// The raycast at the centre finds a row (the list is centred and rows are 64 units apart).
void CheckRaycast(benchmark::State& state) {
    engine::ui::Graphic* hit = engine::ui::Raycast({960, 540});
    const std::string name = hit && !Broken() ? hit->gameObject()->name() : "";
    if (name.rfind("Row", 0) != 0)
        state.SkipWithError(("the raycast at the centre found no row: '" + name + "'").c_str());
}

void CheckDraw(benchmark::State& state, Scene& scene) {
    engine::RgbImage kept = scene.backend->ReadPixelsRGB();
    if (Broken() && !kept.pixels.empty())
        kept.pixels[kept.pixels.size() / 2] ^= 1;
    engine::ui::DropKeptLayouts();
    scene.backend->Clear({0, 0, 0, 255});
    engine::ui::DrawAll(*scene.backend);
    if (kept.pixels.empty() || kept.pixels != scene.backend->ReadPixelsRGB().pixels)
        state.SkipWithError("the list differs from the one drawn with every text laid out afresh");
}

void BM_UiLayoutRebuild(benchmark::State& state) {
    Scene scene;
    for (auto _ : state)
        engine::ui::Layout::RebuildNow(scene.content);
}
BENCHMARK(BM_UiLayoutRebuild)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
    Scene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::ui::Raycast({960, 540}));
    CheckRaycast(state);
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

void BM_UiDraw(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.backend->Clear({0, 0, 0, 255});
        engine::ui::DrawAll(*scene.backend);
    }
    CheckDraw(state, scene);
}
BENCHMARK(BM_UiDraw)->Unit(benchmark::kMillisecond);

void BM_UiFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        engine::ui::Layout::RebuildNow(scene.content);
        benchmark::DoNotOptimize(engine::ui::Raycast({960, 540}));
        scene.backend->Clear({0, 0, 0, 255});
        engine::ui::DrawAll(*scene.backend);
    }
    CheckRaycast(state);
    CheckDraw(state, scene);
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMillisecond);

}  // namespace
