#include "ui/dialogue/UIActorHead.h"

#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "ui/PanelKit.h"

namespace {

constexpr const char* kSlotNames[] = {"Left", "Right", "Right1", "Right2"};
constexpr float kFadeSeconds = 0.5f;

}  // namespace

void UIActorHead::SetHeadPos(HeadShowPos pos) {
    m_HeadPos = pos;
    gameObject()->setName(std::string("Head_") + kSlotNames[static_cast<int>(pos)]);
}

void UIActorHead::Create() {
    HeadImg = gameObject()->GetComponent<engine::ui::Image>();
    NameImg = PanelKit::Get<engine::ui::Image>(gameObject(), "Image");
    Name = PanelKit::Get<engine::ui::Text>(gameObject(), "Image/Name");
    if (!PopPos)
        if (engine::Transform* pop = transform()->Find("PopPos"))
            PopPos = pop->gameObject();
}

void UIActorHead::Show(const std::string& img, const std::string& name, HeadShowType showType,
                       Callback callBack) {
    gameObject()->SetActive(true);
    if (HeadImg)
        HeadImg->sprite = img;
    if (Name)
        Name->text = name;
    if (showType == HeadShowType::BlendIn) {
        Fade(0, 1, std::move(callBack));
        return;
    }
    if (HeadImg)
        HeadImg->color = {1, 1, 1, 1};
    if (callBack)
        callBack();
}

void UIActorHead::Move(engine::Vector2 tPos, Callback callBack, float time) {
    auto* rect = engine::ui::RectTransform::Of(gameObject());
    const engine::Vector2 from = rect->anchoredPosition;
    engine::Ref<engine::ui::RectTransform> target(rect);
    engine::Tween::To(
        0, 1, time,
        [target, from, tPos](float t) {
            if (target)
                target->anchoredPosition = {from.x + (tPos.x - from.x) * t, from.y + (tPos.y - from.y) * t};
        },
        engine::Ease::OutSine, engine::TweenClock::ScaledOnRealTime, destroyCancellationToken())
        ->OnComplete(std::move(callBack));
}

void UIActorHead::Hide(HeadHideType hideType, Callback callBack) {
    if (hideType == HeadHideType::BlendOut) {
        Fade(1, 0, std::move(callBack));
        return;
    }
    if (callBack)
        callBack();
}

void UIActorHead::OnHideEnd(HeadHideType hideType, engine::Vector3 defPos) {
    gameObject()->SetActive(false);
    if (HeadImg)
        HeadImg->sprite.clear();
    if (hideType == HeadHideType::MoveOut) {
        engine::ui::RectTransform::Of(gameObject())->anchoredPosition = {defPos.x, defPos.y};
    } else if (hideType == HeadHideType::BlendOut) {
        if (HeadImg)
            HeadImg->color = {1, 1, 1, 1};
        if (NameImg)
            NameImg->color = {1, 1, 1, 1};
        if (Name)
            Name->color.a = 1;
    }
}

void UIActorHead::Fade(float from, float to, Callback callBack) {
    engine::Ref<engine::ui::Image> image = HeadImg;
    if (image)
        image->color = {1, 1, 1, from};
    engine::Tween::To(
        from, to, kFadeSeconds,
        [image](float a) {
            if (image)
                image->color.a = a;
        },
        engine::Ease::OutSine, engine::TweenClock::ScaledOnRealTime, destroyCancellationToken())
        ->OnComplete(std::move(callBack));
}
