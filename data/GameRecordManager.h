// GameRecordManager: the save-record manager. It holds the current record (NowGameRecordData), and
// every change of gold, stackable items, bag weapons, bag armour and owned heroes goes through its
// operations; each addition also feeds the lifetime statistics. With no current record additions and
// removals answer false, lookups null or 0, and the rest does nothing.
//
// A scene singleton component: the game manager adds it to its own object, and it publishes itself
// as Instance() when created. Not yet complete: its slot, auto-save and level-begin operations
// (saving, loading, the index) and the full new-game steps come with the record manager's own work;
// PrepareReadRecord is what those reads run on a record they read.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "data/GameRecordData.h"
#include "framework/SingletonBehaviour.h"

struct GameAward {
    GameAwardType Type = GameAwardType::Gold;
    int Id = 0;
    int Count = 0;
};

class GameRecordManager : public SingletonBehaviour<GameRecordManager> {
  public:
    std::shared_ptr<GameRecordData> NowGameRecordData;

    // A fresh record holding `gold`. Not yet complete: the rest of a new game's record (starting
    // heroes, items, level) comes with the record manager's own work.
    void InitNewGameRecord(int gold);

    // After a record is read: the upgrade step, the live bags rebuilt, and the weapon and armour id
    // counters raised above every id the record holds.
    static void PrepareReadRecord(GameRecordData& record);

    // ---- gold and stackable items ----
    void ChangeGold(int count);
    void AddAward(const GameAward& award);
    bool AddMaterial(int ID, int count);
    bool AddMedicine(int ID, int count);
    bool AddProp(int ID, int count);
    bool AddTreasure(int ID, int count);
    // A count below 1 is refused.
    bool RemoveMaterial(int ID, int count);
    bool RemoveMedicine(int ID, int count);
    bool RemoveProp(int ID, int count);
    bool RemoveTreasure(int ID, int count);
    int GetMaterialCount(int ID) const;
    bool OwnMedicine(int ID) const;

    // ---- armour and weapons ----
    bool AddEquipment(int ID, int count);
    bool RemoveEquipment(int ID, int code);
    bool AddWeaponToBag(const std::shared_ptr<WeaponBase>& weapon);
    bool RemoveWeaponFromBag(std::shared_ptr<WeaponBase> weapon);
    std::shared_ptr<WeaponBase> FindWeaponFromBag(int weaponGuid) const;
    bool DepleteWeaponFromBag(int weaponID, int level, int count);

    // ---- heroes ----
    bool IsOwnActor(int actorID) const;
    std::shared_ptr<ActorData> FindOwnActorData(int actorID) const;
    bool AddOwnHero(const std::shared_ptr<ActorData>& actorData);
    bool RemoveOwnHero(int actorID);
    void ResetAllOwnActorsData();
    std::shared_ptr<ActorData> FindOurActorByID(int id) const;
    std::shared_ptr<ActorData> FindFriendActorByID(int id) const;
    std::shared_ptr<ActorData> FindEnemyActorByID(int id) const;
    void RemoveOurActor(std::shared_ptr<ActorData> data);
    void RemoveFriendActor(std::shared_ptr<ActorData> data);
    void RemoveEnemyActor(std::shared_ptr<ActorData> data);

  private:
    GameBag* Bag() const { return NowGameRecordData ? NowGameRecordData->gameBag.get() : nullptr; }
    static void AddItem(std::map<int, int>& dictionary, int ID, int count);
    static bool RemoveItem(std::map<int, int>& dictionary, int ID, int count);
    static std::shared_ptr<ActorData> FindActorByID(int id,
                                                    const std::vector<std::shared_ptr<ActorData>>& list);
    static void RemoveActor(std::vector<std::shared_ptr<ActorData>>& list,
                            const std::shared_ptr<ActorData>& data);
};
