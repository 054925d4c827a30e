// A small ordered map kept as one sorted array: for tables whose rows each hold a handful of keyed
// entries, where a node per entry would cost an allocation each. Offers the part of std::map's
// interface the tables' callers use (find, count, at, operator[], ordered iteration over pairs);
// adding an entry moves the later ones, so it suits maps of a few dozen entries at most. Any thread,
// as a std::map would be.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

template <class K, class V>
class FlatMap {
  public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void reserve(std::size_t n) { entries_.reserve(n); }
    void clear() { entries_.clear(); }

    iterator find(const K& key) {
        const auto at = LowerBound(key);
        return at != entries_.end() && at->first == key ? at : entries_.end();
    }
    const_iterator find(const K& key) const {
        const auto at = const_cast<FlatMap*>(this)->LowerBound(key);
        return at != entries_.end() && at->first == key ? const_iterator(at) : entries_.end();
    }
    std::size_t count(const K& key) const { return find(key) == end() ? 0 : 1; }
    bool contains(const K& key) const { return find(key) != end(); }
    const V& at(const K& key) const {
        const auto it = find(key);
        if (it == end())
            throw std::out_of_range("FlatMap::at");
        return it->second;
    }
    // The entry of key, added with an empty value when missing.
    V& operator[](const K& key) {
        auto at = LowerBound(key);
        if (at == entries_.end() || at->first != key)
            at = entries_.emplace(at, key, V{});
        return at->second;
    }

    bool operator==(const FlatMap&) const = default;

  private:
    iterator LowerBound(const K& key) {
        return std::lower_bound(entries_.begin(), entries_.end(), key,
                                [](const value_type& e, const K& k) { return e.first < k; });
    }

    std::vector<value_type> entries_;
};
