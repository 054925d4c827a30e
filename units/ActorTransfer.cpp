/*
 * Builds the preview's scene in a template factory and swaps the model shown in it. ChangeActor
 * takes row, weapon and camp from a hero, the first MakeActor turns them into a model id and
 * decides whether a new model is needed, and the second creates the object and starts
 * ActorManager's loader on it. mModelID and mActor together remember what is shown. As with battle
 * units, the parts arrive later.
 */
#include "units/ActorTransfer.h"

#include <fmt/format.h>

#include "data/GameGloble.h"
#include "data/ItemTables.h"
#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderers.h"
#include "units/ActorController.h"
#include "units/ActorData.h"
#include "units/ActorManager.h"
#include "units/WeaponBase.h"

namespace {
// Far from every battle map, so the preview camera sees only the preview.
constexpr engine::Vector3 kPlace{-500, 0, -500};
}  // namespace

// Only stores the factory. The scene is built when the template is instantiated, so this has to
// run before the first use.
void ActorTransfer::RegisterTemplate() {
    engine::Templates::Register("ActorTransfer", [](engine::Transform* parent) {
        engine::GameObject* root = engine::GameObject::Create("ActorTransfer", parent);
        root->transform()->setPosition(kPlace);
        auto* transfer = root->AddComponent<ActorTransfer>();
        engine::GameObject* camGo = engine::GameObject::Create("PreviewCamera", root->transform());
        camGo->transform()->setLocalPosition({0, 1.6f, -3.2f});
        camGo->transform()->setLocalEulerAngles({15, 0, 0});
        auto* cam = camGo->AddComponent<engine::Camera>();
        cam->fieldOfView = 30;
        cam->depth = -10;
        // The actor bit is needed because MakeActor puts the model on Layer_Actor.
        cam->cullingMask = 1 | GameGloble::LayerMask_Actor;
        cam->backgroundColor = {0.12f, 0.1f, 0.09f, 1};
        // The component and the camera share one picture, so MainTexture() returns exactly what
        // the camera draws into.
        transfer->mTexture = std::make_shared<engine::RenderTexture>(512, 512);
        cam->targetTexture = transfer->mTexture;
        transfer->mCamera = cam;
        engine::GameObject* floor = engine::GameObject::Create("Floor", root->transform());
        auto* disc = floor->AddComponent<engine::MeshRenderer>();
        // Centred at -0.05 with a height of 0.1, the slab has its top at 0, the height at which
        // MakeActor places the model.
        disc->mesh = engine::Mesh::Cube({0, -0.05f, 0}, {2, 0.1f, 2});
        disc->material().color = {0.42f, 0.36f, 0.3f, 1};
        transfer->mFloor = floor;
        transfer->mRoot = engine::GameObject::Create("Root", root->transform());
        engine::GameObject* effect = engine::GameObject::Create("Effect", root->transform());
        effect->transform()->setLocalPosition({0, 0.6f, -0.3f});
        auto* glow = effect->AddComponent<engine::SpriteRenderer>();
        glow->upright = true;
        glow->size = {1.4f, 1.6f};
        glow->color = {1, 0.85f, 0.35f, 0.35f};
        // Hidden until PlayEffect(true).
        effect->SetActive(false);
        transfer->mEffect = effect;
        return root;
    });
}

void ActorTransfer::ShowActor(bool show) {
    // The references may be empty, so each is tested. The effect is not in the list and keeps its
    // own state.
    for (engine::GameObject* go : {mCamera ? mCamera->gameObject() : nullptr, mFloor.get(), mRoot.get()}) {
        if (go)
            go->SetActive(show);
    }
}

void ActorTransfer::PlayEffect(bool show) {
    if (mEffect)
        mEffect->SetActive(show);
}

// A camp's own model wins only when its id is above zero; otherwise the base id of the same tier
// is used. An enemy with high set, modelIDHighEnemy 0 and modelIDHigh 120 gets 120. For other
// camps the candidate stays 0, so they take the base id.
int ActorTransfer::FindActorModelID(const TbActorData& row, ActorGroupType camp, bool high) {
    const int base = high ? row.modelIDHigh : row.modelID;
    int candidate = 0;
    if (camp == ActorGroupType::Enemy)
        candidate = high ? row.modelIDHighEnemy : row.modelIDEnemy;
    else if (camp == ActorGroupType::Friend)
        candidate = high ? row.modelIDHighFriend : row.modelIDFriend;
    return candidate > 0 ? candidate : base;
}

engine::GameObject* ActorTransfer::MakeActor(const TbActorData* row, const TbWeaponData* weapon,
                                             ActorGroupType camp, bool high) {
    // Without a row the present model is left untouched.
    if (!row)
        return nullptr;
    const int id = FindActorModelID(*row, camp, high);
    const TbActorModelData* model = GameGloble::tbActorsModel.Find(id);
    if (!model) {
        if (mActor)
            mActor->SetActive(false);
        engine::Log::Warning(fmt::format("Not found actor(id={0},modelID{1}).", row->ID, id));
        return nullptr;
    }
    // The id alone is not enough: the object may have been destroyed while mModelID still holds
    // its number.
    if (id == mModelID && mActor)
        return mActor.get();
    // Destroyed at once, so the old and the new model never stand on the floor together.
    if (mActor)
        engine::DestroyImmediate(mActor.get());
    mModelID = id;
    // A missing weapon row gives an empty key, which the overload below replaces with the model
    // row's WeaponAsset.
    mActor = MakeActor(*model, weapon ? weapon->modelID : std::string());
    return mActor.get();
}

engine::GameObject* ActorTransfer::MakeActor(const TbActorModelData& data, std::string weaponAsset) {
    engine::GameObject* go = engine::GameObject::Create(data.Name, mRoot ? mRoot->transform() : transform());
    go->setLayer(GameGloble::Layer_Actor);
    if (weaponAsset.empty())
        weaponAsset = data.WeaponAsset;
    // Disabled before the load starts, because the loader enables it when the parts are built.
    go->AddComponent<ActorController>()->setEnabled(false);
    // The preview checks too that its model still exists when the templates arrive: a hero changed
    // again meanwhile has destroyed it.
    engine::Start(ActorManager::LoadActorAsync(go, data, std::move(weaponAsset)),
                  "ActorTransfer.LoadActorAsync");
    // Local values, so the model stands at its parent's origin and stays with the preview wherever
    // that is placed.
    go->transform()->setLocalPosition({0, 0, 0});
    go->transform()->setLocalEulerAngles({0, 135, 0});
    return go;
}

// A hero without a weapon passes null, so the preview shows the model's default weapon.
void ActorTransfer::ChangeActor(const ActorData& hero, bool high) {
    MakeActor(hero.TbActorData(), hero.Weapon ? hero.Weapon->WeaponDataInfo() : nullptr, hero.actorGroupType,
              high);
}
