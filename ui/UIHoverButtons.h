// Menu buttons with a shared hover highlight: pointer enter moves the highlight object under the
// button (anchored at 0, 0) and shows it, leave hides it and hands it back to the button's parent;
// both only while the button component is enabled. Locking shows the "Lock" child and disables the
// button, so a locked button neither clicks nor highlights. UI_FS_Button is the battle system menu's
// (its values are SettingsBtnType), UIButton_Anim<E> the map menu's. Main thread only.
#pragma once

#include <functional>

#include "engine/ui/Widgets.h"

enum class SettingsBtnType {
    Battlefield = 0,
    Save = 1,
    Load = 2,
    GameSettings = 3,
    GameExplain = 4,
    Task = 5,
    ExitGame = 6,
    EndRound = 7
};

// The shared part of both buttons.
class UIHoverHighlight {
  public:
    engine::Ref<engine::ui::RectTransform> SelectedRT;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::GameObject> ObjLock;

    void SetLockState(bool isLock);

  protected:
    void Enter(engine::Transform* self);
    void Exit(engine::Transform* self);
    void FindLock(engine::Transform* self);
};

class UI_FS_Button : public engine::Behaviour,
                     public UIHoverHighlight,
                     public engine::ui::IPointerEnterHandler,
                     public engine::ui::IPointerExitHandler {
  public:
    engine::Ref<engine::GameObject> SelectedObj;

    void Init(engine::GameObject* selectedObj, SettingsBtnType btnType,
              std::function<void(SettingsBtnType)> clickEvent);
    void OnPointerEnter(const engine::ui::PointerEventData&) override { Enter(transform()); }
    void OnPointerExit(const engine::ui::PointerEventData&) override { Exit(transform()); }
    void SetInteractable(bool state);
};

template <class E>
class UIButton_Anim : public engine::Behaviour,
                      public UIHoverHighlight,
                      public engine::ui::IPointerEnterHandler,
                      public engine::ui::IPointerExitHandler {
  public:
    engine::Ref<engine::ui::RectTransform> mTran;

    void Init(engine::GameObject* selectedObj, E btnType, std::function<void(E)> clickEvent) {
        Validate();
        SelectedRT = selectedObj ? engine::ui::RectTransform::Of(selectedObj) : nullptr;
        if (button && clickEvent)
            button->onClick.AddListener([clickEvent, btnType] { clickEvent(btnType); });
        FindLock(transform());
    }
    void OnPointerEnter(const engine::ui::PointerEventData&) override { Enter(transform()); }
    void OnPointerExit(const engine::ui::PointerEventData&) override { Exit(transform()); }

  protected:
    void Awake() override { Validate(); }

  private:
    void Validate() {
        if (!mTran)
            mTran = engine::ui::RectTransform::Of(gameObject());
        if (!button)
            button = GetComponent<engine::ui::Button>();
        if (!ObjLock)
            FindLock(transform());
    }
};
