// A text box whose frame follows its text: each frame the frame's size is the text's size plus the
// offsets measured when it was set up. SetMsg shows the box exactly when the message is not empty.
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

class UIAutoText : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Image> boxFrame;
    engine::Ref<engine::ui::Text> msgText;
    engine::Ref<engine::ui::ContentSizeFitter> sizeFitter;
    float offset_x = 0;
    float offset_y = 0;
    engine::Vector2 boxSize;

    // Finds the parts when empty and measures the offsets.
    void Validate();
    void SetMsg(const std::optional<std::string>& msg);
    void AutoBoxSize();

  protected:
    void Update() override { AutoBoxSize(); }
};
