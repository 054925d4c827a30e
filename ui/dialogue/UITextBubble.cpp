#include "ui/dialogue/UITextBubble.h"

namespace {

constexpr const char* kPlaces[] = {"Top", "Center", "Bottom"};

}  // namespace

void UITextBubble::ResetText() {
    if (text)
        text->rectTransform()->anchoredPosition = {0, 0};
}

void UITextBubble::ShowTalk(engine::Transform* parent, TalkType type, int size) {
    ResetText();
    type_ = type;
    size_ = size;
    auto* rect = engine::ui::RectTransform::Of(gameObject());
    rect->sizeDelta = size == 2 ? SizeSmall : size == 1 ? SizeMiddle : SizeBig;
    // The bubble point's place in the bubble's parent: its offsets summed up to that parent.
    const engine::Transform* home = transform()->parent();
    if (parent && home && parent->IsChildOf(home)) {
        engine::Vector2 at{0, 0};
        for (engine::Transform* t = parent; t && t != home; t = t->parent()) {
            const engine::Vector2 p = engine::ui::RectTransform::Of(t->gameObject())->anchoredPosition;
            at = {at.x + p.x, at.y + p.y};
        }
        rect->anchoredPosition = at;
    }
    gameObject()->SetActive(true);
    if (TalkWayImage) {
        TalkWayImage->gameObject()->SetActive(type != TalkType::None);
        if (type != TalkType::None)
            TalkWayImage->sprite = type == TalkType::Think ? spThink : spTalk;
    }
}

void UITextBubble::ShowNarrator(NarratorPos pos) {
    ResetText();
    place_ = pos;
    gameObject()->SetActive(true);
    if (TalkWayImage)
        TalkWayImage->gameObject()->SetActive(false);
    const int index = static_cast<int>(pos);
    if (Anim && index >= 0 && index < 3)
        Anim->SetTrigger(kPlaces[index]);
}

void UITextBubble::Hide() {
    gameObject()->SetActive(false);
}
