/*
 * Draws the two tail pictures, builds the narrator box's animator controller and places the bubble
 * when it is shown. ShowTalk positions the box itself, from the speaker's bubble point.
 * ShowNarrator instead fires a trigger: the controller enters the state of that name, whose clip
 * drives the height track, and the function bound in TakeAnimator writes the value to the box.
 */
#include "ui/dialogue/UITextBubble.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Sprite.h"

namespace {

// Indexed by NarratorPos as an integer and parallel to `heights` below; each entry names a state,
// its clip and its trigger, so all must keep one order.
constexpr const char* kPlaces[] = {"Top", "Center", "Bottom"};
// The clips and Anim->Bind must use the same track name, or the box does not move.
constexpr const char* kHeight = "anchoredY";
constexpr int kTailSide = 40;

// White on a clear ground, so the tail image's colour tints it like the bubble.
std::shared_ptr<engine::Picture> TailPicture(bool think) {
    // Four bytes a pixel, 40 * 40 * 4 = 6400, all zero and so fully clear until a pixel is filled.
    std::vector<std::uint8_t> rgba(kTailSide * kTailSide * 4, 0);
    auto inside = [think](float x, float y) {
        // The half-width shrinks evenly with y: 20 at the edge, 10 at y = 20, 0 at y = 40.
        if (!think)  // a wedge from the bubble's edge down to a point
            return std::abs(x - kTailSide / 2.f) <= kTailSide / 2.f * (1 - y / kTailSide);
        // Two rings of breath, the larger next to the bubble.
        auto ring = [x, y](float cx, float cy, float r) {
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        };
        return ring(24, 11, 10) || ring(11, 31, 6);
    };
    // Pixels are tested at their centres, which keeps the wedge symmetric about x = 20: columns 0
    // and 39 both lie 19.5 away.
    for (int y = 0; y < kTailSide; ++y)
        for (int x = 0; x < kTailSide; ++x)
            if (inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) {
                std::uint8_t* p = &rgba[static_cast<std::size_t>((y * kTailSide + x) * 4)];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
    return std::make_shared<engine::Picture>(kTailSide, kTailSide, std::move(rgba));
}

}  // namespace

void UITextBubble::RegisterTailPictures() {
    using engine::ui::Sprites;
    if (!Sprites::Has(TalkTailSprite))
        Sprites::Register(TalkTailSprite, TailPicture(false));
    if (!Sprites::Has(ThinkTailSprite))
        Sprites::Register(ThinkTailSprite, TailPicture(true));
}

void UITextBubble::RegisterNarratorController() {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = NarratorController;
    // Until a trigger fires the box stands at height 0.
    controller->defaultState = "Center";
    const float heights[] = {NarratorTopY, 0, NarratorBottomY};
    for (int i = 0; i < 3; ++i) {
        engine::AnimatorState state;
        state.name = kPlaces[i];
        state.clip.name = kPlaces[i];
        // A single key at time 0: the clip holds one height rather than moving through several.
        state.clip.tracks.push_back({kHeight, {{0, heights[i]}}});
        controller->states.push_back(std::move(state));
        engine::AnimatorTransition to;
        to.to = kPlaces[i];
        to.trigger = kPlaces[i];
        controller->transitions.push_back(std::move(to));
    }
    engine::AnimatorController::Register(std::move(controller));
}

void UITextBubble::Awake() {
    MyRectTrans = engine::ui::RectTransform::Of(gameObject());
    TakeAnimator();
}

void UITextBubble::TakeAnimator() {
    // Runs from Awake and again at each ShowNarrator, so an animator added later is still found;
    // bound_ keeps the same one from being bound twice.
    if (bound_ && Anim)
        return;
    if (!Anim)
        Anim = GetComponent<engine::Animator>();
    if (!Anim)
        return;
    // The animator keeps this function, so it holds a checked reference in case the rectangle goes
    // first.
    engine::Ref<engine::ui::RectTransform> rect(engine::ui::RectTransform::Of(gameObject()));
    Anim->Bind(kHeight, [rect](float y) {
        if (rect)
            rect->anchoredPosition.y = y;
    });
    bound_ = true;
}

void UITextBubble::ResetText() {
    if (text)
        text->rectTransform()->anchoredPosition = {0, 0};
}

void UITextBubble::ShowTalk(engine::Transform* parent, TalkType type, int size) {
    ResetText();
    type_ = type;
    size_ = size;
    // Awake fills MyRectTrans; a bubble shown before that looks its rectangle up directly.
    engine::ui::RectTransform* rect =
        MyRectTrans ? MyRectTrans.get() : engine::ui::RectTransform::Of(gameObject());
    rect->sizeDelta = size == 2 ? SizeSmall : size == 1 ? SizeMiddle : SizeBig;
    // The bubble point's place in the bubble's parent: its offsets summed up to that parent.
    const engine::Transform* home = transform()->parent();
    if (parent && home && parent->IsChildOf(home)) {
        engine::Vector2 at{0, 0};
        // A point at (30, 50) inside a portrait at (-400, -100) gives (-370, -50). Scale and
        // rotation on the way up are not counted.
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
    TakeAnimator();
    // The range check protects kPlaces; a value outside it leaves the box where it was.
    if (Anim && index >= 0 && index < 3)
        Anim->SetTrigger(kPlaces[index]);
}

void UITextBubble::Hide() {
    gameObject()->SetActive(false);
}
