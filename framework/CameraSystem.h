// The camera system: which camera is the loaded scene's main camera, and which draws the interface.
// Run and CkeckMain (after every scene switch) take the scene's main camera (engine::Camera::main());
// UI is given by configuration and may stay empty. Main thread only.
#pragma once

#include "engine/render/Camera.h"
#include "framework/TSystem.h"

class CameraSystem : public TSystem {
  public:
    void Run() override { CkeckMain(); }
    void Stop() override {}
    void CkeckMain() { _Main = engine::Camera::main(); }

    engine::Camera* Main() const { return _Main.get(); }
    void Main(engine::Camera* camera) { _Main = camera; }
    engine::Camera* UI() const { return _UI.get(); }
    void UI(engine::Camera* camera) { _UI = camera; }

  private:
    engine::Ref<engine::Camera> _Main;
    engine::Ref<engine::Camera> _UI;
};
