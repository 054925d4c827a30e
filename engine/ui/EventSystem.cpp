/*
 * Turns the first touch, or else the mouse, into pointer events for the UI object under the
 * pointer. Each Process call samples the input, then handles hover, press or drag, release and
 * scroll in that order. The button, targets and last position kept between calls tie a press to
 * its later drag, release and click. Enabled systems form a list whose newest entry is the current
 * one.
 */
#include "engine/ui/EventSystem.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {

std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

}  // namespace

EventSystem* EventSystem::current() {
    return Systems().empty() ? nullptr : Systems().back();
}

void EventSystem::OnEnable() {
    Install();
    Systems().push_back(this);
}

// Removal works from any position in the list; if this was the newest, the one enabled before it
// becomes current again.
void EventSystem::OnDisable() {
    std::erase(Systems(), this);
}

void EventSystem::Process() {
    PointerEventData data;
    bool down = false, up = false, held = false;
    if (Input::touchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        data.position = t.position;
        down = t.phase == TouchPhase::Began;
        up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        held = !up;
        data.button = 0;
    } else {
        const Vector3 m = Input::mousePosition();
        data.position = {m.x, m.y};
        for (int b = 0; b < 3; ++b) {
            // One button owns the pointer at a time: while button_ is set, presses of the others
            // are ignored, and among simultaneous presses the lowest index wins.
            if (Input::GetMouseButtonDown(b) && !down && button_ < 0) {
                down = true;
                data.button = b;
            }
            if (b == button_ && Input::GetMouseButtonUp(b))
                up = true;
        }
        held = button_ >= 0 && Input::GetMouseButton(button_);
        if (button_ >= 0 && !down)
            data.button = button_;
    }
    // The delta must be taken before last_ is overwritten.
    data.delta = data.position - last_;
    last_ = data.position;

    Graphic* hit = Raycast(data.position);
    GameObject* over = hit ? hit->gameObject() : nullptr;
    data.pointerEnter = over;
    data.pressPosition = pressPosition_;

    if (over != hovered_.get()) {
        GameObject* old = hovered_.get();
        GameObject* oldExit = HandlerObject<IPointerExitHandler>(old);
        GameObject* newEnter = HandlerObject<IPointerEnterHandler>(over);
        // Moving between two objects that resolve to the same handler object sends it neither exit
        // nor enter.
        if (oldExit && oldExit != newEnter) {
            for (auto* h : FindHandlers<IPointerExitHandler>(oldExit))
                h->OnPointerExit(data);
        }
        if (newEnter && newEnter != HandlerObject<IPointerEnterHandler>(old)) {
            for (auto* h : FindHandlers<IPointerEnterHandler>(newEnter))
                h->OnPointerEnter(data);
        }
        hovered_ = over;
    }

    if (down) {
        button_ = data.button;
        pressPosition_ = data.position;
        data.pressPosition = data.position;
        GameObject* press = HandlerObject<IPointerDownHandler>(over);
        // Without a down handler the hit object itself counts as pressed, so the release still has
        // a target.
        pressed_ = press ? press : over;
        data.pointerPress = pressed_.get();
        for (auto* h : FindHandlers<IPointerDownHandler>(press))
            h->OnPointerDown(data);
        clickTarget_ = HandlerObject<IPointerClickHandler>(over);
        dragTarget_ = HandlerObject<IDragHandler>(over);
        // A call that sees a press never drags, so the jump from the last position to a new touch
        // is not taken for movement. Later drags go to the target chosen at the press, even when
        // the pointer has left it.
        dragging_ = false;
    } else if (held && !up && dragTarget_ && (data.delta.x != 0 || data.delta.y != 0)) {
        // All handlers get OnBeginDrag before the first OnDrag, and only on the first movement
        // after a press.
        for (auto* h : FindHandlers<IDragHandler>(dragTarget_.get())) {
            if (!dragging_)
                h->OnBeginDrag(data);
        }
        dragging_ = true;
        for (auto* h : FindHandlers<IDragHandler>(dragTarget_.get()))
            h->OnDrag(data);
    }

    if (up && button_ >= 0) {
        data.button = button_;
        data.pointerPress = pressed_.get();
        for (auto* h : FindHandlers<IPointerUpHandler>(pressed_.get()))
            h->OnPointerUp(data);
        GameObject* click = HandlerObject<IPointerClickHandler>(over);
        // A click needs press and release to resolve to the same click handler; a drag in between
        // does not cancel it.
        if (click && click == clickTarget_.get()) {
            for (auto* h : FindHandlers<IPointerClickHandler>(click))
                h->OnPointerClick(data);
        }
        if (dragging_) {
            for (auto* h : FindHandlers<IDragHandler>(dragTarget_.get()))
                h->OnEndDrag(data);
        }
        dragging_ = false;
        // Cleared only after up, click and end-drag have used them; button_ = -1 lets the next
        // mouse press in.
        pressed_ = nullptr;
        clickTarget_ = nullptr;
        dragTarget_ = nullptr;
        button_ = -1;
    }

    const Vector2 wheel = Input::mouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0) {
        data.scrollDelta = wheel;
        for (auto* h : FindHandlers<IScrollHandler>(over))
            h->OnScroll(data);
    }
}

}  // namespace engine::ui
