// The right mouse button on the title: it backs out of the screen on top, as its back or close
// button would (the settings, the notes, the achievements, the collection, the save list, the
// difficulty choice, a message box's no). The title's own menu stays. A component of the title
// scene. Main thread only.
#pragma once

#include "engine/core/GameObject.h"

class UIPanel;

class TitleCancel : public engine::Behaviour {
  public:
    // Works the back button of `panel`; false when it has none showing.
    static bool Back(UIPanel* panel);

  protected:
    void Update() override;
};
