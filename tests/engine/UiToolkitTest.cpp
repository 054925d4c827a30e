// The UI toolkit headless: rich-text parsing and line layout by glyph advances, pointer events from
// an input script through the canvases and groups, the widgets players touch, layout files with
// their error lines, and sprites drawn when first asked for.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Widgets.h"

using namespace engine;
using namespace engine::ui;

namespace {

const Color32 kWhite{255, 255, 255, 255};

// A second click handler beside a button (as the button sounds are).
struct ClickCounter : Behaviour, IPointerClickHandler {
    // Kept apart from the button's own listeners, so a test can tell that both handlers on one
    // object heard the same click.
    int clicks = 0;
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

TEST(RichText, TagsNestAndBadTagsStayText) {
    struct Case {
        const char* markup;
        std::vector<std::pair<std::u32string, std::string>> runs;  // text, "RRGGBBAA/size"
    };
    // Folds colour and size into one string, so a mismatch prints readably. The longest result is
    // eight hex digits, a slash and an eleven-character int, well inside the buffer.
    auto key = [](const TextRun& r) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X/%d", r.color.r, r.color.g, r.color.b, r.color.a,
                      r.size);
        return std::string(buf);
    };
    // Parsing starts from white at size 20, and a closing tag goes back to what surrounded it: 大
    // has the outer red with its own 35, b has neither. A tag that cannot be used stays in the
    // text as written. A size tag with nothing after it gives no empty run. In the crossed case
    // size is the innermost open tag, so the colour's closing tag is plain text and y stays blue
    // at 30.
    const Case cases[] = {
        {"你好", {{U"你好", "FFFFFFFF/20"}}},
        {"a<color=#F60000>红<size=35>大</size></color>b",
         {{U"a", "FFFFFFFF/20"}, {U"红", "F60000FF/20"}, {U"大", "F60000FF/35"}, {U"b", "FFFFFFFF/20"}}},
        {"<color=#11223344>x</color>", {{U"x", "11223344/20"}}},
        {"<color=orange>橙</color><color=grey>灰</color>", {{U"橙", "FFA500FF/20"}, {U"灰", "808080FF/20"}}},
        {"<color=red>开着", {{U"开着", "FF0000FF/20"}}},  // unclosed runs to the end
        {"<color=#GG0000>x</color>", {{U"<color=#GG0000>x</color>", "FFFFFFFF/20"}}},  // malformed
        {"<b>粗</b>", {{U"<b>粗</b>", "FFFFFFFF/20"}}},                                // unknown
        {"<size=abc>x", {{U"<size=abc>x", "FFFFFFFF/20"}}},
        {"1 < 2 <size=30>", {{U"1 < 2 ", "FFFFFFFF/20"}}},
        {"</size>x", {{U"</size>x", "FFFFFFFF/20"}}},                           // closes nothing
        {"<color=blue><size=30>x</color>y", {{U"x</color>y", "0000FFFF/30"}}},  // crossed closing
    };
    for (const Case& c : cases) {
        const auto runs = ParseRichText(c.markup, kWhite, 20);
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].first) << c.markup;
            EXPECT_EQ(key(runs[i]), c.runs[i].second) << c.markup;
        }
    }
}

TEST(RichText, LinesWrapByGlyphAdvance) {
    // Each glyph is 50 wide whatever its size, and a line is 1.5 times the size tall, so expected
    // breaks and heights can be worked out by hand without a font.
    auto fixed = [](char32_t, int) { return 50.f; };
    auto height = [](int size) { return size * 1.5f; };
    // Lays the text out at size 20 and gives back each line's characters, leaving positions aside.
    auto lines = [&](const char* text, float width) {
        std::vector<std::u32string> out;
        for (const TextLine& l : LayoutText(ParseRichText(text, kWhite, 20), width, fixed, height).lines) {
            std::u32string s;
            for (const GlyphPlace& g : l.glyphs)
                s.push_back(g.codepoint);
            out.push_back(s);
        }
        return out;
    };
    const std::string twenty = "一二三四五六七八九十一二三四五六七八九十";
    EXPECT_EQ(lines(twenty.c_str(), 1000).size(), 1u);  // 20 × 50 fills 1000 exactly
    const auto wrapped = lines((twenty + "末").c_str(), 1000);
    // 21 glyphs need 1050, so just the last one moves to a second line.
    ASSERT_EQ(wrapped.size(), 2u);
    EXPECT_EQ(wrapped[1], U"末");
    // Five glyphs fill 250, and the space at the break belongs to neither line.
    EXPECT_EQ(lines("ab cd ef", 250), (std::vector<std::u32string>{U"ab cd", U"ef"}));  // at the space
    EXPECT_EQ(lines("abcdefg", 250),
              (std::vector<std::u32string>{U"abcde", U"fg"}));  // no space: where it must
    // A newline breaks the line whatever the width is.
    EXPECT_EQ(lines("上\n下", 0), (std::vector<std::u32string>{U"上", U"下"}));
    // Width 0 sets no limit: a and b share one line, 60 tall by the 40 of b. On separate lines
    // they would add up to 30 + 60 = 90.
    const TextLayout mixed = LayoutText(ParseRichText("a<size=40>b</size>", kWhite, 20), 0, fixed, height);
    EXPECT_FLOAT_EQ(mixed.height, 60);  // the line is as tall as its biggest glyph
}

TEST(RichText, AGlyphTheFontLacksWarnsOnceAndTakesABox) {
    if (!Text::FontAt(24))
        GTEST_SKIP() << "no CJK font on this machine";
    // Has to stand before the first Advance, as the warning comes only once and would otherwise be
    // missed.
    LogCapture log;
    const char32_t missing = 0x10FFFD;  // a private-use code point no text face carries
    // The box that stands in for the glyph is half the font size wide: 24 gives 12.
    EXPECT_FLOAT_EQ(Text::Advance(missing, 24), 12);
    Text::Advance(missing, 24);
    EXPECT_EQ(log.Count("U+10FFFD"), 1);
    EXPECT_GT(Text::Advance(U'汉', 24), 0);
    // The one line is the warning counted above, so a glyph the font does have logs nothing.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(UiTweens, AlphaAndPositionArriveOnTheirClock) {
    Engine::Reset();
    GameObject* go = GameObject::Create("Faded");
    auto* group = go->AddComponent<CanvasGroup>();
    RectTransform* rect = RectTransform::Of(go);
    TweenAlpha(group, 0, 0.5f);
    TweenAnchorPos(rect, {100, 50}, 0.5f);
    // Fifteen frames are to take the half-second fade about halfway, from 1 to 0.5; the tolerance
    // leaves room for a frame more or less.
    Engine::RunFrames(15);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    // 35 frames in all, past the end of both tweens. The values must land exactly on their
    // targets, with no overshoot and no remainder.
    Engine::RunFrames(20);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{100, 50}));
    // The tween is still running when its object is destroyed, and the ten frames afterwards must
    // pass without touching it.
    TweenLocalY(rect, -20, 0.1f);
    DestroyImmediate(go);
    Engine::RunFrames(10);  // the target went first: nothing is written
    Engine::Reset();
}

// A root canvas with an event system; widgets hang under it.
class UiEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Screen::Reset();
        // Input is static state too: a button left held or a pointer position from one test would
        // reach the next.
        Input::Reset();
        GameObject* root = GameObject::Create("UI");
        root->AddComponent<EventSystem>();
        canvas = GameObject::Create("Canvas", root->transform());
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
    }
    void TearDown() override {
        Engine::Reset();
        Input::Reset();
    }
    // An image of the size at the centre point (canvas units, y up) under the parent.
    static GameObject* Box(const char* name, Transform* parent, Vector2 at, Vector2 size) {
        GameObject* go = GameObject::Create(name, parent);
        RectTransform* r = RectTransform::Of(go);
        r->SetAnchors({0, 0}, {0, 0});
        r->anchoredPosition = at;
        r->sizeDelta = size;
        go->AddComponent<Image>();
        return go;
    }
    // Plays the script to its end, a frame step each.
    static void Play(const std::string& script) {
        ScriptedInput input = ScriptedInput::Parse(script);
        while (!input.finished()) {
            // The input of a frame is set before the engine steps, so the event system sees it in
            // that same step.
            input.Step();
            Engine::Step();
        }
        // One more frame without a script line, so tests look at the state after a quiet frame and
        // not in the middle of the last event.
        Input::BeginFrame();
        Engine::Step();
    }
    GameObject* canvas = nullptr;
};

// Frame pixels (top left) of the canvas point (bottom left) on the 1280×720 screen.
std::string At(float x, float y) {
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(720 - y));
}

TEST_F(UiEvents, ClicksReachButtonsOnlyWhereGroupsLetRaysThrough) {
    GameObject* panel = GameObject::Create("Panel", canvas->transform());
    RectTransform::Of(panel)->Stretch();
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* button = Box("Button", panel->transform(), {200, 200}, {100, 50})->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* sound = button->gameObject()->AddComponent<ClickCounter>();
    // Inner covers the whole panel but has no image, so it takes no rays from the button beneath
    // it.
    GameObject* inner = GameObject::Create("Inner", panel->transform());
    RectTransform::Of(inner)->Stretch();
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->ignoreParentGroups = true;
    auto* own = Box("Own", inner->transform(), {600, 200}, {100, 50})->AddComponent<Button>();
    int ownClicks = 0;
    own->onClick.AddListener([&] { ++ownClicks; });

    // Each line is a frame number and its event. Press and release come in separate frames at the
    // same place, which makes a click, first on Button and then on Own.
    const std::string clickBoth =
        "0 down 0 " + At(200, 200) + "\n1 up 0\n2 down 0 " + At(600, 200) + "\n3 up 0\n";
    Play(clickBoth);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sound->clicks, 1);  // every handler of the object hears it
    EXPECT_EQ(ownClicks, 1);
    // The script leaves the pointer at (600, 200), still over Own.
    EXPECT_TRUE(PointerOverUI());

    group->blocksRaycasts = false;  // a paused panel
    Play(clickBoth);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ownClicks, 2);  // its group ignores the parent's

    group->blocksRaycasts = true;
    // The button still lies under the pointer but must not pass the click on to its listeners.
    button->interactable = false;
    Play(clickBoth);
    EXPECT_EQ(clicks, 1);

    button->interactable = true;
    // Pressed on the button, released elsewhere: no click.
    Play("0 down 0 " + At(200, 200) + "\n1 move " + At(900, 500) + "\n2 up 0\n");
    EXPECT_EQ(clicks, 1);
    // The pointer rests at (900, 500). The panel stretches over that point too, but without an
    // image it does not count as something under the pointer.
    EXPECT_FALSE(PointerOverUI());
    button->onClick.RemoveAllListeners();
    Play(clickBoth);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, SortingDecidesWhichLayerTakesTheClick) {
    // Makes a full-size nested canvas with its own sorting and raycaster, and a button at the same
    // spot in each, so only the sorting order can decide who is clicked.
    auto layer = [&](const char* name, int order) {
        GameObject* go = GameObject::Create(name, canvas->transform());
        RectTransform::Of(go)->Stretch();
        auto* c = go->AddComponent<Canvas>();
        c->overrideSorting = true;
        c->sortingOrder = order;
        go->AddComponent<GraphicRaycaster>();
        return Box("Hit", go->transform(), {300, 300}, {200, 200})->AddComponent<Button>();
    };
    Button* high = layer("High", 30);
    Button* low = layer("Low", 10);  // later in the hierarchy, lower in sorting
    std::string order;
    high->onClick.AddListener([&] { order += "high "; });
    low->onClick.AddListener([&] { order += "low "; });
    Play("0 down 0 " + At(300, 300) + "\n1 up 0\n");
    // With the upper layer hidden the same click falls through to the lower one. The recorded
    // string also shows that each click reached one button, not both.
    high->gameObject()->SetActive(false);
    Play("0 down 0 " + At(300, 300) + "\n1 up 0\n");
    EXPECT_EQ(order, "high low ");
}

TEST_F(UiEvents, TogglesSlidersDropdownsAndInputFields) {
    GameObject* groupObject = GameObject::Create("Group", canvas->transform());
    auto* tg = groupObject->AddComponent<ToggleGroup>();
    auto* a = Box("A", canvas->transform(), {100, 600}, {60, 60})->AddComponent<Toggle>();
    auto* b = Box("B", canvas->transform(), {200, 600}, {60, 60})->AddComponent<Toggle>();
    a->SetGroup(tg);
    b->SetGroup(tg);
    a->setIsOn(true);
    // B is clicked twice: the first click turns it on and, through the group, A off; the second
    // must not leave the group with none on.
    Play("0 down 0 " + At(200, 600) + "\n1 up 0\n2 down 0 " + At(200, 600) + "\n3 up 0\n");
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());  // a click on the one that is on keeps it

    auto* slider = Box("Slider", canvas->transform(), {640, 500}, {400, 20})->AddComponent<Slider>();
    slider->maxValue = 10;
    float seen = -1;
    slider->onValueChanged.AddListener([&](float v) { seen = v; });
    // The slider is 400 wide around x 640, so it runs from 440 to 840. Released at 740 it stands
    // at 300 / 400 of 10, which is 7.5.
    Play("0 down 0 " + At(540, 500) + "\n1 move " + At(740, 500) + "\n2 up 0\n");
    EXPECT_NEAR(seen, 7.5f, 0.01f);

    auto* dropdown = Box("Dropdown", canvas->transform(), {640, 400}, {200, 40})->AddComponent<Dropdown>();
    dropdown->options = {"简单", "普通", "困难"};
    dropdown->itemHeight = 40;
    int chosen = -1;
    dropdown->onValueChanged.AddListener([&](int v) { chosen = v; });
    // The list hangs below the caption: items at y 360, 320, 280.
    Play("0 down 0 " + At(640, 400) + "\n1 up 0\n");
    EXPECT_TRUE(dropdown->expanded());
    // The caption's lower edge is at 380 and items are 40 high, so y 300 is (380 - 300) / 40 = 2
    // items down. It is the very edge between the second and third and counts as the third, index
    // 2.
    Play("0 down 0 " + At(640, 300) + "\n1 up 0\n");
    EXPECT_EQ(chosen, 2);
    EXPECT_FALSE(dropdown->expanded());

    auto* field = Box("Field", canvas->transform(), {640, 200}, {300, 40})->AddComponent<InputField>();
    // The limit counts characters, not bytes: 你好 uses two of the four, so of abc only ab gets in,
    // and Backspace then takes the b.
    field->characterLimit = 4;
    std::string ended;
    field->onEndEdit.AddListener([&](std::string s) { ended = s; });
    // The click gives the field the focus, without which the text lines would go nowhere. Return
    // ends the edit, reports the text and gives the focus up.
    Play("0 down 0 " + At(640, 200) +
         "\n1 up 0\n2 text 你好\n3 text abc\n4 key down Backspace\n5 key up Backspace\n"
         "6 key down Return\n");
    EXPECT_EQ(field->text(), "你好a");  // the limit, then one removed
    EXPECT_EQ(ended, "你好a");
    EXPECT_FALSE(field->isFocused());
}

TEST_F(UiEvents, ScrollViewsFollowDragAndWheelWithinTheirContent) {
    GameObject* view = Box("View", canvas->transform(), {640, 360}, {400, 300});
    view->AddComponent<Mask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = GameObject::Create("Content", view->transform());
    RectTransform* cr = RectTransform::Of(content);
    // Stretched along the view's top edge with the pivot at the top, the content grows downwards,
    // and a larger y offset scrolls it up.
    cr->SetAnchors({0, 1}, {1, 1});
    cr->pivot = {0.5f, 1};
    cr->sizeDelta = {0, 0};
    content->AddComponent<VerticalLayoutGroup>();
    content->AddComponent<ContentSizeFitter>();
    for (int i = 0; i < 20; ++i)
        Box("Row", content->transform(), {0, 0}, {400, 50});
    // Works out the heights at once, without waiting for a frame: 20 rows of 50 make the 1000 that
    // the scroll range depends on.
    Layout::RebuildNow(cr);
    EXPECT_FLOAT_EQ(cr->worldRect().height, 1000);
    scroll->content = cr;
    // 1 stands for the top of the content and 0 for its end.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);

    Play("0 down 0 " + At(640, 300) + "\n1 move " + At(640, 400) + "\n2 up 0\n");  // drag up 100
    EXPECT_FLOAT_EQ(cr->anchoredPosition.y, 100);
    // Two notches move the content 60, from 100 to 160, so one notch is 30.
    Play("0 move " + At(640, 360) + "\n1 scroll -2\n");  // towards the player: further down
    EXPECT_FLOAT_EQ(cr->anchoredPosition.y, 160);
    const std::string dragUp400 = "0 down 0 " + At(640, 250) + "\n1 move " + At(640, 650) + "\n2 up 0\n";
    // The drag ends at y 650, above the view's top edge at 510, and is still followed in full: 160
    // + 400 = 560.
    Play(dragUp400);
    EXPECT_FLOAT_EQ(cr->anchoredPosition.y, 560);
    // Another 400 would give 960, but the content stops once its lower end meets the view's.
    Play(dragUp400);
    EXPECT_FLOAT_EQ(cr->anchoredPosition.y, 700);  // clamped: 1000 of content in 300 of view
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    // A row scrolled out of the view takes no rays where the mask hides it.
    EXPECT_EQ(Raycast({640, 720 - 100}), nullptr);
}

// Bad parts inside a well-formed file cost one log line each and the object is still built. A file
// that cannot be taken as a whole gives null instead, also with one line.
TEST(LayoutFiles, BadPartsAreReportedWithFileAndPathAndTheRestIsBuilt) {
    Engine::Reset();
    struct Case {
        const char* body;
        const char* line;
    };
    const Case cases[] = {
        {"<Widget/>", "f.xml: P: unknown component Widget"},
        {"<Image colour=\"#FFFFFF\"/>", "f.xml: P/Image: unknown attribute colour"},
        {"<Image color=\"white-ish\"/>", "f.xml: P/Image: bad value \"white-ish\" for color (skipped)"},
        {"<Image sprite=\"Nope\"/>", "f.xml: P/Image: no sprite Nope (a placeholder is drawn)"},
        {"<Button targetGraphic=\"Missing\"/>", "f.xml: P/Button.targetGraphic: no object Missing"},
        {"<Object name=\"C\"><Text fontSize=\"x\"/></Object>",
         "f.xml: P/C/Text: bad value \"x\" for fontSize (skipped)"},
    };
    for (const Case& c : cases) {
        // A capture for each case, so the counts below cover that case alone.
        LogCapture log;
        // Each bad part follows a good text in the same object, and the file opens with an XML
        // comment that must not be taken for the root.
        const std::string xml =
            std::string("<!-- fixture --><Object name=\"P\"><Text text=\"ok\"/>") + c.body + "</Object>";
        GameObject* go = LayoutFile::BuildText(xml, nullptr, "f.xml");
        ASSERT_NE(go, nullptr) << c.body;
        EXPECT_EQ(go->GetComponent<Text>()->text, "ok");
        EXPECT_EQ(log.Count(c.line), 1) << c.body;
        // The expected line must also be the only one: a single mistake must not set off further
        // messages.
        EXPECT_EQ(log.Lines().size(), 1u) << c.body;
        DestroyImmediate(go);
    }
    LogCapture log;
    // A document type declaration is refused outright, although the object after it is well
    // formed.
    EXPECT_EQ(LayoutFile::BuildText("<!DOCTYPE x [<!ENTITY e \"x\">]><Object name=\"P\"/>", nullptr, "d.xml"),
              nullptr);
    // The root is never closed, so no object is built from the part that could be read.
    EXPECT_EQ(LayoutFile::BuildText("<Object name=\"P\">", nullptr, "broken.xml"), nullptr);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("d.xml"));
    EXPECT_TRUE(log.Contains("broken.xml"));
    Engine::Reset();
}

}  // namespace

namespace {

// Generated art registered at the start is drawn when it is first asked for, once, and gives way to
// a registration of its key that comes first.
TEST(Sprites, AMakersPictureIsDrawnWhenFirstAskedForAndKept) {
    Sprites::Reset();
    int made = 0;
    auto maker = [&made] {
        // Counts the drawings; the count is checked again at the end, after makers that must never
        // have run.
        ++made;
        return std::make_shared<Picture>(2, 3, std::vector<std::uint8_t>(2 * 3 * 4, 255));
    };
    Sprites::RegisterMaker("art/late", maker);
    // Asking whether a sprite exists must not draw it, or the count below would already be 1.
    EXPECT_TRUE(Sprites::Has("art/late"));
    EXPECT_EQ(made, 0);
    Vector2 size;
    // The size is known only from the picture, so this is the call that has it drawn. The calls
    // after it get the same picture back.
    ASSERT_TRUE(Sprites::Size("art/late", size));
    EXPECT_EQ(size.x, 2);
    EXPECT_EQ(size.y, 3);
    const Picture* first = Sprites::PictureOf("art/late");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Sprites::PictureOf("art/late"), first);
    EXPECT_EQ(made, 1);

    Sprites::RegisterMaker("art/replaced", maker);
    // The later registration takes the key over. It names a file, so there is no picture to hand
    // out, and the maker must not be asked for one.
    Sprites::Register("art/replaced", std::string("ui/replaced.png"));
    EXPECT_TRUE(Sprites::Has("art/replaced"));
    EXPECT_EQ(Sprites::PictureOf("art/replaced"), nullptr);

    Sprites::RegisterMaker("art/none", [] { return std::shared_ptr<Picture>(); });
    // Until it is asked, a maker counts as a sprite. Once it has given nothing the key is dropped,
    // so Has turns false.
    EXPECT_TRUE(Sprites::Has("art/none"));
    EXPECT_EQ(Sprites::PictureOf("art/none"), nullptr);
    EXPECT_FALSE(Sprites::Has("art/none"));

    Sprites::RegisterMaker("art/reset", maker);
    // A reset also drops makers that were never asked. This one refers to a local of the test and
    // must not stay registered after it.
    Sprites::Reset();
    EXPECT_FALSE(Sprites::Has("art/reset"));
    // Still the single drawing of art/late: neither the replaced maker nor the reset one ever ran.
    EXPECT_EQ(made, 1);
}

}  // namespace
