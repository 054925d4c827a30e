/*
 * Builds a small dialogue tree by hand and checks when the completion stored in OnActionEnd is
 * run, replaced or dropped. A test shows the view, stores a completion, starts a step such as
 * ActorTalk or ActorMove, then drives time and input itself through engine frames and pointer
 * presses. The completion has to be stored before the step starts, because the step picks it up at
 * that point.
 */
#include "ui/dialogue/UITalk.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace {

using engine::GameObject;

class UITalkTest : public ::testing::Test {
  protected:
    // The talk component gets its bubble, text and heads before Create runs on the view. Only the
    // right-hand parts are wired here.
    void SetUp() override {
        engine::Engine::Reset();
        GameObject* root = GameObject::Create("UITalk");
        GameObject* parts = GameObject::Create("Talk");
        parts->transform()->SetParent(root->transform());
        auto* talk = parts->AddComponent<UIFightTalk>();
        GameObject* bubble = GameObject::Create("TextBubbleRight");
        bubble->transform()->SetParent(parts->transform());
        talk->objTextBubbleRight = bubble->AddComponent<UITextBubble>();
        GameObject* text = GameObject::Create("Text");
        text->transform()->SetParent(bubble->transform());
        talk->objTextBubbleRight->text = text->AddComponent<engine::ui::Text>();
        // The loop walks the addresses of the three fields, so writing through slot fills the
        // fields themselves.
        for (auto* slot : {&talk->objHeadRight, &talk->objHeadRight1, &talk->objHeadRight2}) {
            GameObject* head = GameObject::Create("Head");
            head->transform()->SetParent(parts->transform());
            head->AddComponent<engine::ui::Image>();
            head->AddComponent<UIActorHead>();
            *slot = head;
        }
        view = root->AddComponent<UITalk>();
        view->talk = talk;
        view->Create();
    }
    void TearDown() override { engine::Engine::Reset(); }

    void Press() { view->OnPointerDown({}); }
    // Waits for the text to finish printing before pressing; the limit of 600 keeps a print that
    // never ends from hanging the test.
    void PrintAndPress() {
        engine::Engine::RunUntil([&] { return !view->talk->printWord; }, 600);
        Press();
    }

    UITalk* view = nullptr;
};

TEST_F(UITalkTest, IsTheInstanceHiddenUntilShownAndASecondShowChangesNothing) {
    EXPECT_EQ(UITalk::Instance(), view);
    EXPECT_FALSE(view->gameObject()->activeSelf());
    int first = 0, second = 0;
    view->Show([&] { ++first; });
    view->Show([&] { ++second; });
    EXPECT_TRUE(view->gameObject()->activeSelf());
    // Runs the callback held since the first Show. The second Show came while the view was already
    // up, so its callback was not taken over.
    view->talk->SkipCallback();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    view->Hide();
    EXPECT_FALSE(view->gameObject()->activeSelf());
}

TEST_F(UITalkTest, ShowWhoseCompletionStartsASpeechHandsThePressesToThatSpeech) {
    view->Show(nullptr);
    int talked = 0;
    // The handler stores the next completion before it starts the speech, so the speech finds its
    // own one and not the handler that is still running.
    view->OnActionEnd = [&] {
        view->OnActionEnd = [&] { ++talked; };
        view->ActorTalk(HeadShowPos::Right, "你好", false);
    };
    view->ActorShow("head", "沈岚", HeadShowPos::Right, HeadShowType::NormalIn);
    // No frame has run yet, so the show completed inside its own call, and returning from it did
    // not overwrite the Talk set by the nested speech.
    EXPECT_EQ(view->talk->LastStoryItem, StoryItemType::Talk);
    PrintAndPress();
    // A further press must not count again: talked stays at 1.
    Press();
    EXPECT_EQ(talked, 1);
}

TEST_F(UITalkTest, StepWithoutAStoredCompletionNeverRunsAnEarlierOne) {
    view->Show(nullptr);
    int earlier = 0;
    view->OnActionEnd = [&] { ++earlier; };
    view->ActorTalk(HeadShowPos::Right, "第一句", false);
    // Starting the speech empties the member, so a later step cannot pick up this completion by
    // accident.
    EXPECT_FALSE(view->OnActionEnd);
    // The skip path: steps without a stored completion.
    view->Narrator(NarratorPos::Bottom, "旁白");
    view->ActorShow("head", "沈岚", HeadShowPos::Left, HeadShowType::NormalIn);
    view->ActorHide(HeadShowPos::Left, HeadHideType::NormalOut);
    view->ActorTalk(HeadShowPos::Right, "第二句", false);
    // The first speech was never finished, and its completion must not surface when the last one
    // is pressed through.
    PrintAndPress();
    EXPECT_EQ(earlier, 0);
}

TEST_F(UITalkTest, MoveCompletesHalfASecondOfGameTimeAfterTheSlideAndSwap) {
    view->Show(nullptr);
    int moved = 0;
    view->OnActionEnd = [&] { ++moved; };
    view->ActorMove(HeadMoveType::RToR1);  // nobody in Right: at once
    EXPECT_EQ(moved, 1);

    view->ActorShow("head", "沈岚", HeadShowPos::Right, HeadShowType::NormalIn);
    // The order matters: the second move starts from the place the first one left the head in.
    for (const HeadMoveType type : {HeadMoveType::RToR1, HeadMoveType::R1ToR2}) {
        SCOPED_TRACE(static_cast<int>(type));
        moved = 0;
        view->OnActionEnd = [&] { ++moved; };
        view->ActorMove(type);
        // Brackets the end of the move: still pending after 57 frames, done by frame 63.
        engine::Engine::RunFrames(57);
        EXPECT_EQ(moved, 0);
        engine::Engine::RunFrames(6);
        EXPECT_EQ(moved, 1);
    }
    EXPECT_EQ(view->talk->ActorsHead[3]->HeadPos(), HeadShowPos::Right2);
}

}  // namespace
