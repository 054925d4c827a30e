/*
 * Converts the live bags to and from their saved lists and keeps the treasure counts. Image and
 * Restore are mirror steps, so a bag comes back with as many lists, in the same order.
 */
#include "data/GameBag.h"

#include "data/GameStat.h"

namespace {

template <class T, class Bag>
GameBag::SavedLists<T> Image(const Bag& bag) {
    std::vector<std::optional<std::vector<std::shared_ptr<T>>>> lists;
    // A null list is saved as an empty one, so later lists keep their positions.
    for (const auto& list : bag.ToList())
        lists.emplace_back(list ? *list : std::vector<std::shared_ptr<T>>{});
    return lists;
}

// Without a saved image the bag is left as it is; null items are dropped, but their list stays.
template <class T, class Bag>
void Restore(Bag& bag, const GameBag::SavedLists<T>& saved) {
    if (!saved)
        return;
    typename Bag::Lists lists;
    for (const auto& inner : *saved) {
        auto items = std::make_shared<typename Bag::Items>();
        if (inner)
            for (const auto& item : *inner)
                if (item)
                    items->push_back(item);
        lists.push_back(std::move(items));
    }
    bag.Push(lists);
}

}  // namespace

void GameBag::RefreshInfo() {
    WeaponBases = Image<WeaponBase>(weaponBag);
    EquipmentDatas = Image<EquipmentData>(equipmentBag);
}

void GameBag::RecoverData() {
    // Fresh bags first, so recovering twice does not double the items.
    weaponBag = WeaponBag();
    equipmentBag = EquipmentBag();
    Restore<WeaponBase>(weaponBag, WeaponBases);
    Restore<EquipmentData>(equipmentBag, EquipmentDatas);
}

void GameBag::AddTreasures(int id) {
    if (int* count = Treasures.Find(id))
        ++*count;
    else
        Treasures.TryAdd(id, 1);
    if (GameStat* stat = GameStat::Instance())
        stat->AddTreasure(id);
}

void GameBag::RemoveTreasures(int id) {
    int* count = Treasures.Find(id);
    if (!count)
        return;
    // The entry goes with its last item: 2 becomes 1 and stays, 1 becomes 0 and is removed.
    if (--*count <= 0)
        Treasures.Remove(id);
    if (GameStat* stat = GameStat::Instance())
        stat->AddTreasure(id);
}
