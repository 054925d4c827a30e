// GameStat: the lifetime statistics that records, heroes and the inventory report to.
//
// A scene singleton component on the game manager's object. Not yet complete: the counters, play
// time and statistics file come with the lifetime statistics; until then these reports are accepted
// and dropped. Main thread only.
#pragma once

#include "framework/SingletonBehaviour.h"

class ActorData;

class GameStat : public SingletonBehaviour<GameStat> {
  public:
    static void RefreshActorInfo(const ActorData& actorData) { (void)actorData; }
    static void AddTreasure(int id) { (void)id; }
    static void AddEquipment(int id) { (void)id; }
    static void StatWeapon(int weaponID) { (void)weaponID; }
    static void AddGetGoldCount(int count) { (void)count; }
};
