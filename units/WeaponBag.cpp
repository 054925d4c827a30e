/*
 * Files weapons in one list per weapon id, so adding, removing and consuming touch a single list
 * while a lookup by guid walks them all. Push rebuilds the bag through AddWeapon, which drops null
 * entries and files each weapon under its own id.
 */
#include "units/WeaponBag.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"

bool WeaponBag::AddWeapon(const std::shared_ptr<WeaponBase>& weapon) {
    if (!weapon)
        return false;
    return Set(weapon->WeaponID, weapon, false);
}

// Taken by value: the caller may pass the list's own element, which erase would shift or destroy.
bool WeaponBag::RemoveWeapon(std::shared_ptr<WeaponBase> weapon) {
    if (!weapon)
        return false;
    ItemsRef list = Get(weapon->WeaponID);
    if (!list)
        return false;
    auto it = std::find_if(list->begin(), list->end(), [&](const std::shared_ptr<WeaponBase>& held) {
        return held && held->WeaponGuid == weapon->WeaponGuid;
    });
    if (it == list->end())
        return false;
    list->erase(it);
    return true;
}

std::shared_ptr<WeaponBase> WeaponBag::GetWeapon(int weaponGUID) const {
    for (const ItemsRef& list : ToList()) {
        for (const std::shared_ptr<WeaponBase>& weapon : *list) {
            if (weapon && weapon->WeaponGuid == weaponGUID)
                return weapon;
        }
    }
    return nullptr;
}

bool WeaponBag::DepleteWeapon(int weaponID, int level, int count) {
    ItemsRef list = Get(weaponID);
    if (!list)
        return false;
    // Matches are gathered before anything is deleted, so a shortage leaves the bag untouched and
    // the list is not changed while it is walked. With levels 1, 2, 1 held, asking for two of
    // level 1 takes the first and third. A count of 0 succeeds and takes nothing.
    std::vector<std::shared_ptr<WeaponBase>> found;
    for (const std::shared_ptr<WeaponBase>& weapon : *list) {
        if (weapon && weapon->weaponLevel == level)
            found.push_back(weapon);
    }
    if (static_cast<int>(found.size()) < count) {
        engine::Log::Warning(fmt::format("消耗武器不足{0}/{1}", count, found.size()));
        return false;
    }
    // By the object itself: two weapons may share a guid (both are held), and a guid search could take
    // one of another level.
    for (int i = 0; i < count; ++i)
        Delete(weaponID, found[static_cast<std::size_t>(i)]);
    return true;
}

void WeaponBag::Push(const Lists& lists) {
    for (const ItemsRef& list : lists) {
        if (!list)
            continue;
        for (const std::shared_ptr<WeaponBase>& weapon : *list)
            AddWeapon(weapon);
    }
}
