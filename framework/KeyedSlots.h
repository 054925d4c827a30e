// The ordered hash map under the keyed item stores (DataList, DataDic). Its walk order is part of
// what a save record holds (a bag is saved as its per-key lists in this order), so it is fixed:
// keys come in the order they were added, except that a key added after removals takes the slot of
// the most recently removed key (freed slots are reused last-freed first).
//
// Lookups are hashed; walks visit the slots in order, skipping freed ones. Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

template <class K, class V>
class KeyedSlots {
  public:
    bool Contains(const K& key) const { return index_.contains(key); }
    std::size_t Count() const { return index_.size(); }

    // The value under the key, or null.
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second]->second;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second]->second;
    }

    // Stores a new key; the caller has checked that it is absent.
    V& Add(const K& key, V value) {
        std::size_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
            slots_[slot].emplace(key, std::move(value));
        } else {
            slot = slots_.size();
            slots_.emplace_back(std::in_place, key, std::move(value));
        }
        index_.emplace(key, slot);
        return slots_[slot]->second;
    }

    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end())
            return false;
        slots_[it->second].reset();
        free_.push_back(it->second);
        index_.erase(it);
        return true;
    }

    void Clear() {
        slots_.clear();
        free_.clear();
        index_.clear();
    }

    // Calls fn(key, value) for every key in walk order.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (const auto& slot : slots_) {
            if (slot)
                fn(slot->first, slot->second);
        }
    }

  private:
    std::vector<std::optional<std::pair<K, V>>> slots_;
    std::vector<std::size_t> free_;
    std::unordered_map<K, std::size_t> index_;
};
