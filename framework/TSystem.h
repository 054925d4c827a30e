// The base of the root systems that the root record Game holds for the whole run (camera, scene, UI,
// audio, effect): a component with a root transform under which the system places what it makes,
// and Run (once, at start-up) and Stop. Main thread only.
#pragma once

#include "engine/core/GameObject.h"

class TSystem : public engine::Behaviour {
  public:
    // The root; the system's own transform until one is set.
    engine::Transform* Root() const { return _Root ? _Root.get() : transform(); }
    void SetRoot(engine::Transform* root) { _Root = root; }

    virtual void OnValidate() {
        if (!_Root)
            _Root = transform();
    }
    virtual void Run() = 0;
    virtual void Stop() = 0;

  protected:
    engine::Ref<engine::Transform> _Root;
};
