/*
 * Builds the start menu's backdrop in two separate pieces. Create sets up a camera that draws into
 * an off-screen texture, and OnCreated makes the figure's object, hidden, and starts loading the
 * model under it; ShowStartActor then switches camera and figure together. BackdropPicture paints
 * the landscape pixel by pixel on the CPU at the first request and hands out the same shared
 * picture afterwards.
 */
#include "presentation/StartBG.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/GameGloble.h"
#include "engine/assets/Addressables.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

namespace {

// The first hero (沈岚) on foot.
constexpr int kHeroModel = 101;

constexpr int kBackdropWidth = 960;
constexpr int kBackdropHeight = 540;

// Blends one colour channel from a to b, rounded to the nearest step. Clamping t lets callers pass
// values outside 0..1: the sky formula below the horizon goes negative and simply yields a.
std::uint8_t Mix(int a, int b, float t) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * std::clamp(t, 0.f, 1.f)));
}

// Height of a ridge at column x (0..1 of the picture, from the bottom): a few slow waves.
float Ridge(float x, float base, float amp, float phase) {
    // The three weights add up to 1, so the result stays within base - amp and base + amp: the
    // farthest ridge lies between 0.37 and 0.47 of the picture's height.
    return base + amp * (0.55f * std::sin(x * 6.3f + phase) + 0.3f * std::sin(x * 13.7f + phase * 2.1f) +
                         0.15f * std::sin(x * 31.f + phase * 0.7f));
}

}  // namespace

StartBG* StartBG::Create() {
    engine::GameObject* go = engine::GameObject::Create("StartBG");
    auto* camera = go->AddComponent<engine::Camera>();
    camera->depth = -1;
    camera->backgroundColor = {kClearColour.r / 255.f, kClearColour.g / 255.f, kClearColour.b / 255.f, 1};
    auto* bg = go->AddComponent<StartBG>();
    bg->mCamera = camera;
    bg->mTexture = std::make_shared<engine::RenderTexture>(kTextureSize, kTextureSize);
    camera->targetTexture = bg->mTexture;
    go->transform()->setPosition({0, 1, -3.2f});
    return bg;
}

void StartBG::OnCreated() {
    SingletonBehaviour<StartBG>::OnCreated();
    std::string asset;
    // The loop runs on after a match, so with several rows of this id the last one decides the
    // asset.
    for (const auto& row : GameGloble::tbActorsModel.Items)
        if (row && row->ModelID == kHeroModel)
            asset = row->ActorAsset;
    engine::GameObject* actor = engine::GameObject::Create("StartActor");
    mActor = actor;
    // Hidden before the model is requested, so the figure stays out of sight until
    // ShowStartActor(true), however long the load takes.
    actor->SetActive(false);
    if (asset.empty()) {
        engine::Log::Warning(
            fmt::format("StartBG: no model row {}; the backdrop shows no figure", kHeroModel));
        return;
    }
    engine::Addressables::InstantiateAsync(asset, actor->transform());
}

void StartBG::ShowStartActor(bool state) {
    if (mCamera)
        mCamera->gameObject()->SetActive(state);
    if (mActor)
        mActor->SetActive(state);
}

void StartBG::ScreenSetting() {
    const std::vector<engine::Resolution> sizes = engine::Screen::resolutions();
    // The last listed size is the one taken; with an empty list the resolution is left alone and
    // only full screen is switched on.
    if (!sizes.empty())
        engine::Screen::SetResolution(sizes.back().width, sizes.back().height, true);
    engine::Screen::SetFullScreen(true);
}

std::shared_ptr<engine::Picture> StartBG::BackdropPicture() {
    static std::shared_ptr<engine::Picture> picture;
    if (picture)
        return picture;
    struct Layer {
        float base, amp, phase;
        int r, g, b;
    };
    // Far ridges pale into the haze, near ones are dark ink.
    const Layer layers[] = {{0.42f, 0.05f, 0.4f, 92, 112, 132},
                            {0.32f, 0.06f, 2.2f, 58, 74, 90},
                            {0.2f, 0.05f, 4.1f, 30, 38, 46}};
    constexpr int kLayers = std::size(layers);
    // A ridge's height depends on the column alone: worked out once a column instead of at every
    // pixel (nine sines each), the same values.
    std::vector<float> ridges(static_cast<std::size_t>(kBackdropWidth) * kLayers);
    for (int x = 0; x < kBackdropWidth; ++x) {
        // Dividing by the width less one makes the last column exactly 1.
        const float across = static_cast<float>(x) / (kBackdropWidth - 1);
        for (int i = 0; i < kLayers; ++i)
            ridges[static_cast<std::size_t>(x) * kLayers + i] =
                Ridge(across, layers[i].base, layers[i].amp, layers[i].phase);
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kBackdropWidth) * kBackdropHeight * 4);
    for (int y = 0; y < kBackdropHeight; ++y) {
        // Row 0 is the top of the picture, so up runs from 1 there to 0 at the bottom, the scale
        // the ridge heights use.
        const float up = 1.f - static_cast<float>(y) / (kBackdropHeight - 1);
        // Dusk: warm at the horizon, deep blue above.
        const std::uint8_t skyR = Mix(214, 38, (up - 0.35f) / 0.65f);
        const std::uint8_t skyG = Mix(170, 62, (up - 0.35f) / 0.65f);
        const std::uint8_t skyB = Mix(132, 104, (up - 0.35f) / 0.65f);
        for (int x = 0; x < kBackdropWidth; ++x) {
            std::uint8_t r = skyR, g = skyG, b = skyB;
            // The layers run from far to near and each one covering the pixel overwrites the
            // colour before it, so the array order decides what stands in front.
            for (int i = 0; i < kLayers; ++i) {
                const Layer& l = layers[i];
                const float ridge = ridges[static_cast<std::size_t>(x) * kLayers + i];
                if (up < ridge) {
                    // 0 at the crest, 1 from a quarter of the picture's height below it. The
                    // farthest ridge's red thus goes from 122 at its crest through 107 at 0.125
                    // below to 92.
                    const float mist = std::clamp((ridge - up) * 4, 0.f, 1.f);
                    r = Mix(l.r + 30, l.r, mist);
                    g = Mix(l.g + 30, l.g, mist);
                    b = Mix(l.b + 30, l.b, mist);
                }
            }
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kBackdropWidth + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    }
    picture = std::make_shared<engine::Picture>(kBackdropWidth, kBackdropHeight, std::move(rgba));
    return picture;
}
