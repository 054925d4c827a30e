// A battle map put on screen without a battle: its items through their generated looks, stand-in
// unit figures on free land cells (the first half ours, in blue, from the south-west; the rest the
// enemy's, in red, from the north-east) and the battle camera over the map's middle, its pans held
// to the map. The map viewer and the tests use it; the battle builds its own scene. Needs the game
// tables (GameGloble::LoadTable). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "data/DbMapData.h"
#include "data/GameGloble.h"

class CameraControler;

class BattleMapView {
  public:
    // Loads "Data/Maps/" + name + ".bytes"; null (logged) when it does not load.
    static CameraControler* Show(const std::string& mapName, int units);
    static CameraControler* Show(const DbMapData& map, int units);
    // The walkable cells of the last map shown that no stand-in figure holds, nearest the map's
    // middle first.
    static const std::vector<GamePos>& FreeCells();
    // The generated stand-in figures, "Unit_Our" and "Unit_Enemy" in SpriteAtlas::World().
    static void RegisterFigures();
};
