// The camera system: keeps the main camera of the loaded scene.
// not yet complete: cameras come with the rendering layer and the battle camera; CkeckMain takes the
// scene's object named "Main Camera" and counts its calls. Main thread only.
#pragma once

#include "framework/TSystem.h"

class CameraSystem : public TSystem {
  public:
    void Run() override {}
    void Stop() override {}
    // Refreshes the main camera reference.
    void CkeckMain() {
        Main = engine::GameObject::Find("Main Camera");
        ++checks_;
    }
    engine::Ref<engine::GameObject> Main;
    int Checks() const { return checks_; }

  private:
    int checks_ = 0;
};
