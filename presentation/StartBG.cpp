#include "presentation/StartBG.h"

#include <fmt/format.h>

#include "data/GameGloble.h"
#include "engine/assets/Addressables.h"
#include "engine/core/Log.h"

namespace {

// The first hero (沈岚) on foot.
constexpr int kHeroModel = 101;

}  // namespace

StartBG* StartBG::Create() {
    engine::GameObject* go = engine::GameObject::Create("StartBG");
    auto* camera = go->AddComponent<engine::Camera>();
    camera->depth = -1;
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
    for (const auto& row : GameGloble::tbActorsModel.Items)
        if (row && row->ModelID == kHeroModel)
            asset = row->ActorAsset;
    engine::GameObject* actor = engine::GameObject::Create("StartActor");
    mActor = actor;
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
