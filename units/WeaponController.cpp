#include "units/WeaponController.h"

namespace Game {

void WeaponController::Start() {
    // not yet complete: with ObjJian set, adds a disabled move controller to it and remembers its
    // parent, local position and local rotation, once scene objects exist.
}

void WeaponController::OnAttack(engine::GameObject* target) {
    (void)target;
    // not yet complete: starts the shot routine of the unit's scene object at the target.
}

}  // namespace Game
