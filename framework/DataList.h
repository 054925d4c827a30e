// Keyed item stores: DataList maps a key to a list of items (the weapon and armour bags derive from
// it), DataDic maps a key to one item. The stores are not saved themselves: a save record keeps a
// bag as its ToList() result and restores it by handing that list of lists to the bag's Push, which
// each bag defines.
//
// Items are compared with ==; the bags hold shared pointers, so an item matches only itself. Lists
// are shared: Get and ToList hand out the live lists, not copies. Key order is engine::Dictionary's
// (the order keys were added, a new key taking the most recently freed slot). Refusals are results
// (false, null); Save and Revise on a path Set never takes throw std::out_of_range. Main thread only.
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Dictionary.h"

template <class K, class T>
class DataList {
  public:
    using Items = std::vector<T>;
    using ItemsRef = std::shared_ptr<Items>;
    // What a save record keeps of a store, and what Push restores from.
    using Lists = std::vector<ItemsRef>;

    virtual ~DataList() = default;

    // Key absent: a new list holding only value. Present: appends value unless an equal item is
    // already there; then replaces it when isRevise, else refuses (false).
    virtual bool Set(const K& key, const T& value, bool isRevise) {
        ItemsRef* list = slots_.Find(key);
        if (list == nullptr) {
            slots_.TryAdd(key, std::make_shared<Items>(Items{value}));
            return true;
        }
        auto& items = **list;
        auto it = std::find(items.begin(), items.end(), value);
        if (it == items.end()) {
            Save(key, value);
            return true;
        }
        if (!isRevise)
            return false;
        Revise(key, static_cast<std::size_t>(it - items.begin()), value);
        return true;
    }

  protected:
    virtual void Save(const K& key, const T& value) {
        ItemsRef* list = slots_.Find(key);
        if (list == nullptr)
            throw std::out_of_range("DataList.Save: key absent");
        (*list)->push_back(value);
    }
    virtual void Revise(const K& key, std::size_t index, const T& value) {
        ItemsRef* list = slots_.Find(key);
        if (list == nullptr || index >= (*list)->size())
            throw std::out_of_range("DataList.Revise: no such item");
        (**list)[index] = value;
    }

  public:
    // Removes the key with its whole list.
    virtual bool Delete(const K& key) { return slots_.Remove(key).has_value(); }
    // Removes the first equal item; an emptied list stays under its key.
    virtual bool Delete(const K& key, const T& value) {
        ItemsRef* list = slots_.Find(key);
        if (list == nullptr)
            return false;
        auto& items = **list;
        auto it = std::find(items.begin(), items.end(), value);
        if (it == items.end())
            return false;
        items.erase(it);
        return true;
    }
    // Restores the store from a save record's lists; derived stores define it.
    virtual void Push(const Lists& lists) { (void)lists; }

    // The key's live list, or null.
    ItemsRef Get(const K& key) const {
        const ItemsRef* list = slots_.Find(key);
        return list ? *list : nullptr;
    }
    // Every key's live list, in key order.
    Lists ToList() const {
        Lists out;
        out.reserve(slots_.Count());
        slots_.ForEach([&](const K&, const ItemsRef& list) { out.push_back(list); });
        return out;
    }
    bool ContainsKey(const K& key) const { return slots_.ContainsKey(key); }
    std::size_t Count() const { return slots_.Count(); }
    void Clear() { slots_.Clear(); }

  private:
    engine::Dictionary<K, ItemsRef> slots_;
};

template <class K, class T>
class DataDic {
  public:
    virtual ~DataDic() = default;

    // Key absent: adds the entry. Present: replaces it when isRevise, else refuses (false).
    virtual bool Set(const K& key, const T& value, bool isRevise) {
        if (slots_.TryAdd(key, value))
            return true;
        if (!isRevise)
            return false;
        Revise(key, value);
        return true;
    }

  protected:
    virtual void Save(const K& key, const T& value) {
        if (!slots_.TryAdd(key, value))
            throw std::out_of_range("DataDic.Save: key present");
    }
    virtual void Revise(const K& key, const T& value) {
        T* item = slots_.Find(key);
        if (item == nullptr)
            throw std::out_of_range("DataDic.Revise: key absent");
        *item = value;
    }

  public:
    virtual bool Delete(const K& key) { return slots_.Remove(key).has_value(); }
    // Derived stores define it.
    virtual void Push(const std::vector<T>& list) { (void)list; }

    // The key's item, or the empty value.
    T Get(const K& key) const {
        const T* item = slots_.Find(key);
        return item ? *item : T{};
    }
    // Every item, in key order.
    std::vector<T> ToList() const {
        std::vector<T> out;
        out.reserve(slots_.Count());
        slots_.ForEach([&](const K&, const T& item) { out.push_back(item); });
        return out;
    }
    bool ContainsKey(const K& key) const { return slots_.ContainsKey(key); }
    std::size_t Count() const { return slots_.Count(); }
    void Clear() { slots_.Clear(); }

  private:
    engine::Dictionary<K, T> slots_;
};
