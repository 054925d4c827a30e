// Game::WeaponController: the component on a weapon model that launches the visible shot of bows,
// crossbows and spell weapons when its unit's attack animation starts. Pure presentation: the blow's
// result is computed elsewhere. The template sets the projectile, the effect, the weapon type and
// the delay; at start the component remembers where the projectile sits so every shot can put it
// back.
//
// not yet complete: the scene-object side (the move controller added to the projectile, the
// remembered pose and the shot itself) comes with the unit's scene object; until then Start and
// OnAttack keep the interface and do nothing. Main thread only.
#pragma once

#include <array>

#include "framework/GameTypes.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Game {

class WeaponController {
  public:
    engine::GameObject* ObjJian = nullptr;
    engine::GameObject* Effect = nullptr;
    WeaponType weaponType = WeaponType::None;
    // Milliseconds from the start of the attack animation until the shot leaves.
    int DelayTick = 500;
    engine::Transform* JianParent = nullptr;
    std::array<float, 3> JianBasePos{};
    std::array<float, 4> JianBaseRot{0.0f, 0.0f, 0.0f, 1.0f};

    // When the component first runs.
    void Start();
    // Starts the shot at the target unit's scene object and returns at once.
    void OnAttack(engine::GameObject* target);
};

}  // namespace Game
