/*
 * Animates the map's water materials every frame. Update hands FlipBook each picture list with its
 * own clock and index, which it advances by reference, and moves the two scrolling layers itself.
 * ResetMaterials sets all three clocks to the present, so after a start each stepped layer waits a
 * full period before its first change.
 */
#include "presentation/WaterController.h"

#include "engine/core/Time.h"

namespace {

// One flip-book step when its period has passed; the frame shown is the one the index named.
void FlipBook(engine::Material* material, const std::vector<std::shared_ptr<engine::Picture>>& frames,
              float period, double now, double& last, int& index) {
    // One step at most per call and no catching up: with a period of 0.1, a frame that took 0.35
    // seconds still moves on by one picture.
    if (!material || frames.empty() || now <= last + period)
        return;
    last = now;
    // The modulo keeps the access in range if the list has become shorter than the index.
    material->mainTexture = frames[static_cast<std::size_t>(index) % frames.size()];
    index = index + 1 >= static_cast<int>(frames.size()) ? 0 : index + 1;
}

}  // namespace

void WaterController::ResetMaterials() {
    const double now = engine::Time::realtimeSinceStartup();
    lastChangeTextureTime = lastWaterfallStarMoveTime = lastCausticsChangeTime = now;
    if (matWaterTop && !texWaterTops.empty())
        matWaterTop->mainTexture = texWaterTops.front();
    if (matWaterSide)
        matWaterSide->mainTextureOffset = {0, 0};
    if (matWaterStar)
        matWaterStar->mainTextureOffset = {0, 0};
    if (matCaustics && !texCaustics.empty())
        matCaustics->mainTexture = texCaustics.front();
}

void WaterController::Start() {
    ResetMaterials();
}

void WaterController::Update() {
    const double now = engine::Time::realtimeSinceStartup();
    FlipBook(matWaterTop.get(), texWaterTops, TextureChangeTime, now, lastChangeTextureTime, nowIndex);
    if (matWaterSide)
        matWaterSide->mainTextureOffset.y += WaterfallSpeed * engine::Time::deltaTime();
    if (matWaterStar && now > lastWaterfallStarMoveTime + WaterfallStarMoveTime) {
        lastWaterfallStarMoveTime = now;
        matWaterStar->mainTextureOffset.x += WaterfallStarOffsetX;
    }
    FlipBook(matCaustics.get(), texCaustics, CausticsChangeTime, now, lastCausticsChangeTime,
             nowCausticsIndex);
}
