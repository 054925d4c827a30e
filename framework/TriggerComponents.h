// Trigger2D and Trigger3D: scene components beside a trigger volume (a 2D or a 3D collider marked
// isTrigger) that pass the contacts of objects on chosen layers (_layers, a mask) to one callback:
// true and the other object when it enters, false when it leaves. Nothing in the game sets a
// callback; a scene that wants one calls SetAction. Main thread only.
#pragma once

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace TavrelFrame {

class TriggerFilter : public engine::Behaviour, public engine::TriggerListener {
  public:
    int _layers = 0;
    using Action = std::function<void(bool entered, engine::GameObject* other)>;
    void SetAction(Action action) { _Action = std::move(action); }

    void OnTriggerEnter(engine::Collider* other) override { Pass(true, other); }
    void OnTriggerExit(engine::Collider* other) override { Pass(false, other); }

  private:
    void Pass(bool entered, engine::Collider* other) {
        if (!_Action || !other || !isActiveAndEnabled())
            return;
        if ((_layers & (1 << other->gameObject()->layer())) != 0)
            _Action(entered, other->gameObject());
    }
    Action _Action;
};

// Contacts of 2D colliders (rectangles in the x–y plane).
class Trigger2D final : public TriggerFilter {};

}  // namespace TavrelFrame

// Contacts of 3D colliders.
class Trigger3D final : public TavrelFrame::TriggerFilter {};
