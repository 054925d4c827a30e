/*
 * Implements the interactive controls on top of pointer events. Selectable keeps the pointer state
 * and turns it into a tint, and the value controls pass a new value through a Set that limits it,
 * stores it, updates the visible parts and raises the event only on a real change. Because the
 * value is stored first, listeners see the new state. ScrollRect sends drags, wheel steps and
 * position requests through MoveBy, which holds the limits. Dropdown builds its list when opened,
 * and InputField polls the keyboard in Update while it has focus.
 */
#include "engine/ui/Widgets.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine::ui {

// Worked out afresh on each call, groups above included. The tint, in contrast, changes only when
// Refresh runs.
bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupsOf(gameObject()).interactable;
}

void Selectable::SetPressedLook(bool on) {
    forced_ = on;
    Refresh();
}

void Selectable::Refresh() {
    if (!targetGraphic)
        return;
    const bool usable = IsInteractable();
    // The order is the priority: disabled wins over pressed, and pressed over highlighted. forced_
    // keeps the pressed look without a pointer.
    targetGraphic->tint = !usable            ? disabledColor
                          : forced_ || down_ ? pressedColor
                          : inside_          ? highlightedColor
                                             : normalColor;
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    inside_ = true;
    Refresh();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    inside_ = false;
    Refresh();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    // A press that begins while the control is unusable is not remembered, so enabling it under a
    // held button does not make it look pressed.
    down_ = IsInteractable();
    Refresh();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    down_ = false;
    Refresh();
}

void Button::OnPointerClick(const PointerEventData& data) {
    // Usability is tested again here, since it may have changed between press and click.
    if (data.button == 0 && IsInteractable())
        onClick.Invoke();
}

void Toggle::setIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    // Leaving early on an unchanged state keeps repeated calls from raising events.
    if (on == isOn_)
        return;
    isOn_ = on;
    if (graphic)
        graphic->gameObject()->SetActive(on);
    // The group runs before this toggle's own event, so its listeners find the other members
    // already off. Switching off does not call the group, which ends the chain there.
    if (on && group_)
        group_->NotifyToggleOn(this);
    if (notify)
        onValueChanged.Invoke(on);
}

// The old group is left before the new one is joined. A toggle that joins while on switches the
// others off, so the latest one wins.
void Toggle::SetGroup(ToggleGroup* group) {
    if (group_)
        group_->Remove(this);
    group_ = group;
    if (group) {
        group->Add(this);
        if (isOn_)
            group->NotifyToggleOn(this);
    }
}

void Toggle::OnPointerClick(const PointerEventData& data) {
    if (data.button != 0 || !IsInteractable())
        return;
    // A click cannot turn off the active member of such a group; setIsOn(false) from code still
    // can.
    if (isOn_ && group_ && !group_->allowSwitchOff)
        return;
    setIsOn(!isOn_);
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    // Works on a copy, because setIsOn runs listeners that may add or remove members and so
    // invalidate an iteration over toggles_.
    for (const Ref<Toggle>& t : std::vector<Ref<Toggle>>(toggles_)) {
        if (t && t.get() != toggle && t->isOn())
            t->setIsOn(false);
    }
}

void ToggleGroup::Add(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(toggle)) == toggles_.end())
        toggles_.push_back(toggle);
}

void ToggleGroup::Remove(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return t.get() == toggle; });
}

// An empty or reversed range gives 0, which avoids dividing by zero.
float Slider::normalizedValue() const {
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0;
}

void Slider::Set(float v, bool notify) {
    // std::clamp needs its low bound first, so the limits are ordered here in case minValue is
    // above maxValue.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers)
        v = std::round(v);
    const bool changed = v != value_;
    value_ = v;
    const float n = normalizedValue();
    // The parts are placed even when the value is unchanged, so new limits take effect: 5 in 0..10
    // fills half, and setting 5 again after maxValue becomes 20 fills a quarter.
    if (fillRect) {
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {n, 1};
        fillRect->sizeDelta = {0, 0};
        fillRect->anchoredPosition = {0, 0};
    }
    if (handleRect) {
        // Both horizontal anchors sit at the value, so the handle keeps the width in its
        // sizeDelta, which is left alone.
        handleRect->anchorMin = {n, 0};
        handleRect->anchorMax = {n, 1};
        handleRect->anchoredPosition = {0, 0};
    }
    if (changed && notify)
        onValueChanged.Invoke(v);
}

void Slider::FromPointer(Vector2 screen) {
    Vector2 local;
    const RectTransform* rt = RectTransform::Of(gameObject());
    if (!ScreenPointToLocalPointInRectangle(rt, screen, nullptr, local))
        return;
    const Rect r = rt->rect();
    // The point and r.x are both relative to the pivot, so their difference is the distance from
    // the left edge. On a 200 wide slider with a centred pivot, local.x 50 gives (50 + 100) / 200
    // = 0.75.
    const float n = r.width > 0 ? std::clamp((local.x - r.x) / r.width, 0.f, 1.f) : 0;
    setValue(minValue + n * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (data.button == 0 && IsInteractable())
        FromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
    if (IsInteractable())
        FromPointer(data.position);
}

void Scrollbar::Set(float v, bool notify) {
    v = std::clamp(v, 0.f, 1.f);
    const bool changed = v != value_;
    value_ = v;
    if (handleRect) {
        // The handle covers `size` of the track and travels over the rest: with size 0.25, value 1
        // places it at 0.75 to 1.
        const float start = v * (1 - size);
        if (vertical)
            handleRect->SetAnchors({0, start}, {1, start + size});
        else
            handleRect->SetAnchors({start, 0}, {start + size, 1});
        handleRect->sizeDelta = {0, 0};
        handleRect->anchoredPosition = {0, 0};
    }
    if (changed && notify)
        onValueChanged.Invoke(v);
}

void Scrollbar::OnDrag(const PointerEventData& data) {
    if (!IsInteractable())
        return;
    const Rect r = RectTransform::Of(gameObject())->worldRect();
    // Movement is divided by the free travel, not the track length, so the handle keeps pace with
    // the pointer: a 400 unit track with size 0.25 has 300 to travel, and a drag of 30 adds 0.1. A
    // handle that fills the track has none and does not drag.
    const float span = (vertical ? r.height : r.width) * (1 - size);
    if (span <= 0)
        return;
    const Vector2 d = data.delta * (1 / CanvasScale());
    setValue(value_ + (vertical ? d.y : d.x) / span);
}

Rect ScrollRect::View() const {
    // Without a viewport the object's own rectangle serves as the view.
    const RectTransform* v = viewport ? viewport.get() : GetComponent<RectTransform>();
    return v ? v->worldRect() : Rect{};
}

// Limits the wanted edge in canvas units, then adds only the permitted shift to anchoredPosition,
// so the content's anchors do not matter.
void ScrollRect::MoveBy(Vector2 delta) {
    if (!content)
        return;
    const Rect view = View();
    Rect c = content->worldRect();
    if (horizontal) {
        float x = c.x + delta.x;
        x = std::min(x, view.x);
        // Content 1000 wide in a view from 0 to 400 may have its left edge between -600 and 0.
        // Narrower content is held at the view's left edge.
        x = std::max(x, view.xMax() - std::max(c.width, view.width));
        content->anchoredPosition.x += x - c.x;
    }
    if (vertical) {
        // The content hangs from the view's top: its top may go up, never below the view's top.
        float top = c.yMax() + delta.y;
        top = std::max(top, view.yMax());
        // With the view's top at 600 and its height 400, content 1000 high may have its top
        // between 600 and 1200. Content that fits stays at 600.
        top = std::min(top, view.yMax() + std::max(0.f, c.height - view.height));
        content->anchoredPosition.y += top - c.yMax();
    }
    c = content->worldRect();
    if (verticalScrollbar)
        verticalScrollbar->SetValueWithoutNotify(verticalNormalizedPosition());
    // Raised on each call that has content, even when the limits allowed no movement.
    onValueChanged.Invoke({0, verticalNormalizedPosition()});
}

// 1 is the top and 0 the bottom. Content 1000 high in a view of 400, raised by 150, gives 1 - 150
// / 600 = 0.75; content that fits gives 1.
float ScrollRect::verticalNormalizedPosition() const {
    if (!content)
        return 1;
    const Rect view = View(), c = content->worldRect();
    const float range = c.height - view.height;
    return range > 0 ? std::clamp(1 - (c.yMax() - view.yMax()) / range, 0.f, 1.f) : 1;
}

void ScrollRect::setVerticalNormalizedPosition(float v) {
    if (!content)
        return;
    const Rect view = View(), c = content->worldRect();
    const float range = std::max(0.f, c.height - view.height);
    // The inverse of verticalNormalizedPosition: the wanted top becomes a shift, so MoveBy applies
    // its limits and raises the event.
    const float wantTop = view.yMax() + (1 - std::clamp(v, 0.f, 1.f)) * range;
    MoveBy({0, wantTop - c.yMax()});
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    MoveBy(data.delta * (1 / CanvasScale()));
}

void ScrollRect::OnScroll(const PointerEventData& data) {
    // A wheel step towards the player scrolls the list down (shows what is below).
    MoveBy({0, -data.scrollDelta.y * scrollSensitivity});
}

void Dropdown::Set(int v, bool notify) {
    // With no options there is no valid index, and the clamp below would have its upper bound
    // under its lower one.
    if (options.empty())
        return;
    v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    const bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged index, so an edited option text reaches the caption.
    RefreshShownValue();
    if (changed && notify)
        onValueChanged.Invoke(v);
}

void Dropdown::setValue(int v) {
    Set(v, true);
}

void Dropdown::SetValueWithoutNotify(int v) {
    Set(v, false);
}

void Dropdown::RefreshShownValue() {
    if (captionText && value_ >= 0 && value_ < static_cast<int>(options.size()))
        captionText->text = options[value_];
}

void Dropdown::Show() {
    // An open list is kept, so a second call does not build another over it.
    if (list_ || !IsInteractable())
        return;
    GameObject* list = GameObject::Create("Dropdown List", transform());
    auto* canvas = list->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 30000;
    list->AddComponent<GraphicRaycaster>();
    RectTransform* lr = RectTransform::Of(list);
    const float height = itemHeight * static_cast<float>(options.size());
    // Anchored to the bottom edge with its pivot at the top, the list hangs below the dropdown and
    // takes its width.
    lr->SetAnchors({0, 0}, {1, 0});
    lr->pivot = {0.5f, 1};
    lr->sizeDelta = {0, height};
    if (templateRect) {
        // The template is only hidden; the entries are built here and not copied from it.
        templateRect->gameObject()->SetActive(false);
    }
    list->AddComponent<Image>()->color = {0.15f, 0.15f, 0.15f, 0.95f};
    for (std::size_t i = 0; i < options.size(); ++i) {
        GameObject* item =
            GameObject::Create("Item " + std::to_string(i) + ": " + options[i], list->transform());
        RectTransform* ir = RectTransform::Of(item);
        ir->SetAnchors({0, 1}, {1, 1});
        ir->pivot = {0.5f, 1};
        ir->sizeDelta = {0, itemHeight};
        // Entries are stacked down from the list's top: with itemHeight 30, entry 2 sits at -60.
        ir->anchoredPosition = {0, -itemHeight * static_cast<float>(i)};
        auto* bg = item->AddComponent<Image>();
        bg->color = {1, 1, 1, 0.05f};
        auto* button = item->AddComponent<Button>();
        button->targetGraphic = bg;
        const int index = static_cast<int>(i);
        // The listener holds a Ref and tests it, so it does nothing once the dropdown is gone.
        Ref<Dropdown> self(this);
        button->onClick.AddListener([self, index] {
            if (!self)
                return;
            self->setValue(index);
            self->Hide();
        });
        GameObject* label = GameObject::Create("Item Label", item->transform());
        RectTransform::Of(label)->Stretch();
        auto* text = label->AddComponent<Text>();
        text->text = options[i];
        text->fontSize = captionText ? captionText->fontSize : 24;
        text->alignment = TextAnchor::MiddleLeft;
    }
    list_ = list;
}

void Dropdown::Hide() {
    if (list_)
        DestroyImmediate(list_.get());
    list_ = nullptr;
}

void Dropdown::OnPointerClick(const PointerEventData& data) {
    if (data.button != 0 || !IsInteractable())
        return;
    if (list_)
        Hide();
    else
        Show();
}

void InputField::setText(std::string text) {
    if (characterLimit > 0) {
        // The limit counts code points, not bytes: a limit of 2 turns "温馨提示" into "温馨" without
        // cutting a character apart.
        std::u32string cps = DecodeUtf8(text);
        if (static_cast<int>(cps.size()) > characterLimit)
            text = EncodeUtf8(cps.substr(0, static_cast<std::size_t>(characterLimit)));
    }
    // Compared after the cut, so typing into a full field raises no event.
    if (text == text_)
        return;
    text_ = std::move(text);
    if (textComponent)
        textComponent->text = text_;
    onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable())
        return;
    focused_ = true;
    // Remembered so that Update does not take the click that gave focus for a press elsewhere.
    focusFrame_ = static_cast<int>(Time::frameCount());
    SDL_StartTextInput();
}

void InputField::DeactivateInputField() {
    if (!focused_)
        return;
    // Cleared before the event, so a listener that calls this again returns at once and onEndEdit
    // is raised once per edit.
    focused_ = false;
    SDL_StopTextInput();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData& data) {
    if (data.button == 0)
        ActivateInputField();
}

void InputField::Update() {
    if (!focused_)
        return;
    // A field that becomes unusable while being edited gives up focus and still reports its text
    // through onEndEdit.
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    const std::string& typed = Input::inputString();
    if (!typed.empty())
        setText(text_ + typed);
    // Comes after the typed text is added, so it removes the newest character, as a whole code
    // point.
    if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
        std::u32string cps = DecodeUtf8(text_);
        cps.pop_back();
        setText(EncodeUtf8(cps));
    }
    // A press on the field itself keeps the focus. Without an event system, presses do not end
    // editing, but Return does.
    const bool pressedElsewhere = Input::GetMouseButtonDown(0) &&
                                  focusFrame_ != static_cast<int>(Time::frameCount()) &&
                                  EventSystem::current() && EventSystem::current()->pressed() != gameObject();
    if (Input::GetKeyDown(KeyCode::Return) || pressedElsewhere)
        DeactivateInputField();
}

}  // namespace engine::ui
