// The adviser appointment screen and the stratagem planning panel on their real layouts under a real
// panel system, with the campaign's hero and adviser tables, the ready-phase fixture level (hero 5
// placed by the level itself) and a record the tests fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "battle/ArmyAdviserSystem.h"
#include "battle/BattleEvents.h"
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GoToFightSystem.h"
#include "battle/MyEventSystem.h"
#include "data/GameGloble.h"
#include "data/GameRecordData.h"
#include "data/MapTables.h"
#include "engine/assets/Catalog.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/platform/Backend.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutFile.h"
#include "framework/Game.h"
#include "framework/RunReset.h"
#include "framework/UISystem.h"
#include "level/GameLevel.h"
#include "screens/bars/UIBaseBar.h"
#include "screens/ready/ReadyScreens.h"
#include "screens/ready/UIFightAdviser.h"
#include "screens/ready/UIFightCounsellor.h"
#include "screens/ready/UIFightReady.h"
#include "support/HeroTables.h"
#include "support/InstalledScreens.h"
#include "support/PanelFixture.h"
#include "support/PictureFaults.h"
#include "support/RecordManagers.h"
#include "support/ScreenShots.h"
#include "support/TempDir.h"
#include "ui/UIAutoText.h"
#include "ui/UIMsgBox.h"
#include "ui/UiContent.h"
#include "units/ActorConfig.h"
#include "units/ActorData.h"

#include "ReadyFixture.h"

namespace {

using namespace TavrelFrame::UI;
using TavrelFrame::UI::UIFightAdviser;
using TavrelFrame::UI::UIFightCounsellor;
using TavrelFrame::UI::UIFightMap;
using TavrelFrame::UI::UIFightReady;

// Runs the two adviser panels against real layouts and tables and checks what their widgets show
// and what they tell the rest of the game. A test usually adds heroes to the record, marks those
// going out with GoToFightSystem::SetFight, appoints one through ArmyAdviserSystem, then pushes a
// panel. Panels read that state on entering, so it is mostly set before the push. Choices travel
// back through ArmyAdviserSystem and MyEventSystem, both shared between tests and therefore
// cleared before and after each one.
class AdviserScreensTest : public ReadyPanelTest {
  protected:
    void SetUp() override {
        StartOnTheCampaign();
        // The tables are loaded again for each test because some tests add rows or change them.
        // TearDown loads the campaign's tables once more so that such edits do not reach later
        // tests.
        hero_tables::Load(GameGloble::tbActorsModel);
        hero_tables::Load(GameGloble::armyAdviserActor);
        hero_tables::Load(GameGloble::armyAdviserPlot);
        GameGloble::gameDifficulty = GameDifficulty::Normal;
        BuildPanelSystem({{"UI_FightReady", 10},
                          {"UI_FightMap", 10},
                          {"UI_FightCounsellor", 20},
                          {"UI_FightAdviser", 20},
                          {"UI_MsgBox", 60}});
        readyScreens_.emplace();

        GoToFightSystem::Clear();
        MyEventSystem::Clear();
        ArmyAdviserSystem::Instance()->Reset();
        NewRecordAndClearedEngine();
        // A fatal assertion inside the helper would end just the helper; the wrapper makes it end
        // the set-up too.
        ASSERT_NO_FATAL_FAILURE(LoadReadySlots());
    }
    void TearDown() override {
        readyScreens_.reset();
        GoToFightSystem::Clear();
        MyEventSystem::Clear();
        ArmyAdviserSystem::Instance()->Reset();
        if (eng)
            eng->NowLevel.reset();
        Reset();
        hero_tables::LoadCampaign();
    }
    static void Toggle(UIFightCounsellor_Flag* flags, CounsellorFlag flag) {
        ASSERT_NE(flags, nullptr);
        // The flag's number is the index of its member in the flags widget. A frame is run
        // afterwards so that the change has taken effect before a test reads the lists.
        flags->GetMember(static_cast<int>(flag))->mSelf->setIsOn(true);
        Frames(1);
    }
    // NowArmyAdviserData must be set when this is called. Tests write through the reference to
    // give the adviser a level, experience or points without a new appointment.
    static ArmyAdviserData& Adviser() { return *ArmyAdviserSystem::Instance()->NowArmyAdviserData; }
    static void Appoint(const ActorData& hero) { ArmyAdviserSystem::Instance()->SetActorID(hero); }
    static const TbArmyAdviserPlotData* Plot(int id) { return ArmyAdviserSystem::FindPlotData(id); }
    int Errors() const {
        return static_cast<int>(std::count_if(log_.Lines().begin(), log_.Lines().end(), [](const auto& l) {
            return l.type == engine::LogType::Error;
        }));
    }

    // The names shown by the shown entries of a list, in order.
    template <class Item>
    static std::vector<std::string> Shown(const std::vector<std::shared_ptr<Item>>& items) {
        std::vector<std::string> names;
        for (const auto& item : items)
            if (item->mObj && item->mObj->activeSelf())
                names.push_back(item->mName ? item->mName->text : "?");
        return names;
    }
};

using Names = std::vector<std::string>;

// ---- appointment ----

TEST_F(AdviserScreensTest, CurrentAdviserShowsVacancyUntilOneIsAppointedAndTheExperienceOutOfAHundred) {
    std::shared_ptr<ActorData> luChen = AddHero(2);
    GoToFightSystem::SetFight(2, true);
    UIFightCounsellor* screen = Push<UIFightCounsellor>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mText_Cur->text, "空缺");
    EXPECT_EQ(screen->mText_LV->text, "0");
    EXPECT_EQ(screen->mText_SP->text, "0");
    EXPECT_EQ(screen->mBar_Exp->mNum->text, "0/100");
    EXPECT_FLOAT_EQ(screen->mBar_Exp->Fill(), 0);

    // The panel is closed and pushed again so that it reads the new record. Level, experience and
    // points are written after Appoint because an appointment changes the record itself.
    ui->Pop<UIFightCounsellor>();
    Appoint(*luChen);
    Adviser().level = 3;
    Adviser().exp = 45;
    Adviser().SPMax = 17;
    screen = Push<UIFightCounsellor>();
    EXPECT_EQ(screen->mText_Cur->text, "陆沉");
    EXPECT_EQ(screen->mText_LV->text, "3");
    EXPECT_EQ(screen->mText_SP->text, "17");
    EXPECT_EQ(screen->mBar_Exp->mNum->text, "45/100");
    // The label shows the raw numbers while the bar takes the fraction: 45 of 100 gives "45/100"
    // and a fill of 0.45.
    EXPECT_FLOAT_EQ(screen->mBar_Exp->Fill(), 0.45f);
    EXPECT_TRUE(screen->heroList[0]->mFlag->activeSelf());
}

TEST_F(AdviserScreensTest, CandidatesAreTheSortieAndForcedHeroesWithTheirGrowthTitleAndStratagemsByKind) {
    for (int id : {1, 2, 5, 6, 12})
        AddHero(id);
    // Heroes 1 and 2 are sent out here, and hero 5 joins them because the level places it. That
    // makes three candidates out of the five heroes added.
    GoToFightSystem::SetFight(1, true);
    GoToFightSystem::SetFight(2, true);
    // A stratagem row of no kind among 陆沉's: it shows under neither toggle.
    auto none = std::make_unique<TbArmyAdviserPlotData>();
    none->plotID = 10;
    none->name = "无类";
    // The table is given the raw pointer before ownership moves into Items, because none is null
    // after the move. The row itself stays at the same address, so the pointer remains good.
    GameGloble::armyAdviserPlot.AddItem(10, none.get());
    GameGloble::armyAdviserPlot.Items.push_back(std::move(none));
    for (auto& row : GameGloble::armyAdviserActor.Items)
        if (row->ID == 2)
            row->plots.push_back(10);

    UIFightCounsellor* screen = Push<UIFightCounsellor>();
    ASSERT_NE(screen, nullptr);
    // 唐策 (6) and 墨鸦 (12) could advise but do not go out.
    ASSERT_EQ(screen->ActorList.size(), 3u);
    EXPECT_EQ(Shown(screen->heroList), (Names{"沈岚", "陆沉", "白芷"}));
    // Entry objects are named by their place in the list, not by hero id: the third entry is hero
    // 5 and is called Hero_2.
    EXPECT_EQ(screen->heroList[2]->mObj->name(), "Hero_2");
    EXPECT_EQ(screen->mSelectHero, screen->heroList[0].get());

    struct Case {
        int entry;
        int growMin, growMax;  // the growth row of the candidate's grow level, as the test sets it
        const char* name;
        const char* grow;
        const char* title;
        Names plots, traps;
    };
    // Entry 0 is left out because 沈岚 has no adviser row to look up. The two growth ranges cover
    // both forms of the text: 2 to 4 reads "2-4", while 3 to 3 reads just "3".
    const Case cases[] = {
        {1, 2, 4, "陆沉", "2-4", "勉强可用", {"嘲讽", "激将"}, {"地刺", "火焰"}},
        {2, 3, 3, "白芷", "3", "勉强可用", {"援兵", "缓兵"}, {"地刺"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int level =
            ArmyAdviserSystem::FindActorData(screen->heroList[c.entry]->mData->actorID)->growLevel;
        // The growth row is overwritten before the click, as the text is made when the candidate
        // is selected. The expected strings then do not depend on the growth numbers that ship
        // with the game.
        for (ActorGrow& grow : ActorConfig::Instance()->armyAdviserActorGrowInfo)
            if (grow.level == level)
                grow = {level, c.growMin, c.growMax};
        Toggle(screen->mFlags.get(), CounsellorFlag::Plot);
        Click(screen->heroList[c.entry]->mBtn.get());
        EXPECT_EQ(screen->mSelectHero, screen->heroList[c.entry].get());
        EXPECT_TRUE(screen->heroList[c.entry]->mSelect->activeSelf());
        EXPECT_FALSE(screen->heroList[0]->mSelect->activeSelf());
        EXPECT_EQ(screen->mText_Select->text, c.name);
        EXPECT_EQ(screen->mText_Grow->text, c.grow);
        EXPECT_EQ(screen->mText_Score->text, c.title);
        EXPECT_EQ(Shown(screen->mSkills), c.plots);
        Toggle(screen->mFlags.get(), CounsellorFlag::Trap);
        EXPECT_EQ(Shown(screen->mSkills), c.traps);
        // Going back to the first toggle shows that the list is filled anew for each kind: entries
        // of the other kind must not stay behind or be added to it.
        Toggle(screen->mFlags.get(), CounsellorFlag::Plot);
        EXPECT_EQ(Shown(screen->mSkills), c.plots);
    }
    EXPECT_EQ(screen->mSkills[0]->mNeed->text, "8");  // 援兵's cost in plain decimal
    EXPECT_EQ(screen->mSkills[1]->mObj->name(), "Skill_1");
}

TEST_F(AdviserScreensTest, ACandidateWithoutAnAdviserRowShowsNothingAndCannotBeAppointed) {
    // Heroes are listed in the order they join the record, so adding 2 before 1 puts 陆沉 at entry
    // 0, selected on entry, and 沈岚 at entry 1.
    AddHero(2);
    AddHero(1);
    GoToFightSystem::SetFight(1, true);
    GoToFightSystem::SetFight(2, true);
    UIFightCounsellor* screen = Push<UIFightCounsellor>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->mText_Select->text, "陆沉");
    ASSERT_FALSE(Shown(screen->mSkills).empty());
    EXPECT_TRUE(screen->mBtn_Counsellor->interactable);

    Click(screen->heroList[1]->mBtn.get());  // 沈岚 has no adviser row
    EXPECT_EQ(screen->mSelectHero, screen->heroList[1].get());
    EXPECT_EQ(screen->mText_Select->text, "");
    EXPECT_EQ(screen->mText_Grow->text, "");
    EXPECT_EQ(screen->mText_Score->text, "");
    EXPECT_TRUE(Shown(screen->mSkills).empty());
    EXPECT_FALSE(screen->mBtn_Counsellor->interactable);
    // Called directly because the button is disabled at this point. The method has to refuse by
    // itself: no adviser is set, no mark appears and no error is logged.
    screen->OnDesignate();
    EXPECT_FALSE(ArmyAdviserSystem::Instance()->HasArmyAdviser());
    EXPECT_FALSE(screen->heroList[1]->mFlag->activeSelf());
    EXPECT_EQ(Errors(), 0);

    Click(screen->heroList[0]->mBtn.get());
    EXPECT_TRUE(screen->mBtn_Counsellor->interactable);
    EXPECT_EQ(screen->mText_Select->text, "陆沉");
}

TEST_F(AdviserScreensTest, AppointingMovesTheMarkRefillsTheActionPointsAndTheEngineDropsItsPlans) {
    std::shared_ptr<ActorData> luChen = AddHero(2);
    AddHero(5);
    GoToFightSystem::SetFight(2, true);
    Appoint(*luChen);
    // Lowered to 1 so that the refill by the coming appointment can be seen.
    Adviser().SP = 1;
    int changes = 0;
    MyEventSystem::RegisterEventHandle(typeid(Event_AdviserChange),
                                       {this, "count", [&](const EventBase*) { ++changes; }});
    // The engine hears of a new adviser through these handlers; without them NowPlotData would
    // keep the stratagem being planned. The removal at the end of the test is their counterpart.
    eng->RegisterAdviserEvents();
    eng->NowPlotData = Plot(3);  // a stratagem being planned

    UIFightCounsellor* screen = Push<UIFightCounsellor>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(Shown(screen->heroList), (Names{"陆沉", "白芷"}));
    EXPECT_TRUE(screen->heroList[0]->mFlag->activeSelf());
    EXPECT_FALSE(screen->heroList[1]->mFlag->activeSelf());

    Click(screen->heroList[1]->mBtn.get());
    Click(screen->mBtn_Counsellor.get());
    EXPECT_EQ(ArmyAdviserSystem::Instance()->GetActorID(), 5);
    EXPECT_FALSE(screen->heroList[0]->mFlag->activeSelf());
    EXPECT_TRUE(screen->heroList[1]->mFlag->activeSelf());
    EXPECT_EQ(screen->mText_Cur->text, "白芷");
    EXPECT_EQ(Adviser().SP, Adviser().SPMax);
    // The usable stratagems are now those of hero 5's table row, so nothing of the former
    // adviser's list is left.
    EXPECT_EQ(Adviser().canUsePlots, ArmyAdviserSystem::FindActorData(5)->plots);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(eng->NowPlotData, nullptr);

    // The same adviser again: the points refill and the engine hears it once more.
    Adviser().SP = 0;
    Click(screen->mBtn_Counsellor.get());
    EXPECT_EQ(Adviser().SP, Adviser().SPMax);
    EXPECT_EQ(changes, 2);
    eng->RemoveAdviserEvents();
}

// ---- planning ----

TEST_F(AdviserScreensTest, PlanningListsEachUsableStratagemOnceByKindAndSkipsAnUnknownId) {
    std::shared_ptr<ActorData> luChen = AddHero(2);
    Appoint(*luChen);
    // Six ids with 3 and 11 repeated and 99 matching no row. Each repeat gives one entry and 99 is
    // logged and skipped, which leaves 3 and 6 under the first toggle and 11 under the trap
    // toggle.
    Adviser().canUsePlots = {3, 3, 11, 6, 99, 11};
    Adviser().SP = 7;
    Adviser().SPMax = 12;
    UIFightAdviser* panel = Push<UIFightAdviser>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->mName->text, "陆沉");
    EXPECT_EQ(panel->mText_Score->text, "勉强可用");
    EXPECT_EQ(panel->mText_SP->text, "7/12");
    EXPECT_NE(panel->mHead->sprite, panel->mHeadNone);
    EXPECT_EQ(log_.Count("军师任命角色计策数量：4/6获取计策失败：99"), 1);
    EXPECT_EQ(Shown(panel->mSkills), (Names{"嘲讽", "激将"}));
    EXPECT_EQ(panel->mSkills[0]->mNeed->text, "SP 4");
    Toggle(panel->mFlags.get(), CounsellorFlag::Trap);
    EXPECT_EQ(Shown(panel->mSkills), (Names{"地刺"}));
    EXPECT_EQ(panel->mSkills[0]->mObj->name(), "Skill_0");
}

TEST_F(AdviserScreensTest, PlanningWithoutAnAdviserShowsVacancyAndEmptyLists) {
    UIFightAdviser* panel = Push<UIFightAdviser>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->mName->text, "空缺");
    EXPECT_EQ(panel->mText_Score->text, "无");
    EXPECT_EQ(panel->mText_SP->text, "0/0");
    // With no adviser the portrait must be the panel's own empty picture; the test above checks
    // the opposite for an appointed one.
    EXPECT_EQ(panel->mHead->sprite, panel->mHeadNone);
    // The empty portrait is a picture, not a white square.
    EXPECT_EQ(picture_faults::Find(panel->mHead->gameObject()), std::vector<std::string>{});
    EXPECT_TRUE(Shown(panel->mSkills).empty());
    Toggle(panel->mFlags.get(), CounsellorFlag::Trap);
    EXPECT_TRUE(Shown(panel->mSkills).empty());
}

TEST_F(AdviserScreensTest, SelectingAStratagemTellsTheEngineAndTheToggleForgetsIt) {
    std::shared_ptr<ActorData> luChen = AddHero(2);
    Appoint(*luChen);
    std::vector<const TbArmyAdviserPlotData*> selected;
    // The handler is registered for this exact event type, which is what makes the cast from
    // EventBase valid.
    MyEventSystem::RegisterEventHandle(
        typeid(Event_AdviserSelectPlot),
        {this, "select", [&](const EventBase* e) {
             selected.push_back(static_cast<const Event_AdviserSelectPlot*>(e)->PlotData);
         }});
    UIFightAdviser* panel = Push<UIFightAdviser>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->mExplain->gameObject()->activeSelf());
    Click(panel->mSkills[1]->mBtn.get());
    EXPECT_EQ(selected, (std::vector<const TbArmyAdviserPlotData*>{Plot(6)}));
    EXPECT_EQ(panel->mSelect, panel->mSkills[1].get());
    EXPECT_TRUE(panel->mSkills[1]->mSelect->activeSelf());
    EXPECT_TRUE(panel->mExplain->gameObject()->activeSelf());
    EXPECT_EQ(panel->mExplain->msgText->text, Plot(6)->info);

    // Changing the kind drops the selection, hides the explanation and clears the mark on the
    // entry, which stays in the list for reuse. No second event is sent, so the engine is not told
    // of the change.
    Toggle(panel->mFlags.get(), CounsellorFlag::Trap);
    EXPECT_EQ(panel->mSelect, nullptr);
    EXPECT_FALSE(panel->mExplain->gameObject()->activeSelf());
    EXPECT_FALSE(panel->mSkills[1]->mSelect->activeSelf());
    EXPECT_EQ(selected.size(), 1u);
}

TEST_F(AdviserScreensTest, PointsFollowAPlanAndItsRefundWhileThePanelIsEnteredOnly) {
    std::shared_ptr<ActorData> luChen = AddHero(2);
    Appoint(*luChen);
    Adviser().SPMax = Adviser().SP = 12;
    UIFightAdviser* panel = Push<UIFightAdviser>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(MyEventSystem::HandleCount(typeid(Event_AdviserSpChange)), 1);
    EXPECT_EQ(MyEventSystem::HandleCount(typeid(Event_AdviserUIShowRoundSet)), 1);
    // Stratagem 3 costs 4 points, so 12 becomes 8, and cancelling the plan brings back 12. The
    // label follows through Event_AdviserSpChange.
    ArmyAdviserSystem::Instance()->UsePlot(Plot(3));
    EXPECT_EQ(panel->mText_SP->text, "8/12");
    ArmyAdviserSystem::Instance()->CancelUsePlot(Plot(3));
    EXPECT_EQ(panel->mText_SP->text, "12/12");

    ui->Pop<UIFightAdviser>();
    EXPECT_EQ(MyEventSystem::HandleCount(typeid(Event_AdviserSpChange)), 0);
    EXPECT_EQ(MyEventSystem::HandleCount(typeid(Event_AdviserUIShowRoundSet)), 0);
    // The panel has left and its handlers are gone, so the points drop in the record while the
    // label keeps its old "12/12".
    ArmyAdviserSystem::Instance()->UsePlot(Plot(3));
    EXPECT_EQ(panel->mText_SP->text, "12/12");
}

TEST_F(AdviserScreensTest, RoundBoxKeepsTheRoundBetweenTwoAndTheLevelsLastRound) {
    UIFightAdviser* panel = Push<UIFightAdviser>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->RoundViewShown());
    std::vector<int> chosen;
    // Max and the callback are filled in here and the starting round is left at its default; the
    // box opens at 2.
    Event_AdviserUIShowRoundSet ask;
    ask.Max = 20;
    ask.CallBack = [&](int round) { chosen.push_back(round); };
    MyEventSystem::DoEvent(ask);
    ASSERT_TRUE(panel->RoundViewShown());
    EXPECT_EQ(panel->mRoundInput->text(), "2");

    struct Step {
        const char* typed;  // typed into the field, or null for a button
        engine::ui::Button* button;
        const char* toast;  // the refusal, or null
        const char* field;  // the field afterwards
        int round;
    };
    // The steps build on one another, each starting from the round the last one left. Typing 25 is
    // pulled back to 20 and 1 is raised to 2, each with a toast. "ab" stays in the field but
    // leaves the round at 7, so the minus button then gives 6.
    const Step steps[] = {
        {"20", nullptr, nullptr, "20", 20},
        {nullptr, panel->mBtn_Add.get(), "已经达到回合上限", "20", 20},
        {"25", nullptr, "当前回合上限：20", "20", 20},
        {"1", nullptr, "当前回合下限：2", "2", 2},
        {"7", nullptr, nullptr, "7", 7},
        {"ab", nullptr, nullptr, "ab", 7},
        {nullptr, panel->mBtn_Del.get(), nullptr, "6", 6},
        {"2", nullptr, nullptr, "2", 2},
        {nullptr, panel->mBtn_Del.get(), "已经达到回合下限", "2", 2},
        {nullptr, panel->mBtn_Add.get(), nullptr, "3", 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed ? s.typed : s.field);
        // The same toast may already have been shown, so the count is taken before the step and
        // must grow by exactly one.
        const int refusals = s.toast ? Toasts(s.toast) : 0;
        if (s.typed)
            panel->mRoundInput->setText(s.typed);
        else
            Click(s.button);
        if (s.toast) {
            EXPECT_EQ(Toasts(s.toast), refusals + 1);
        }
        EXPECT_EQ(panel->mRoundInput->text(), s.field);
        EXPECT_EQ(panel->mRoundNum, s.round);
    }
    Click(panel->mBtn_Ok.get());
    EXPECT_EQ(chosen, std::vector<int>{3});
    EXPECT_EQ(log_.Count("设置回合:3/20"), 1);
    EXPECT_FALSE(panel->RoundViewShown());

    // Cancel records nothing.
    MyEventSystem::DoEvent(ask);
    ASSERT_TRUE(panel->RoundViewShown());
    // Opening the box again starts from 2, not from the 3 confirmed before.
    EXPECT_EQ(panel->mRoundInput->text(), "2");
    Click(panel->mBtn_No.get());
    EXPECT_FALSE(panel->RoundViewShown());
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(AdviserScreensTest, RoundBoxOfAOneRoundLevelGoesUpToTwoAndWithoutACallbackStaysOpen) {
    UIFightAdviser* panel = Push<UIFightAdviser>();
    ASSERT_NE(panel, nullptr);
    // A largest round of 1 lies below the smallest allowed round, 2. The limit is raised to 2 and
    // the odd value logged, so the plus button is refused at once.
    panel->ShowRoundView(2, 1, nullptr);
    EXPECT_EQ(log_.Count("the level's largest round is 1"), 1);
    EXPECT_EQ(panel->mRoundMax, 2);
    Click(panel->mBtn_Add.get());
    EXPECT_EQ(Toasts("已经达到回合上限"), 1);
    EXPECT_EQ(panel->mRoundInput->text(), "2");
    // With no callback there is nobody to receive the round: the loss is logged and the box stays
    // open until the panel itself is left.
    Click(panel->mBtn_Ok.get());
    EXPECT_EQ(log_.Count("设置回合事件丢失"), 1);
    EXPECT_TRUE(panel->RoundViewShown());
    ui->Pop<UIFightAdviser>();
    EXPECT_FALSE(panel->RoundViewShown());
}

TEST_F(AdviserScreensTest, BackReturnsToTheMapMenuAndTellsTheEngine) {
    int backs = 0;
    MyEventSystem::RegisterEventHandle(typeid(Event_AdviserUIBack),
                                       {this, "back", [&](const EventBase*) { ++backs; }});
    UIFightAdviser* panel = Push<UIFightAdviser>();
    ASSERT_NE(panel, nullptr);
    Click(panel->mBtn_Back.get());
    // The way back takes some frames, so the test steps the engine until the event arrives instead
    // of checking right after the click.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return backs == 1; }, 120));
    EXPECT_FALSE(panel->isRuning);
    EXPECT_NE(Top<UIFightMap>(), nullptr);
}

// ---- the ways in ----

TEST_F(AdviserScreensTest, HubAndMapMenuOpenTheAdviserScreens) {
    AddHero(2);
    GoToFightSystem::SetFight(2, true);
    UIFightReady* hub = Push<UIFightReady>();
    ASSERT_NE(hub, nullptr);
    Click(hub->btnAppoint.get());
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return Top<UIFightCounsellor>() != nullptr; }, 60));
    EXPECT_FALSE(hub->isRuning);
    ui->Pop<UIFightCounsellor>();
    ui->Pop<UIFightReady>();

    UIFightMap* menu = Push<UIFightMap>();
    ASSERT_NE(menu, nullptr);
    Click(menu->mBtns[static_cast<int>(UIFightMap::Flag::Counsellor)]->button.get());
    // The map menu asks through a message box before it opens the appointment screen, while the
    // hub above opens it directly.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return Top<UIMsgBox>() != nullptr; }, 60));
    Click(Top<UIMsgBox>()
              ->gameObject()
              ->transform()
              ->Find("Box/BtnYes")
              ->gameObject()
              ->GetComponent<engine::ui::Button>());
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return Top<UIFightCounsellor>() != nullptr; }, 60));
    EXPECT_FALSE(menu->isRuning);  // paused beneath
    ui->Pop<UIFightCounsellor>();
    // Closing the appointment screen must set the paused menu running again, or its next button
    // could not be used.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return menu->isRuning; }, 60));

    Click(menu->mBtns[static_cast<int>(UIFightMap::Flag::Skill)]->button.get());
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return Top<UIFightAdviser>() != nullptr; }, 200));
    EXPECT_FALSE(menu->isRuning);
}

TEST_F(AdviserScreensTest, AMissingEntryTemplateIsLoggedAndTheListKept) {
    AddHero(2);
    GoToFightSystem::SetFight(2, true);
    UIFightCounsellor* screen = Push<UIFightCounsellor>();
    ASSERT_NE(screen, nullptr);
    // The first push fills the lists while the templates exist. They are removed after the pop, so
    // the second push, which returns the same panel object, has to cope with old entries and no
    // template.
    ui->Pop<UIFightCounsellor>();
    const std::size_t skills = screen->mSkills.size();
    screen->mHeroItem = nullptr;
    screen->mSkillItem = nullptr;
    ASSERT_EQ(Push<UIFightCounsellor>(), screen);
    EXPECT_EQ(log_.Count("选择军师界面----英雄Item模板丢失！"), 1);
    EXPECT_EQ(screen->heroList.size(), 1u);
    Toggle(screen->mFlags.get(), CounsellorFlag::Trap);
    EXPECT_EQ(log_.Count("选择军师界面----英雄计谋模板丢失！"), 1);
    EXPECT_EQ(screen->mSkills.size(), skills);
    EXPECT_TRUE(screen->isRuning);

    UIFightAdviser* panel = Push<UIFightAdviser>();
    ASSERT_NE(panel, nullptr);
    ui->Pop<UIFightAdviser>();
    panel->mSkillItem = nullptr;
    ASSERT_EQ(Push<UIFightAdviser>(), panel);
    // Both panels log the same line for a lost stratagem template and the log is not cleared
    // between them, hence 2.
    EXPECT_EQ(log_.Count("选择军师界面----英雄计谋模板丢失！"), 2);
    EXPECT_TRUE(panel->isRuning);
}

// A layout that lost a widget: one line names it, and the screen opens and works without it.
TEST_F(AdviserScreensTest, ALayoutWithoutAWidgetLogsItOnceAndTheScreenStillWorks) {
    std::shared_ptr<ActorData> luChen = AddHero(2);
    GoToFightSystem::SetFight(2, true);
    Appoint(*luChen);
    struct Case {
        const char* file;
        const char* cut;  // the one-line object taken out
        const char* line;
    };
    const Case cases[] = {
        {"UI_FightCounsellor", "Grow", "no child Detail/Grow for mText_Grow"},
        {"UI_FightCounsellor", "SP", "no child Cur/SP for mText_SP"},
        {"UI_FightAdviser", "Head", "no child Side/Head for mHead"},
        {"UI_FightAdviser", "SP", "no child Side/SP for mText_SP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.cut);
        auto text = engine::ReadTextFile(kAssets + "/ui/" + c.file + ".xml");
        ASSERT_TRUE(text);
        std::string kept;
        const std::string opener = std::string("<Object name=\"") + c.cut + "\">";
        int cut = 0;
        std::size_t start = 0;
        while (start < text->size()) {
            std::size_t end = text->find('\n', start);
            end = end == std::string::npos ? text->size() : end + 1;
            const std::string line = text->substr(start, end - start);
            // Drops the first line that holds both the opening and the closing tag of the object,
            // so what remains is still well formed. The check for exactly one cut fails if the
            // layout no longer has the object on a single line.
            if (!cut && line.find(opener) != std::string::npos && line.find("</Object>") != std::string::npos)
                ++cut;
            else
                kept += line;
            start = end;
        }
        ASSERT_EQ(cut, 1);
        log_.Clear();
        engine::GameObject* root =
            engine::ui::LayoutFile::BuildText(kept, ui->_CanvasTran->transform(), c.file);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(log_.Count(c.line), 1);
        // The shorter text matches any missing child, so a count of 1 shows that the cut widget is
        // the sole one reported.
        EXPECT_EQ(log_.Count("no child"), 1);
        if (auto* screen = root->GetComponent<UIFightCounsellor>()) {
            // The layout was built by hand and not pushed through the panel system, so the test
            // makes the Enter call itself.
            screen->Enter();
            Click(screen->mBtn_Counsellor.get());
            EXPECT_EQ(screen->mText_Cur->text, "陆沉");
        } else {
            auto* panel = root->GetComponent<UIFightAdviser>();
            ASSERT_NE(panel, nullptr);
            panel->Enter();
            // Spending points makes the panel refresh its points label, which is the widget
            // missing in one of the cases; the lists must still be right afterwards.
            ArmyAdviserSystem::Instance()->UsePlot(Plot(3));
            EXPECT_EQ(Shown(panel->mSkills), (Names{"嘲讽", "激将"}));
            // Leaving takes the panel's event handlers away before its objects are destroyed.
            panel->Exit();
        }
        engine::Destroy(root);
    }
}

// Both screens drawn headless at 1280×720 keep their widgets inside the screen; with TAVREL_SHOTS set
// to a folder the frames are written there for a look.
TEST_F(AdviserScreensTest, BothScreensDrawInsideTheScreen) {
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    std::shared_ptr<ActorData> luChen = AddHero(2);
    for (int id : {1, 3, 5})
        AddHero(id);
    for (int id : {1, 2, 3})
        GoToFightSystem::SetFight(id, true);
    Appoint(*luChen);
    Adviser().exp = 30;
    // Switched off so that the loading panel is not drawn over the screens in the pictures.
    ui->Loading()->gameObject()->SetActive(false);
    TempDir dir("adviser-shots");
    auto shoot = [&](const std::string& name, const std::vector<engine::GameObject*>& parts) {
        // Runs frames before each picture so that the push and the last click have taken effect on
        // the widgets being measured.
        engine::Engine::RunFrames(30);
        testsupport::ShootInsideScreen(*backend, dir, name, parts);
    };
    UIFightCounsellor* screen = Push<UIFightCounsellor>();
    ASSERT_NE(screen, nullptr);
    // Four heroes are candidates, 1, 2 and 3 sent out and 5 placed by the level, so index 3 is the
    // last entry and the one furthest along the list.
    Click(screen->heroList[3]->mBtn.get());
    shoot("adviser-appoint",
          {screen->mText_Cur->gameObject(), screen->mBar_Exp->gameObject(), screen->heroList[3]->mObj.get(),
           screen->mSkills[1]->mObj.get(), screen->mBtn_Counsellor->gameObject(),
           screen->mFlags->gameObject(), screen->mBtn_Back->gameObject()});
    ui->Pop<UIFightCounsellor>();
    UIFightAdviser* panel = Push<UIFightAdviser>();
    ASSERT_NE(panel, nullptr);
    Click(panel->mSkills[0]->mBtn.get());
    // Opens the round box directly with a callback that does nothing, so that the box and the
    // explanation are checked in the same picture.
    panel->ShowRoundView(2, 12, [](int) {});
    shoot("adviser-plan",
          {panel->mHead->gameObject(), panel->mText_SP->gameObject(), panel->mSkills[1]->mObj.get(),
           panel->mExplain->gameObject(), panel->mBtn_Back->gameObject(), panel->mRoundView->gameObject(),
           panel->mBtn_Ok->gameObject()});
}

}  // namespace
