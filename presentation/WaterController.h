// The battle map's water: a flip-book of surface pictures, a waterfall face scrolling up its
// picture, a sparkle layer stepping sideways and a flip-book of light caustics, each on a shared
// material so every water object of the map changes at once. The flip-books and the sparkle step
// run on real time (the game speed leaves them alone); the waterfall follows the scaled frame time.
// An absent material or an empty picture list leaves its layer alone. Starting, quitting and being
// destroyed put the materials back to their first pictures and zero offsets, so the shared assets are left as
// they were found. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

class WaterController : public engine::Behaviour {
  public:
    std::shared_ptr<engine::Material> matWaterTop;
    std::vector<std::shared_ptr<engine::Picture>> texWaterTops;
    float TextureChangeTime = 0.1f;
    std::shared_ptr<engine::Material> matWaterSide;
    float WaterfallSpeed = 0.1f;
    std::shared_ptr<engine::Material> matWaterStar;
    float WaterfallStarOffsetX = 0.33f;
    float WaterfallStarMoveTime = 0.05f;
    std::shared_ptr<engine::Material> matCaustics;
    std::vector<std::shared_ptr<engine::Picture>> texCaustics;
    float CausticsChangeTime = 0.1f;

    int nowIndex = 0;
    int nowCausticsIndex = 0;
    double lastChangeTextureTime = 0;
    double lastWaterfallStarMoveTime = 0;
    double lastCausticsChangeTime = 0;

  protected:
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override { ResetMaterials(); }
    // A scene that ends hands the next one the materials as they were found, too.
    void OnDestroy() override { ResetMaterials(); }

  private:
    void ResetMaterials();
};
