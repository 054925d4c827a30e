// Pooled items and their pools. A pooled item (ComponentItem) is a component of an instance of an
// object template, with a guid and a callback to its pool; ComponentPool<T> is the address of one
// template that keeps a first-in first-out queue of idle instances: Preheat makes idle ones, Allot
// hands one out (making one when none is idle), Recovery takes one back, Unload destroys them all.
// The component systems (ComponentSystem.h) preheat one instance of each pool of a group.
//
// Invariant: every idle instance is also in All(); an instance in All() but not idle is handed out.
// An instance handed back while it is already idle is not queued again, so one instance never goes
// to two users. Instances are destroyed only by Unload. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <type_traits>

#include "framework/IDUtils.h"
#include "framework/LogUtils.h"
#include "framework/TAddress.h"
#include "framework/TransfromUtils.h"

// The contract of a pooled item.
class TItem : public engine::Behaviour {
  public:
    using RecoveryCallback = std::function<bool(std::int64_t guid)>;

    virtual std::int64_t Guid() const = 0;
    virtual const RecoveryCallback& Back() const = 0;
    // Resets the item to its idle state for reuse; the pools pass 0.
    virtual void Repair(int state) = 0;
    // Hands the item back to its pool.
    virtual bool Recovery() = 0;
    virtual void SetGuid(std::int64_t guid) = 0;
    virtual void SetBack(RecoveryCallback recovery) = 0;
};

class ComponentItem : public TItem {
  public:
    // True while the item is in use; the item types set and clear it.
    bool isRuning = false;

    std::int64_t Guid() const override { return _Guid; }
    const RecoveryCallback& Back() const override { return _Back; }
    // Calls the pool's callback with the guid; without one it logs "{0}:回收方法未能注册！".
    bool Recovery() override {
        if (_Back)
            return _Back(_Guid);
        LogUtils::WarningFormat("{0}:回收方法未能注册！", gameObject() ? gameObject()->name() : name());
        return false;
    }
    void SetGuid(std::int64_t guid) override { _Guid = guid; }
    void SetBack(RecoveryCallback recovery) override { _Back = std::move(recovery); }
    // A number unique for the run, new each time a pool hands the item out: a user that kept the
    // item can tell whether it was handed out again since (the guid stays with the instance).
    std::uint64_t Allotment() const { return allotment_; }
    void MarkAllotted() { allotment_ = ++lastAllotment_; }

  private:
    static inline std::uint64_t lastAllotment_ = 0;
    std::uint64_t allotment_ = 0;
    std::int64_t _Guid = 0;
    RecoveryCallback _Back;
};

// The loader's reference restricted to templates whose instances carry TComponent.
template <class TComponent>
class ComponentReference : public engine::AssetReference {
  public:
    ComponentReference() = default;
    explicit ComponentReference(std::string assetGuid) : engine::AssetReference(std::move(assetGuid)) {}

    // The TComponent of a new instance (null when it has none), under the parent.
    engine::Task<TComponent*> InstantiateComponent(engine::Transform* parent,
                                                   bool instantiateInWorldSpace) const {
        engine::GameObject* go =
            co_await InstantiateAsync(parent, instantiateInWorldSpace).template As<engine::GameObject>();
        co_return go ? go->GetComponent<TComponent>() : nullptr;
    }
    // The same at a world position and rotation.
    engine::Task<TComponent*> InstantiateComponent(engine::Vector3 position, engine::Quaternion rotation,
                                                   engine::Transform* parent) const {
        engine::GameObject* go =
            co_await InstantiateAsync(position, rotation, parent).template As<engine::GameObject>();
        co_return go ? go->GetComponent<TComponent>() : nullptr;
    }
    // Object templates only: what an instance carries is known once it is built.
    bool ValidateAsset(engine::Object* obj) const override {
        return dynamic_cast<engine::ObjectTemplate*>(obj) != nullptr;
    }
    bool ValidateAsset(std::string_view) const override { return false; }
};

template <class T>
class ComponentPool : public ComponentAddress<T> {
  public:
    // The idle instances, first out first.
    const std::deque<engine::Ref<T>>& Store() const { return mStore; }

    // Makes up to `count` idle instances, one after the other; stops at the first load that gives none.
    virtual engine::Task<void> Preheat(int count) {
        for (int i = 0; i < count; ++i) {
            T* item = co_await TaskUtils::CheckLoad(this->Load());
            if (!item || !item->IsAlive())
                co_return;
            item->SetGuid(IDUtils::GetInstanceID());
            item->SetBack([this](std::int64_t guid) { return Recovery(guid); });
            mStore.push_back(item);
        }
    }
    // An idle instance, repaired; one is made when none is idle; null when the template gives none.
    virtual engine::Task<T*> Allot() {
        if (mStore.empty())
            co_await Preheat(1);
        if (mStore.empty())
            co_return nullptr;
        engine::Ref<T> item = mStore.front();
        mStore.pop_front();
        if (item) {
            item->Repair(0);
            if constexpr (std::is_base_of_v<ComponentItem, T>)
                item->MarkAllotted();
        }
        co_return item.get();
    }
    // Takes a handed-out instance back under the root, repaired, to the end of the queue. False when
    // no live instance of the pool has the guid, and when that instance is idle already.
    virtual bool Recovery(std::int64_t guid) {
        auto it = std::find_if(this->mAll.begin(), this->mAll.end(),
                               [guid](const engine::Ref<T>& r) { return r && r->Guid() == guid; });
        if (it == this->mAll.end())
            return false;
        engine::Ref<T> item = *it;
        if (std::find(mStore.begin(), mStore.end(), item) != mStore.end())
            return false;
        TransfromUtils::Set_Parent(item->transform(), this->mRoot.get());
        item->Repair(0);
        mStore.push_back(item);
        return true;
    }
    bool Unload(bool isForce) override {
        if (!ComponentAddress<T>::Unload(isForce))
            return false;
        mStore.clear();
        return true;
    }
    void Clear() override {
        ComponentAddress<T>::Clear();
        this->mAll.clear();
        mStore.clear();
    }

  protected:
    std::deque<engine::Ref<T>> mStore;
};
