// The generic root systems over a store asset. AssetSystem<S, A, T> loads the addresses of a resource
// group (Auto), releases what the next group does not want (Screen) or everything not kept (Unload),
// and loads single assets by key (Load): a key of the store through its address, any other key on
// demand straight from the loader, remembered until Unload. ComponentSystem<S, A, T> is the same over
// component pools: a group load preheats one instance of each pool, Load hands out an instance.
//
// The system owns its store (the store owns its addresses) and its lists: Loads() are the addresses
// it has loaded or is loading, in the order they were added. A wait on an address holds the store, so
// the address outlives the load that runs on it even when the system is destroyed meanwhile; nothing
// of the system is touched after a wait. Failures of the loads travel to whoever awaits Auto or Load;
// nothing here catches. Main thread only.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Addressables.h"
#include "framework/TStoreSO.h"
#include "framework/TSystem.h"

template <class S, class A, class T>
class AssetSystem : public TSystem {
  public:
    AssetSystem() = default;
    AssetSystem(const AssetSystem&) = delete;

    S* Store() const { return _Store.get(); }
    void SetStore(std::shared_ptr<S> store) { _Store = std::move(store); }
    const std::string& Group() const { return mGroup; }
    const std::vector<A*>& Loads() const { return mLoads; }
    int OthersCount() const { return static_cast<int>(mOthers.size()); }
    // Forgets which group was loaded last, so the next Auto of any group loads it.
    void ForgetGroup() { mGroup.clear(); }

    void Run() override {
        if (_Store)
            _Store->Check();
        mOthers.clear();
    }
    void Stop() override {}

    // Loads the group's addresses that are not loaded yet, started in Sort order, all at once.
    virtual engine::Task<void> Auto(std::string group) {
        if (!_Store || group.empty() || group == mGroup)
            co_return;
        mGroup = group;
        std::optional<std::vector<A*>> list = Screen(group);
        if (!list || list->empty())
            co_return;
        std::stable_sort(list->begin(), list->end(),
                         [](const A* x, const A* y) { return x->Sort() < y->Sort(); });
        std::vector<engine::Task<void>> loads;
        for (A* address : *list) {
            if (std::find(mLoads.begin(), mLoads.end(), address) != mLoads.end())
                continue;
            mLoads.push_back(address);
            loads.push_back(AutoWay(address));
        }
        const std::shared_ptr<S> store = _Store;
        co_await engine::WhenAll(std::move(loads));
    }

    // The asset of one key: through the store's address when the store has the key, else on demand.
    virtual engine::Task<T*> Load(std::string key) {
        if (key.empty())
            co_return nullptr;
        if (_Store && _Store->FindAsset(key)) {
            A* address = FindLoaded(key);
            if (!address) {
                address = _Store->GetAsset(key);
                mLoads.push_back(address);
            }
            const std::shared_ptr<S> store = _Store;
            co_return co_await address->Load();
        }
        auto it = mOthers.find(key);
        if (it == mOthers.end())
            it = mOthers.emplace(key, engine::Addressables::LoadAssetAsync<T>(key)).first;
        engine::AsyncOperationHandle handle = it->second;
        co_return co_await handle.template As<T>();
    }

    // Releases the loaded addresses the group does not list (kept ones refuse) and gives the group's
    // addresses that still have to be loaded, sorted; nothing for a group the store lacks.
    virtual std::optional<std::vector<A*>> Screen(const std::string& group) {
        std::vector<A*>* wanted = _Store ? _Store->GetGroup(group) : nullptr;
        if (!wanted)
            return std::nullopt;
        return ScreenLoads(mLoads, *wanted);
    }

    // Releases every loaded address that lets go (kept ones stay unless forced) and every on-demand
    // asset. The group loaded last is still remembered.
    virtual void Unload(bool isForce) {
        for (std::size_t i = 0; i < mLoads.size();) {
            A* entry = mLoads[i];
            if (!entry || entry->Unload(isForce))
                mLoads.erase(mLoads.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
        for (auto& [key, handle] : mOthers)
            engine::Addressables::Release(handle);
        mOthers.clear();
    }

  protected:
    virtual engine::Task<void> AutoWay(A* address) { co_await address->Load(); }

    A* FindLoaded(const std::string& key) const {
        auto it =
            std::find_if(mLoads.begin(), mLoads.end(), [&](const A* a) { return a && a->Key() == key; });
        return it == mLoads.end() ? nullptr : *it;
    }

    std::shared_ptr<S> _Store;
    std::string mGroup;
    std::vector<A*> mLoads;
    std::map<std::string, engine::AsyncOperationHandle> mOthers;
};

template <class S, class A, class T>
class ComponentSystem : public AssetSystem<S, A, T> {
  public:
    void Run() override {
        AssetSystem<S, A, T>::Run();
        if (this->_Store)
            this->_Store->SetRoot(this->Root());
    }

    // An instance handed out by the pool of the key; null for an empty key or a key without a pool.
    engine::Task<T*> Load(std::string key) override {
        if (key.empty())
            co_return nullptr;
        A* pool = this->FindLoaded(key);
        if (!pool) {
            pool = this->_Store ? this->_Store->GetAsset(key) : nullptr;
            if (!pool)
                co_return nullptr;
            this->mLoads.push_back(pool);
        }
        const std::shared_ptr<S> store = this->_Store;
        co_return co_await pool->Allot();
    }

  protected:
    engine::Task<void> AutoWay(A* pool) override { co_await pool->Preheat(1); }
};
