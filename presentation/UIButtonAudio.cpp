/*
 * Plays button sounds on pointer events: the event form of OnPointerEnter first refreshes both
 * flags from the widget, then calls the plain form, which tests them.
 */
#include "presentation/UIButtonAudio.h"

#include "engine/ui/Widgets.h"
#include "presentation/AudioGloble.h"

void UIButtonAudio::OnPointerClick() {
    AudioGloble::PlayBtnClick();
}

void UIButtonAudio::OnPointerEnter() {
    if (!hasButton || buttonInteractable)
        AudioGloble::PlayBtnEnter();
}

void UIButtonAudio::OnPointerEnter(const engine::ui::PointerEventData&) {
    if (auto* button = GetComponent<engine::ui::Selectable>()) {
        hasButton = true;
        buttonInteractable = button->IsInteractable();
    }
    OnPointerEnter();
}
