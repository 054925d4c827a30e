// The weapon manager: the rules of weapons that are not a single weapon's own. Here its smelting map,
// which the weapon table fills while it loads: for each weapon id that smelting consumes, the ids of
// the weapons it can be smelted into, in table order. Lives for the whole run; main thread only.
#pragma once

#include <unordered_map>
#include <vector>

class WeaponManager {
  public:
    // consumed weapon id -> weapon ids that can be smelted from it
    static inline std::unordered_map<int, std::vector<int>> WeaponSmiltResultInfo;
};
