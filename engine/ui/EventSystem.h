// Pointer events for interface objects: one pointer read from engine::Input (the mouse, or the first
// touch when there is one) is cast against the canvases each frame, and enter, exit, down, up, click
// (with its button), begin-drag, drag, end-drag and scroll go to every component that handles them on
// the nearest object up the tree from the hit graphic that has one. A click is a release over the same
// handler that took the press. The system also serves engine::PointerOverUI(). Tests drive it through
// ScriptedInput and Engine::Step like players do. Main thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine::ui {

class Graphic;

struct PointerEventData {
    Vector2 position;       // screen pixels from the bottom left
    Vector2 delta;          // moved since the last frame
    Vector2 pressPosition;  // where the press began
    Vector2 scrollDelta;
    int button = 0;
    GameObject* pointerEnter = nullptr;
    GameObject* pointerPress = nullptr;
};

class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData& data) = 0;
    virtual void OnEndDrag(const PointerEventData&) {}
};
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& data) = 0;
};

// The live, enabled components implementing H on the nearest object (the given one or above it)
// that has any; empty when none has.
template <class H>
std::vector<H*> FindHandlers(GameObject* go) {
    std::vector<H*> found;
    for (Transform* t = go ? go->transform() : nullptr; t && found.empty(); t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!c->IsAlive() || (b && !b->enabled()))
                continue;
            if (auto* h = dynamic_cast<H*>(c.get()))
                found.push_back(h);
        }
    }
    return found;
}

// The object of the nearest handlers of H; null when none.
template <class H>
GameObject* HandlerObject(GameObject* go) {
    const std::vector<H*> found = FindHandlers<H>(go);
    return found.empty() ? nullptr : dynamic_cast<Component*>(found.front())->gameObject();
}

class EventSystem final : public Behaviour {
  public:
    // The last one enabled; null when none.
    static EventSystem* current();
    // The object under the pointer last frame.
    GameObject* hovered() const { return hovered_.get(); }
    // The object whose handler took the current press.
    GameObject* pressed() const { return pressed_.get(); }
    // Processes this frame's pointer (Update does it; tests may call it).
    void Process();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { Process(); }

  private:
    Ref<GameObject> hovered_;
    Ref<GameObject> pressed_;
    Ref<GameObject> clickTarget_;
    Ref<GameObject> dragTarget_;
    Vector2 pressPosition_;
    Vector2 last_;
    int button_ = -1;
    bool dragging_ = false;
};

}  // namespace engine::ui
