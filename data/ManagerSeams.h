// Not yet complete: the save-record manager and the lifetime statistics come with their own work;
// these stand-ins let `GameManager` carry them on its object as it will.
#pragma once

#include "framework/GameTypes.h"
#include "framework/SingletonBehaviour.h"

class GameRecordManager : public SingletonBehaviour<GameRecordManager> {
  public:
    void InitNewGameRecord(int gold) { startGold = gold; }
    int startGold = 0;
};

class GameStat : public SingletonBehaviour<GameStat> {};
