// A floating description: a box beside the pointer, placed half a box to the right of and below it
// and kept with its centre inside this component's own rectangle (RootTran). Screens call SetMsg on
// pointer enter and SetMsg("", position) on exit. Main thread only.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutFile.h"

class UIMsgDesc : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::ui::RectTransform> mDescTran;
    engine::Ref<engine::ui::Text> mMsg;

    engine::ui::RectTransform* RootTran() const;
    engine::Vector2 MaxSize() const;
    // Shown exactly when msg is not empty; the box fits the text, then moves to the position.
    void SetMsg(const std::string& msg, engine::Vector3 screenPos);
    void Show(engine::Vector3 screenPos);
    void SetPos(engine::Vector3 localPos);
    void Bind(const engine::ui::BindContext& context) override;
};
