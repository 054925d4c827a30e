// Integer ids to row pointers for the game tables: the entries in one array in the order they were
// added, found through an open-addressing table of their positions, so a table of thousands of rows
// takes two allocations rather than one per row. Offers the part of std::unordered_map's interface
// the tables and their callers use; iteration runs in the order of adding. Main thread only.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class T>
class IdIndex {
  public:
    using value_type = std::pair<int, T*>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    void reserve(std::size_t n) {
        entries_.reserve(n);
        if (2 * n > slots_.size())
            Rehash(n);
    }
    void clear() {
        entries_.clear();
        std::fill(slots_.begin(), slots_.end(), 0);
    }

    iterator find(int id) {
        const std::uint32_t at = Lookup(id);
        return at == kNone ? entries_.end() : entries_.begin() + at;
    }
    const_iterator find(int id) const {
        const std::uint32_t at = Lookup(id);
        return at == kNone ? entries_.end() : entries_.begin() + at;
    }
    bool contains(int id) const { return Lookup(id) != kNone; }

    // Adds the entry unless the id is there; second is true when it was added.
    std::pair<iterator, bool> emplace(int id, T* item) {
        if (const std::uint32_t at = Lookup(id); at != kNone)
            return {entries_.begin() + at, false};
        if (2 * (entries_.size() + 1) > slots_.size())
            Rehash(entries_.size() + 1);
        entries_.emplace_back(id, item);
        slots_[Free(id)] = static_cast<std::uint32_t>(entries_.size());
        return {entries_.end() - 1, true};
    }
    // Removes the entry of id (the others keep their order); the number removed.
    std::size_t erase(int id) {
        const std::uint32_t at = Lookup(id);
        if (at == kNone)
            return 0;
        entries_.erase(entries_.begin() + at);
        Rehash(entries_.size());
        return 1;
    }

  private:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    std::size_t Home(int id) const {
        return static_cast<std::size_t>(
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    // The entry's position, or kNone.
    std::uint32_t Lookup(int id) const {
        if (slots_.empty())
            return kNone;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Home(id);; i = (i + 1) & mask) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0)
                return kNone;
            if (entries_[slot - 1].first == id)
                return slot - 1;
        }
    }
    // The first free slot on id's probe path.
    std::size_t Free(int id) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = Home(id);
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        return i;
    }
    // Slots for at least 2 × n entries, every entry placed again.
    void Rehash(std::size_t n) {
        const std::size_t size = std::max<std::size_t>(16, std::bit_ceil(2 * n));
        if (size > slots_.size()) {
            slots_.assign(size, 0);
            shift_ = 64 - std::countr_zero(size);
        } else {
            std::fill(slots_.begin(), slots_.end(), 0);
        }
        for (std::size_t k = 0; k < entries_.size(); ++k)
            slots_[Free(entries_[k].first)] = static_cast<std::uint32_t>(k + 1);
    }

    std::vector<value_type> entries_;
    std::vector<std::uint32_t> slots_;  // entry position + 1, 0 when free
    int shift_ = 64;
};
