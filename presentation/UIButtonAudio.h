// The click and hover sounds of a button: a click always sounds, a hover only on a button that can
// be pressed (or on an object without a button). The pointer events come from the UI toolkit; a
// toolkit widget on the object states whether there is a button and whether it can be pressed, and
// without one the owner's hasButton and buttonInteractable do. Main thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

class UIButtonAudio : public engine::Behaviour,
                      public engine::ui::IPointerClickHandler,
                      public engine::ui::IPointerEnterHandler {
  public:
    bool hasButton = false;
    bool buttonInteractable = true;

    void OnPointerClick();
    void OnPointerEnter();
    void OnPointerClick(const engine::ui::PointerEventData&) override { OnPointerClick(); }
    void OnPointerEnter(const engine::ui::PointerEventData&) override;
};
