// The generated looks of the map items: for every AssetName of the map-item table, a template of
// plain-colour meshes (blocks with a top colour over their side colour, water, bridges, walls,
// houses, tents, trees, rocks, flags ...) on the map layer, registered as object templates
// (engine::Templates). An AssetName without a look gets a magenta block and one warning naming it. Everything
// is static scenery. Main thread only.
#pragma once

#include <string>

class MapItemLooks {
  public:
    // Registers a template for every row of GameGloble::tbMapItems; the number registered.
    static int RegisterAll();
    // Registers the look of one address; false (a placeholder is registered, one warning) when
    // the address has no look.
    static bool Register(const std::string& address);
    // After a map is placed: drops the faces of solid blocks that touch another solid block (or face
    // the ground), which no camera above the map can see; what is drawn stays the same, with far
    // fewer faces to draw. Run again after the layout changes.
    static void TrimHiddenFaces();
};
