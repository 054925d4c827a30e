// A dictionary that enumerates in the order the game's data model expects of a dictionary: entries
// in slot order, where a removed entry frees its slot and the next addition takes the most recently
// freed slot (so add 1, 2, 3, remove 2, add 4 enumerates 1, 4, 3); Clear starts over. Managers and
// containers that are iterated use it so the order is the same on every run. Not thread-safe.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <type_traits>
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
    // Iteration in enumeration order over (key, value) pairs; the key must not be changed through it.
    template <bool Const>
    class Iterator {
      public:
        using Slots = std::conditional_t<Const, const std::vector<std::optional<std::pair<K, V>>>,
                                         std::vector<std::optional<std::pair<K, V>>>>;
        using value_type = std::pair<K, V>;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;

        Iterator() = default;
        Iterator(Slots* slots, std::size_t at) : slots_(slots), at_(at) { Skip(); }
        reference operator*() const { return *(*slots_)[at_]; }
        pointer operator->() const { return &*(*slots_)[at_]; }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

      private:
        void Skip() {
            while (slots_ && at_ < slots_->size() && !(*slots_)[at_])
                ++at_;
        }
        Slots* slots_ = nullptr;
        std::size_t at_ = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    iterator begin() { return iterator(&slots_, 0); }
    iterator end() { return iterator(&slots_, slots_.size()); }
    const_iterator begin() const { return const_iterator(&slots_, 0); }
    const_iterator end() const { return const_iterator(&slots_, slots_.size()); }
    bool empty() const { return index_.empty(); }
    std::size_t size() const { return index_.size(); }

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
