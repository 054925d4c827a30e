// Map labels and markers that stand on the battle map keep facing the main camera's plane: each
// frame the object turns to look along the camera's viewing axis (all billboards stay parallel), or,
// when it is behind the camera, towards the camera itself. An object on the camera plane, or one
// that would have to look straight up or down, keeps its rotation. Nothing reads it; it runs on its
// own on the objects that carry it. Main thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

class Billboard : public engine::Behaviour {
  public:
    void Rot(const engine::Camera& camera);

  protected:
    void Update() override;
};
