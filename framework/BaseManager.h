// The base of the registries that hold items of one kind by integer id (trigger, trap, task and
// actor managers). T is a pointer-like type whose default value is null (Find answers it for an
// absent id). Items enumerate in dictionary order (engine/core/Dictionary.h): FindAll and Clear walk
// that order. The manager lives as long as its owner keeps it; Clear(true) disposes of every item
// through DestroyItem. Main thread only.
#pragma once

#include <vector>

#include "engine/core/Dictionary.h"

template <class T>
class BaseManager {
  public:
    BaseManager() = default;
    virtual ~BaseManager() = default;

    virtual void Init() = 0;
    virtual void Update() = 0;
    // When present: removes the entry, then with `destroy` passes the item to DestroyItem.
    virtual void Remove(int id, bool destroy) {
        auto removed = Items.Remove(id);
        if (removed && destroy)
            DestroyItem(*removed);
    }
    // With `destroy` passes every item to DestroyItem in dictionary order, then empties the registry.
    virtual void Clear(bool destroy) {
        if (destroy) {
            for (const T& item : Items.Values())
                DestroyItem(item);
        }
        Items.Clear();
    }

    // False, keeping the stored item, when the id is present.
    bool Add(int id, T item) { return Items.TryAdd(id, std::move(item)); }
    T Find(int id) const {
        const T* item = Items.Find(id);
        return item ? *item : T{};
    }
    std::vector<T> FindAll() const { return Items.Values(); }

  protected:
    virtual void DestroyItem(T item) = 0;

    engine::Dictionary<int, T> Items;
};
