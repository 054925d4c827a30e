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

template <class H>
GameObject* OwnerOf(H* handler) {
    auto* c = dynamic_cast<Component*>(handler);
    return c ? c->gameObject() : nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
    return Systems().empty() ? nullptr : Systems().back();
}

void EventSystem::OnEnable() {
    Install();
    Systems().push_back(this);
}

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
    data.delta = data.position - last_;
    last_ = data.position;

    Graphic* hit = Raycast(data.position);
    GameObject* over = hit ? hit->gameObject() : nullptr;
    data.pointerEnter = over;
    data.pressPosition = pressPosition_;

    if (over != hovered_.get()) {
        GameObject* old = hovered_.get();
        auto* oldExit = FindHandler<IPointerExitHandler>(old);
        auto* newEnter = FindHandler<IPointerEnterHandler>(over);
        if (oldExit && OwnerOf(oldExit) != OwnerOf(newEnter))
            oldExit->OnPointerExit(data);
        if (newEnter && OwnerOf(newEnter) != OwnerOf(FindHandler<IPointerEnterHandler>(old)))
            newEnter->OnPointerEnter(data);
        hovered_ = over;
    }

    if (down) {
        button_ = data.button;
        pressPosition_ = data.position;
        data.pressPosition = data.position;
        auto* press = FindHandler<IPointerDownHandler>(over);
        pressed_ = press ? OwnerOf(press) : over;
        data.pointerPress = pressed_.get();
        if (press)
            press->OnPointerDown(data);
        clickTarget_ = OwnerOf(FindHandler<IPointerClickHandler>(over));
        dragTarget_ = OwnerOf(FindHandler<IDragHandler>(over));
        dragging_ = false;
    } else if (held && !up && dragTarget_) {
        if (data.delta.x != 0 || data.delta.y != 0) {
            if (auto* drag = FindHandler<IDragHandler>(dragTarget_.get())) {
                if (!dragging_) {
                    dragging_ = true;
                    drag->OnBeginDrag(data);
                }
                drag->OnDrag(data);
            }
        }
    }

    if (up && button_ >= 0) {
        data.button = button_;
        data.pointerPress = pressed_.get();
        if (auto* release = FindHandler<IPointerUpHandler>(pressed_.get()))
            release->OnPointerUp(data);
        auto* click = FindHandler<IPointerClickHandler>(over);
        if (click && clickTarget_ && OwnerOf(click) == clickTarget_.get())
            click->OnPointerClick(data);
        if (dragging_) {
            if (auto* drag = FindHandler<IDragHandler>(dragTarget_.get()))
                drag->OnEndDrag(data);
        }
        dragging_ = false;
        pressed_ = nullptr;
        clickTarget_ = nullptr;
        dragTarget_ = nullptr;
        button_ = -1;
    }

    const Vector2 wheel = Input::mouseScrollDelta();
    if (wheel.x != 0 || wheel.y != 0) {
        data.scrollDelta = wheel;
        if (auto* scroll = FindHandler<IScrollHandler>(over))
            scroll->OnScroll(data);
    }
}

}  // namespace engine::ui
