// What the level script shows and when it goes on: story files with skip, speeches, narration and
// questions on the dialogue window, the stand-in window's lines, the award card and the copy list.
#include <memory>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Paths.h"
#include "level/GL_TrapManager.h"
#include "level/StoryManager.h"
#include "support/ScriptedTalk.h"

namespace {

class ScriptPresentationTest : public LevelTest {
  protected:
    // Ends a story that is still playing and drops both installed windows before the base
    // teardown. The tests install addresses of their own locals, so a pointer left behind would
    // reach into the next test.
    void TearDown() override {
        StoryManager::Skip();
        IUIFightAwards::Install(nullptr);
        IUIFightCopy::Install(nullptr);
        LevelTest::TearDown();
    }
    // Counts the lines that begin with the prefix: rfind with position 0 can match only at the
    // start, so the same words later in a line do not count.
    int HudCount(const std::string& prefix) const {
        int n = 0;
        for (const auto& line : UIFightStandInHud().lines)
            n += line.rfind(prefix, 0) == 0;
        return n;
    }
    // Builds a hint node whose words end up as a HUD line, which makes it a countable sign that a
    // chain reached it. Without links the chain ends there.
    std::shared_ptr<GL_Story> Hint(int guid, const std::string& words, std::vector<int> links = {}) {
        auto node = Node<GL_Story>(guid, std::move(links));
        node->Type = GL_Story::StoryType::HintInfo;
        node->Words = words;
        return node;
    }
};

// Node 1 plays a story file and links to hint 2. Skipping has to end the story and run the hint at
// once, and continuations the window still holds must not run the hint again.
TEST_F(ScriptPresentationTest, SkippingAStoryFileEndsItAndTheChainGoesOnOnce) {
    engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
    engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
    ScriptedTalkGuard talk;
    OurTurn();
    Hint(2, "之后");
    auto story = Node<GL_Story>(1, {2});
    story->Type = GL_Story::StoryType::FromFile;
    story->FileName = "001_Opening";
    Run(story);
    EXPECT_TRUE(talk->skipVisible);
    ASSERT_NE(StoryManager::NowStory(), nullptr);
    ASSERT_EQ(talk->calls.size(), 1u);
    talk->skip();
    EXPECT_EQ(StoryManager::NowStory(), nullptr);
    EXPECT_EQ(HudCount("之后"), 1);
    // Lets the window release what it still holds after the skip. The count of 1 is checked again
    // after three more frames, so a late second run of the chain would show as 2.
    while (talk->Release()) {
    }
    engine::Engine::RunFrames(3);
    EXPECT_EQ(HudCount("之后"), 1);
    EXPECT_EQ(eng->GameState, GameState::Playing);
}

TEST_F(ScriptPresentationTest, SpeechNarrationAndAQuestionReachTheWindowAndContinueAsTheyShould) {
    ScriptedTalkGuard talk;
    // Answers count from 1, so 2 picks the water route and leads to node 21. Its OnlyTalk differs
    // from node 20's OnlyWait, so the final state tells which answer was followed.
    talk->answer = 2;
    OurTurn();
    Mark(20, GL_OpLimitType::OnlyWait);
    Mark(21, GL_OpLimitType::OnlyTalk);
    auto question = Node<GL_Logic>(5);
    question->LogicType = GL_LogicType::Options;
    question->Text = "走哪条路？";
    question->Items = {{"山路", 20}, {"水路", 21}};
    auto narration = Node<GL_Story>(4, {5});
    narration->Type = GL_Story::StoryType::Narrator;
    narration->Words = "天色渐暗。";
    narration->NarratorPos = NarratorPos::Bottom;
    auto speech = Node<GL_Story>(3, {4});
    speech->Type = GL_Story::StoryType::ActorTalk;
    speech->ActorId = 1;
    speech->Words = "列阵迎敌！";
    speech->HeadPos = HeadShowPos::Right1;
    Run(speech);
    const TbActorData* row = GameGloble::actors.Find(1);
    ASSERT_EQ(talk->calls.size(), 1u);
    // The speaker's name and big head picture come from the hero row, while the side comes from
    // the node.
    EXPECT_EQ(talk->calls[0],
              "TalkOnce " + row->name + " UI/HeroHead/Big/" + row->iconName + " Right1 列阵迎敌！");
    ASSERT_TRUE(talk->Release());
    ASSERT_EQ(talk->calls.size(), 2u);
    EXPECT_EQ(talk->calls[1], "Narrator Bottom 天色渐暗。");
    // The skip button was visible for the story file above, but plain speech and narration nodes
    // leave it hidden.
    EXPECT_FALSE(talk->skipVisible);
    ASSERT_TRUE(talk->Release());
    // The window stays open for the question and closes once the answer leads to an action.
    const auto asked = std::find(talk->calls.begin(), talk->calls.end(), "Options 走哪条路？ [山路|水路|]");
    ASSERT_NE(asked, talk->calls.end());
    EXPECT_EQ(*(asked - 1), "Narrator Bottom 天色渐暗。");
    EXPECT_EQ(talk->calls.back(), "Close");
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyTalk);
    EXPECT_EQ(eng->GameState, GameState::Playing);
}

TEST_F(ScriptPresentationTest, WithoutAPanelTheStandInLogsEachLineAndGoesOnALaterFrame) {
    OurTurn();
    Mark(20, GL_OpLimitType::OnlyWait);
    auto question = Node<GL_Logic>(5);
    question->LogicType = GL_LogicType::Options;
    question->Text = "走哪条路？";
    question->Items = {{"山路", 20}, {"水路", 0}};
    auto narration = Node<GL_Story>(4, {5});
    narration->Type = GL_Story::StoryType::Narrator;
    narration->Words = "天色渐暗。";
    auto speech = Node<GL_Story>(3, {4});
    speech->Type = GL_Story::StoryType::ActorTalk;
    speech->ActorId = 1;
    speech->Words = "列阵迎敌！";
    Run(speech);
    EXPECT_TRUE(log.Contains("[Talk] " + GameGloble::actors.Find(1)->name + "：列阵迎敌！"));
    EXPECT_FALSE(log.Contains("[Narrator]"));
    // Speech and narration each hold the chain for at least one frame, hence 2 or more before the
    // mark is reached.
    EXPECT_GE(FramesUntil([&] { return eng->OpLimitType == GL_OpLimitType::OnlyWait; }, 10), 2);
    EXPECT_TRUE(log.Contains("[Narrator] 天色渐暗。"));
    EXPECT_TRUE(log.Contains("[Options] 走哪条路？ → 1 (no dialogue panel: first answer)"));
    EXPECT_EQ(eng->GameState, GameState::Playing);
}

// Award window that claims every hint card by returning true and keeps the close callback, so the
// test decides when the card closes. Each entry in cards is the length of one list it was given.
struct RecordingAwards : IUIFightAwards {
    std::vector<std::size_t> cards;
    std::function<void()> close;
    int hides = 0;
    bool ShowVictory(const std::vector<GameAward>&, std::function<void()>) override { return false; }
    bool ShowHint(const std::vector<GameAward>& awards, std::function<void()> onClose) override {
        cards.push_back(awards.size());
        close = std::move(onClose);
        return true;
    }
    void Hide() override { ++hides; }
};

TEST_F(ScriptPresentationTest, TheAwardCardGetsTheWholeListAndEveryAwardIsGrantedWhenItCloses) {
    RecordingAwards card;
    IUIFightAwards::Install(&card);
    OurTurn();
    std::shared_ptr<GL_Action> first;
    // Runs from 6 down to 1 so that first ends up as node 1. Node 5 links to 6, node 6 links to
    // nothing, and each node awards gold equal to its guid.
    for (int guid = 6; guid >= 1; --guid) {
        auto award = Node<GL_Action>(guid, guid < 6 ? std::vector<int>{guid + 1} : std::vector<int>{});
        award->ActionType = GL_ActionType::Award;
        award->AwardType = GameAwardType::Gold;
        award->AwardValue = guid;
        first = award;
    }
    Run(first);
    // The braces make a list with the single value 6: one card holding six awards, not six cards.
    // Nothing is granted while it is open.
    ASSERT_EQ(card.cards, std::vector<std::size_t>{6});
    EXPECT_EQ(HudCount("获得："), 0);
    card.close();
    EXPECT_EQ(card.hides, 1);
    EXPECT_EQ(HudCount("获得："), 6);
    EXPECT_TRUE(eng->TempAwardList.empty());

    IUIFightAwards::Install(nullptr);
    // Leaves ShowHint to the interface's default, the case of a window without a hint card.
    // PlayHintAwards then logs a warning and still calls back, but only on the next frame.
    struct NoCard : IUIFightAwards {
        bool ShowVictory(const std::vector<GameAward>&, std::function<void()>) override { return false; }
    } none;
    IUIFightAwards::Install(&none);
    int closed = 0;
    eng->PlayHintAwards({GameAward{}}, [&] { ++closed; });
    EXPECT_EQ(closed, 0);
    engine::Engine::Step();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(log.Contains("PlayHintAwards: the award window has no card"));
}

// Copy list window that keeps the choice callback for the test. It filters out disabled copies
// itself, so the names in shown do not depend on whether the caller did.
struct RecordingCopies : IUIFightCopy {
    std::vector<std::string> shown;
    std::function<void(int)> choose;
    int hides = 0;
    void SetData(const std::vector<std::shared_ptr<GL_Copy>>& copys,
                 std::function<void(int)> callBack) override {
        for (const auto& copy : copys)
            if (copy->Enabled)
                shown.push_back(copy->Name);
        choose = std::move(callBack);
    }
    void Hide() override { ++hides; }
};

TEST_F(ScriptPresentationTest, ABigMapChainEndOffersTheCopiesAndAChoiceRunsItsTriggerOrChangesLevel) {
    RecordingCopies list;
    IUIFightCopy::Install(&list);
    OurTurn();
    level->Type = GL_Type::BigMap;
    for (auto [guid, name] : {std::pair{30, "东岭"}, std::pair{31, "西渡"}, std::pair{32, "北原"}}) {
        auto copy = std::make_shared<GL_Copy>();
        copy->Guid = guid;
        copy->Name = name;
        copy->File = std::string(name) + ".xml";
        // Copy 32 is disabled and must be missing from the names shown.
        copy->Enabled = guid != 32;
        level->Copys.push_back(copy);
    }
    Mark(41, GL_OpLimitType::OnlyWait);
    // Ties copy 30 to node 41. Copy 31 gets no such trigger, so choosing it takes the other path,
    // the level change.
    auto select = Trigger(40, GL_TriggerType::SelectCopy, true);
    select->TargetGuid = 30;
    select->LinkNext = {41};
    eng->GameState = GameState::Story;
    Run(Node<GL_Copy>(33));
    EXPECT_EQ(list.shown, (std::vector<std::string>{"东岭", "西渡"}));
    EXPECT_EQ(eng->GameState, GameState::Story);
    // No copy has guid 99, so the list must stay open and wait for another choice.
    list.choose(99);
    EXPECT_EQ(list.hides, 0);
    list.choose(30);
    EXPECT_EQ(list.hides, 1);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);
    // The trigger is still registered after it has fired.
    EXPECT_NE(eng->triggerManager->Find(40), nullptr);
    // Nothing is bound to copy 31, so its file becomes the next level. The fixture has no battle
    // controller, and the logged message is what shows the file name that was passed.
    list.choose(31);
    EXPECT_TRUE(log.Contains("no battle controller to change level to 西渡.xml"));
}

// Effects and markers go on at once, an image when its window closes, a trap kind without a
// prototype at once with one warning naming the level and node.
TEST_F(ScriptPresentationTest, EffectImageMarkerAndTrapActionsContinueAsTheySay) {
    // framesToGoOn is 0 when the chain continues inside Run itself. An empty line means that no
    // log text is checked for that kind.
    struct Case {
        GL_ActionType kind;
        int framesToGoOn;
        const char* line;
    };
    const Case cases[] = {
        {GL_ActionType::PlayEffect, 0, ""},
        {GL_ActionType::ShowLeaveArea, 0, ""},
        {GL_ActionType::HideLeaveArea, 0, ""},
        {GL_ActionType::ShowFightArea, 0, ""},
        {GL_ActionType::HideFightArea, 0, ""},
        {GL_ActionType::ShowImage, 1, "[Image] 地图 (no image window)"},
        {GL_ActionType::DoTrap, 0, "DoTrap: no trap GunMu of level 7. Level: Guid:"},
    };
    OurTurn();
    // A new trap manager with no prototypes added, which brings out the warning in the DoTrap
    // case.
    eng->trapManager = std::make_shared<GL_TrapManager>();
    int guid = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::reflect::EnumName(c.kind)));
        // Cleared for each case, otherwise the OnlyWait left by the previous one would end the
        // wait at once and hide a chain that stopped.
        eng->OpLimitType = GL_OpLimitType::None;
        const int mark = ++guid;
        Mark(mark, GL_OpLimitType::OnlyWait);
        auto action = Node<GL_Action>(++guid, {mark});
        // Every kind gets the same full set of fields, so one loop body serves effects, images,
        // areas and traps.
        action->ActionType = c.kind;
        action->EffectName = "Effect_Fire";
        action->ImageName = "地图";
        action->TargetPos = {2, 2};
        action->TrapType = GL_TrapType::GunMu;
        action->TrapLevel = 7;
        action->TargetType = GL_ActionTargetType::AllEnemy;
        Run(action);
        EXPECT_EQ(FramesUntil([&] { return eng->OpLimitType == GL_OpLimitType::OnlyWait; }, 5),
                  c.framesToGoOn);
        if (*c.line) {
            EXPECT_TRUE(log.Contains(c.line));
        }
    }
}

}  // namespace
