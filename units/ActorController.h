// ActorController: the presentation component of a battle unit, on the same scene object as its
// GameActor: facing, placement, animation triggers, grey tint and the weapon model. The unit and the
// battle engine call it; it knows no rules. OnPosChangeEvent (one handler, set by the unit when it is
// created) is called whenever the model is placed. Main thread only.
//
// not yet complete: the model parts (body, horse and weapon renderers and animators), the walk along
// a path, the fades and the weapon model come with the unit's scene object. Until then PlayAnim only
// remembers its trigger, Gray/Color switch a flag, SetWeaponType and ChangeWeapon remember the type,
// BlendOut hides the unit at once, and WeaponCtr and Collider are none.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "framework/GameTypes.h"

namespace engine {
class ObjectTemplate;
}
namespace Game {
class WeaponController;
}

class ActorController : public engine::Behaviour {
  public:
    std::function<void()> OnPosChangeEvent;
    void BindPosChangeAction(std::function<void()> action) { OnPosChangeEvent = std::move(action); }

    // ---- facing and placement ----
    // Local rotation d × 90 degrees about the vertical axis (Up 0, Right 90, Down 180, Left 270).
    void SetDir(ActorDir dir);
    ActorDir OwnActorDir() const { return ownActorDir_; }
    // Left or Right by x first, else Up or Down by z; unchanged when the point is the model's own.
    void SetDirByPos(engine::Vector3 worldPos);
    // Turns the model to look straight at the target; the facing stays.
    void LookAtTarget(const engine::Transform* target);
    engine::Vector3 ActorPosition() const;
    void SetActorPosition(engine::Vector3 worldPos);

    // ---- animation, tint and weapon model ----
    void PlayAnim(const std::string& trigger);
    const std::string& LastTrigger() const { return lastTrigger_; }
    void Gray() { gray_ = true; }
    void Color() { gray_ = false; }
    bool IsGray() const { return gray_; }
    void SetWeaponType(WeaponType type);
    WeaponType CurWeaponType() const { return weaponType_; }
    void ChangeWeapon(engine::ObjectTemplate* weaponTemplate, WeaponType type);
    void BlendOut(float delayTime, std::function<void()> onFinish);
    Game::WeaponController* WeaponCtr() const { return nullptr; }
    engine::Component* Collider() const { return nullptr; }

  private:
    ActorDir ownActorDir_ = ActorDir::Up;
    std::string lastTrigger_;
    bool gray_ = false;
    WeaponType weaponType_ = WeaponType::None;
};
