#include "presentation/UIButtonAudio.h"

#include "presentation/AudioGloble.h"

void UIButtonAudio::OnPointerClick() {
    AudioGloble::PlayBtnClick();
}

void UIButtonAudio::OnPointerEnter() {
    if (!hasButton || buttonInteractable)
        AudioGloble::PlayBtnEnter();
}
