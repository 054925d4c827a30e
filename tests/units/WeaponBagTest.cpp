/*
 * Drives a WeaponBag with hand-built weapons and reads the contents back as lists of guids, so
 * that both the weapons left and their order are checked. Adding compares objects, removal and
 * lookup go by guid, and depletion matches the level and takes from the front. The last test sends
 * a bag through ToList and Push and expects the same order and the same shared weapons.
 */
#include "units/WeaponBag.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"

namespace {

// The caller picks the guid, so a test can build two separate objects that share one.
std::shared_ptr<WeaponBase> Weapon(int id, int guid, int level = 1) {
    auto weapon = std::make_shared<WeaponBase>();
    weapon->WeaponID = id;
    weapon->WeaponGuid = guid;
    weapon->weaponLevel = level;
    return weapon;
}

// An id without a list and an id with an emptied list both give an empty vector; a test that must
// tell them apart asks bag.Get itself.
std::vector<int> Guids(const WeaponBag& bag, int id) {
    std::vector<int> guids;
    if (auto list = bag.Get(id)) {
        for (const auto& weapon : *list)
            guids.push_back(weapon->WeaponGuid);
    }
    return guids;
}

TEST(WeaponBagTest, AddRefusesOnlyTheSameObject) {
    WeaponBag bag;
    auto first = Weapon(5, 100);
    EXPECT_TRUE(bag.AddWeapon(first));
    EXPECT_FALSE(bag.AddWeapon(first));
    EXPECT_TRUE(bag.AddWeapon(Weapon(5, 100)));  // equal id and guid, another object
    EXPECT_EQ(bag.Get(5)->size(), 2u);
    EXPECT_FALSE(bag.AddWeapon(nullptr));
}

TEST(WeaponBagTest, RemoveAndFindGoByGuid) {
    WeaponBag bag;
    bag.AddWeapon(Weapon(5, 100));
    bag.AddWeapon(Weapon(5, 101));
    auto other = Weapon(7, 102);
    bag.AddWeapon(other);

    EXPECT_EQ(bag.GetWeapon(102), other);
    EXPECT_EQ(bag.GetWeapon(999), nullptr);

    EXPECT_TRUE(bag.RemoveWeapon(Weapon(5, 100)));  // a copy with that guid will do
    EXPECT_EQ(Guids(bag, 5), std::vector<int>{101});
    EXPECT_FALSE(bag.RemoveWeapon(Weapon(5, 100)));
    // Guid 101 is in the bag, but under id 5: removal looks in the list of the weapon's own id.
    EXPECT_FALSE(bag.RemoveWeapon(Weapon(6, 101)));  // id has no list

    EXPECT_TRUE(bag.RemoveWeapon(other));
    ASSERT_NE(bag.Get(7), nullptr);  // an emptied list stays
    EXPECT_FALSE(bag.RemoveWeapon(other));
}

TEST(WeaponBagTest, DepleteTakesExactLevelFirstComeOrNothing) {
    struct Case {
        std::vector<int> levels;
        int level, count;
        bool ok;
        std::vector<int> left;  // guids, which are 1.. in the order added
        const char* warning;
    };
    // With levels 2, 1, 2, 2 and a count of 2, guids 1 and 3 go and 2 and 4 stay. A shortage
    // removes nothing, and its warning gives the wanted count, then the count found.
    const Case cases[] = {
        {{1, 2, 2}, 2, 3, false, {1, 2, 3}, "消耗武器不足3/2"},
        {{2, 1, 2, 2}, 2, 3, true, {2}, nullptr},
        {{2, 1, 2, 2}, 2, 2, true, {2, 4}, nullptr},
        {{2, 2}, 3, 0, true, {1, 2}, nullptr},
        {{2, 2}, 3, 1, false, {1, 2}, "消耗武器不足1/0"},
    };
    for (const Case& c : cases) {
        WeaponBag bag;
        int guid = 0;
        for (int level : c.levels)
            bag.AddWeapon(Weapon(5, ++guid, level));
        engine::LogCapture log;
        EXPECT_EQ(bag.DepleteWeapon(5, c.level, c.count), c.ok) << c.count << " of level " << c.level;
        EXPECT_EQ(Guids(bag, 5), c.left);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(c.warning)) << c.warning;
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
    // A count of 0 succeeds above because id 5 has a list there; without a list even 0 is refused.
    WeaponBag empty;
    EXPECT_FALSE(empty.DepleteWeapon(5, 1, 0));
}

TEST(WeaponBagTest, DepleteTakesTheWeaponsItCountedEvenWhenGuidsRepeat) {
    WeaponBag bag;
    auto low = Weapon(5, 40, 1);
    auto high = Weapon(5, 40, 2);
    bag.AddWeapon(low);
    bag.AddWeapon(high);
    // Both weapons have guid 40, and the level 1 weapon comes first. Removing by guid would take
    // that one, so depletion has to remove the very objects it counted.
    EXPECT_TRUE(bag.DepleteWeapon(5, 2, 1));
    ASSERT_EQ(bag.Get(5)->size(), 1u);
    EXPECT_EQ(bag.Get(5)->front(), low);
}

TEST(WeaponBagTest, SavedListsRestoreTheSameOrder) {
    WeaponBag bag;
    // This gives the lists 3: {1, 4}, 1: {2, 5} and 2: {3}, in order of first appearance. Deleting
    // id 1 frees the middle place for id 9, and removing guid 1 leaves 4 in front, hence 4, 6, 3.
    for (auto [id, guid] : std::vector<std::pair<int, int>>{{3, 1}, {1, 2}, {2, 3}, {3, 4}, {1, 5}}) {
        bag.AddWeapon(Weapon(id, guid));
    }
    bag.Delete(1);                // all of id 1 sold
    bag.AddWeapon(Weapon(9, 6));  // takes id 1's place
    bag.RemoveWeapon(Weapon(3, 1));

    const WeaponBag::Lists saved = bag.ToList();
    WeaponBag restored;
    restored.Push(saved);
    const WeaponBag::Lists again = restored.ToList();
    ASSERT_EQ(again.size(), 3u);
    std::vector<int> order;
    for (const auto& list : again) {
        for (const auto& weapon : *list)
            order.push_back(weapon->WeaponGuid);
    }
    EXPECT_EQ(order, (std::vector<int>{4, 6, 3}));
    EXPECT_EQ((*again[0])[0], (*saved[0])[0]);  // the same shared weapon, not a copy

    // Inner lists need not be grouped by id; an empty list of lists changes nothing.
    WeaponBag mixed;
    mixed.Push(
        {std::make_shared<WeaponBag::Items>(WeaponBag::Items{Weapon(2, 10), Weapon(4, 11), Weapon(2, 12)})});
    mixed.Push({});
    EXPECT_EQ(Guids(mixed, 2), (std::vector<int>{10, 12}));
    EXPECT_EQ(Guids(mixed, 4), std::vector<int>{11});
    EXPECT_EQ(mixed.Count(), 2u);
}

}  // namespace
