#include "data/GameRecordManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/GameStat.h"
#include "engine/core/Log.h"
#include "data/GameGloble.h"
#include "units/ItemIds.h"
#include "units/WeaponManager.h"

void GameRecordManager::InitNewGameRecord(int gold) {
    NowGameRecordData = std::make_shared<GameRecordData>();
    NowGameRecordData->gold = gold;
}

namespace {

void RaiseHeroItems(const std::shared_ptr<ActorData>& hero) {
    if (!hero)
        return;
    if (hero->Weapon)
        ItemIds::RaiseAbove(hero->Weapon->WeaponGuid);
    if (hero->Equipment)
        ItemIds::RaiseAbove(hero->Equipment->Code);
}

}  // namespace

void GameRecordManager::PrepareReadRecord(GameRecordData& record) {
    record.CheckVersionUpdate();
    if (!record.gameBag)
        record.gameBag = std::make_shared<GameBag>();
    record.gameBag->RecoverData();
    for (const auto& list : record.gameBag->weaponBag.ToList())
        for (const auto& weapon : *list)
            ItemIds::RaiseAbove(weapon->WeaponGuid);
    for (const auto& list : record.gameBag->equipmentBag.ToList())
        for (const auto& piece : *list)
            ItemIds::RaiseAbove(piece->Code);
    for (const auto& [id, hero] : record.ownActors)
        RaiseHeroItems(hero);
    for (const auto* camp : {&record.ourActors, &record.friendActors, &record.enemyActors})
        for (const auto& hero : *camp)
            RaiseHeroItems(hero);
}

// ---- gold and stackable items ----

void GameRecordManager::ChangeGold(int count) {
    if (!NowGameRecordData)
        return;
    NowGameRecordData->gold = std::max(0, NowGameRecordData->gold + count);
    if (count > 0)
        GameStat::AddGetGoldCount(count);
}

void GameRecordManager::AddAward(const GameAward& award) {
    switch (award.Type) {
        case GameAwardType::Gold:
            ChangeGold(award.Count);
            break;
        case GameAwardType::Weapon:
            WeaponManager::CreateWeaponInBag(award.Id);
            break;
        case GameAwardType::Equipment:
            AddEquipment(award.Id, 1);
            break;
        case GameAwardType::Material:
            AddMaterial(award.Id, award.Count);
            break;
        case GameAwardType::Medicine:
            AddMedicine(award.Id, award.Count);
            break;
        case GameAwardType::Prop:
            AddProp(award.Id, award.Count);
            break;
        case GameAwardType::Treasure:
            AddTreasure(award.Id, award.Count);
            break;
        default:
            break;
    }
}

void GameRecordManager::AddItem(std::map<int, int>& dictionary, int ID, int count) {
    dictionary[ID] += std::max(count, 1);
}

bool GameRecordManager::RemoveItem(std::map<int, int>& dictionary, int ID, int count) {
    // A count below 1 would add items or leave a zero entry.
    if (count < 1)
        return false;
    auto it = dictionary.find(ID);
    if (it == dictionary.end() || it->second < count)
        return false;
    it->second -= count;
    if (it->second == 0)
        dictionary.erase(it);
    return true;
}

namespace {

template <class Table>
bool KnownOrLog(const Table& table, int ID, const char* kind) {
    if (table.Find(ID) != nullptr)
        return true;
    engine::Log::Error(fmt::format("[Error]Add{0} ID:{1} not exist!", kind, ID));
    return false;
}

}  // namespace

bool GameRecordManager::AddMaterial(int ID, int count) {
    if (!Bag() || !KnownOrLog(GameGloble::materials, ID, "Material"))
        return false;
    AddItem(Bag()->Materials, ID, count);
    return true;
}

bool GameRecordManager::AddMedicine(int ID, int count) {
    if (!Bag() || !KnownOrLog(GameGloble::medicines, ID, "Medicine"))
        return false;
    AddItem(Bag()->Medicines, ID, count);
    return true;
}

bool GameRecordManager::AddProp(int ID, int count) {
    if (!Bag() || !KnownOrLog(GameGloble::props, ID, "Prop"))
        return false;
    AddItem(Bag()->Props, ID, count);
    return true;
}

bool GameRecordManager::AddTreasure(int ID, int count) {
    if (!Bag() || !KnownOrLog(GameGloble::treasures, ID, "Treasure"))
        return false;
    AddItem(Bag()->Treasures, ID, count);
    if (count > 0)
        GameStat::AddTreasure(ID);
    return true;
}

bool GameRecordManager::RemoveMaterial(int ID, int count) {
    return Bag() && RemoveItem(Bag()->Materials, ID, count);
}
bool GameRecordManager::RemoveMedicine(int ID, int count) {
    return Bag() && RemoveItem(Bag()->Medicines, ID, count);
}
bool GameRecordManager::RemoveProp(int ID, int count) {
    return Bag() && RemoveItem(Bag()->Props, ID, count);
}
bool GameRecordManager::RemoveTreasure(int ID, int count) {
    return Bag() && RemoveItem(Bag()->Treasures, ID, count);
}

int GameRecordManager::GetMaterialCount(int ID) const {
    if (!Bag())
        return 0;
    auto it = Bag()->Materials.find(ID);
    return it == Bag()->Materials.end() ? 0 : it->second;
}

bool GameRecordManager::OwnMedicine(int ID) const {
    if (!Bag())
        return false;
    auto it = Bag()->Medicines.find(ID);
    return it != Bag()->Medicines.end() && it->second >= 1;
}

// ---- armour and weapons ----

bool GameRecordManager::AddEquipment(int ID, int count) {
    if (!Bag())
        return false;
    if (GameGloble::equipments.Find(ID) == nullptr) {
        engine::Log::Error(fmt::format("[Error]AddEquipment ID:{0} not exist!", ID));
        return false;
    }
    if (count <= 0)
        return true;
    bool ok = true;
    for (int i = 0; i < count; ++i)
        ok = Bag()->equipmentBag.AddEquipment(ID, 1) && ok;
    if (!ok)
        engine::Log::Error(fmt::format("[Error]AddEquipment ID:{0} count:{1},ret false", ID, count));
    GameStat::AddEquipment(ID);
    return ok;
}

bool GameRecordManager::RemoveEquipment(int ID, int code) {
    return Bag() && Bag()->equipmentBag.RemoveEquipment(ID, code);
}

bool GameRecordManager::AddWeaponToBag(const std::shared_ptr<WeaponBase>& weapon) {
    if (!Bag() || !weapon)
        return false;
    GameStat::StatWeapon(weapon->WeaponID);
    return Bag()->weaponBag.AddWeapon(weapon);
}

bool GameRecordManager::RemoveWeaponFromBag(std::shared_ptr<WeaponBase> weapon) {
    return Bag() && weapon && Bag()->weaponBag.RemoveWeapon(weapon);
}

std::shared_ptr<WeaponBase> GameRecordManager::FindWeaponFromBag(int weaponGuid) const {
    return Bag() ? Bag()->weaponBag.GetWeapon(weaponGuid) : nullptr;
}

bool GameRecordManager::DepleteWeaponFromBag(int weaponID, int level, int count) {
    return Bag() && Bag()->weaponBag.DepleteWeapon(weaponID, level, count);
}

// ---- heroes ----

bool GameRecordManager::IsOwnActor(int actorID) const {
    return NowGameRecordData && NowGameRecordData->ownActors.contains(actorID);
}

std::shared_ptr<ActorData> GameRecordManager::FindOwnActorData(int actorID) const {
    if (!NowGameRecordData)
        return nullptr;
    auto it = NowGameRecordData->ownActors.find(actorID);
    return it == NowGameRecordData->ownActors.end() ? nullptr : it->second;
}

bool GameRecordManager::AddOwnHero(const std::shared_ptr<ActorData>& actorData) {
    if (!NowGameRecordData || !actorData)
        return false;
    if (!NowGameRecordData->ownActors.emplace(actorData->actorID, actorData).second)
        return false;
    GameStat::RefreshActorInfo(*actorData);
    return true;
}

bool GameRecordManager::RemoveOwnHero(int actorID) {
    return NowGameRecordData && NowGameRecordData->ownActors.erase(actorID) > 0;
}

void GameRecordManager::ResetAllOwnActorsData() {
    if (!NowGameRecordData)
        return;
    std::vector<std::shared_ptr<ActorData>> linked;
    for (const auto& [id, hero] : NowGameRecordData->ownActors) {
        if (!hero)
            continue;
        hero->ResetData();
        if (hero->IsSummonChild() || hero->IsSummonFather())
            linked.push_back(hero);
    }
    // Separate pass: clearing a link removes a summoned hero from the owned heroes.
    for (const auto& hero : linked)
        hero->ResetSummonInfo();
}

std::shared_ptr<ActorData> GameRecordManager::FindActorByID(
    int id, const std::vector<std::shared_ptr<ActorData>>& list) {
    for (const auto& a : list)
        if (a && a->actorID == id)
            return a;
    return nullptr;
}

void GameRecordManager::RemoveActor(std::vector<std::shared_ptr<ActorData>>& list,
                                    const std::shared_ptr<ActorData>& data) {
    auto it = std::find(list.begin(), list.end(), data);
    if (it != list.end())
        list.erase(it);
}

std::shared_ptr<ActorData> GameRecordManager::FindOurActorByID(int id) const {
    return NowGameRecordData ? FindActorByID(id, NowGameRecordData->ourActors) : nullptr;
}
std::shared_ptr<ActorData> GameRecordManager::FindFriendActorByID(int id) const {
    return NowGameRecordData ? FindActorByID(id, NowGameRecordData->friendActors) : nullptr;
}
std::shared_ptr<ActorData> GameRecordManager::FindEnemyActorByID(int id) const {
    return NowGameRecordData ? FindActorByID(id, NowGameRecordData->enemyActors) : nullptr;
}
void GameRecordManager::RemoveOurActor(std::shared_ptr<ActorData> data) {
    if (NowGameRecordData)
        RemoveActor(NowGameRecordData->ourActors, data);
}
void GameRecordManager::RemoveFriendActor(std::shared_ptr<ActorData> data) {
    if (NowGameRecordData)
        RemoveActor(NowGameRecordData->friendActors, data);
}
void GameRecordManager::RemoveEnemyActor(std::shared_ptr<ActorData> data) {
    if (NowGameRecordData)
        RemoveActor(NowGameRecordData->enemyActors, data);
}
