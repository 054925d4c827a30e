// GameStat: the lifetime statistics that records, heroes and the inventory report to.
//
// not yet complete: the statistics component comes with the lifetime statistics; until then these
// reports are accepted and dropped. Main thread only.
#pragma once

class ActorData;

class GameStat {
  public:
    static void RefreshActorInfo(const ActorData& actorData) { (void)actorData; }
    static void AddTreasure(int id) { (void)id; }
    static void AddEquipment(int id) { (void)id; }
    static void StatWeapon(int weaponID) { (void)weaponID; }
    static void AddGetGoldCount(int count) { (void)count; }
};
