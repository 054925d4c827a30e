// The generated looks of the map items: for every AssetName of the map-item table, a template of
// plain-colour meshes (blocks with a top colour over their side colour, water, bridges, walls,
// houses, tents, trees, rocks, flags ...) on the map layer, registered as object templates
// (engine::Templates). An AssetName without a look gets a magenta block and one warning naming it. Everything
// is static scenery. The water of rivers, shallows and under bridges carries picture coordinates and
// shares one material, "Water_Top", whose four generated frames the battle scene's WaterController
// turns, so all the water of a map flows together. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace engine {
class Transform;
}
class WaterController;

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

    // The water surface every water look draws with; its picture is the first frame until a
    // controller turns it.
    static const std::shared_ptr<engine::Material>& WaterTop();
    // Four frames of ripples, each a quarter of the pattern further downstream.
    static const std::vector<std::shared_ptr<engine::Picture>>& WaterTopFrames();
    // The controller that flows the water of the scene's map: WaterTop through its frames, 0.15 s each.
    static WaterController* CreateWater(engine::Transform* parent = nullptr);
};
