// The interactive widgets: Selectable (interactable, a target graphic tinted by state) and its kinds
// Button, Toggle (with ToggleGroup), Slider, Scrollbar, Dropdown and InputField, plus ScrollRect.
// Each takes its pointer events from the EventSystem and ignores them while it, or a canvas group
// above it, is not interactable. Listeners are kept by id so that one can be detached without the
// others. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// Listeners without the engine's serialised ones: added, removed by id or all, invoked in order.
template <class... Args>
class UnityEvent {
  public:
    using Listener = std::function<void(Args...)>;
    int AddListener(Listener listener) {
        listeners_.emplace(next_, std::move(listener));
        return next_++;
    }
    void RemoveListener(int id) { listeners_.erase(id); }
    void RemoveAllListeners() { listeners_.clear(); }
    int count() const { return static_cast<int>(listeners_.size()); }
    void Invoke(Args... args) {
        // A listener may change the list; run over a copy.
        auto copy = listeners_;
        for (auto& [id, f] : copy)
            f(args...);
    }

  private:
    std::map<int, Listener> listeners_;
    int next_ = 1;
};

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
  public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    ColorF normalColor{1, 1, 1, 1};
    ColorF highlightedColor{0.96f, 0.96f, 0.96f, 1};
    ColorF pressedColor{0.78f, 0.78f, 0.78f, 1};
    ColorF disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable itself and under every group above it.
    bool IsInteractable() const;
    bool isPointerInside() const { return inside_; }
    bool isPointerDown() const { return down_; }
    // Shows the pressed tint while on, whatever the pointer does.
    void SetPressedLook(bool on);
    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;

  protected:
    void Refresh();

  private:
    bool inside_ = false;
    bool down_ = false;
    bool forced_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
  public:
    UnityEvent<> onClick;
    void OnPointerClick(const PointerEventData& data) override;
};

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler {
  public:
    Ref<Graphic> graphic;  // the check mark, shown while on
    UnityEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* group);
    ToggleGroup* group() const { return group_.get(); }
    void OnPointerClick(const PointerEventData& data) override;

  private:
    void Set(bool on, bool notify);
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

// At most one of its toggles is on; with allowSwitchOff off, a click on the one that is on keeps it.
class ToggleGroup final : public Behaviour {
  public:
    bool allowSwitchOff = false;
    void NotifyToggleOn(Toggle* toggle);
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }
    void Add(Toggle* toggle);
    void Remove(Toggle* toggle);

  private:
    std::vector<Ref<Toggle>> toggles_;
};

// A value between minValue and maxValue shown by a fill from the left; dragged or pressed along its
// rectangle.
class Slider final : public Selectable, public IDragHandler {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UnityEvent<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

  private:
    void Set(float v, bool notify);
    void FromPointer(Vector2 screen);
    float value_ = 0;
};

// A bar with a handle: value 0..1 (bottom to top for vertical ones), size the handle's share.
class Scrollbar final : public Selectable, public IDragHandler {
  public:
    bool vertical = true;
    float size = 0.2f;
    Ref<RectTransform> handleRect;
    UnityEvent<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    void OnDrag(const PointerEventData& data) override;

  private:
    void Set(float v, bool notify);
    float value_ = 0;
};

// Moves its content inside its viewport by dragging and by the wheel, clamped to the content's edges.
class ScrollRect final : public Behaviour, public IDragHandler, public IScrollHandler {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // its own rectangle when unset
    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 30;  // canvas units per wheel step
    Ref<Scrollbar> verticalScrollbar;
    UnityEvent<Vector2> onValueChanged;

    // 1 at the top (or left edge), 0 at the bottom (right edge).
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float v);
    void OnDrag(const PointerEventData& data) override;
    void OnScroll(const PointerEventData& data) override;

  private:
    void MoveBy(Vector2 delta);
    Rect View() const;
};

// A caption showing the chosen option; a click opens the list (its template object), a click on an
// item chooses it and closes the list.
class Dropdown final : public Selectable, public IPointerClickHandler {
  public:
    std::vector<std::string> options;
    Ref<Text> captionText;
    Ref<RectTransform> templateRect;  // the list object, hidden while closed
    float itemHeight = 40;
    UnityEvent<int> onValueChanged;

    int value() const { return value_; }
    void setValue(int v);
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();
    bool expanded() const { return list_.get() != nullptr; }
    void Show();
    void Hide();
    void OnPointerClick(const PointerEventData& data) override;

  private:
    void Set(int v, bool notify);
    int value_ = 0;
    Ref<GameObject> list_;
};

// A one-line text field: a click focuses it; while focused the frame's typed text is appended
// (characterLimit code points at most), Backspace removes one, Return or a click elsewhere ends the
// edit. SDL text input runs while a field is focused.
class InputField final : public Selectable, public IPointerClickHandler {
  public:
    Ref<Text> textComponent;
    int characterLimit = 0;  // 0: none
    UnityEvent<std::string> onValueChanged;
    UnityEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    void OnPointerClick(const PointerEventData& data) override;

  protected:
    void Update() override;

  private:
    std::string text_;
    bool focused_ = false;
    int focusFrame_ = -1;
};

}  // namespace engine::ui
