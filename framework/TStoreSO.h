// Store assets: the addresses of one kind (scenes, panels, effects, audio players, audio clips) with
// their index from group name to addresses. A store reads its addresses from its catalog list
// (engine/assets/Catalog.h; the list is named after the store, "UIStoreSO") and owns them for the
// run; systems only point at them. Check rebuilds the group index (and, for asset stores, forgets
// every cached asset). GetGroup gives the store's own list, sorted in place by Sort. Main thread only.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Catalog.h"
#include "framework/TAddress.h"

// The base of every store; the generic TStoreSO<A> below is the one systems use.
class TStoreSOBase {
  public:
    virtual ~TStoreSOBase() = default;
    // The name of the class whose string constants are the store's keys; never read by the program.
    virtual std::string_view ConstType() const = 0;
    virtual void Check() = 0;
    virtual std::vector<TAddress*> Address() = 0;
};

template <class A>
class IStoreSO {
  public:
    virtual ~IStoreSO() = default;
    virtual void Check() = 0;
    virtual std::vector<A*>* GetGroup(const std::string& group) = 0;
    virtual A* GetAsset(std::string_view key) = 0;
};

template <class A>
class TStoreSO : public TStoreSOBase, public IStoreSO<A> {
  public:
    const std::vector<std::unique_ptr<A>>& Assets() const { return _Assets; }

    void Check() override {
        _Groups.clear();
        for (auto& address : _Assets)
            Config(address.get());
    }
    std::vector<TAddress*> Address() override {
        std::vector<TAddress*> all;
        for (auto& a : _Assets)
            all.push_back(a.get());
        return all;
    }
    // The first address with that key, or null.
    A* GetAsset(std::string_view key) override {
        for (auto& a : _Assets) {
            if (a->Key() == key)
                return a.get();
        }
        return nullptr;
    }
    bool FindAsset(std::string_view key) { return GetAsset(key) != nullptr; }
    // The group's addresses, sorted by Sort in place; null for an empty name or an unknown group.
    std::vector<A*>* GetGroup(const std::string& group) override {
        if (group.empty())
            return nullptr;
        auto it = _Groups.find(group);
        if (it == _Groups.end())
            return nullptr;
        std::stable_sort(it->second.begin(), it->second.end(),
                         [](const A* x, const A* y) { return x->Sort() < y->Sort(); });
        return &it->second;
    }

    // Adds an address (the editor's side; also for tests).
    A* Add(std::unique_ptr<A> address) {
        _Assets.push_back(std::move(address));
        return _Assets.back().get();
    }
    // Replaces the addresses by the entries of the catalog list `listName`; the number read.
    int LoadCatalog(std::string_view listName) {
        _Assets.clear();
        _Groups.clear();
        for (const engine::CatalogEntry& entry : engine::Catalog::List(listName)) {
            auto address = std::make_unique<A>();
            address->Configure(entry);
            _Assets.push_back(std::move(address));
        }
        return static_cast<int>(_Assets.size());
    }

  protected:
    virtual void Config(A* address) {
        address->CheckGroup();
        for (const std::string& name : address->Groups()) {
            auto& list = _Groups[name];
            if (std::find(list.begin(), list.end(), address) == list.end())
                list.push_back(address);
        }
    }

    std::vector<std::unique_ptr<A>> _Assets;
    std::map<std::string, std::vector<A*>, std::less<>> _Groups;
};

// A store of asset addresses: a check also forgets every cached asset.
template <class A, class T>
class AssetStoreSO : public TStoreSO<A> {
  protected:
    void Config(A* address) override {
        address->Clear();
        TStoreSO<A>::Config(address);
    }
};

// A store of component pools.
template <class A, class T>
class ComponentStoreSO : public AssetStoreSO<A, T> {
  public:
    void SetRoot(engine::Transform* root) {
        for (auto& pool : this->_Assets)
            pool->SetRoot(root);
    }
};

// The scene keys.
struct SceneConst {
    static constexpr std::string_view SCENE_LOGO = "Scene_Logo";
    static constexpr std::string_view SCENE_START = "Scene_Start";
    static constexpr std::string_view SCENE_HALL = "Scene_Hall";
    static constexpr std::string_view SCENE_FIGHT = "Scene_Fight";
    static constexpr std::string_view SCENE_END = "Scene_End";
};

class SceneStoreSO : public TStoreSO<SceneAddress> {
  public:
    std::string_view ConstType() const override { return "SceneConst"; }
};
