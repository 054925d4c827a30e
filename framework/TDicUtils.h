// Shortcuts for reading and setting dictionary entries, alike for TDic and the plain hash map. Set adds
// through Add, so a TDic mirrors the new entry into its stored lists.
#pragma once

#include <unordered_map>

#include "framework/TDic.h"

class TDicUtils {
  public:
    // The key's value, or the value type's empty value when the key is absent.
    template <class K, class V>
    static V Get(const TDic<K, V>& self, const K& key) {
        V value{};
        return self.TryGetValue(key, value) ? value : V{};
    }
    template <class K, class V>
    static V Get(const std::unordered_map<K, V>& self, const K& key) {
        auto it = self.find(key);
        return it == self.end() ? V{} : it->second;
    }

    // Absent key: adds the pair, true. Present: replaces the value when isModify (true), else false and
    // nothing changes.
    template <class K, class V>
    static bool Set(TDic<K, V>& self, const K& key, const V& value, bool isModify) {
        if (!self.ContainsKey(key)) {
            self.Add(key, value);
            return true;
        }
        if (!isModify)
            return false;
        self.Set(key, value);
        return true;
    }
    template <class K, class V>
    static bool Set(std::unordered_map<K, V>& self, const K& key, const V& value, bool isModify) {
        auto [it, added] = self.emplace(key, value);
        if (added)
            return true;
        if (!isModify)
            return false;
        it->second = value;
        return true;
    }
};
