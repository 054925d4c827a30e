// A pointer relay: an object that passes the pointer entering and leaving its rectangle on to whoever
// listens, so that a screen can react to hover over a row without the row knowing the screen. The
// hero attribute bars use one per row for their descriptions. Main thread only.
#pragma once

#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/Widgets.h"

class UIHandle : public engine::Behaviour,
                 public engine::ui::IPointerEnterHandler,
                 public engine::ui::IPointerExitHandler {
  public:
    engine::ui::UnityEvent<const engine::ui::PointerEventData&> onEnter;
    engine::ui::UnityEvent<const engine::ui::PointerEventData&> onExit;

    void OnPointerEnter(const engine::ui::PointerEventData& data) override { onEnter.Invoke(data); }
    void OnPointerExit(const engine::ui::PointerEventData& data) override { onExit.Invoke(data); }
};
