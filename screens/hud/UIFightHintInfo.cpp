/*
 * Keeps the battle log's lines in a deque and writes them as one text, newest first. AddHintInfo
 * trims the deque, rebuilds the text and moves the scrollbar, while the pointer events only fade
 * the background.
 */
#include "screens/hud/UIFightHintInfo.h"

#include "engine/core/GameObject.h"

namespace TavrelFrame::UI {

void UIFightHintInfo::Bind(const engine::ui::BindContext& c) {
    text = c.Get<engine::ui::Text>("Text", "text");
    scrollbar_Vertical = c.Get<engine::ui::Scrollbar>("Scrollbar", "scrollbar_Vertical");
    imgBg = gameObject()->GetComponent<engine::ui::Image>();
}

void UIFightHintInfo::AddHintInfo(const std::string& info) {
    lines_.push_front(info);
    while (lines_.size() > kLimit)
        lines_.pop_back();
    if (text) {
        std::string all;
        for (const std::string& line : lines_) {
            all += line;
            all += '\n';
        }
        text->text = std::move(all);
    }
    if (scrollbar_Vertical)
        scrollbar_Vertical->setValue(1);
}

void UIFightHintInfo::Clear() {
    lines_.clear();
    if (text)
        text->text.clear();
}

void UIFightHintInfo::Show() {
    gameObject()->SetActive(true);
}

void UIFightHintInfo::Hide() {
    gameObject()->SetActive(false);
}

void UIFightHintInfo::FadeBg(float alpha) {
    if (!imgBg)
        return;
    // The running fade is stopped first, or two tweens would write the same alpha when the pointer
    // leaves early. The new one starts from the current alpha, so the background does not jump.
    if (fade_)
        fade_->Kill();
    const engine::Ref<engine::ui::Image> bg = imgBg;
    // The setter holds its own reference and tests it at each step, since the image may be
    // destroyed while the fade runs.
    fade_ = engine::Tween::To(
        bg->color.a, alpha, 0.5f,
        [bg](float a) {
            if (bg)
                bg->color.a = a;
        },
        engine::Ease::Linear, engine::TweenClock::Scaled, destroyCancellationToken());
}

void UIFightHintInfo::OnPointerEnter(const engine::ui::PointerEventData&) {
    FadeBg(0.2f);
}

void UIFightHintInfo::OnPointerExit(const engine::ui::PointerEventData&) {
    FadeBg(0);
}

}  // namespace TavrelFrame::UI
