// The story player with a scripted dialogue window: items in order, skip, a finish callback that starts
// another story, stale and repeated completions, stories that cannot load, and the story view.
#include "level/StoryManager.h"

#include <gtest/gtest.h>

#include "data/GameGloble.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/ScriptedTalk.h"
#include "ui/dialogue/UITalk.h"

#include "ShippedTables.h"

namespace {

// The story manager is used through static calls, so its state outlives a test. The fixture
// therefore skips a running story and resets the engine around each test.
class StoryManagerTest : public ShippedTablesTest {
  protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override {
        // Leaves no story playing for the next test.
        StoryManager::Skip();
        engine::Engine::Reset();
    }

    // Builds a story of spoken lines whose words are the tag and the item's number: three items
    // with tag t say t0, t1 and t2. The recorded calls then show which item of which story ran.
    static std::shared_ptr<GameStory> Talks(int count, const std::string& tag) {
        auto story = std::make_shared<GameStory>();
        for (int i = 0; i < count; ++i) {
            auto talk = std::make_shared<StoryHeadTalk>();
            talk->TalkWords = tag + std::to_string(i);
            story->Add(talk);
        }
        return story;
    }

    // A member of the fixture, so each test gets its own, and it is still alive when TearDown
    // skips the last story.
    ScriptedTalkGuard talk;
    // Counts finish callbacks. Some tests add 10 or 100 instead of 1, so the total tells which
    // callback ran.
    int finished = 0;
};

TEST_F(StoryManagerTest, ItemsRunOneAfterAnotherThenTheFinishCallbackOnce) {
    StoryManager::Play(Talks(3, "t"), [this] { ++finished; });
    for (int i = 0; i < 3; ++i) {
        // Item i is on screen when i + 1 calls have been made, and NowIndex already points at the
        // item after it. The first call comes from Play itself, before any release.
        ASSERT_EQ(talk->calls.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(talk->calls.back(), "Talk Left t" + std::to_string(i));
        EXPECT_EQ(StoryManager::NowIndex(), i + 1);
        EXPECT_EQ(finished, 0);
        // Completes the item on screen, which makes the manager start the next one or, after the
        // last, finish the story.
        ASSERT_TRUE(talk->Release());
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(StoryManager::NowStory(), nullptr);
    // The finish callback is dropped together with the story, so nothing can call it a second
    // time.
    EXPECT_FALSE(StoryManager::OnFinishEvent());
}

TEST_F(StoryManagerTest, SkipPutsTheItemsNotStartedInPlaceAndTheLateCompletionDoesNothing) {
    auto story = std::make_shared<GameStory>();
    auto show = [](HeadShowPos pos, HeadShowType type) {
        auto item = std::make_shared<StoryHeadShow>();
        item->HeroId = 1;
        item->ShowPos = pos;
        item->ShowType = type;
        return item;
    };
    auto hide = std::make_shared<StoryHeadHide>();
    hide->HeadPos = HeadShowPos::Right;
    hide->HideType = HeadHideType::BlendOut;
    auto move = std::make_shared<StoryHeadMove>();
    move->MoveType = HeadMoveType::R1ToR2;
    auto narrator = std::make_shared<StoryNarrator>();
    narrator->Words = "dropped";
    story->Add(show(HeadShowPos::Left, HeadShowType::BlendIn));
    story->Add(show(HeadShowPos::Right, HeadShowType::MoveIn));
    story->Add(hide);
    story->Add(move);
    story->Add(narrator);
    StoryManager::Play(story, [this] { ++finished; });
    ASSERT_TRUE(talk->Release());  // item 0 done, item 1 on screen
    const std::string name = GameGloble::actors.Find(1)->name;
    const std::string head = "UI/HeroHead/Big/" + GameGloble::actors.Find(1)->iconName;
    StoryManager::Skip();
    EXPECT_EQ(finished, 1);
    // The first two lines are the items played normally. Skipping then puts the rest in place at
    // once: the hide loses its BlendOut and becomes a plain NormalOut, the move is done now, and
    // the narrator's words make no call, since they would leave nothing on screen.
    const std::vector<std::string> expected{"Show " + name + " " + head + " Left BlendIn",
                                            "Show " + name + " " + head + " Right MoveIn",
                                            "Hide Right NormalOut now", "Move R1ToR2 now"};
    EXPECT_EQ(talk->calls, expected);
    // Item 1's completion, and the skip forms' (they have none), change nothing now.
    StoryManager::Play(Talks(1, "next"), [this] { finished += 10; });
    // Two completions wait: the one left over from item 1 of the skipped story and the one of the
    // new story's only line.
    ASSERT_EQ(talk->pending.size(), 2u);
    ASSERT_TRUE(talk->Release());
    // The older completion was released first. If it were taken as the new story's, that story
    // would already be over and the count would be 11 here.
    EXPECT_EQ(StoryManager::NowIndex(), 1);
    EXPECT_NE(StoryManager::NowStory(), nullptr);
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(talk->Release());
    EXPECT_EQ(finished, 11);
}

TEST_F(StoryManagerTest, AFinishCallbackThatPlaysAnotherStoryKeepsTheNewCallback) {
    int second = 0;
    // The new story is started from inside the old one's finish callback. If the manager cleared
    // its stored callback after calling it, and not before, it would wipe out the one just set
    // here.
    StoryManager::Play(Talks(1, "a"), [this, &second] {
        ++finished;
        StoryManager::Play(Talks(1, "b"), [&second] { ++second; });
    });
    ASSERT_TRUE(talk->Release());
    EXPECT_EQ(finished, 1);
    ASSERT_NE(StoryManager::NowStory(), nullptr);
    ASSERT_TRUE(StoryManager::OnFinishEvent());
    ASSERT_TRUE(talk->Release());
    EXPECT_EQ(second, 1);
    EXPECT_EQ(finished, 1);
}

TEST_F(StoryManagerTest, ACompletionTwiceAdvancesOnce) {
    StoryManager::Play(Talks(3, "t"), [this] { ++finished; });
    // Taken as a copy, because the first call starts the next item, which adds to the pending list
    // and could move its elements.
    ITalkWindow::Callback first = talk->pending.front();
    first();
    first();
    // Item 0 is done and item 1 is on screen, so the index is 2. Had the second call counted, it
    // would be 3, with three calls recorded.
    EXPECT_EQ(StoryManager::NowIndex(), 2);
    EXPECT_EQ(talk->calls.size(), 2u);
}

TEST_F(StoryManagerTest, NamesAndStoriesThatCannotPlay) {
    struct Case {
        std::string name;
        bool plays;
        std::string line;
    };
    const Case cases[] = {
        {"001_Opening.st", true, ""},
        {"001_Opening", true, ""},
        {"no_such_story", false, "cannot load story Data/Storys/no_such_story.xml"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        // Set back for each case, because the skip at the end of the loop body also runs the
        // callback of a story that did play.
        finished = 0;
        StoryManager::Play(c.name, [this] { ++finished; });
        EXPECT_EQ(StoryManager::NowStory() != nullptr, c.plays) << c.name;
        // A story that cannot be loaded finishes at once, so whoever waits for the callback goes
        // on. One that plays has not finished yet.
        EXPECT_EQ(finished, c.plays ? 0 : 1) << c.name;
        if (!c.line.empty()) {
            EXPECT_TRUE(log.Contains(c.line)) << c.name;
        }
        StoryManager::Skip();
    }
    // A null story does not run the callback, while a story without items finishes right away. The
    // counter still holds the last case's value, hence the comparison with 100 and not an exact
    // number.
    StoryManager::Play(std::shared_ptr<GameStory>(), [this] { finished += 100; });
    EXPECT_LT(finished, 100);
    StoryManager::Play(std::make_shared<GameStory>(), [this] { finished += 100; });
    EXPECT_GE(finished, 100);
}

TEST_F(StoryManagerTest, WithTheStoryViewAsWellEachStepCompletesOnce) {
    engine::GameObject* go = engine::GameObject::Create("StoryView");
    UITalk* view = go->AddComponent<UITalk>();
    ASSERT_EQ(UITalk::Instance(), view);
    StoryManager::Play(Talks(2, "t"), [this] { ++finished; });
    ASSERT_TRUE(view->OnActionEnd);
    // Both the view and the scripted window now hold a completion for item 0. The view's is copied
    // and called first, which moves on to item 1; the scripted window's then comes late and must
    // not advance again.
    ITalkWindow::Callback viewDone = view->OnActionEnd;
    viewDone();
    ASSERT_TRUE(talk->Release());
    EXPECT_EQ(StoryManager::NowIndex(), 2);
    EXPECT_EQ(talk->calls.size(), 2u);
}

}  // namespace
