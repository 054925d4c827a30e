// Game::WeaponController: the component on a weapon model that launches the visible shot of bows,
// crossbows and spell weapons when its unit's attack animation starts, and Game::MoveController, the
// small mover that carries the arrow or the effect to the target. Pure presentation: the blow's
// result is computed elsewhere. The template sets the projectile (ObjJian), the effect, the weapon
// type and the delay; when the component first runs it remembers where the projectile sits, so every
// shot puts it back. A shot is a routine of the weapon (it stops with it) and nobody awaits it; a
// target destroyed in flight ends the shot as an arrival does. Main thread only.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "framework/GameTypes.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Game {

class MoveController : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> Target;
    float Speed = 0;
    std::function<void()> Callback;

    // Enables the mover and turns its object to look at the target.
    void MoveTo(engine::GameObject* target, float speed, std::function<void()> callback);
    // Called instead of Callback when the target is destroyed in flight.
    std::function<void()> LostCallback;

  protected:
    void Update() override;
};

class WeaponController : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> ObjJian;
    engine::Ref<engine::GameObject> Effect;
    WeaponType weaponType = WeaponType::None;
    // Milliseconds from the start of the attack animation until the shot leaves.
    int DelayTick = 500;
    engine::Ref<engine::Transform> JianParent;
    engine::Vector3 JianBasePos;
    engine::Quaternion JianBaseRot;

    // Starts the shot at the target unit's scene object and returns at once.
    void OnAttack(engine::GameObject* target);

    void Start() override;

  private:
    engine::Task<void> EffectFlight(engine::Ref<engine::GameObject> target);
    engine::Task<void> ArrowFlight(engine::Ref<engine::GameObject> target);
    void PutArrowBack();
    bool started_ = false;
};

}  // namespace Game
