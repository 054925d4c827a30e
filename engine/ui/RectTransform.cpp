/*
 * Resolves anchored interface rectangles into canvas units. worldRect recurses up through
 * parentRect to a root canvas or the topmost rectangle and places each level inside the one above
 * with PlaceIn. No result is kept, so a changed anchor or parent shows in the next call, at the
 * price of a walk per call. The canvas and group queries climb the same parent chain, and
 * CanvasScale links all of it to screen pixels.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/platform/Screen.h"

namespace engine::ui {

// Rectangles apart give a zero size, not a negative one: spans 0..10 and 20..30 yield x 20 and
// width 0.
Rect Rect::Intersect(const Rect& other) const {
    const float x0 = std::max(x, other.x), y0 = std::max(y, other.y);
    const float x1 = std::min(xMax(), other.xMax()), y1 = std::min(yMax(), other.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

RectTransform* RectTransform::Of(GameObject* go) {
    if (!go)
        return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>())
        return rt;
    return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
    // Ancestors without a RectTransform are passed over, so a plain object in between does not
    // break the chain.
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (auto* rt = t->gameObject()->GetComponent<RectTransform>())
            return rt;
    }
    return nullptr;
}

Rect RectTransform::rect() const {
    const Rect w = worldRect();
    return {-pivot.x * w.width, -pivot.y * w.height, w.width, w.height};
}

// The root canvas test comes first: a root's own anchors and size are ignored, which also ends the
// recursion.
Rect RectTransform::worldRect() const {
    if (auto* canvas = Canvas::On(gameObject()); canvas && canvas->isRootCanvas())
        return Canvas::ScreenRect();
    const RectTransform* parent = parentRect();
    return PlaceIn(parent ? parent->worldRect() : Canvas::ScreenRect());
}

// Centred anchors and pivot with a size delta of 100 in a 1280 wide parent give ax0 = ax1 = 640, w
// = 100 and x = 590. Anchors 0 to 1 with a size delta of -20 give w = 1260 and x = 10.
Rect RectTransform::PlaceIn(const Rect& p) const {
    const float ax0 = p.x + anchorMin.x * p.width, ay0 = p.y + anchorMin.y * p.height;
    const float ax1 = p.x + anchorMax.x * p.width, ay1 = p.y + anchorMax.y * p.height;
    const float w = ax1 - ax0 + sizeDelta.x, h = ay1 - ay0 + sizeDelta.y;
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

// Only the difference goes into sizeDelta, so stretched anchors work too: 1280 wide now and 1000
// wanted adds -280.
void RectTransform::SetSize(Vector2 size) {
    const Rect current = worldRect();
    sizeDelta = sizeDelta + Vector2{size.x - current.width, size.y - current.height};
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

// A height of 1080 gives 1.5. The fallback of 1 for no height keeps the divisions by this scale
// defined.
float CanvasScale() {
    const int h = Screen::height();
    return h > 0 ? static_cast<float>(h) / kReferenceHeight : 1.f;
}

Vector2 ScreenToCanvas(Vector2 screen) {
    return screen * (1.f / CanvasScale());
}

Vector2 CanvasToScreen(Vector2 canvas) {
    return canvas * CanvasScale();
}

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, const void*,
                                        Vector2& local) {
    if (!rect)
        return false;
    const Rect w = rect->worldRect();
    const Vector2 p = ScreenToCanvas(screen);
    local = {p.x - (w.x + rect->pivot.x * w.width), p.y - (w.y + rect->pivot.y * w.height)};
    return true;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (Canvas::On(t->gameObject()))
            return false;
    }
    return true;
}

// Height is fixed and width follows the aspect: 2400×1080 pixels give 1600×720 units.
Rect Canvas::ScreenRect() {
    const float scale = CanvasScale();
    return {0, 0, Screen::width() / scale, kReferenceHeight};
}

std::vector<Canvas*> Canvas::All() {
    // In the objects' creation order, as a search of every object would give them.
    std::vector<GameObject*> owners;
    for (Listed<Canvas>* listed : Instances()) {
        const Canvas* c = static_cast<const Canvas*>(listed);
        if (c->IsAlive() && c->gameObject() && c->gameObject()->IsAlive())
            owners.push_back(c->gameObject());
    }
    std::sort(owners.begin(), owners.end(), [](const GameObject* a, const GameObject* b) {
        return a->GetInstanceID() < b->GetInstanceID();
    });
    // An object with two canvases is listed twice. The sort has put its entries side by side, as
    // unique needs, and GetComponents below fetches both canvases from the one entry left.
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    std::vector<Canvas*> all;
    for (GameObject* go : owners) {
        if (!go->activeInHierarchy())
            continue;
        for (Canvas* c : go->GetComponents<Canvas>()) {
            if (c->isActiveAndEnabled())
                all.push_back(c);
        }
    }
    return all;
}

GroupState GroupsOf(const GameObject* go) {
    GroupState state;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            // Take stands left of the || so that a further group on the same object is still
            // counted after one has set stop.
            if (g->enabled())
                stop = state.Take(*g) || stop;
        }
        if (stop)
            break;
    }
    return state;
}

}  // namespace engine::ui
