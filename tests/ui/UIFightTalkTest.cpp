/*
 * Drives the dialogue panel and checks what it prints, shows, plays and calls back. The first
 * tests run a panel put together by hand, stepping frames and sending presses straight to it; the
 * later ones build the shipped layout and check that the same steps work there. A talk or
 * narration prints its characters over time, waits for a press once three rows are full, scrolls
 * on, and completes after a last press. Portraits are kept by slot and swap slots when they move.
 * Time scale, speed setting and content root are shared state, so tests that change them put them
 * back.
 */
#include "ui/dialogue/UIFightTalk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LayoutFile.h"
#include "framework/GameSettings.h"
#include "framework/RunReset.h"
#include "ui/UiContent.h"
#include "ui/dialogue/UIActorHead.h"

namespace {

using engine::GameObject;

// A null parent leaves the object at the top of the scene, as for the panel's root.
GameObject* Make(const char* name, GameObject* parent) {
    GameObject* go = GameObject::Create(name);
    if (parent)
        go->transform()->SetParent(parent->transform());
    return go;
}

// Sets the bubble's text and hint fields directly, so it can be used without a layout file.
UITextBubble* Bubble(const char* name, GameObject* parent) {
    GameObject* go = Make(name, parent);
    auto* bubble = go->AddComponent<UITextBubble>();
    bubble->text = Make("Text", go)->AddComponent<engine::ui::Text>();
    bubble->nextHint = Make("NextHint", go)->AddComponent<engine::ui::Image>();
    return bubble;
}

// The child names carry the wiring: no reference is set on the head here, yet the tests read its
// HeadImg and Name, so it finds them by itself. The component is added last, when those children
// exist. x is the resting place of the slot.
GameObject* Portrait(const char* name, GameObject* parent, float x) {
    GameObject* go = Make(name, parent);
    go->AddComponent<engine::ui::Image>();
    engine::ui::RectTransform::Of(go)->anchoredPosition = {x, 0};
    GameObject* plate = Make("Image", go);
    plate->AddComponent<engine::ui::Image>();
    Make("Name", plate)->AddComponent<engine::ui::Text>();
    go->AddComponent<UIActorHead>();
    return go;
}

class UIFightTalkTest : public ::testing::Test {
  protected:
    // The parts are made and stored in the panel's fields first, and Bind comes last, so that it
    // finds them there.
    void SetUp() override {
        engine::Engine::Reset();
        GameObject* root = Make("UI_FightTalk", nullptr);
        panel = root->AddComponent<UIFightTalk>();
        // The x values are the places of slots 0 to 3. Tests expect 300, 400 and 500 for whichever
        // portrait stands in Right, Right1 or Right2, so changing them here changes those numbers
        // too.
        panel->objHeadLeft = Portrait("HeadLeft", root, -500);
        panel->objHeadRight = Portrait("HeadRight", root, 300);
        panel->objHeadRight1 = Portrait("HeadRight1", root, 400);
        panel->objHeadRight2 = Portrait("HeadRight2", root, 500);
        // Lies beyond the last slot at 500, so a portrait sliding here leaves the row.
        panel->RightOutPos = {1200, 0};
        panel->objTextBubbleLeft = Bubble("TextBubbleLeft", root);
        panel->objTextBubbleRight = Bubble("TextBubbleRight", root);
        panel->objTextBubble = Bubble("TextBubble", root);
        GameObject* options = Make("TextOptions", root);
        Make("Text", options)->AddComponent<engine::ui::Text>();
        // An option is a row with a button and a text below it. It is shown or hidden as a whole
        // row, which is why the tests look at the parent of the option's text.
        for (const char* name : {"Option1", "Option2", "Option3"}) {
            GameObject* row = Make(name, options);
            row->AddComponent<engine::ui::Button>();
            Make("Text", row)->AddComponent<engine::ui::Text>();
        }
        panel->objTextOptions = options;
        GameObject* skip = Make("跳过", root);
        panel->objSkip = skip->AddComponent<engine::ui::Button>();
        GameObject* speed = Make("BtnSpeed", root);
        panel->btnSpeed = speed->AddComponent<engine::ui::Button>();
        Make("Image", speed)->AddComponent<engine::ui::Image>();
        panel->sprSpeedX1 = "UI/FightTalk/speed_x1";
        panel->sprSpeedX2 = "UI/FightTalk/speed_x2";
        // 1.5 is neither One nor Two, so the first press of the speed button has to turn it into
        // One. The time scale is set after it, because the frame counts in the tests are meant for
        // a scale of 1.
        GameSettings::speed(GameSpeed::OnePointFive);
        engine::Time::setTimeScale(1);
        panel->Bind(engine::ui::BindContext("fixture", root));
    }
    void TearDown() override { engine::Engine::Reset(); }

    void Press() { panel->OnPointerDown({}); }
    // Frames until the text is complete.
    int FramesToPrint() {
        // Steps the engine until the text is complete or a page waits for its press, whichever
        // comes first; in the second case textRoll is set. The limit of 2000 ends the loop if the
        // printing should never finish.
        int frames = 0;
        while (panel->printWord && !panel->textRoll && frames < 2000) {
            engine::Engine::Step();
            ++frames;
        }
        return frames;
    }

    UIFightTalk* panel = nullptr;
};

// n counts characters, and a Chinese character takes several bytes in the string, so the
// constructor of std::string that repeats a single char would not do.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST_F(UIFightTalkTest, TypesOneCharacterPerTenthOfARealSecondDividedByTheTimeScale) {
    struct Case {
        float scale;
        int frames;
    };
    // 30 characters at 0.1 s take 3 s, which is 180 frames at 60 a second, and half of that at
    // scale 2. The margin of 6 frames below is the time of one character at scale 1.
    for (const Case c : {Case{1, 180}, Case{2, 90}}) {
        SCOPED_TRACE(c.scale);
        engine::Time::setTimeScale(c.scale);
        panel->ActorTalk(HeadShowPos::Right, Repeat("字", 30), false, nullptr);
        int frames = 0;
        // PrintIndex counts from 0, so 29 stands for the thirtieth character, and the text is
        // whole at that point. printWord is checked after FramesToPrint has run the printing to
        // its end.
        while (panel->NowTalkWords.PrintIndex < 29 && frames < 2000) {
            engine::Engine::Step();
            ++frames;
        }
        EXPECT_NEAR(frames, c.frames, 6);
        EXPECT_EQ(panel->TalkWords->text, Repeat("字", 30));
        FramesToPrint();
        EXPECT_FALSE(panel->printWord);
        EXPECT_TRUE(panel->NextHint->gameObject()->activeSelf());
    }
    engine::Time::setTimeScale(1);
}

// The scroll runs in the fixed step: 23 moves of 6 and the step that ends it, 24 × 0.02 s of game
// time, at 30 frames a second as at 60.
TEST_F(UIFightTalkTest, FourRowSpeechWaitsScrollsTwentyThreeMovesInOneTimeAtAnyFrameRateAndCompletesOnce) {
    for (const double frame : {1.0 / 60, 1.0 / 30}) {
        SCOPED_TRACE(frame);
        int completed = 0;
        // Four rows are one more than a page holds: the panel prints three, sets textRoll and
        // waits with the hint shown. textRollEnabled stays false until a press.
        panel->ActorTalk(HeadShowPos::Left, "一\n二\n三\n四", false, [&] { ++completed; });
        EXPECT_EQ(panel->uiTextBubble.get(), panel->objTextBubbleLeft.get());
        FramesToPrint();
        ASSERT_TRUE(panel->textRoll);
        EXPECT_FALSE(panel->textRollEnabled);
        EXPECT_TRUE(panel->NextHint->gameObject()->activeSelf());
        EXPECT_EQ(panel->TalkWords->text, "一\n二\n三");

        Press();  // releases the scroll
        EXPECT_FALSE(panel->NextHint->gameObject()->activeSelf());
        auto* rect = panel->TalkWords->rectTransform();
        // Read after the press but before the next frame, so the difference covers the whole
        // scroll of 23 x 6 = 138.
        const float start = rect->anchoredPosition.y;
        const double began = engine::Time::time();
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return !panel->textRoll; }, 200, frame));
        // 24 x 0.02 = 0.48 s. The margin is one frame, because the end of the scroll is noticed
        // between frames and not at the fixed step itself.
        EXPECT_NEAR(engine::Time::time() - began, 24 * 0.02, frame + 1e-6);
        EXPECT_FLOAT_EQ(rect->anchoredPosition.y - start, 23 * 6);

        FramesToPrint();
        EXPECT_EQ(panel->TalkWords->text, "一\n二\n三\n四");
        EXPECT_EQ(completed, 0);
        // A complete text does not yet complete the step; that takes a press. The second press
        // shows that the callback is not run again.
        Press();
        Press();
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(UIFightTalkTest, PressDuringPrintingShowsThePageThenScrollsThenGoesOn) {
    panel->Narrator(NarratorPos::Top, "1\n2\n3\n4\n5", nullptr);
    // A character takes 6 frames at scale 1, so after 7 the page of three rows is still being
    // printed and the press has something to cut short.
    engine::Engine::RunFrames(7);
    Press();
    EXPECT_EQ(panel->TalkWords->text, "1\n2\n3");
    EXPECT_TRUE(panel->textRoll);
    EXPECT_FALSE(panel->textRollEnabled);
    // What a press does depends on the state of the panel: the first one filled the page, this one
    // releases the scroll, and one after the complete text would finish the step.
    Press();
    EXPECT_TRUE(panel->textRollEnabled);
    engine::Engine::RunUntil([&] { return !panel->textRoll; }, 100);
    // Seven frames after the scroll are enough for the 4 but not for the 5, so the text ends in
    // the middle of the remaining rows.
    engine::Engine::RunFrames(7);
    EXPECT_EQ(panel->TalkWords->text, "1\n2\n3\n4");
    EXPECT_EQ(panel->objTextBubble->Place(), NarratorPos::Top);
}

// The loop sounds while characters print: silent while a page waits for its press, again while the
// next rows print, silent when the text is complete, when a press shows the page at once and on exit.
TEST_F(UIFightTalkTest, TheTypingSoundPlaysOnlyWhileCharactersPrint) {
    // The panel's audio source gets a plain pointer to this clip, so tick has to stay in scope
    // while the panel may play it.
    auto tick = std::make_shared<engine::AudioClip>("tick", TAVREL_FIXTURES_DIR "/audio/one_second.wav", 1.f);
    ASSERT_TRUE(panel->Audio);
    panel->Audio->clip = tick.get();
    EXPECT_TRUE(panel->Audio->loop);
    auto typing = [&] { return panel->Audio->isPlaying(); };

    panel->ActorTalk(HeadShowPos::Left, "一\n二\n三\n四", false, nullptr);
    EXPECT_TRUE(typing());
    FramesToPrint();
    ASSERT_TRUE(panel->textRoll);
    EXPECT_FALSE(typing());
    Press();
    // Printing resumes as soon as the scroll ends, so the sound is expected again without a
    // further press.
    engine::Engine::RunUntil([&] { return !panel->textRoll; }, 100);
    EXPECT_TRUE(typing());
    FramesToPrint();
    EXPECT_FALSE(panel->printWord);
    EXPECT_FALSE(typing());

    // 12 characters take 72 frames at scale 1, so after 7 the printing is well under way.
    panel->Narrator(NarratorPos::Bottom, Repeat("字", 12), nullptr);
    engine::Engine::RunFrames(7);
    EXPECT_TRUE(typing());
    Press();  // the page at once
    EXPECT_FALSE(typing());
    // A new narration is started so that Exit, too, meets a panel that is still printing.
    panel->Narrator(NarratorPos::Bottom, Repeat("字", 12), nullptr);
    EXPECT_TRUE(typing());
    panel->Exit();
    EXPECT_FALSE(typing());
}

TEST_F(UIFightTalkTest, BubbleSizeFollowsRowsAndLength) {
    struct Case {
        std::string words;
        int size;
        engine::Vector2 rect;
    };
    // One row of 6 characters takes the small size, 7 the middle one, and two rows the big one
    // even with a single character in each. The size index runs the other way, from 2 for small
    // down to 0 for big.
    const std::vector<Case> cases = {{Repeat("字", 6), 2, UITextBubble::SizeSmall},
                                     {Repeat("字", 7), 1, UITextBubble::SizeMiddle},
                                     {"字\n字", 0, UITextBubble::SizeBig}};
    auto* rect = engine::ui::RectTransform::Of(panel->objTextBubbleRight->gameObject());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        panel->ActorTalk(HeadShowPos::Right, c.words, false, nullptr);
        EXPECT_EQ(panel->objTextBubbleRight->Size(), c.size);
        EXPECT_EQ(rect->sizeDelta.x, c.rect.x);
        EXPECT_EQ(rect->sizeDelta.y, c.rect.y);
    }
    panel->objTextBubbleRight->ShowTalk(nullptr, TalkType::Talk, 7);
    EXPECT_EQ(rect->sizeDelta.y, UITextBubble::SizeBig.y);

    // The bubble stands at the speaker's bubble point, offsets summed up to the bubble's parent.
    UIActorHead* head = panel->ActorsHead[1].get();
    // The head stands at (300, 0) and this point at (-50, 120) from it, so the bubble is expected
    // at 300 - 50 = 250 and 0 + 120 = 120.
    GameObject* pop = Make("PopPos", head->gameObject());
    engine::ui::RectTransform::Of(pop)->anchoredPosition = {-50, 120};
    head->PopPos = pop;
    // A new talk has to take this offset back to 0, or its first rows would stand 90 away from
    // their place.
    panel->TalkWords->rectTransform()->anchoredPosition = {0, 90};  // as left by a scroll
    panel->ActorTalk(HeadShowPos::Right, "再来", false, nullptr);
    EXPECT_EQ(rect->anchoredPosition.x, 250);
    EXPECT_EQ(rect->anchoredPosition.y, 120);
    EXPECT_EQ(panel->TalkWords->rectTransform()->anchoredPosition.y, 0);
    // The third argument turns the words from a speech into a thought, which the bubble reports as
    // its type.
    panel->ActorTalk(HeadShowPos::Right, "想", true, nullptr);
    EXPECT_EQ(panel->objTextBubbleRight->Type(), TalkType::Think);
}

TEST_F(UIFightTalkTest, OptionsShowTwoOrThreeRowsAndAnswerOnce) {
    std::vector<int> answers;
    // An empty third text means a question with two options, so the whole third row is hidden and
    // not just its text.
    panel->ShowOptions("去哪里？", "东", "西", "", [&](int k) { answers.push_back(k); });
    EXPECT_TRUE(panel->objTextOptions->activeSelf());
    EXPECT_FALSE(panel->Option3->transform()->parent()->gameObject()->activeSelf());
    EXPECT_EQ(panel->Option2->text, "西");
    Press();  // ignored while the options show
    panel->OnOptionClick(2);
    // The first click has already answered, so a second click on the same row must add nothing to
    // the list.
    panel->OnOptionClick(2);
    EXPECT_EQ(answers, std::vector<int>{2});

    panel->ShowOptions("?", "a", "b", "c", nullptr);
    EXPECT_TRUE(panel->Option3->transform()->parent()->gameObject()->activeSelf());
    // A narration started while a question is open closes the options; the question needs no
    // answer for that.
    panel->Narrator(NarratorPos::Bottom, "x", nullptr);
    EXPECT_FALSE(panel->objTextOptions->activeSelf());
}

TEST_F(UIFightTalkTest, TextBubblesCloseOnPortraitStepsAndOnlyTextStepsTakePresses) {
    int done = 0;
    panel->Narrator(NarratorPos::Center, "旁白", [&] { ++done; });
    ASSERT_TRUE(panel->objTextBubble->Showing());
    // NormalIn completes inside the call, with no frame in between. done is 1 and not 2: just one
    // of the two steps has called back, and the press further down does not bring the other one.
    panel->ActorShow("head", "沈岚", HeadShowPos::Left, HeadShowType::NormalIn, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(panel->objTextBubble->Showing());
    Press();  // the last step was a portrait step
    EXPECT_EQ(done, 1);

    panel->ActorTalk(HeadShowPos::Right, "你好", false, nullptr);
    panel->ActorShow("head", "沈岚", HeadShowPos::Right1, HeadShowType::NormalIn, nullptr);
    EXPECT_TRUE(panel->objTextBubbleRight->Showing());  // after a speech the bubble stays

    int skipped = 0;
    // A callback shows the skip button and a null one hides it again, so the button is visible
    // just while there is something to skip.
    panel->SetSkip([&] { ++skipped; });
    EXPECT_TRUE(panel->objSkip->gameObject()->activeSelf());
    panel->objSkip->onClick.Invoke();
    panel->SetSkip(nullptr);
    EXPECT_FALSE(panel->objSkip->gameObject()->activeSelf());
    EXPECT_EQ(skipped, 1);
}

TEST_F(UIFightTalkTest, PortraitsFadeSlideAndSwapSlots) {
    // Steps on empty slots complete at once and swap nothing.
    int done = 0;
    // No portrait has been shown yet. A step on an empty slot still has to call back, or a story
    // waiting for it would stand still.
    panel->ActorHide(HeadShowPos::Right2, HeadHideType::BlendOut, [&] { ++done; });
    panel->ActorMove(
        HeadMoveType::RToR1, [&] { ++done; }, false);
    EXPECT_EQ(done, 2);
    // These pointers follow the portrait objects, while ActorsHead is indexed by slot: 1 is Right,
    // 2 is Right1, 3 is Right2. The panel also names the object after its slot, so HeadRight as
    // made above has become Head_Right.
    UIActorHead* right = panel->ActorsHead[1].get();
    UIActorHead* right1 = panel->ActorsHead[2].get();
    EXPECT_EQ(right->gameObject()->name(), "Head_Right");

    // A fade lasts 0.5 s divided by the time scale.
    engine::Time::setTimeScale(2);
    panel->ActorShow("Unknow_1", "沈岚", HeadShowPos::Right, HeadShowType::BlendIn, [&] { ++done; });
    EXPECT_EQ(right->HeadImg->sprite, "Unknow_1");
    EXPECT_EQ(right->Name->text, "沈岚");
    EXPECT_FLOAT_EQ(right->HeadImg->color.a, 0);
    // At scale 2 the fade takes 0.25 s, which is 15 frames: after 13 it is still running, after 16
    // it is done.
    engine::Engine::RunFrames(13);
    EXPECT_EQ(done, 2);
    engine::Engine::RunFrames(3);
    EXPECT_EQ(done, 3);
    EXPECT_FLOAT_EQ(right->HeadImg->color.a, 1);
    engine::Time::setTimeScale(1);

    // The moved portrait takes the end slot; the other one the start slot and its place.
    panel->ActorMove(
        HeadMoveType::RToR1, [&] { ++done; }, false);
    engine::Engine::RunUntil([&] { return done == 4; }, 60);
    EXPECT_EQ(panel->ActorsHead[2].get(), right);
    EXPECT_EQ(right->HeadPos(), HeadShowPos::Right1);
    EXPECT_EQ(right->gameObject()->name(), "Head_Right1");
    // Right1 held no visible portrait, yet its object takes part in the swap and goes to slot 1 at
    // x = 300. This way the slots are never left without an object.
    EXPECT_EQ(panel->ActorsHead[1].get(), right1);
    EXPECT_EQ(right1->gameObject()->GetComponent<engine::ui::RectTransform>()->anchoredPosition.x, 300);
    EXPECT_FLOAT_EQ(right->gameObject()->GetComponent<engine::ui::RectTransform>()->anchoredPosition.x, 400);

    // R1ToR2 moves 2 to 3; a skipped move jumps and calls nothing.
    panel->ActorMove(HeadMoveType::R1ToR2, nullptr, true);
    // Nothing is awaited here: with the skip flag set, slot and place are already right when the
    // call returns.
    EXPECT_EQ(panel->ActorsHead[3].get(), right);
    EXPECT_FLOAT_EQ(right->gameObject()->GetComponent<engine::ui::RectTransform>()->anchoredPosition.x, 500);

    // A slide out ends hidden, picture cleared, back at its default place.
    panel->ActorHide(HeadShowPos::Right2, HeadHideType::MoveOut, [&] { ++done; });
    // The object ends at 500, the place of the slot it holds now, and not at the 300 where it was
    // made. A portrait shown there next starts from the slot's own place.
    engine::Engine::RunUntil([&] { return done == 5; }, 60);
    EXPECT_FALSE(right->gameObject()->activeSelf());
    EXPECT_TRUE(right->HeadImg->sprite.empty());
    EXPECT_FLOAT_EQ(right->gameObject()->GetComponent<engine::ui::RectTransform>()->anchoredPosition.x, 500);
}

TEST_F(UIFightTalkTest, SpeedToggleGoesToOneFromAnyOtherSpeedElseToTwo) {
    // The x2 picture stands for the 1.5 set in SetUp as well as for Two.
    EXPECT_EQ(panel->imgSpeed->sprite, "UI/FightTalk/speed_x2");
    // Starting from 1.5 the button gives One, then Two, then One again, so pressing does not lead
    // back to 1.5.
    const std::vector<std::pair<GameSpeed, std::string>> presses = {
        {GameSpeed::One, "UI/FightTalk/speed_x1"},
        {GameSpeed::Two, "UI/FightTalk/speed_x2"},
        {GameSpeed::One, "UI/FightTalk/speed_x1"}};
    for (const auto& [speed, sprite] : presses) {
        panel->btnSpeed->onClick.Invoke();
        EXPECT_EQ(GameSettings::speed(), speed);
        EXPECT_EQ(panel->imgSpeed->sprite, sprite);
    }
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    // The setting is static and outlives the test, so it goes back to the fixture's value, and the
    // time scale after it.
    GameSettings::speed(GameSpeed::OnePointFive);
    engine::Time::setTimeScale(1);
}

}  // namespace

namespace {

// The panel built from the shipped layout over the shipped content (the caller puts its content root
// back) and entered; null, failing the test, when the layout gives none.
UIFightTalk* EnterShippedTalkPanel() {
    // The layout types have to be registered before Build can make the panel's component, and the
    // content root has to point to the shipped assets by then.
    UiContent::Register();
    UIFightTalk::RegisterLayoutTypes();
    engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
    GameObject* root = engine::ui::LayoutFile::Build(TAVREL_SOURCE_DIR "/assets/ui/UI_FightTalk.xml", nullptr,
                                                     "UI_FightTalk.xml");
    auto* panel = root ? root->GetComponent<UIFightTalk>() : nullptr;
    // A function that returns a value cannot hold an ASSERT, so a missing panel is recorded here
    // and the callers stop on the null result themselves.
    EXPECT_NE(panel, nullptr);
    if (panel)
        panel->Enter();
    return panel;
}

// The shipped layout: every part is found by its child name, the skip button is "跳过", and a speech
// and a question run on it without a warning.
TEST(UIFightTalkLayoutTest, TheLayoutBindsEveryPartAndRunsASpeechAndAQuestion) {
    // A new run, so the typing sound the tests above found missing is looked up again.
    RunReset::ResetForNewRun();
    UiContent::Register();
    UIFightTalk::RegisterLayoutTypes();
    // Kept to be put back at the end, as the content root is shared with the tests that follow.
    const std::string content = engine::Paths::ContentRoot();
    engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
    // Opened before the layout is built, so that warnings from loading and binding are caught
    // along with those of the speech and the question.
    engine::LogCapture log;
    GameObject* root = engine::ui::LayoutFile::Build(TAVREL_SOURCE_DIR "/assets/ui/UI_FightTalk.xml", nullptr,
                                                     "UI_FightTalk.xml");
    ASSERT_NE(root, nullptr);
    auto* panel = root->GetComponent<UIFightTalk>();
    ASSERT_NE(panel, nullptr);
    for (const auto& head : panel->ActorsHead)
        EXPECT_NE(head.get(), nullptr);
    EXPECT_NE(panel->objTextBubbleLeft.get(), nullptr);
    EXPECT_NE(panel->objTextBubbleRight.get(), nullptr);
    EXPECT_NE(panel->objTextBubble.get(), nullptr);
    ASSERT_NE(panel->objSkip.get(), nullptr);
    EXPECT_EQ(panel->objSkip->gameObject()->name(), "跳过");
    EXPECT_NE(panel->btnSpeed.get(), nullptr);
    EXPECT_NE(panel->Option3.get(), nullptr);
    EXPECT_NE(panel->objTextBubbleLeft->text.get(), nullptr);
    EXPECT_EQ(panel->RightOutPos, (engine::Vector2{1300, 160}));
    ASSERT_TRUE(panel->Audio);
    EXPECT_NE(panel->Audio->clip, nullptr);  // the shipped typing loop

    panel->Enter();
    panel->SetSkip([] {});
    EXPECT_TRUE(panel->objSkip->gameObject()->activeSelf());
    int spoken = 0;
    panel->ActorTalkOnce("", "沈岚", HeadShowPos::Left, "列阵！", [&] { ++spoken; });
    // Three characters take 18 frames at scale 1, so 60 frames leave room for the portrait to come
    // in before they print.
    engine::Engine::RunFrames(60);
    EXPECT_FALSE(panel->printWord);
    panel->OnPointerDown({});
    engine::Engine::RunFrames(60);  // the portrait fades out, then the speech completes
    EXPECT_EQ(spoken, 1);
    // Pictures, not bare colours: the plate of the portrait that faded out (its colour set to white)
    // keeps its dark ground, and the speed toggle shows a picture of its own at either speed.
    const engine::ui::Image* plate = panel->ActorsHead[0]->NameImg.get();
    ASSERT_NE(plate, nullptr);
    const engine::Picture* ground = engine::ui::Sprites::PictureOf(plate->sprite);
    ASSERT_NE(ground, nullptr);
    // The first byte is the red part of the first pixel. Below 0x80 it is dark, whereas a plain
    // white plate would give 0xff.
    EXPECT_LT(ground->rgba()[0], 0x80);
    const GameSpeed speed = GameSettings::speed();
    std::vector<std::string> pictures;
    // Two presses pass through both One and Two whatever the speed is now: One goes to Two and
    // back, and another speed goes to One and then to Two.
    for (int press = 0; press < 2; ++press) {
        panel->btnSpeed->onClick.Invoke();
        pictures.push_back(panel->imgSpeed->sprite);
        EXPECT_NE(engine::ui::Sprites::PictureOf(pictures.back()), nullptr) << pictures.back();
    }
    EXPECT_NE(pictures[0], pictures[1]);
    GameSettings::speed(speed);
    engine::Time::setTimeScale(1);
    int answer = 0;
    panel->ShowOptions("走哪条路？", "山路", "水路", "", [&](int k) { answer = k; });
    // Answers count from 1, so 2 is the second row, 水路.
    panel->OnOptionClick(2);
    EXPECT_EQ(answer, 2);
    for (const auto& line : log.Lines())
        EXPECT_NE(line.type, engine::LogType::Warning) << line.text;
    engine::Paths::SetContentRoot(content);
}

// A speaker's bubble belongs to the slot, not to the portrait object: after the portraits have
// exchanged slots (the level's story moves them R2ToR, RToR1, R1ToR2), a talk from each slot, and the
// one-off talk of a falling unit, stands where it stood before the moves, inside the screen.
TEST(UIFightTalkLayoutTest, BubblesStayWithTheirSlotAfterPortraitsSwap) {
    const std::string content = engine::Paths::ContentRoot();
    UIFightTalk* panel = EnterShippedTalkPanel();
    ASSERT_NE(panel, nullptr);
    const engine::ui::Rect screen = engine::ui::RectTransform::Of(panel->gameObject())->worldRect();
    const std::string words = "苍岭……终究……守不住了……";
    const HeadShowPos slots[] = {HeadShowPos::Left, HeadShowPos::Right, HeadShowPos::Right1,
                                 HeadShowPos::Right2};
    auto bubbleAt = [&](HeadShowPos slot) {
        // The three right slots share one bubble, so its rectangle has to be read straight after
        // the talk from a slot, before the next talk moves it.
        const UITextBubble* bubble =
            (slot == HeadShowPos::Left ? panel->objTextBubbleLeft : panel->objTextBubbleRight).get();
        return engine::ui::RectTransform::Of(bubble->gameObject())->worldRect();
    };
    UIActorHead* right1 = panel->ActorsHead[2].get();
    std::vector<engine::ui::Rect> before;
    // Takes the reference positions while the portrait objects still stand in the slots they were
    // built for.
    for (HeadShowPos slot : slots) {
        panel->ActorTalk(slot, words, false, nullptr);
        before.push_back(bubbleAt(slot));
    }

    // A move out of an empty slot swaps nothing, so portraits are shown first. Right1 stays empty,
    // since the moves below bring one there.
    for (HeadShowPos slot : {HeadShowPos::Right2, HeadShowPos::Left, HeadShowPos::Right})
        panel->ActorShow("", "沈岚", slot, HeadShowType::NormalIn, nullptr);
    // Naming the objects by their first slots: R2ToR puts R2 in Right and R in Right2, RToR1 puts
    // R2 in Right1 and R1 in Right, and the skipped R1ToR2 puts R2 back in Right2 and R in Right1.
    // In the end Right and Right1 hold each other's object.
    for (HeadMoveType move : {HeadMoveType::R2ToR, HeadMoveType::RToR1}) {
        bool moved = false;
        panel->ActorMove(
            move, [&] { moved = true; }, false);
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return moved; }, 120));
    }
    panel->ActorMove(HeadMoveType::R1ToR2, nullptr, true);
    EXPECT_EQ(panel->ActorsHead[1].get(), right1);  // the portrait object of Right1 now stands in Right

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        panel->ActorTalk(slots[i], words, false, nullptr);
        const engine::ui::Rect at = bubbleAt(slots[i]);
        EXPECT_EQ(at.x, before[static_cast<std::size_t>(i)].x);
        EXPECT_EQ(at.y, before[static_cast<std::size_t>(i)].y);
        EXPECT_GE(at.x, screen.x);
        EXPECT_LE(at.xMax(), screen.xMax());
    }
    // Empties the slot, so the one-off talk has to bring its own portrait before it speaks. The
    // bubble must still stand where before[1], the first talk from Right, had it.
    panel->ActorHide(HeadShowPos::Right, HeadHideType::NormalOut, nullptr);
    panel->ActorTalkOnce("", "墨鸦", HeadShowPos::Right, words, nullptr);
    engine::Engine::RunFrames(60);
    ASSERT_TRUE(panel->objTextBubbleRight->Showing());
    EXPECT_EQ(bubbleAt(HeadShowPos::Right).x, before[1].x);
    engine::Paths::SetContentRoot(content);
}

// The narrator box moves to the place the story names, inside the screen; a speech and a thought
// differ by their tails' pictures.
TEST(UIFightTalkLayoutTest, TheNarratorStandsWhereTheStoryAsksAndTailsTellSpeechFromThought) {
    RunReset::ResetForNewRun();
    const std::string content = engine::Paths::ContentRoot();
    UIFightTalk* panel = EnterShippedTalkPanel();
    ASSERT_NE(panel, nullptr);
    const engine::ui::Rect screen = engine::ui::RectTransform::Of(panel->gameObject())->worldRect();
    auto* box = engine::ui::RectTransform::Of(panel->objTextBubble->gameObject());
    const std::pair<NarratorPos, float> places[] = {{NarratorPos::Top, UITextBubble::NarratorTopY},
                                                    {NarratorPos::Bottom, UITextBubble::NarratorBottomY},
                                                    {NarratorPos::Center, 0}};
    // One box serves all three places in turn, so a narration also has to overwrite the height
    // that the one before it has set.
    for (const auto& [place, height] : places) {
        SCOPED_TRACE(static_cast<int>(place));
        panel->Narrator(place, "青石渡口，河雾未散。", nullptr);
        engine::Engine::RunFrames(3);
        EXPECT_EQ(panel->objTextBubble->Place(), place);
        EXPECT_EQ(box->anchoredPosition.y, height);
        const engine::ui::Rect at = box->worldRect();
        EXPECT_GE(at.y, screen.y);
        EXPECT_LE(at.yMax(), screen.yMax());
    }
    std::vector<std::string> tails;
    // Speech comes first and thought second, matching the order of the expected sprites. Both use
    // the left bubble, so the sprite is copied out before the second talk replaces it.
    for (bool think : {false, true}) {
        panel->ActorTalk(HeadShowPos::Left, "且慢。", think, nullptr);
        const engine::ui::Image* tail = panel->objTextBubbleLeft->TalkWayImage.get();
        ASSERT_NE(tail, nullptr);
        EXPECT_TRUE(tail->gameObject()->activeSelf());
        EXPECT_NE(engine::ui::Sprites::PictureOf(tail->sprite), nullptr) << tail->sprite;
        tails.push_back(tail->sprite);
    }
    EXPECT_EQ(tails, (std::vector<std::string>{UITextBubble::TalkTailSprite, UITextBubble::ThinkTailSprite}));
    engine::Paths::SetContentRoot(content);
}

}  // namespace
