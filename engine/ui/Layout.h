// Automatic layout: vertical and horizontal layout groups place their active children one after the
// other from the top left (padding, spacing; each child keeps its own size on the other axis unless
// the group stretches it), a ContentSizeFitter sizes its rectangle to what it holds (a group's
// children, or a text's lines), and Layout::RebuildNow settles a rectangle and everything under it
// at once, children first. Also the tweens of alpha, anchored position and local y on engine::Tween.
// Main thread only.
#pragma once

#include <memory>

#include "engine/anim/Tween.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class CanvasGroup;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Behaviour {
  public:
    Padding padding;
    float spacing = 0;
    bool childForceExpand = false;  // stretch children across the other axis

    // Places the children; their total extent along the axis, padding included.
    virtual float Arrange() = 0;
};

class VerticalLayoutGroup final : public LayoutGroup {
  public:
    float Arrange() override;
};

class HorizontalLayoutGroup final : public LayoutGroup {
  public:
    float Arrange() override;
};

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter final : public Behaviour {
  public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;
};

class Layout {
  public:
    static void RebuildNow(RectTransform* rect);
};

// Tweens that stop with the target's object.
std::shared_ptr<Tween> TweenAlpha(CanvasGroup* group, float to, float duration,
                                  TweenClock clock = TweenClock::Scaled);
std::shared_ptr<Tween> TweenAnchorPos(RectTransform* rect, Vector2 to, float duration,
                                      TweenClock clock = TweenClock::Scaled);
std::shared_ptr<Tween> TweenLocalY(RectTransform* rect, float to, float duration,
                                   TweenClock clock = TweenClock::Scaled);

}  // namespace engine::ui
