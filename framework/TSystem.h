// Base of the five root systems (camera, scene, UI, audio, effect) that the root record `Game`
// holds for the whole run. Each is a component of a persistent object of the first scene; `Run`
// starts it once at start-up, `Stop` ends it. Main thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

class TSystem : public engine::Behaviour {
  public:
    // The parent under which the system places what it creates; its own transform when unset.
    engine::Transform* Root() const { return _Root ? _Root.get() : transform(); }
    void SetRoot(engine::Transform* root) { _Root = root; }

    virtual void Run() = 0;
    virtual void Stop() = 0;

  protected:
    engine::Ref<engine::Transform> _Root;
};
