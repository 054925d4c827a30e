// The medicine screen and the side-level list on their real layouts under a real panel system, with
// the campaign's tables (one two-attribute medicine added) and a record holding the bag.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "battle/BattleScreens.h"
#include "battle/BattleStandIns.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "data/GameBag.h"
#include "data/GameGloble.h"
#include "data/GameRecordData.h"
#include "engine/assets/Catalog.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/platform/Backend.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutFile.h"
#include "framework/Game.h"
#include "framework/RunReset.h"
#include "framework/UISystem.h"
#include "game/ScriptTargets.h"
#include "level/GL_Nodes.h"
#include "level/GameLevel.h"
#include "screens/hud/HudScreens.h"
#include "screens/hud/UIFightOperate.h"
#include "screens/ready/ReadyScreens.h"
#include "screens/ready/UIFightCopy.h"
#include "screens/ready/UIFightHero.h"
#include "screens/ready/UIFightProp.h"
#include "support/HeroTables.h"
#include "support/InstalledScreens.h"
#include "support/PanelFixture.h"
#include "support/RecordManagers.h"
#include "support/RecordingFeedback.h"
#include "support/ScreenShots.h"
#include "support/TempDir.h"
#include "ui/UIAutoText.h"
#include "ui/UiContent.h"
#include "units/ActorData.h"

#include "ReadyFixture.h"

namespace {

using TavrelFrame::UI::UIFightHero;
using TavrelFrame::UI::UIFightOperate;
using Prop = TavrelFrame::UI::UIFightProp;
using Copy = TavrelFrame::UI::UIFightCopy;

// Raises 武力 and 智力 by one each, so one of them can sit at its cap while the other rises.
constexpr const char* kTwoAttributeMedicine =
    "\n90,双全丹,Icon_Medicine_90,2,2,3000,0,1,0,0,0,0,1,0,0,0,0,0,0,1,0,0,0,0,武力与智力各提升1点。";

// Each test fills the bag through Hold or builds side levels through MakeCopy, opens a screen,
// hands it data and clicks its buttons. What the player would see is read back through Shown, and
// what was spent through Held. Both screens keep their rows and nodes between fills, so the tests
// reuse one screen to catch leftovers from an earlier fill. The state shared by a run is the
// record, the battle engine, the static tables and log_; SetUp rebuilds it in a fixed order and
// TearDown undoes it.
class ReadyListsTest : public ReadyPanelTest {
  protected:
    // The order matters: the tables and screen templates come first, then the panel system that
    // opens the screens, and the record last. Bag and Held work only after
    // NewRecordAndClearedEngine has set records.
    void SetUp() override {
        StartOnTheCampaign();
        HudScreens::Register();
        // Both the rows and the id list are emptied, so the table loaded below starts from nothing
        // even though StartOnTheCampaign has already loaded the campaign's tables.
        GameGloble::medicines.Items.clear();
        GameGloble::medicines.IDList.clear();
        std::string table = hero_tables::Read("assets/resources/Table/tb_medicines.csv");
        // The added row begins with its own line break, so trailing breaks are cut first and no
        // blank line ends up between the last shipped row and id 90. For text of nothing but line
        // breaks, npos + 1 wraps to 0 and the whole string is erased.
        table.erase(table.find_last_not_of("\r\n") + 1);
        GameGloble::medicines.LoadFromString(table + kTwoAttributeMedicine);
        GameGloble::gameDifficulty = GameDifficulty::Normal;
        BuildPanelSystem(
            {{"UI_FightHero", 20}, {"UI_FightOperate", 20}, {"UI_FightProp", 30}, {"UI_FightCopy", 30}});
        // The optional lets the installation start here and end at a chosen point in TearDown,
        // instead of living as long as the fixture object.
        readyScreens_.emplace();
        NewRecordAndClearedEngine();
    }
    // gtest runs TearDown even when SetUp stopped early, so eng may still be null here. The level
    // a test put into the engine is dropped before the general reset.
    void TearDown() override {
        readyScreens_.reset();
        if (eng)
            eng->NowLevel.reset();
        Reset();
    }
    // Looks the bag up through the record on each call and checks nothing for null, so it must not
    // be called before the record exists.
    GameBag& Bag() { return *records->NowGameRecordData->gameBag; }
    // Replaces the medicines instead of adding to them, so a loop can call it once per case and
    // each case starts from exactly the listed counts.
    void Hold(const std::vector<std::pair<int, int>>& medicines) {
        Bag().Medicines.Clear();
        for (const auto& [id, count] : medicines)
            Bag().Medicines.Set(id, count);
    }
    // An id that is not in the bag counts as 0, so a used-up medicine reads the same whether its
    // entry was removed or left at zero.
    int Held(int id) {
        const int* count = Bag().Medicines.Find(id);
        return count ? *count : 0;
    }
    // The names shown by the visible rows, in order.
    static std::vector<std::string> Shown(const Prop& screen) {
        // Rows from a longer earlier fill stay in mProps switched off, so the active flag, not the
        // vector's size, tells what is listed.
        std::vector<std::string> names;
        for (const auto& row : screen.mProps)
            if (row->mObj->activeSelf())
                names.push_back(row->Name->text);
        return names;
    }
    // Works as for the medicine screen: nodes that the current list does not need are inactive and
    // are skipped.
    static std::vector<std::string> Shown(const Copy& list) {
        std::vector<std::string> names;
        for (const auto& node : list.mNodes)
            if (node->mObj->activeSelf())
                names.push_back(node->mName->text);
        return names;
    }
    // The description is built from the name so that a test can predict it: 山道 gives 山道的小路. The
    // guid is the number a confirmed choice passes to the callback.
    static std::shared_ptr<GL_Copy> MakeCopy(int guid, const std::string& name, bool enabled = true) {
        auto copy = std::make_shared<GL_Copy>();
        copy->Guid = guid;
        copy->Name = name;
        copy->Info = name + "的小路";
        copy->Enabled = enabled;
        return copy;
    }
};

// ---- medicines ----

TEST_F(ReadyListsTest, TheListShowsTheBagByModeAndSkipsIdsWithoutARow) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> bag;
        bool fight;
        std::vector<std::string> shown;
    };
    // The cases run in order on one screen, so the visible rows go 0, 0, 3, 1, 2, 0 and a row that
    // failed to hide would show up. The two mixed cases hold the same bag: id 999 has no table row
    // and is skipped in both, while id 1 is listed only in battle.
    const Case cases[] = {
        {"empty bag", {}, false, {}},
        {"recovery only, preparation", {{1, 3}, {3, 1}}, false, {}},
        {"three ability medicines", {{7, 2}, {8, 1}, {9, 4}}, false, {"力量果", "智慧果", "疾风果"}},
        {"mixed, preparation", {{1, 3}, {999, 1}, {8, 1}}, false, {"智慧果"}},
        {"mixed, battle", {{1, 3}, {999, 1}, {8, 1}}, true, {"金创药", "智慧果"}},
        {"empty again", {}, true, {}},
    };
    Prop* screen = Push<Prop>();
    ASSERT_NE(screen, nullptr);
    const std::shared_ptr<ActorData> hero = AddHero(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hold(c.bag);
        // The argument is null, so the overload alone decides the mode: the GameActor one means
        // battle, the ActorData one means preparation. The cast spells out which is meant.
        if (c.fight)
            screen->SetActor(static_cast<GameActor*>(nullptr));
        else
            screen->SetActor(hero);
        EXPECT_EQ(Shown(*screen), c.shown);
    }
    // Every medicine row has its own icon, and rows show the count held.
    Hold({{7, 2}, {8, 1}, {9, 4}});
    screen->SetActor(hero);
    // The loop covers the whole loaded table, so the added medicine 90 needs its icon among the
    // sprites too.
    for (const auto& row : GameGloble::medicines.Items)
        EXPECT_TRUE(engine::ui::Sprites::Has("Texture/Icon/" + row->icon)) << row->icon;
    EXPECT_EQ(screen->mProps[0]->Icon->sprite, "Texture/Icon/Icon_Medicine_7");
    EXPECT_EQ(screen->mProps[2]->Count->text, "4");
    EXPECT_EQ(screen->mProps[0]->mObj->name(), "Prop_0");
    EXPECT_EQ(screen->mProps[2]->mObj->name(), "Prop_2");
    // Odd rows take the second colour; the others keep the template's.
    const engine::ColorF first = screen->mProps[0]->bgImage->color;
    EXPECT_EQ(screen->mProps[1]->bgImage->color, screen->PropColor2);
    EXPECT_EQ(screen->mProps[2]->bgImage->color, first);
    // If the template's colour equalled PropColor2, the checks on rows 1 and 2 would pass without
    // any alternation, so the two must differ.
    EXPECT_NE(first, screen->PropColor2);
}

// Follows one selection through its life: a click highlights a row and opens the question box, No
// shuts only the box, another click moves the highlight, and closing the screen clears it all.
TEST_F(ReadyListsTest, SelectingMovesTheHighlightTheBoxCancelsAndACloseResetsAll) {
    Hold({{7, 2}, {8, 1}});
    Prop* screen = Push<Prop>();
    ASSERT_NE(screen, nullptr);
    screen->SetActor(AddHero(1));
    Frames(1);
    EXPECT_FALSE(ScriptTargets::UiShown("UI_FightProp/AskDlg"));
    Click(screen->mProps[0]->mBtn.get());
    EXPECT_TRUE(screen->mProps[0]->Selected->activeSelf());
    EXPECT_TRUE(ScriptTargets::UiShown("UI_FightProp/AskDlg"));
    EXPECT_EQ(screen->Explain->msgText->text, "永久提升1点武力。");
    Click(screen->BtnNo.get());
    EXPECT_FALSE(screen->ObjAskDlg->activeSelf());
    // Declining keeps the row selected. The next click therefore has an old highlight to switch
    // off, which the checks after it confirm.
    EXPECT_EQ(screen->mSelect, screen->mProps[0].get());
    Click(screen->mProps[1]->mBtn.get());
    EXPECT_FALSE(screen->mProps[0]->Selected->activeSelf());
    EXPECT_TRUE(screen->mProps[1]->Selected->activeSelf());
    EXPECT_EQ(screen->Explain->msgText->text, "永久提升1点智力。");
    Click(screen->BtnClose.get());
    EXPECT_EQ(Top<Prop>(), nullptr);
    // The closed screen is still read through the same pointer, because closing a panel keeps its
    // object. Anything not reset here would be visible the next time it opens.
    EXPECT_EQ(screen->mSelect, nullptr);
    EXPECT_FALSE(screen->mProps[1]->Selected->activeSelf());
    EXPECT_FALSE(screen->ObjAskDlg->activeSelf());
    EXPECT_EQ(screen->Explain->msgText->text, "");
    // The objects are still active, but the panel has closed: a script waiting for them waits on.
    EXPECT_FALSE(ScriptTargets::UiShown("UI_FightProp/List"));
    // Yes was never pressed, so both medicines of id 7 are still held.
    EXPECT_EQ(Held(7), 2);
}

// Yes in battle has to take down two panels, the medicine screen and the action menu below it,
// which is why the menu is pushed first.
TEST_F(ReadyListsTest, UsingOneInBattleClosesTheScreenAndTheActionMenu) {
    Hold({{1, 2}});
    ASSERT_NE(Push<UIFightOperate>(), nullptr);
    ::UIFightProp().SetActor(nullptr);
    // The screen was asked for through the battle's accessor, not pushed by the test, so the test
    // waits for it to reach the top before using it.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return Top<Prop>() != nullptr; }, 60));
    Prop* screen = Top<Prop>();
    EXPECT_TRUE(screen->isFight);
    ASSERT_EQ(Shown(*screen), std::vector<std::string>{"金创药"});
    Click(screen->mProps[0]->mBtn.get());
    Click(screen->BtnYes.get());
    // Null means that no panel is left to return. Had the action menu stayed open, it would come
    // back here.
    EXPECT_EQ(ui->PopPanel(), nullptr);
    EXPECT_EQ(log_.Count("使用药品：金创药"), 1);
}

// The record method reports every positive column as gained; only what actually rose is spent and
// announced, and a medicine that raised nothing stays in the bag with a refusal.
TEST_F(ReadyListsTest, InPreparationOnlyAttributesThatRoseSpendTheMedicine) {
    struct Case {
        const char* what;
        int medicine;
        bool capCE;
        int ceRise, intRise;
        int left;
        const char* message;  // the gains tip; none for the refusal
    };
    // Each round starts with two of the medicine. Id 90 raises both attributes, so with 武力 at its
    // cap one is still spent, leaving 1, and the tip names only 智力. Id 7 raises 武力 alone, so at
    // the cap nothing rises and both remain.
    const Case cases[] = {
        {"below the caps", 90, false, 1, 1, 1, ",武力值 +1,智力值 +1"},
        {"partly capped", 90, true, 0, 1, 1, ",智力值 +1"},
        {"all capped", 7, true, 0, 0, 2, nullptr},
    };
    ASSERT_NE(Push<UIFightHero>(), nullptr);
    int heroId = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each round, as the log is cleared in each round, so the message counts
        // below cover a single use.
        RecordingFeedback feedback;
        log_.Clear();
        Hold({{c.medicine, 2}});
        // A new hero for each round keeps the rises and the cap of one case out of the next.
        std::shared_ptr<ActorData> hero = AddHero(++heroId);
        if (c.capCE)
            hero->SetActorBaseCE(hero->CEBaseMax());
        // Read after the cap has been applied. Taken earlier, the jump to CEBaseMax would be
        // counted as a rise caused by the medicine.
        const int ce = hero->actorBaseCE, intel = hero->actorBaseINT;
        Prop* screen = Push<Prop>();
        ASSERT_NE(screen, nullptr);
        screen->SetActor(hero);
        Click(screen->mProps[0]->mBtn.get());
        Click(screen->BtnYes.get());
        // In preparation the screen below stays: the sortie screen is on top again after a gain
        // and after a refusal, unlike in battle, where the menu closes as well.
        EXPECT_NE(Top<UIFightHero>(), nullptr);
        EXPECT_EQ(hero->actorBaseCE - ce, c.ceRise);
        EXPECT_EQ(hero->actorBaseINT - intel, c.intRise);
        EXPECT_EQ(Held(c.medicine), c.left);
        if (c.message) {
            ASSERT_EQ(feedback.msgs.size(), 1u);
            // The expected part starts with a comma because each gain is appended to the hero's
            // name with one in front.
            EXPECT_EQ(feedback.msgs[0], hero->actorName + c.message);
            EXPECT_EQ(log_.Count("Toast: 属性已达上限！"), 0);
        } else {
            EXPECT_TRUE(feedback.msgs.empty());
            EXPECT_EQ(log_.Count("Toast: 属性已达上限！"), 1);
        }
    }
}

// No entry is clicked here, so the test also relies on the sortie screen selecting its first hero
// when it opens.
TEST_F(ReadyListsTest, TheSortieMedicineButtonOpensTheScreenForTheSelectedHero) {
    std::shared_ptr<ActorData> hero = AddHero(1);
    Hold({{7, 1}});
    UIFightHero* sortie = Push<UIFightHero>();
    ASSERT_NE(sortie, nullptr);
    Click(sortie->btnProp.get());
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return Top<Prop>() != nullptr; }, 60));
    EXPECT_FALSE(Top<Prop>()->isFight);
    EXPECT_EQ(Top<Prop>()->mData, hero);
    EXPECT_EQ(Shown(*Top<Prop>()), std::vector<std::string>{"力量果"});
}

// Hero 2 is on leave and gets no place in the list, so entry 1 is hero 3. The details must receive
// the same filtered list, heroes 1 and 3, with hero 3 as the one to show.
TEST_F(ReadyListsTest, TheSortieDetailsButtonHandsOverThePresentHeroesAndTheSelectedOne) {
    std::shared_ptr<ActorData> first = AddHero(1);
    AddHero(2)->isLeave = true;
    std::shared_ptr<ActorData> third = AddHero(3);
    // This state outlives a single test, so it is emptied before use and again at the end;
    // otherwise opened could start above 0.
    UIFightHeroInfoStandInPanel() = {};
    UIFightHero* sortie = Push<UIFightHero>();
    ASSERT_NE(sortie, nullptr);
    ASSERT_GE(sortie->heroList.size(), 2u);
    Click(sortie->heroList[1]->btnClick.get());
    Click(sortie->btnLook.get());
    engine::Engine::RunFrames(2);
    const UIFightHeroInfoStandIn& details = UIFightHeroInfoStandInPanel();
    EXPECT_EQ(details.opened, 1);
    EXPECT_EQ(details.record, third);
    EXPECT_EQ(details.records, (std::vector<std::shared_ptr<ActorData>>{first, third}));
    UIFightHeroInfoStandInPanel() = {};
}

TEST_F(ReadyListsTest, AMissingRowTemplateLogsOnceAndListsNothing) {
    Hold({{7, 1}});
    Prop* screen = Push<Prop>();
    ASSERT_NE(screen, nullptr);
    // Removed after the push but before SetActor, since the rows are made from the template when
    // the data arrives. No row exists yet, so none can be reused in its place.
    screen->propItem = nullptr;
    screen->SetActor(AddHero(1));
    EXPECT_EQ(log_.Count("选择药品界面----药品Item模板丢失！"), 1);
    EXPECT_TRUE(screen->mProps.empty());
}

// ---- side levels ----

TEST_F(ReadyListsTest, TheListShowsEnabledCopiesInOrderAndRefillsItsNodes) {
    Copy* list = Push<Copy>();
    ASSERT_NE(list, nullptr);
    struct Case {
        std::vector<std::shared_ptr<GL_Copy>> copies;
        std::vector<std::string> shown;
    };
    // The lists need 2, 4, 2 and 4 nodes, so the screen has to grow, hide two and show them again.
    // In the first case 南 is disabled and leaves no gap between 东 and 西.
    const Case cases[] = {
        {{MakeCopy(1, "东"), MakeCopy(2, "南", false), MakeCopy(3, "西")}, {"东", "西"}},
        {{MakeCopy(1, "一"), MakeCopy(2, "二"), MakeCopy(3, "三"), MakeCopy(4, "四")},
         {"一", "二", "三", "四"}},
        {{MakeCopy(5, "甲"), MakeCopy(6, "乙")}, {"甲", "乙"}},
        {{MakeCopy(7, "子"), MakeCopy(8, "丑"), MakeCopy(9, "寅"), MakeCopy(10, "卯")},
         {"子", "丑", "寅", "卯"}},
    };
    for (const Case& c : cases) {
        list->SetData(c.copies, nullptr);
        EXPECT_EQ(Shown(*list), c.shown);
    }
    // Four is the longest list, not the sum of 2 + 4 + 2 + 4, which proves that nodes are reused
    // between fills.
    ASSERT_EQ(list->mNodes.size(), 4u);
    // The last node now carries the guid of 卯, so a reused node takes the new id, while its object
    // name still comes from its position, 3.
    EXPECT_EQ(list->mNodes[3]->mID, 10);
    EXPECT_EQ(list->mNodes[3]->mObj->name(), "Node_3");
    EXPECT_EQ(list->mNodes[3]->mNeed->text, "");
    EXPECT_NE(list->mNodes[0]->mCode, list->mNodes[1]->mCode);
}

TEST_F(ReadyListsTest, AFirstClickSelectsASecondConfirmsAndCloseIsHiddenWhileTheEngineWaits) {
    std::vector<int> chosen;
    ::UIFightCopy().SetData({MakeCopy(11, "山道"), MakeCopy(12, "水路")},
                            [&](int id) { chosen.push_back(id); });
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return Top<Copy>() != nullptr; }, 60));
    Copy* list = Top<Copy>();
    // A callback was given, so something is waiting for a choice, and Close would let the player
    // leave without making one.
    EXPECT_FALSE(list->mBtnClose->gameObject()->activeSelf());
    Click(list->mNodes[0]->mBtn.get());
    EXPECT_EQ(list->mDesc->text, "山道的小路");
    EXPECT_TRUE(list->mNodes[0]->mSelect->activeSelf());
    Click(list->mNodes[1]->mBtn.get());
    EXPECT_FALSE(list->mNodes[0]->mSelect->activeSelf());
    EXPECT_TRUE(list->mNodes[1]->mSelect->activeSelf());
    EXPECT_EQ(list->mDesc->text, "水路的小路");
    // Clicking a different node only moves the selection. Two clicks have landed by now, but
    // neither was a second click on the same node.
    EXPECT_TRUE(chosen.empty());
    Click(list->mNodes[1]->mBtn.get());
    // The callback receives the guid, 12, and not the node's index, which is 1.
    EXPECT_EQ(chosen, std::vector<int>{12});
    ::UIFightCopy().Hide();
    EXPECT_EQ(Top<Copy>(), nullptr);
    EXPECT_EQ(list->mSelect, nullptr);
    EXPECT_EQ(list->mDesc->text, "");

    // Opened without a callback, the list can be closed, and closing chooses nothing.
    ASSERT_EQ(Push<Copy>(), list);
    // Passing null also has to drop the callback from the first opening. If it were kept, the
    // double click below would add 11 to chosen.
    list->SetData({MakeCopy(11, "山道")}, nullptr);
    EXPECT_TRUE(list->mBtnClose->gameObject()->activeSelf());
    Click(list->mNodes[0]->mBtn.get());
    Click(list->mNodes[0]->mBtn.get());
    Click(list->mBtnClose.get());
    EXPECT_EQ(Top<Copy>(), nullptr);
    EXPECT_EQ(chosen, std::vector<int>{12});
}

// With nothing to click, a waiting caller could never get its answer, so Close is offered here
// although a callback was given.
TEST_F(ReadyListsTest, AListWithNoEnabledCopyNamesTheLevelOnceAndOffersClose) {
    // The log line is expected to name the level, so the engine needs one with a name that can be
    // searched for.
    eng->NowLevel = std::make_shared<GameLevel>("大地图", "B");
    bool called = false;
    ::UIFightCopy().SetData({MakeCopy(1, "东", false)}, [&](int) { called = true; });
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return Top<Copy>() != nullptr; }, 60));
    Copy* list = Top<Copy>();
    EXPECT_EQ(log_.Count("no enabled copy"), 1);
    EXPECT_EQ(log_.Count("大地图"), 1);
    EXPECT_TRUE(Shown(*list).empty());
    EXPECT_TRUE(list->mBtnClose->gameObject()->activeSelf());
    // An empty list must not be taken for a choice: the callback stays silent.
    EXPECT_FALSE(called);
}

// Each screen drawn headless at 1280×720 keeps its parts inside the screen; with TAVREL_SHOTS set to
// a folder the frames are written there for a look.
TEST_F(ReadyListsTest, EachScreenDrawsInsideTheScreen) {
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    // The loading panel is switched off so that it does not cover the frames being drawn.
    ui->Loading()->gameObject()->SetActive(false);
    TempDir dir("ready-list-shots");
    auto shoot = [&](const std::string& name, const std::vector<engine::GameObject*>& parts) {
        engine::Engine::RunFrames(10);
        testsupport::ShootInsideScreen(*backend, dir, name, parts);
    };
    // Four medicines fill four rows, and the last one, row 3, is the row measured below, as the
    // likeliest to run off the screen.
    Hold({{7, 2}, {8, 1}, {9, 4}, {90, 1}});
    Prop* screen = Push<Prop>();
    ASSERT_NE(screen, nullptr);
    screen->SetActor(AddHero(1));
    // The click brings up the question box and the explanation, which are both among the parts to
    // be measured.
    Click(screen->mProps[1]->mBtn.get());
    shoot("ready-medicines", {screen->mProps[3]->mObj.get(), screen->Explain->gameObject(),
                              screen->ObjAskDlg.get(), screen->BtnClose->gameObject()});
    // The medicine screen is taken off first, so the second picture holds the side-level list
    // alone.
    ui->Pop<Prop>();
    Copy* list = Push<Copy>();
    ASSERT_NE(list, nullptr);
    list->SetData({MakeCopy(1, "翻越青石岭"), MakeCopy(2, "夜渡白水河"), MakeCopy(3, "取道古驿站")}, nullptr);
    // A single click fills the description; a second one on the same node would confirm it.
    Click(list->mNodes[1]->mBtn.get());
    shoot("ready-copies",
          {list->mNodes[2]->mObj.get(), list->mDesc->gameObject(), list->mBtnClose->gameObject()});
}

}  // namespace
