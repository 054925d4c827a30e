/*
 * Moves one shared highlight object between menu buttons and switches their lock state. A
 * UI_FS_Button needs Init first: it stores the highlight and finds the button component, and until
 * then hovering does nothing.
 */
#include "ui/UIHoverButtons.h"

void UIHoverHighlight::SetLockState(bool isLock) {
    if (ObjLock)
        ObjLock->SetActive(isLock);
    if (button)
        button->setEnabled(!isLock);
}

void UIHoverHighlight::Enter(engine::Transform* self) {
    if (!button || !button->enabled() || !SelectedRT)
        return;
    // Position and scale are set after the move, so the highlight sits alike under each button.
    SelectedRT->transform()->SetParent(self, false);
    SelectedRT->anchoredPosition = {0, 0};
    SelectedRT->transform()->setLocalScale({1, 1, 1});
    SelectedRT->gameObject()->SetActive(true);
}

void UIHoverHighlight::Exit(engine::Transform* self) {
    if (!button || !button->enabled() || !SelectedRT)
        return;
    SelectedRT->gameObject()->SetActive(false);
    SelectedRT->transform()->SetParent(self->parent(), false);
}

void UIHoverHighlight::FindLock(engine::Transform* self) {
    engine::Transform* lock = self->Find("Lock");
    ObjLock = lock ? lock->gameObject() : nullptr;
}

void UI_FS_Button::Init(engine::GameObject* selectedObj, SettingsBtnType btnType,
                        std::function<void(SettingsBtnType)> clickEvent) {
    SelectedObj = selectedObj;
    SelectedRT = selectedObj ? engine::ui::RectTransform::Of(selectedObj) : nullptr;
    button = GetComponent<engine::ui::Button>();
    // Each Init adds a listener, so a second call would report a click twice.
    if (button && clickEvent)
        button->onClick.AddListener([clickEvent, btnType] { clickEvent(btnType); });
    FindLock(transform());
}

// Hovering tests enabled(), not this flag, so a non-interactable button still highlights.
void UI_FS_Button::SetInteractable(bool state) {
    if (button)
        button->interactable = state;
}
