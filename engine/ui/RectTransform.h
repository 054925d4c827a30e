// Interface rectangles, canvases and canvas groups: the placement half of the UI toolkit.
//
// A RectTransform sits beside an object's Transform and places it inside its parent's rectangle by
// anchors (fractions of the parent), a pivot (fraction of its own size), an anchored position (the
// pivot's offset from the anchor point) and a size delta (added to the anchors' span). Rectangles are
// in canvas units with y up from the bottom left of the root canvas, which is matched to the
// 1280×720 reference by height: one unit is Screen height / 720 pixels. A Canvas with no canvas above
// it is a root and fills the screen; a nested one with overrideSorting draws as its own layer by
// sortingOrder. A CanvasGroup multiplies the alpha of everything under it and can stop rays and
// input there (ignoreParentGroups cuts the chain above it). Main thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Listed.h"

namespace engine::ui {

constexpr float kReferenceWidth = 1280;
constexpr float kReferenceHeight = 720;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    // The overlap (zero size when they do not meet).
    Rect Intersect(const Rect& other) const;
    friend bool operator==(const Rect&, const Rect&) = default;
};

class Canvas;

class RectTransform final : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // The object's rectangle, added when it has none.
    static RectTransform* Of(GameObject* go);
    // The rectangle of the nearest object above with one; null at the top.
    RectTransform* parentRect() const;
    // The rectangle relative to its own pivot (x, y the lower left corner).
    Rect rect() const;
    // The rectangle in canvas units (a root canvas's own is the whole screen).
    Rect worldRect() const;
    // The rectangle in canvas units inside the parent's rectangle given (what worldRect gives inside
    // parentRect's, for an object that is not a root canvas).
    Rect PlaceIn(const Rect& parent) const;
    // Sets the size, keeping the anchors (sizeDelta for equal anchors).
    void SetSize(Vector2 size);
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent.
    void Stretch();
};

// Screen pixels (bottom left) to canvas units and back.
float CanvasScale();
Vector2 ScreenToCanvas(Vector2 screen);
Vector2 CanvasToScreen(Vector2 canvas);
// The screen point as a point of the rectangle relative to its pivot; the camera is accepted for the
// overlay canvases, which ignore it.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, const void* camera,
                                        Vector2& local);

class Canvas final : public Behaviour, public Listed<Canvas> {
  public:
    bool overrideSorting = false;
    int sortingOrder = 0;

    bool isRootCanvas() const;
    // The root canvas's whole-screen rectangle in canvas units.
    static Rect ScreenRect();
    // Every live, active canvas (roots and nested).
    static std::vector<Canvas*> All();

  protected:
    // Installs the overlay pass.
    void Awake() override;
};

class CanvasGroup final : public Behaviour {
  public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    bool ignoreParentGroups = false;
};

// What the groups above an object allow, multiplied up to the first group that ignores its parents.
struct GroupState {
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;

    // Takes in one enabled group of an object; the answer says whether it ignores the groups above.
    bool Take(const CanvasGroup& g) {
        alpha *= g.alpha;
        blocksRaycasts = blocksRaycasts && g.blocksRaycasts;
        interactable = interactable && g.interactable;
        return g.ignoreParentGroups;
    }
};
GroupState GroupsOf(const GameObject* go);

}  // namespace engine::ui
