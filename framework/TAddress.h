// Addresses of loadable content: one entry of a store asset (TStoreSO.h) naming a thing by key, with
// the resource groups it belongs to (SceneEnum's names, one comma-separated text), a sort number, a
// kept flag and the addressable loader's reference to it. AssetAddress<T> loads and caches an asset,
// ComponentAddress<T> instantiates an object template under a root and tracks the instances that
// carry T, SceneAddress loads a scene single or additive. The root systems (AssetSystem.h,
// SceneSystem.h) drive them by group; the pools (ComponentPool.h) build on ComponentAddress.
//
// Addresses are read from the catalog (engine/assets/Catalog.h) by their store and live in it for the
// run; the kept flag is the catalog's ("keep"), taken again by every CheckGroup. A kept address
// refuses an unforced unload. Loads of assets and instances await through the global load token
// (TaskUtils::CheckLoad); scene loads do not. Main thread only.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Addressables.h"
#include "engine/assets/Catalog.h"
#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/SceneEnum.h"
#include "framework/TaskUtils.h"

class TAddress {
  public:
    virtual ~TAddress() = default;

    const std::string& Key() const { return _Key; }
    void SetKey(std::string key) { _Key = std::move(key); }
    const std::vector<std::string>& Groups() const { return _Groups; }
    bool IsKeep() const { return _IsKeep; }
    int Sort() const { return _Sort; }
    void SetSort(int sort) { _Sort = sort; }
    const std::string& GroupText() const { return _Group; }

    // The loader's reference; null when the address holds none.
    virtual engine::AssetReference* Reference() = 0;

    // The recognised group names of _Group (split at every ",", not trimmed; unknown names dropped).
    const std::vector<std::string>& CheckGroup();

    // The editor's side: the address's data as the catalog gives it.
    virtual void Configure(const engine::CatalogEntry& entry);
    void SetGroup(std::string group) { _Group = std::move(group); }
    void SetKeep(bool keep) { _Keep = keep; }

  protected:
    std::string _Key;
    std::string _Group;
    std::vector<std::string> _Groups;
    bool _IsKeep = false;
    int _Sort = 0;

  private:
    bool _Keep = false;  // the catalog's flag, which CheckGroup takes
};

// The reference an address holds, or null when it holds none (an empty asset id).
inline engine::AssetReference* ReferenceOrNull(engine::AssetReference& reference) {
    return reference.RuntimeKeyIsValid() ? &reference : nullptr;
}

template <class T>
class AssetAddress : public TAddress {
  public:
    // The loaded asset, cached; tests false once the loader has destroyed it.
    T* Asset() const { return asset_.get(); }

    // The asset, loaded once and then taken from the cache; a second Load during the first awaits the
    // same operation.
    virtual engine::Task<T*> Load() {
        if (T* cached = asset_.get())
            co_return cached;
        engine::AssetReference* ref = Reference();
        if (!ref)
            co_return nullptr;
        if (!ref->IsValid())
            ref->LoadAssetAsync(engine::AssetTypeOf<T>());
        T* loaded = co_await TaskUtils::CheckLoad(ref->OperationHandle().template As<T>());
        asset_ = loaded;
        co_return loaded;
    }
    // False (nothing done) when kept and not forced; otherwise lets the loader release the asset.
    virtual bool Unload(bool isForce) {
        if (IsKeep() && !isForce)
            return false;
        engine::AssetReference* ref = Reference();
        if (asset_ && ref)
            ref->ReleaseAsset();
        return true;
    }
    // Forgets the cached asset without releasing it.
    virtual void Clear() { asset_ = nullptr; }

  protected:
    void SetAsset(T* asset) { asset_ = asset; }

  private:
    engine::Ref<T> asset_;
};

// An address of an object template whose instances carry the component T.
template <class T>
class ComponentAddress : public AssetAddress<T> {
  public:
    void SetRoot(engine::Transform* root) { mRoot = root; }
    engine::Transform* Root() const { return mRoot.get(); }
    // Live instances made by this address (destroyed ones are dropped on the next Unload).
    const std::vector<engine::Ref<T>>& All() const { return mAll; }

    // A new instance under the root, placed relative to it; null when the template has no T.
    engine::Task<T*> Load() override {
        engine::AssetReference* ref = this->Reference();
        if (!ref) {
            engine::Log::Info(this->Key() + " Reference is Null");
            co_return nullptr;
        }
        engine::GameObject* go = co_await TaskUtils::CheckLoad(
            ref->InstantiateAsync(mRoot.get(), false).template As<engine::GameObject>());
        T* item = go ? go->GetComponent<T>() : nullptr;
        if (item)
            mAll.push_back(item);
        co_return item;
    }
    // Releases every live instance unless kept and not forced.
    bool Unload(bool isForce) override {
        if (this->IsKeep() && !isForce)
            return false;
        engine::AssetReference* ref = this->Reference();
        for (std::size_t i = 0; i < mAll.size();) {
            if (!mAll[i]) {
                mAll.erase(mAll.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (ref)
                ref->ReleaseInstance(mAll[i]->gameObject());
            ++i;
        }
        mAll.clear();
        return true;
    }
    void Clear() override {
        AssetAddress<T>::Clear();
        mAll.clear();
    }

  protected:
    engine::Ref<engine::Transform> mRoot;
    std::vector<engine::Ref<T>> mAll;
};

class SceneAddress : public TAddress {
  public:
    bool ActiveOnLoad = true;
    engine::LoadSceneMode Mode = engine::LoadSceneMode::Single;
    engine::AssetReference _Reference;

    engine::AssetReference* Reference() override { return ReferenceOrNull(_Reference); }
    void Configure(const engine::CatalogEntry& entry) override;

    // The loaded scene; an empty handle without a reference. The priority is 100 - Sort.
    engine::Task<engine::SceneInstance> Load();
    // Asks the loader to unload the scene (not awaited) unless kept and not forced.
    bool Unload(bool isForce);
};
