// The hub's three input devices. Each reads engine::Input once a frame and raises hub events:
//   TouchInput     one finger: tap (moved in at most 2 frames) or drag (from the 4th moved frame);
//                  two fingers: rotate when their displacements point the same way (at most 45
//                  degrees apart), pinch to zoom when they point apart (at least 135 degrees)
//   MouseInput     left click, left drag (from the frame after the pointer moved in 3 frames),
//                  right-button cancel, hover moves while no button is held
//   KeyboardInput  Space: next unit, X: end the turn, A/D/W/S pan, Q/E turn
// Drag, pinch and rotate amounts are scaled by the engine's fixed step (Time::fixedDeltaTime); the
// keyboard's by the frame time. Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "presentation/GameControler.h"

class TouchInput : public IGameInput {
  public:
    void Update(GameControler& controler) override;

    bool isCheckTwo = false;
    int moveCount = 0;
    float lastDis = 0;
};

class MouseInput : public IGameInput {
  public:
    void Update(GameControler& controler) override;

    bool _checkClick = false;
    engine::Vector3 _lastMousePos;
    int _moveCount = 0;
};

class KeyboardInput : public IGameInput {
  private:
    void Update(GameControler& controler) override;
};
