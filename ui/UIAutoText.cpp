/*
 * Keeps a frame image larger than its text by a fixed margin: Validate measures the margin, and
 * AutoBoxSize adds it to the text's current size.
 */
#include "ui/UIAutoText.h"

using namespace engine::ui;

void UIAutoText::Validate() {
    if (!boxFrame)
        boxFrame = GetComponent<Image>();
    if (!msgText) {
        for (engine::Transform* child : transform()->children()) {
            if ((msgText = child->gameObject()->GetComponentInChildren<Text>(true)))
                break;
        }
    }
    if (!sizeFitter && msgText)
        sizeFitter = msgText->GetComponent<ContentSizeFitter>();
    const Rect frame = boxFrame ? boxFrame->rectTransform()->worldRect() : Rect{};
    const Rect text = msgText ? msgText->rectTransform()->worldRect() : Rect{};
    // A frame 60 high around text 40 high gives 20; when the text grows to 100, the frame becomes
    // 120.
    offset_y = frame.height - text.height;
    offset_x = frame.width - text.width;
}

void UIAutoText::SetMsg(const std::optional<std::string>& msg) {
    if (msgText)
        msgText->text = msg.value_or("");
    gameObject()->SetActive(msg && !msg->empty());
}

void UIAutoText::AutoBoxSize() {
    if (!msgText || !boxFrame)
        return;
    // The layout is rebuilt first, so that worldRect gives the size of the present text.
    Layout::RebuildNow(msgText->rectTransform());
    const Rect text = msgText->rectTransform()->worldRect();
    boxSize = {offset_x + text.width, offset_y + text.height};
    boxFrame->rectTransform()->SetSize(boxSize);
}
