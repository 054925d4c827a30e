// Content by key that belongs to no store: unit and weapon models, map items, effects outside the
// effect store, the audio mixer, screen pictures. Stateless: a load's handle is kept only while it is
// awaited and never released here, so what AALoader loads stays loaded until the caller releases it
// through the loader (an instance by releasing the instance). Failures fail the returned task.
// Main thread only.
#pragma once

#include <string>

#include "engine/assets/Addressables.h"
#include "engine/core/GameObject.h"

class AALoader {
  public:
    // The object template stored under the key (not an instance).
    static engine::Task<engine::ObjectTemplate*> LoadTemplate(std::string key) {
        return engine::Addressables::LoadAssetAsync<engine::ObjectTemplate>(key).As<engine::ObjectTemplate>();
    }
    template <class T>
    static engine::Task<T*> LoadAsset(std::string key) {
        return engine::Addressables::LoadAssetAsync<T>(key).template As<T>();
    }
    // A new instance under `root`, placed relative to it; in world space when there is no root.
    static engine::Task<engine::GameObject*> InstantiateTemplate(std::string key, engine::Transform* root) {
        return engine::Addressables::InstantiateAsync(key, root, root == nullptr).As<engine::GameObject>();
    }
    // The component C of a new instance; null when it carries none (the instance then stays).
    template <class C>
    static engine::Task<C*> LoadComponent(std::string key, engine::Transform* root) {
        engine::GameObject* go = co_await InstantiateTemplate(std::move(key), root);
        co_return go ? go->GetComponent<C>() : nullptr;
    }
};
