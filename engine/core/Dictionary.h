// A dictionary that enumerates in the order the game's data model expects of a dictionary: entries
// in slot order, where a removed entry frees its slot and the next addition takes the most recently
// freed slot (so add 1, 2, 3, remove 2, add 4 enumerates 1, 4, 3); Clear starts over. Managers and
// containers that are iterated use it so the order is the same on every run. Not thread-safe.
#pragma once

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V>
class Dictionary {
  public:
    std::size_t Count() const { return index_.size(); }
    bool ContainsKey(const K& key) const { return index_.count(key) != 0; }

    // False, keeping the stored value, when the key is present.
    bool TryAdd(const K& key, V value) {
        if (ContainsKey(key))
            return false;
        std::size_t slot;
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
            slots_[slot].emplace(key, std::move(value));
        } else {
            slot = slots_.size();
            slots_.emplace_back(std::in_place, key, std::move(value));
        }
        index_.emplace(key, slot);
        return true;
    }

    // The indexer's write: replaces the value of a present key, else adds the key.
    V& Set(const K& key, V value) {
        if (V* present = Find(key)) {
            *present = std::move(value);
            return *present;
        }
        TryAdd(key, std::move(value));
        return *Find(key);
    }

    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second]->second;
    }
    const V* Find(const K& key) const { return const_cast<Dictionary*>(this)->Find(key); }

    // Moves the removed value out; nullopt when the key is absent.
    std::optional<V> Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end())
            return std::nullopt;
        const std::size_t slot = it->second;
        index_.erase(it);
        std::optional<V> value(std::move(slots_[slot]->second));
        slots_[slot].reset();
        freeSlots_.push_back(slot);
        return value;
    }

    void Clear() {
        slots_.clear();
        freeSlots_.clear();
        index_.clear();
    }

    // Calls fn(key, value) in enumeration order.
    template <class F>
    void ForEach(F&& fn) const {
        for (const auto& slot : slots_) {
            if (slot)
                fn(slot->first, slot->second);
        }
    }
    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(Count());
        ForEach([&](const K&, const V& v) { values.push_back(v); });
        return values;
    }

  private:
    std::vector<std::optional<std::pair<K, V>>> slots_;
    std::vector<std::size_t> freeSlots_;
    std::unordered_map<K, std::size_t> index_;
};

}  // namespace engine
