// A dialogue drawn headless: two portrait places, a speech half printed with both colour forms.
// With TAVREL_SHOTS set to a folder, the frame is also written there as dialogue.png for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/platform/Backend.h"
#include "support/ImageRead.h"
#include "support/ScreenShots.h"
#include "support/TempDir.h"
#include "ui/dialogue/UIFightTalk.h"

namespace {

using engine::GameObject;

// The anchors are fractions of the parent, and the zero sizeDelta makes the rect exactly the
// anchored area: {0.03, 0.3} to {0.25, 0.9} in a 960 by 540 parent is about 211 by 324. Equal
// anchors give a point with no size of its own.
GameObject* Place(const char* name, GameObject* parent, engine::Vector2 min, engine::Vector2 max) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* rect = engine::ui::RectTransform::Of(go);
    rect->anchorMin = min;
    rect->anchorMax = max;
    rect->sizeDelta = {0, 0};
    return go;
}

engine::ui::Image* Block(GameObject* go, engine::ColorF colour) {
    auto* image = go->AddComponent<engine::ui::Image>();
    image->color = colour;
    return image;
}

// Adds the match results as 0 or 1 over the whole frame. The matcher is a plain function pointer,
// so a lambda passed here cannot capture.
int Count(const engine::RgbImage& frame, bool (*match)(engine::Color32)) {
    int n = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            n += match(testsupport::PixelAt(frame, x, y));
    return n;
}

TEST(DialogueShotTest, HalfPrintedSpeechShowsBothColourForms) {
    // Reset at both ends, so objects of another test in this process do not mix with this tree.
    engine::Engine::Reset();
    auto backend = testsupport::HeadlessBackend(960, 540);
    ASSERT_TRUE(backend);

    GameObject* root = GameObject::Create("UIRoot");
    root->AddComponent<engine::ui::Canvas>();
    GameObject* panelObject = Place("UI_FightTalk", root, {0, 0}, {1, 1});
    auto* panel = panelObject->AddComponent<UIFightTalk>();
    GameObject* left = Place("Head_Left", panelObject, {0.03f, 0.3f}, {0.25f, 0.9f});
    left->AddComponent<UIActorHead>();
    GameObject* right = Place("Head_Right", panelObject, {0.75f, 0.3f}, {0.97f, 0.9f});
    right->AddComponent<UIActorHead>();
    panel->objHeadLeft = left;
    panel->objHeadRight = right;

    // The bubble sizes itself to the text; it stands at a point.
    GameObject* bubbleObject = Place("TextBubbleRight", panelObject, {0.5f, 0.2f}, {0.5f, 0.2f});
    Block(bubbleObject, {0.95f, 0.93f, 0.88f, 1});
    auto* bubble = bubbleObject->AddComponent<UITextBubble>();
    auto* text = Place("Text", bubbleObject, {0.04f, 0.1f}, {0.96f, 0.9f})->AddComponent<engine::ui::Text>();
    text->color = {0.1f, 0.1f, 0.1f, 1};
    text->fontSize = 28;
    bubble->text = text;
    bubble->nextHint =
        Block(Place("NextHint", bubbleObject, {0.95f, 0.05f}, {0.98f, 0.15f}), {0.2f, 0.2f, 0.2f, 1});
    panel->objTextBubbleRight = bubble;
    Block(left, {0.35f, 0.45f, 0.7f, 1});
    Block(right, {0.4f, 0.6f, 0.4f, 1});
    // Bound only after the tree is complete and the panel's fields point at their parts.
    panel->Bind(engine::ui::BindContext("fixture", panelObject));
    // Plain pictures: the portraits' tints show where they stand.
    panel->ActorShow("", "沈岚", HeadShowPos::Left, HeadShowType::NormalIn, nullptr);
    panel->ActorShow("", "副将", HeadShowPos::Right, HeadShowType::NormalIn, nullptr);
    // The tints are set again after ActorShow, so the colours drawn are the fixture's whatever the
    // show step did to the images.
    left->GetComponent<engine::ui::Image>()->color = {0.35f, 0.45f, 0.7f, 1};
    right->GetComponent<engine::ui::Image>()->color = {0.4f, 0.6f, 0.4f, 1};

    panel->ActorTalk(HeadShowPos::Right, "[C=red,敌军]来了，<color=yellow>小心</color>埋伏！大家随我冲出去",
                     false, nullptr);
    // PrintIndex is the index of the last printed unit. Without markup the speech starts
    // 敌军来了，小心埋伏！, units 0 to 9, so at 9 both coloured runs are out and 大家随我冲出去 is still to come.
    // The assert after it catches a timeout as well as an overshoot.
    engine::Engine::RunUntil([&] { return panel->NowTalkWords.PrintIndex >= 9; }, 600);
    ASSERT_EQ(panel->NowTalkWords.PrintIndex, 9);

    backend->Clear({24, 28, 36, 255});
    engine::ui::DrawAll(*backend);
    backend->Present();
    const engine::RgbImage frame = backend->ReadPixelsRGB();
    // Only the coloured glyphs can pass these filters: the bubble is about (242, 237, 224), its
    // plain text is dark, and the backdrop and both portrait tints stay below 200 in red.
    EXPECT_GT(Count(frame, [](engine::Color32 c) { return c.r > 200 && c.g < 60 && c.b < 60; }), 20);
    EXPECT_GT(Count(frame, [](engine::Color32 c) { return c.r > 200 && c.g > 200 && c.b < 60; }), 20);

    TempDir dir("dialogue-shot");
    EXPECT_TRUE(backend->SaveScreenshot(dir.File("dialogue.png")));
    EXPECT_EQ(testsupport::ReadImageRGB(dir.File("dialogue.png")).width, 960);
    // The folder has to exist already: this copy_file overload throws on failure, which fails the
    // test. The copy is made while dir still holds the picture.
    if (const char* shots = std::getenv("TAVREL_SHOTS"))
        std::filesystem::copy_file(dir.File("dialogue.png"), std::filesystem::path(shots) / "dialogue.png",
                                   std::filesystem::copy_options::overwrite_existing);
    engine::Engine::Reset();
}

}  // namespace
