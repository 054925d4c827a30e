// Texts keep their layout between frames: every change of what a layout is made from shows on the
// next frame, the same pixels as the layout made afresh.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Graphic.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A headless backend of a fresh engine, and the interface's frame drawn on black.
std::unique_ptr<Backend> FreshHeadless() {
    Engine::Reset();
    // Cases below set the screen to 1920×1080; without this the next case would start at that size
    // and its change would show nothing.
    Screen::Reset();
    BackendOptions options;
    options.headless = true;
    return Backend::Create(options);
}

RgbImage DrawnFrame(Backend& backend) {
    // Frames are compared pixel by pixel, so nothing of the frame before may be left under this
    // one.
    backend.Clear({0, 0, 0, 255});
    DrawAll(backend);
    return backend.ReadPixelsRGB();
}

// A frame is kept while nothing changes; after `change` the next frame differs and is the frame
// drawn with nothing kept.
void ExpectShownAsDrawnAfresh(const std::function<RgbImage()>& frame, const std::function<void()>& change) {
    // The first call fills what is kept and the second draws from it, so the kept state is in
    // place before the change.
    const RgbImage before = frame();
    EXPECT_EQ(before.pixels, frame().pixels);  // kept
    change();
    const RgbImage after = frame();
    // Guards the test itself: a change that altered no pixel would let the last comparison pass
    // even if a stale layout had been drawn.
    EXPECT_NE(after.pixels, before.pixels);
    // With everything kept thrown away, the next frame is worked out anew. If it equals the one
    // before, the change had already reached the kept layout.
    DropKeptLayouts();
    EXPECT_EQ(after.pixels, frame().pixels);
}

// One label on a canvas, drawn by a headless backend. The test calls SetUp and TearDown itself for
// each case, so SetUp has to replace all that an earlier case made, the label pointer included.
class UiKeptLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes first because it resets the engine, which would take the canvas and label with it
        // if they were made before.
        backend = FreshHeadless();
        ASSERT_TRUE(backend);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* go = GameObject::Create("Label", canvas->transform());
        RectTransform* r = RectTransform::Of(go);
        // With both anchors in one corner the rectangle does not stretch with its parent, so
        // sizeDelta is its whole size.
        r->SetAnchors({0, 0}, {0, 0});
        r->anchoredPosition = {300, 300};
        r->sizeDelta = {240, 120};
        label = go->AddComponent<Text>();
        // The colour tag gives the markup case something to show: with richText off the tag itself
        // is drawn as text.
        label->text = "第一行 <color=#F2D58C>沈岚</color> 等级 12";
        label->fontSize = 24;
    }
    void TearDown() override { Engine::Reset(); }
    RgbImage Frame() { return DrawnFrame(*backend); }
    std::unique_ptr<Backend> backend;
    Text* label = nullptr;
};

TEST_F(UiKeptLayout, EveryChangeOfATextShowsOnTheNextFrame) {
    if (!Text::FontAt(24))
        GTEST_SKIP() << "no CJK font on this machine";
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes capture the fixture, not the label, and read the pointer when they run. That is
    // why one table made up front works on the new label of each case.
    const Case cases[] = {
        {"the text", [&] { label->text = "第二行 沈岚 等级 13"; }},
        {"the size", [&] { label->fontSize = 30; }},
        {"the colour",
         [&] {
             label->color = {1, 0, 0, 1};
         }},
        {"the tint",
         [&] {
             label->tint = {0.5f, 1, 0.5f, 1};
         }},
        {"markup read or not", [&] { label->richText = false; }},
        {"a narrower rectangle (wrapped again)",
         [&] {
             RectTransform::Of(label->gameObject())->sizeDelta = {90, 120};
         }},
        {"wrapping off",
         [&] {
             // Narrowed and drawn once first, so that the wrapped layout is the one kept. Turning
             // wrap off is then the only change left to replace it.
             RectTransform::Of(label->gameObject())->sizeDelta = {90, 120};
             Frame();
             label->wrap = false;
         }},
        {"the alignment", [&] { label->alignment = TextAnchor::MiddleRight; }},
        {"the screen's size (the canvas scale)", [&] { Screen::SetResolution(1920, 1080, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once; running it again for each case starts from an
        // untouched label, so changes do not add up from case to case.
        SetUp();
        ExpectShownAsDrawnAfresh([&] { return Frame(); }, c.change);
        // Measured while the layout is kept and again after it is dropped: the width told to
        // callers must be as fresh as the pixels.
        const float width = label->preferredWidth();
        DropKeptLayouts();
        EXPECT_EQ(width, label->preferredWidth());
        TearDown();
    }
}

}  // namespace

namespace {

// The draw order is kept between changes of the tree: hit tests and draws see every change at once.
class UiKeptOrder : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Screen::Reset();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
        // Low is made first and High second; later siblings lie on top, so an untouched tree
        // answers High.
        low = Box("Low", canvas->transform(), {400, 300});
        high = Box("High", canvas->transform(), {400, 300});
    }
    void TearDown() override { Engine::Reset(); }
    static GameObject* Box(const char* name, Transform* parent, Vector2 at) {
        GameObject* go = GameObject::Create(name, parent);
        RectTransform* r = RectTransform::Of(go);
        r->SetAnchors({0, 0}, {0, 0});
        r->anchoredPosition = at;
        r->sizeDelta = {100, 100};
        go->AddComponent<Image>();
        return go;
    }
    // The object hit at the canvas point.
    static std::string HitAt(Vector2 at) {
        const float s = CanvasScale();
        Graphic* g = Raycast({at.x * s, at.y * s});
        return g ? g->gameObject()->name() : "";
    }
    GameObject* canvas = nullptr;
    GameObject* low = nullptr;
    GameObject* high = nullptr;
};

TEST_F(UiKeptOrder, HitTestsSeeEveryChangeOfTheTreeAtOnce) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* hit;  // at the point afterwards
        // Only the mask case needs another point; the others use the middle of both boxes.
        Vector2 at{400, 300};
    };
    const Case cases[] = {
        {"nothing", [] {}, "High"},
        {"the top one hidden", [&] { high->SetActive(false); }, "Low"},
        {"its image disabled", [&] { high->GetComponent<Image>()->setEnabled(false); }, "Low"},
        {"its image destroyed", [&] { DestroyImmediate(high->GetComponent<Image>()); }, "Low"},
        {"its object destroyed", [&] { DestroyImmediate(high); }, "Low"},
        {"a new one added on top",
         [&] {
             Box("Newer", canvas->transform(), {400, 300});
         },
         "Newer"},
        {"the lower one put on top",
         [&] {
             // Leaving the canvas and coming back makes it the last child, which puts it above
             // High.
             low->transform()->SetParent(nullptr);
             low->transform()->SetParent(canvas->transform());
         },
         "Low"},
        {"the top one moved to a canvas sorted below",
         [&] {
             GameObject* under = GameObject::Create("Under", canvas->transform());
             Canvas* c = under->AddComponent<Canvas>();
             c->overrideSorting = true;
             c->sortingOrder = -1;
             under->AddComponent<GraphicRaycaster>();
             // Has the order kept with the new, still empty canvas in it, so that the move alone
             // must bring it up to date.
             HitAt({400, 300});
             // High now belongs to a layer sorted at -1, below the root canvas where Low stayed.
             high->transform()->SetParent(under->transform());
         },
         "Low"},
        {"a nested canvas's sorting changed",
         [&] {
             GameObject* over = GameObject::Create("Over", canvas->transform());
             Canvas* c = over->AddComponent<Canvas>();
             c->overrideSorting = true;
             over->AddComponent<GraphicRaycaster>();
             low->transform()->SetParent(over->transform());
             // Kept here with Low in the nested canvas; afterwards only a number on that canvas
             // changes and the tree does not.
             HitAt({400, 300});
             c->sortingOrder = -1;
         },
         "High"},
        {"the raycaster disabled", [&] { canvas->GetComponent<GraphicRaycaster>()->setEnabled(false); }, ""},
        {"a group that lets rays through added to the top one",
         [&] { high->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, "Low"},
        // The groups are kept with the order; their settings are read at each hit test.
        {"the canvas's kept group then letting rays through",
         [&] {
             auto* group = canvas->AddComponent<CanvasGroup>();
             // Puts the group into the kept order while it still blocks rays, so the next line
             // changes a setting and nothing else.
             HitAt({400, 300});
             group->blocksRaycasts = false;
         },
         ""},
        {"the top one's kept group then ignoring the canvas's",
         [&] {
             canvas->AddComponent<CanvasGroup>()->blocksRaycasts = false;
             auto* own = high->AddComponent<CanvasGroup>();
             // The canvas's group lets rays through for both boxes, so nothing is hit until High
             // steps out of it. Low stays under it either way.
             EXPECT_EQ(HitAt({400, 300}), "");
             own->ignoreParentGroups = true;
         },
         "High"},
        {"the boxes under a mask that then shrinks",
         [&] {
             GameObject* view = GameObject::Create("View", canvas->transform());
             RectTransform* r = RectTransform::Of(view);
             r->SetAnchors({0, 0}, {0, 0});
             r->anchoredPosition = {400, 300};
             r->sizeDelta = {100, 100};
             view->AddComponent<Mask>();
             for (GameObject* box : {low, high}) {
                 box->transform()->SetParent(view->transform());
                 // Anchored to the middle of the view with no offset, the boxes stay centred on
                 // (400, 300) and keep their own size when the view shrinks.
                 RectTransform::Of(box)->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                 RectTransform::Of(box)->anchoredPosition = {0, 0};
             }
             // The view spans x 350 to 450 here, so 440 is inside it. At 10 wide it spans 395 to
             // 405: the boxes still reach 440, but the mask cuts them off there.
             EXPECT_EQ(HitAt({440, 300}), "High");
             r->sizeDelta = {10, 10};
         },
         "",
         {440, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Checks the starting state and also has the order kept, without which the change would
        // have nothing stale to expose.
        EXPECT_EQ(HitAt(c.at), "High");
        c.change();
        EXPECT_EQ(HitAt(c.at), c.hit);
        TearDown();
    }
}

}  // namespace

namespace {

// A frame works its rectangles out from links kept with the draw order and leaves out what cannot
// reach the frame (a line outside its mask, a box past the screen's edge): every move shows on the
// next frame, the same pixels as a frame drawn with nothing kept.
class UiKeptPlaces : public ::testing::Test {
  protected:
    void SetUp() override {
        backend = FreshHeadless();
        ASSERT_TRUE(backend);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        view = Placed("View", canvas->transform(), {200, 500}, {300, 80});
        view->gameObject()->AddComponent<Mask>();
        log = Placed("Log", view->transform(), {0, 0}, {300, 600});
        // Pivot and anchors both at the top left hang the log from the view's upper edge. It is
        // 600 tall in a view of 80, so many lines start outside the mask.
        log->pivot = {0, 1};
        log->SetAnchors({0, 1}, {0, 1});
        Text* text = log->gameObject()->AddComponent<Text>();
        for (int i = 0; i < 30; ++i)
            text->text += "第" + std::to_string(i) + "行 我军回合开始\n";
        // The holder has no graphic of its own, so moving it can show only through the bar.
        holder = Placed("Holder", canvas->transform(), {600, 300}, {100, 40});
        bar = Placed("Bar", holder->transform(), {0, 0}, {60, 12});
        bar->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        bar->gameObject()->AddComponent<Image>()->color = {0.2f, 0.8f, 0.3f, 0.75f};
        // 40 wide and centred on x -300, it spans -320 to -280, wholly left of the screen. The
        // case that sets x to 40 brings it to 20 to 60.
        outside = Placed("Outside", canvas->transform(), {-300, 200}, {40, 40});
        outside->gameObject()->AddComponent<Image>()->color = {0.9f, 0.2f, 0.2f, 1};
    }
    void TearDown() override { Engine::Reset(); }
    // Anchored to the parent's lower left corner, so the position is measured from there and the
    // size is exact.
    static RectTransform* Placed(const char* name, Transform* parent, Vector2 at, Vector2 size) {
        RectTransform* r = RectTransform::Of(GameObject::Create(name, parent));
        r->SetAnchors({0, 0}, {0, 0});
        r->anchoredPosition = at;
        r->sizeDelta = size;
        return r;
    }
    RgbImage Frame() { return DrawnFrame(*backend); }
    std::unique_ptr<Backend> backend;
    RectTransform* view = nullptr;
    RectTransform* log = nullptr;
    RectTransform* holder = nullptr;
    RectTransform* bar = nullptr;
    RectTransform* outside = nullptr;
};

TEST_F(UiKeptPlaces, EveryMoveShowsOnTheNextFrame) {
    if (!Text::FontAt(24))
        GTEST_SKIP() << "no CJK font on this machine";
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"lines scrolled into the mask", [&] { log->anchoredPosition.y += 100; }},
        {"the mask moved over other lines",
         [&] {
             // The two moves cancel out for the log: down 60 with its view and up 60 within it.
             // Its lines stay where they were on the screen while the mask uncovers others.
             view->anchoredPosition.y -= 60;
             log->anchoredPosition.y += 60;
         }},
        {"the bar's holder moved (the bar follows)", [&] { holder->anchoredPosition.x += 25; }},
        {"the bar resized", [&] { bar->sizeDelta.x = 30; }},
        {"a box moved in from past the screen's edge", [&] { outside->anchoredPosition.x = 40; }},
        {"a rectangle put between the bar and its holder",
         [&] {
             // Middle draws nothing, so the frame can differ only if the bar takes its place from
             // the new parent. The holder's corner is at (550, 280), which puts Middle's centre at
             // (620, 310) instead of the holder's (600, 300).
             RectTransform* middle = Placed("Middle", holder->transform(), {70, 30}, {20, 20});
             bar->transform()->SetParent(middle->transform());
         }},
        {"the screen's size (the canvas scale)", [&] { Screen::SetResolution(1920, 1080, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each case, since the changes move shared rectangles and one of them
        // changes the screen's size.
        SetUp();
        ExpectShownAsDrawnAfresh([&] { return Frame(); }, c.change);
        TearDown();
    }
}

}  // namespace
