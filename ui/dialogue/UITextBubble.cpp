#include "ui/dialogue/UITextBubble.h"

void UITextBubble::ShowTalk(engine::Transform*, TalkType type, int size) {
    type_ = type;
    size_ = size;
    gameObject()->SetActive(true);
}

void UITextBubble::ShowNarrator(NarratorPos pos) {
    place_ = pos;
    gameObject()->SetActive(true);
}

void UITextBubble::Hide() {
    gameObject()->SetActive(false);
}
