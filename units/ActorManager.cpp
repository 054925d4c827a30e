/*
 * Builds a unit object in two stages: a bare copy of the hidden template is returned at once, and
 * a coroutine loads the models and then switches its controller on. Code that receives a new
 * object must therefore not expect its parts yet. The registry holds Refs, which become empty when
 * an object is destroyed elsewhere, so each use tests them first. The same holds for the
 * coroutine, whose object may vanish while it waits.
 */
#include "units/ActorManager.h"

#include <fmt/format.h>

#include "engine/assets/Addressables.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "units/ActorController.h"
#include "units/GameActor.h"

namespace {

// The dissolve's noise: soft blobs of grey, the same every run.
std::shared_ptr<engine::Picture> MakeCloud() {
    // Blends a coarse 8×8 grid of random greys up to 64×64 pixels, so each coarse cell spans 8
    // pixels.
    constexpr int kSize = 64;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(kSize) * kSize * 4);
    std::uint32_t seed = 2463534242u;
    // A xorshift generator. Its state must not start at zero, or it would yield nothing but zeros.
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    std::vector<float> coarse(64);
    for (float& v : coarse)
        v = static_cast<float>(next() % 256) / 255.0f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float fx = x / 8.0f, fy = y / 8.0f;
            const int x0 = static_cast<int>(fx) % 8, y0 = static_cast<int>(fy) % 8;
            // The neighbour of index 7 wraps to 0, so opposite edges blend into each other and the
            // picture tiles without a seam.
            const int x1 = (x0 + 1) % 8, y1 = (y0 + 1) % 8;
            // The fraction is the weight of the further neighbour: x = 12 gives fx = 1.5, an even
            // mix of columns 1 and 2.
            const float tx = fx - static_cast<int>(fx), ty = fy - static_cast<int>(fy);
            const float top = coarse[y0 * 8 + x0] * (1 - tx) + coarse[y0 * 8 + x1] * tx;
            const float bottom = coarse[y1 * 8 + x0] * (1 - tx) + coarse[y1 * 8 + x1] * tx;
            const auto g = static_cast<std::uint8_t>((top * (1 - ty) + bottom * ty) * 255);
            std::uint8_t* p = &px[static_cast<std::size_t>(y * kSize + x) * 4];
            p[0] = p[1] = p[2] = g;
            p[3] = 255;
        }
    }
    return std::make_shared<engine::Picture>(kSize, kSize, std::move(px));
}

// Pairs a load with its result. A null tmpl means that the key was empty or the load failed.
struct LoadedTemplate {
    engine::AsyncOperationHandle handle;
    engine::ObjectTemplate* tmpl = nullptr;
};

}  // namespace

// May be called again: root, template and noise are made only when absent.
void ActorManager::Init() {
    if (!root_)
        root_ = engine::GameObject::Create("Actors");
    if (!actorBase_) {
        actorBase_ = engine::GameObject::Create("ActorTemplate", root_->transform());
        actorBase_->setLayer(GameGloble::Layer_Actor);
        auto* capsule = actorBase_->AddComponent<engine::CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1;
        capsule->center = {0, 0.5f, 0};
        shaderGray = engine::Shader::Find("Unlit/Gray");
        shaderBlendOut = engine::Shader::Find("Kestov/CloudOut");
        if (!cloudTex)
            cloudTex = MakeCloud();
    }
    // The template stays inactive so that it takes no part in the scene. Copies are switched on in
    // MakeActor.
    actorBase_->SetActive(false);
}

engine::GameObject* ActorManager::MakeActor(const TbActorModelData& data, std::string weaponAsset) {
    if (!actorBase_)
        Init();
    engine::GameObject* go = engine::Instantiate(actorBase_.get(), root_->transform());
    go->setName(data.Name);
    go->SetActive(true);
    go->transform()->SetParent(root_->transform(), true);
    if (weaponAsset.empty())
        weaponAsset = data.WeaponAsset;
    // Must come before the load starts: the loader looks this component up and enables it at its
    // end, which a later disable would undo.
    go->AddComponent<ActorController>()->setEnabled(false);
    engine::Start(LoadActorAsync(go, data, std::move(weaponAsset)), "ActorManager.LoadActorAsync");
    return go;
}

engine::GameObject* ActorManager::AddActor(int guid, const TbActorModelData& data, std::string weaponAsset,
                                           engine::Vector3 position) {
    const std::string warning = fmt::format("角色重复！Guid:{0} Name:{1}", guid, data.Name);
    if (const engine::Ref<engine::GameObject>* held = Items.Find(guid)) {
        if (*held) {
            engine::Log::Warning(warning);
            return nullptr;
        }
        // An object destroyed elsewhere (a scene's end) no longer holds its Guid.
        Items.Remove(guid);
    }
    engine::GameObject* go = MakeActor(data, std::move(weaponAsset));
    go->transform()->setPosition(position);
    // If registering fails, the new object is destroyed again. Its load has already started, finds
    // the Ref empty and releases what it fetched.
    if (!Add(guid, go)) {
        engine::Log::Warning(warning);
        engine::DestroyImmediate(go);
        return nullptr;
    }
    return go;
}

// The row and the key are taken by value and the object as a Ref, because the coroutine can
// outlive the caller's variables and the object itself.
engine::Task<void> ActorManager::LoadActorAsync(engine::Ref<engine::GameObject> actorObj,
                                                TbActorModelData data, std::string weaponAsset) {
    // The order is fixed: index 0 is the body, which alone gets a placeholder, and
    // controller->Init below takes the parts by these positions.
    const std::string keys[3] = {data.ActorAsset, data.HorseAsset, weaponAsset};
    LoadedTemplate parts[3];
    std::shared_ptr<engine::ObjectTemplate> placeholder;
    for (int i = 0; i < 3; ++i) {
        // An empty key is no failure: nothing is logged, and even the body then gets no
        // placeholder.
        if (keys[i].empty())
            continue;
        parts[i].handle = engine::Addressables::LoadAssetAsync<engine::ObjectTemplate>(keys[i]);
        try {
            parts[i].tmpl = co_await parts[i].handle.As<engine::ObjectTemplate>();
        } catch (const std::exception& e) {
            engine::Log::Warning(
                fmt::format("[Error] ActorManager.LoadActorAsync model {0} ({1}) key {2}: {3}", data.ModelID,
                            data.Name, keys[i], e.what()));
            parts[i].tmpl = nullptr;
        }
        // Reached by a thrown error and by a null result alike. Clearing the handle after its
        // release keeps releaseAll from releasing it a second time.
        if (!parts[i].tmpl) {
            engine::Addressables::Release(parts[i].handle);
            parts[i].handle = {};
            if (i == 0)
                placeholder = engine::Templates::MakeFromFamily("Actor", "?");
        }
    }
    auto releaseAll = [&parts] {
        for (LoadedTemplate& p : parts) {
            if (p.handle.IsValid())
                engine::Addressables::Release(p.handle);
        }
    };
    // The object may have been destroyed during any of the waits above.
    if (!actorObj) {
        releaseAll();
        co_return;
    }
    auto* controller = actorObj->GetComponent<ActorController>();
    if (!controller) {
        releaseAll();
        co_return;
    }
    // The placeholder is owned by this coroutine, so the raw pointer stays valid throughout the
    // Init call.
    engine::ObjectTemplate* body = parts[0].tmpl ? parts[0].tmpl : placeholder.get();
    controller->Init(body, parts[1].tmpl, parts[2].tmpl, data.WeaponBone,
                     static_cast<WeaponType>(data.WeaponType), data.WeaponJob, data.MoveSpeed);
    // Enabled only after Init, so the controller does not run without its parts.
    controller->setEnabled(true);
}

std::vector<GameActor*> ActorManager::GetAroundActors(engine::Vector3 position) const {
    std::vector<GameActor*> around;
    Items.ForEach([&](const int&, const engine::Ref<engine::GameObject>& go) {
        // Destroyed objects can still be listed, so the Ref is tested before its transform is
        // read. A unit 1 away counts, one off by 1 on both axes (about 1.41) does not, and a unit
        // at the position itself is included.
        if (!go || engine::Vector3::Distance(go->transform()->position(), position) >= 1.1f)
            return;
        if (auto* actor = go->GetComponent<GameActor>())
            around.push_back(actor);
    });
    return around;
}

// An entry whose object is already gone needs no work.
void ActorManager::DestroyItem(engine::Ref<engine::GameObject> item) {
    if (item)
        engine::Destroy(item.get());
}
