/*
 * Settles layout groups and content-fitted rectangles on demand, and animates alpha and position.
 * RebuildNow walks to the leaves first, then lets the object's own group place its children, and
 * last gives the fitter the extent that Arrange returned or the text's preferred size, so a size
 * is read after what lies below it has settled. The tweens stand apart: they take their start
 * value at the call and write through a Ref tested at each step.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {

// Inactive children are left out, so they take up neither room nor spacing.
std::vector<RectTransform*> ActiveChildren(const Transform* t) {
    std::vector<RectTransform*> out;
    for (Transform* c : t->children()) {
        if (c->gameObject()->activeSelf())
            out.push_back(RectTransform::Of(c->gameObject()));
    }
    return out;
}

}  // namespace

// Walks down from the top padding. With padding 10 above and below, spacing 5 and heights 20 and
// 30, the children land at y -10 and -35 and the result is 75. Without active children it is the
// two paddings alone.
float VerticalLayoutGroup::Arrange() {
    const Rect own = RectTransform::Of(gameObject())->worldRect();
    float y = padding.top;
    bool first = true;
    for (RectTransform* child : ActiveChildren(transform())) {
        if (!first)
            y += spacing;
        first = false;
        // Taken before the anchors are moved to one point below, where sizeDelta stands for the
        // whole size.
        const float h = child->worldRect().height;
        const float w =
            childForceExpand ? own.width - padding.left - padding.right : child->worldRect().width;
        child->SetAnchors({0, 1}, {0, 1});
        child->pivot = {0, 1};
        child->sizeDelta = {w, h};
        child->anchoredPosition = {padding.left, -y};
        y += h;
    }
    return y + padding.bottom;
}

float HorizontalLayoutGroup::Arrange() {
    const Rect own = RectTransform::Of(gameObject())->worldRect();
    float x = padding.left;
    bool first = true;
    for (RectTransform* child : ActiveChildren(transform())) {
        if (!first)
            x += spacing;
        first = false;
        const float w = child->worldRect().width;
        const float h =
            childForceExpand ? own.height - padding.top - padding.bottom : child->worldRect().height;
        child->SetAnchors({0, 1}, {0, 1});
        child->pivot = {0, 1};
        child->sizeDelta = {w, h};
        child->anchoredPosition = {x, -padding.top};
        x += w;
    }
    return x + padding.right;
}

void Layout::RebuildNow(RectTransform* rect) {
    if (!rect || !rect->gameObject()->activeSelf())
        return;
    for (Transform* c : rect->transform()->children()) {
        if (auto* child = c->gameObject()->GetComponent<RectTransform>())
            RebuildNow(child);
    }
    GameObject* go = rect->gameObject();
    auto* group = go->GetComponent<LayoutGroup>();
    const float extent = group && group->enabled() ? group->Arrange() : 0;
    auto* fitter = go->GetComponent<ContentSizeFitter>();
    if (!fitter || !fitter->enabled())
        return;
    const Rect current = rect->worldRect();
    Vector2 size{current.width, current.height};
    auto* text = go->GetComponent<Text>();
    const bool vertical = dynamic_cast<VerticalLayoutGroup*>(group) != nullptr;
    if (fitter->horizontalFit == FitMode::PreferredSize) {
        // A group's extent counts along its own axis only; across it a text on the same object
        // decides, else the current size stays.
        if (group && !vertical)
            size.x = extent;
        else if (text)
            size.x = text->preferredWidth();
    }
    if (fitter->verticalFit == FitMode::PreferredSize) {
        if (group && vertical)
            size.y = extent;
        else if (text) {
            rect->SetSize(size);  // the width the lines wrap in
            size.y = text->preferredHeight();
        }
    }
    rect->SetSize(size);
}

// A null group gives a tween from `to` to `to` that writes nothing.
std::shared_ptr<Tween> TweenAlpha(CanvasGroup* group, float to, float duration, TweenClock clock) {
    Ref<CanvasGroup> target(group);
    const float from = group ? group->alpha : to;
    return Tween::To(
        from, to, duration,
        [target](float v) {
            if (target)
                target->alpha = v;
        },
        Ease::Linear, clock, group ? group->destroyCancellationToken() : CancellationToken{});
}

std::shared_ptr<Tween> TweenAnchorPos(RectTransform* rect, Vector2 to, float duration, TweenClock clock) {
    Ref<RectTransform> target(rect);
    const Vector2 from = rect ? rect->anchoredPosition : to;
    // The tween carries one float, so it runs from 0 to 1 and the vector is mixed here: from (0,
    // 0) to (100, 50), t 0.5 gives (50, 25).
    return Tween::To(
        0, 1, duration,
        [target, from, to](float t) {
            if (target)
                target->anchoredPosition = from + (to - from) * t;
        },
        Ease::Linear, clock);
}

std::shared_ptr<Tween> TweenLocalY(RectTransform* rect, float to, float duration, TweenClock clock) {
    Ref<RectTransform> target(rect);
    const float from = rect ? rect->anchoredPosition.y : to;
    return Tween::To(
        from, to, duration,
        [target](float v) {
            // Writes y alone, so x can be moved by something else meanwhile.
            if (target)
                target->anchoredPosition.y = v;
        },
        Ease::Linear, clock);
}

}  // namespace engine::ui
