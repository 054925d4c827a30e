// Edge pan of the battle: while isCanMove is on (the HUD turns it on while it is the top panel), a
// pointer resting in the 5-pixel band at the screen's edge pans the battle camera towards that edge
// at one speed, however deep into the band it is. It sits on a full-screen object of the HUD with
// no graphic, so it never takes the pointer itself; a pointer over an interface element, outside
// the window or a window without focus pans nothing, and so does a scene without a battle camera.
// CheckMove is one fixed step; the component runs it in the engine's fixed step. Main thread only.
#pragma once

#include "engine/core/FixedStep.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"

class UIAreaMove : public engine::Behaviour, public engine::FixedUpdateBehaviour {
  public:
    static inline UIAreaMove* Instance = nullptr;

    bool isCanMove = false;
    float mCheckArea = 5;
    engine::Vector2 mMove{0, 0};
    engine::Vector3 mMousePos{0, 0, 0};
    float mMaxWidth = 0;
    float mMaxHeight = 0;
    float mAreaWidth = 0;
    float mAreaHeight = 0;

    ~UIAreaMove() override;
    void SetMove(bool state) { isCanMove = state; }
    float MaxWidth();
    float MaxHeight();
    // One pan step: the camera moves by the normalised edge input times the fixed step.
    void CheckMove();

  protected:
    void Awake() override { Instance = this; }
    void FixedUpdate() override { CheckMove(); }
};
