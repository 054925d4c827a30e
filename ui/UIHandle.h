// A pointer relay on an interface object: the pointer entering or leaving the object raises onEnter
// or onExit with the pointer's data, so code that owns no handler of its own can listen (the hero
// attribute rows show their descriptions through one each). Main thread only.
#pragma once

#include "engine/ui/Widgets.h"

class UIHandle : public engine::Behaviour,
                 public engine::ui::IPointerEnterHandler,
                 public engine::ui::IPointerExitHandler {
  public:
    using HandleEvent = engine::ui::UnityEvent<const engine::ui::PointerEventData&>;

    HandleEvent onEnter;
    HandleEvent onExit;

    void OnPointerEnter(const engine::ui::PointerEventData& data) override { onEnter.Invoke(data); }
    void OnPointerExit(const engine::ui::PointerEventData& data) override { onExit.Invoke(data); }
};
