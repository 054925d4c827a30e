// The click and hover sounds of a button: a click always sounds, a hover only on a button that can
// be pressed (or on an object without a button).
//
// not yet complete: pointer events reach it once the UI toolkit registers its raycaster, and
// `button` becomes the toolkit's button; until then the owner calls the two handlers and states
// whether there is a button and whether it is interactable. Main thread only.
#pragma once

#include "engine/core/GameObject.h"

class UIButtonAudio : public engine::Behaviour {
  public:
    bool hasButton = false;
    bool buttonInteractable = true;

    void OnPointerClick();
    void OnPointerEnter();
};
