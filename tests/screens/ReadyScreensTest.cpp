// The ready hub, the map menu and the sortie screen on their real layouts under a real panel system,
// with the run's battle engine holding the ready-phase fixture level (hero 5 placed by the level
// itself, a limit of two plus the slots a test registers) and a record of the campaign's heroes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GoToFightSystem.h"
#include "data/GameGloble.h"
#include "data/GameRecordData.h"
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
#include "screens/ready/ReadyScreens.h"
#include "screens/ready/UIFightHero.h"
#include "screens/ready/UIFightReady.h"
#include "support/Golden.h"
#include "support/HeroTables.h"
#include "support/InstalledScreens.h"
#include "support/PanelFixture.h"
#include "support/RecordManagers.h"
#include "support/ScreenShots.h"
#include "support/TempDir.h"
#include "ui/UIMsgBox.h"
#include "ui/UiContent.h"
#include "units/ActorData.h"

#include "ReadyFixture.h"

namespace {

using namespace TavrelFrame::UI;
// The screens' classes, not the battle's accessors of the same names.
using TavrelFrame::UI::UIFightMap;
using TavrelFrame::UI::UIFightReady;

// The tests put heroes into the record and fighters into GoToFightSystem, open a screen, click its
// real buttons and then compare the screen's texts with the roster. GoToFightSystem and the
// engine's level are shared state outside the fixture, so both are cleared around every test. The
// sortie limit comes from the slots registered there together with those of the level, which is
// why SetUp loads the level last.
class ReadyScreensTest : public ReadyPanelTest {
  protected:
    // LoadReadySlots writes to eng and so has to follow NewRecordAndClearedEngine. The roster is
    // cleared before either of them, since it is static and would carry over from an earlier test.
    void SetUp() override {
        StartOnTheCampaign();
        hero_tables::Load(GameGloble::tbActorsModel);
        GameGloble::gameDifficulty = GameDifficulty::Normal;
        BuildPanelSystem(
            {{"UI_FightReady", 10}, {"UI_FightMap", 10}, {"UI_FightHero", 20}, {"UI_MsgBox", 60}});
        readyScreens_.emplace();

        GoToFightSystem::Clear();
        NewRecordAndClearedEngine();
        // An ASSERT inside a helper leaves only that helper. The wrapper makes SetUp stop too, and
        // gtest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(LoadReadySlots());
    }
    void TearDown() override {
        readyScreens_.reset();
        GoToFightSystem::Clear();
        // SetUp may have stopped before the engine was fetched, and TearDown still runs then.
        if (eng)
            eng->NowLevel.reset();
        Reset();
    }
    // AddSlots(2) registers 100 at (0,0) and 101 at (1,0), away from the level's own slots at
    // (1,1) and (2,1). The numbering starts again with each call, so call it once per test.
    void AddSlots(int n) {
        for (int i = 0; i < n; ++i)
            GoToFightSystem::AddFightPos(100 + i, {i, 0}, ActorDir::Up, nullptr);
    }
    // The message box's yes or no, once it is on top.
    void Answer(bool yes) {
        // The box does not have to be open when the click returns, so this waits for it. A failed
        // ASSERT ends only Answer, and the test goes on to its own checks.
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return Top<UIMsgBox>() != nullptr; }, 60));
        engine::GameObject* box = Top<UIMsgBox>()->gameObject();
        engine::Transform* b = box->transform()->Find(yes ? "Box/BtnYes" : "Box/BtnNo");
        ASSERT_NE(b, nullptr);
        Click(b->gameObject()->GetComponent<engine::ui::Button>());
    }
};

TEST_F(ReadyScreensTest, HubHintsFollowTheEightButtonsAndIgnoreAForeignOne) {
    UIFightReady* hub = Push<UIFightReady>();
    ASSERT_NE(hub, nullptr);
    // The hints are matched to the button objects themselves, so swapping two buttons in the
    // layout binding would show up as a wrong text.
    const std::vector<std::pair<engine::ui::Button*, std::string>> table = {
        {hub->btnSave.get(), "保存游戏"},    {hub->btnRead.get(), "读取记录"},
        {hub->btnFight.get(), "开始战斗"},   {hub->btnHero.get(), "出场角色"},
        {hub->btnMap.get(), "地图信息"},     {hub->btnWare.get(), "打开仓库"},
        {hub->btnAppoint.get(), "任命军师"}, {hub->btnSetting.get(), "游戏设置"}};
    for (const auto& [button, hint] : table) {
        // Stops at a button the layout did not bind, before the hub is asked about a null one.
        ASSERT_NE(button, nullptr) << hint;
        hub->EnterBtn(button);
        EXPECT_EQ(hub->txtHint->text, hint);
    }
    // The layout relays a pointer entering a button to the hint.
    hub->btnMap->GetComponent<UIFightReadyHint>()->OnPointerEnter({});
    // The previous hint was 游戏设置, left by the loop, so this text can only have come from the
    // pointer event.
    EXPECT_EQ(hub->txtHint->text, "地图信息");
    engine::ui::Button foreign;
    // A button the hub does not own leaves the last hint standing; it neither clears it nor picks
    // another.
    hub->EnterBtn(&foreign);
    EXPECT_EQ(hub->txtHint->text, "地图信息");
}

TEST_F(ReadyScreensTest, HubFightIsRefusedWithoutASortieAndLeavesWithOne) {
    AddHero(1);
    AddSlots(1);
    UIFightReady* hub = Push<UIFightReady>();
    ASSERT_NE(hub, nullptr);
    Click(hub->btnFight.get());
    EXPECT_EQ(Toasts("请先选择要出战的角色"), 1);
    EXPECT_EQ(Top<UIFightReady>(), hub);
    // The roster is changed directly, without the sortie screen, so the hub has to look at it
    // afresh on each click.
    GoToFightSystem::SetFight(1, true);
    Click(hub->btnFight.get());
    // The toast count runs over the whole test, so a count still at 1 means that the second click
    // was not refused.
    EXPECT_EQ(Toasts("请先选择要出战的角色"), 1);
    EXPECT_EQ(Top<UIFightReady>(), nullptr);
    EXPECT_FALSE(hub->isRuning);
}

TEST_F(ReadyScreensTest, MapMenuBackAnsweredNoStaysAndYesBringsTheHubBackAfterOneSecondOfGameTime) {
    // The delay is one second of game time, so the real wait is 1.0 / scale: 1 second at normal
    // speed and 0.5 at double speed, each within 0.1. Reset in TearDown puts the time scale back
    // to 1.
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        engine::Time::setTimeScale(scale);
        Push<UIFightReady>();
        // The hub is opened and closed once beforehand, so the time measured later is that of a
        // return and not of a first opening.
        ui->Pop<UIFightReady>();
        UIFightMap* menu = Push<UIFightMap>();
        ASSERT_NE(menu, nullptr);
        EXPECT_FLOAT_EQ(menu->mAnim->speed, scale);
        Click(menu->mBtns[static_cast<int>(UIFightMap::Flag::Back)]->button.get());
        Answer(false);
        EXPECT_EQ(Top<UIFightMap>(), menu);
        EXPECT_TRUE(menu->isRuning);
        Click(menu->mBtns[static_cast<int>(UIFightMap::Flag::Back)]->button.get());
        Answer(true);
        // The menu stops running as soon as Yes is given, while the hub is still a second of game
        // time away.
        EXPECT_FALSE(menu->isRuning);
        // Real time is used on purpose: a clock that follows the time scale would read one second
        // in both rounds and hide the difference.
        const double start = engine::Time::realtimeSinceStartup();
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return Top<UIFightReady>() != nullptr; }, 600));
        const double took = engine::Time::realtimeSinceStartup() - start;
        EXPECT_NEAR(took, 1.0 / scale, 0.1);
        // The menu hid when its fade out ended, at the same pace.
        EXPECT_FALSE(menu->Hiding());
        EXPECT_FLOAT_EQ(menu->Alpha(), 0);
        // Removes the hub again, so the second round starts without it and cannot find it on top
        // too early.
        ui->Pop<UIFightReady>();
    }
}

TEST_F(ReadyScreensTest, MenuCommandTogglesTheMapMenuOnceItExists) {
    // Instance may be null before the first push, so it is tested before isRuning is read.
    EXPECT_FALSE(UIFightMap::Instance() && UIFightMap::Instance()->isRuning);
    UIFightMap* menu = Push<UIFightMap>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(::UIFightMap().Toggle());
    EXPECT_FALSE(menu->isRuning);
    // Two frames are far fewer than the fade out needs, so the next toggle arrives while the hide
    // is still under way.
    Frames(2);
    ASSERT_TRUE(::UIFightMap().Toggle());
    Frames(2);
    EXPECT_TRUE(menu->isRuning);
    EXPECT_EQ(Top<UIFightMap>(), menu);
    // Shown again while the earlier hide still waited: the late end of that hide leaves it shown.
    Frames(90);
    EXPECT_FLOAT_EQ(menu->Alpha(), 1);
}

// Covers both outcomes of Start: refused with a toast when nobody goes out, and asked about when
// hero 1 does. After Yes the fading menu must ignore further clicks, or Start could be confirmed
// twice.
TEST_F(ReadyScreensTest, MapMenuStartWithoutASortieIsRefusedAndNoClickLandsWhileItHides) {
    AddHero(1);
    AddSlots(1);
    UIFightMap* menu = Push<UIFightMap>();
    ASSERT_NE(menu, nullptr);
    engine::ui::Button* start = menu->mBtns[static_cast<int>(UIFightMap::Flag::Start)]->button.get();
    Click(start);
    EXPECT_EQ(Toasts("请先选择要出战的角色"), 1);
    EXPECT_EQ(Top<UIFightMap>(), menu);
    GoToFightSystem::SetFight(1, true);
    Click(start);
    Answer(true);
    EXPECT_FALSE(menu->isRuning);
    // With raycasts off, clicks pass the menu by although it is still fading and partly visible.
    EXPECT_FALSE(menu->BlocksRaycasts());
    // A second Start during the fade out asks nothing.
    Click(start);
    // Leaves a few frames for a wrongly opened box to appear; checking at once could miss it.
    Frames(3);
    EXPECT_EQ(Top<UIMsgBox>(), nullptr);
}

TEST_F(ReadyScreensTest, SortieCountsAgainstTheLimitAndRefusesTheForcedHero) {
    // Hero 5, whom the level places itself, is added last. Entry 4 is therefore hero 6 and entry 5
    // is the forced hero.
    for (int id : {1, 2, 3, 4, 6, 5})
        AddHero(id);
    AddSlots(2);  // the fixture level adds two more: a limit of four
    for (int id : {1, 2, 3, 4})
        GoToFightSystem::SetFight(id, true);
    UIFightHero* screen = Push<UIFightHero>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->ActorList.size(), 6u);
    // All six heroes are listed but only the four chosen ones count. The forced hero is marked as
    // going out, yet takes none of the four places.
    EXPECT_EQ(screen->textPeople->text, "可出战武将4/4");
    EXPECT_EQ(screen->nowSelected, screen->heroList[0].get());
    HeroItem* forced = screen->heroList[5].get();
    EXPECT_EQ(forced->obj->name(), "Hero_5");
    EXPECT_TRUE(forced->objKeep->activeSelf());
    EXPECT_TRUE(forced->objFight->activeSelf());
    EXPECT_FALSE(screen->heroList[4]->objFight->activeSelf());
    EXPECT_TRUE(screen->heroList[0]->objFight->activeSelf());
    EXPECT_FALSE(screen->heroList[0]->objKeep->activeSelf());
    struct Step {
        int entry;
        const char* toast;  // the refusal, or null when the roster changes
        const char* people;
        const char* caption;
    };
    // Hero 6 is refused at 4/4, hero 1 steps back to give 3/4, hero 6 then fits and makes it 4/4
    // again, and hero 5 cannot be taken out. The caption is read after the click, so it names what
    // the button would do next: 休战 once hero 6 is going.
    const std::vector<Step> steps = {{4, "出战角色已达上限！", "可出战武将4/4", "出战"},
                                     {0, nullptr, "可出战武将3/4", "出战"},
                                     {4, nullptr, "可出战武将4/4", "休战"},
                                     {5, "角色必须出战！", "可出战武将4/4", "强制"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.entry);
        // The second and third steps expect no toast, and the counts add up over the test, so each
        // refusal is measured against the count just before it.
        const int refusals = s.toast ? Toasts(s.toast) : 0;
        // The fight button acts on the selected entry, so the entry has to be clicked first.
        Click(screen->heroList[s.entry]->btnClick.get());
        EXPECT_EQ(screen->nowSelected, screen->heroList[s.entry].get());
        EXPECT_TRUE(screen->heroList[s.entry]->objSelect->activeSelf());
        Click(screen->btnFight.get());
        if (s.toast) {
            EXPECT_EQ(Toasts(s.toast), refusals + 1);
        }
        EXPECT_EQ(screen->textPeople->text, s.people);
        EXPECT_EQ(screen->textFight->text, s.caption);
    }
    EXPECT_FALSE(GoToFightSystem::IsFight(1));
    EXPECT_TRUE(GoToFightSystem::IsFight(6));
    // The last step selected entry 5, so the highlight must have left entry 4.
    EXPECT_FALSE(screen->heroList[4]->objSelect->activeSelf());
}

TEST_F(ReadyScreensTest, SortieHidesHeroesOnLeaveShowsTheArrowPastEightAndFillsTheBars) {
    std::vector<std::shared_ptr<ActorData>> heroes;
    for (int id = 1; id <= 9; ++id)
        heroes.push_back(AddHero(id));
    // Set before the screen opens, because the first hero's values are shown on opening. 45
    // experience fills the bar to 0.45, so a full bar stands for 100.
    heroes[0]->actorEXP = 45;
    UIFightHero* screen = Push<UIFightHero>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->heroList.size(), 9u);
    EXPECT_TRUE(screen->rectTranArrow->gameObject()->activeSelf());
    // With the scroll value's y at 1 the arrow's z is 180, and at 0.5 it is back to 0.
    screen->OnScrollRectChanged({0, 1});
    EXPECT_EQ(screen->rectTranArrow->transform()->localPosition().z, 180);
    screen->OnScrollRectChanged({0, 0.5f});
    EXPECT_EQ(screen->rectTranArrow->transform()->localPosition().z, 0);
    EXPECT_EQ(screen->textExp->text, "45");
    EXPECT_FLOAT_EQ(screen->barExp->fillAmount, 0.45f);
    EXPECT_EQ(screen->textPower->text, std::to_string(heroes[0]->ATK()));
    // Attack is drawn against 255, unlike experience, which is drawn against 100.
    EXPECT_FLOAT_EQ(screen->barPower->fillAmount, heroes[0]->ATK() / 255.0f);
    // AddHero creates each hero with level 3.
    EXPECT_EQ(screen->textLevel->text, "Lv.3");
    EXPECT_EQ(screen->textName->text, heroes[0]->actorName);

    // Two left the army: their entries hide, the arrow still counts all nine entries.
    heroes[3]->isLeave = true;
    // Indexes 3 and 7 are heroes 4 and 8. Closing and opening the screen again is what makes it
    // read the record anew.
    heroes[7]->isLeave = true;
    ui->Pop<UIFightHero>();
    screen = Push<UIFightHero>();
    ASSERT_EQ(screen->ActorList.size(), 7u);
    // The entries close up: hero 4 is skipped, so entry 3 now shows hero 5. Seven heroes use
    // entries 0 to 6, and 7 and 8 are switched off.
    EXPECT_EQ(screen->heroList[3]->data->actorID, 5);
    EXPECT_FALSE(screen->heroList[7]->obj->activeSelf());
    EXPECT_FALSE(screen->heroList[8]->obj->activeSelf());
    EXPECT_TRUE(screen->heroList[6]->obj->activeSelf());
    EXPECT_TRUE(screen->rectTranArrow->gameObject()->activeSelf());
}

// The first opening makes one entry, and the second needs another for hero 2 with no template to
// copy. The screen logs that, keeps its single entry and stays open.
TEST_F(ReadyScreensTest, SortieWithoutItsEntryTemplateLogsAndKeepsTheList) {
    AddHero(1);
    UIFightHero* screen = Push<UIFightHero>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->heroList.size(), 1u);
    ui->Pop<UIFightHero>();
    AddHero(2);
    screen->heroTemplate = nullptr;
    // The same object must come back, or the template cleared just above would not be the one the
    // screen uses.
    ASSERT_EQ(Push<UIFightHero>(), screen);
    EXPECT_EQ(log_.Count("选择英雄界面----英雄Item模板丢失！"), 1);
    EXPECT_EQ(screen->heroList.size(), 1u);
    EXPECT_TRUE(screen->isRuning);
}

// Each screen drawn headless at 1280×720 keeps its buttons and texts inside the screen; with
// TAVREL_SHOTS set to a folder the frames are written there for a look.
TEST_F(ReadyScreensTest, EachScreenDrawsInsideTheScreen) {
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    // With hero 5 in the list, the fourth entry, which is measured below, is the forced hero.
    for (int id : {1, 2, 3, 5})
        AddHero(id);
    AddSlots(2);
    GoToFightSystem::SetFight(1, true);
    GoToFightSystem::SetFight(2, true);
    ui->Loading()->gameObject()->SetActive(false);
    TempDir dir("ready-shots");
    auto shoot = [&](const std::string& name, const std::vector<engine::GameObject*>& parts) {
        // Seventy frames give the opening animations time to play out before the parts are
        // measured.
        engine::Engine::RunFrames(70);
        testsupport::ShootInsideScreen(*backend, dir, name, parts);
    };
    UIFightReady* hub = Push<UIFightReady>();
    ASSERT_NE(hub, nullptr);
    // Entering a button puts text into the hint, which is one of the parts to be measured.
    hub->EnterBtn(hub->btnHero.get());
    shoot("ready-hub",
          {hub->btnSave->gameObject(), hub->btnSetting->gameObject(), hub->txtHint->gameObject()});
    UIFightHero* sortie = Push<UIFightHero>();
    ASSERT_NE(sortie, nullptr);
    shoot("ready-sortie",
          {sortie->textPeople->gameObject(), sortie->btnFight->gameObject(), sortie->btnProp->gameObject(),
           sortie->heroList[3]->obj.get(), sortie->barMove->gameObject()});
    ui->Pop<UIFightHero>();
    ui->Pop<UIFightReady>();
    UIFightMap* menu = Push<UIFightMap>();
    ASSERT_NE(menu, nullptr);
    std::vector<engine::GameObject*> buttons;
    // Gaps in mBtns are passed on as null, so a button missing from the layout is not silently
    // dropped from the list.
    for (const auto& b : menu->mBtns)
        buttons.push_back(b ? b->gameObject() : nullptr);
    shoot("ready-map", buttons);
    EXPECT_EQ(menu->mAnim->currentState(), "Show");
}

// The sortie screen with the four heroes of level 002's test start (沈岚 and 陆沉 going out, 苏砚
// staying, 顾鸣 selected) drawn headless by the software renderer equals
// tests/fixtures/ready/golden.png pixel for pixel. Glyphs depend on the face, so the comparison runs
// only under the one it was drawn with; TAVREL_UPDATE_GOLDEN=1 writes the picture instead.
TEST_F(ReadyScreensTest, SortieWithTheTestStartsFourHeroesDrawsAsRecorded) {
    const std::string golden = TAVREL_FIXTURES_DIR "/ready/golden.png";
    // Decided before anything is built, since under another typeface the glyphs alone would make
    // the pictures differ.
    if (const std::string skip = testsupport::GoldenFontSkipReason(); !skip.empty())
        GTEST_SKIP() << skip;
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    for (int id : {1, 2, 3, 4})
        AddHero(id);
    // One slot plus the level's two gives a limit of three, of which heroes 1 and 2 take two
    // places.
    AddSlots(1);
    GoToFightSystem::SetFight(1, true);
    GoToFightSystem::SetFight(2, true);
    ui->Loading()->gameObject()->SetActive(false);
    UIFightHero* sortie = Push<UIFightHero>();
    ASSERT_NE(sortie, nullptr);
    ASSERT_EQ(sortie->heroList.size(), 4u);
    // Opening selects the first hero, so the fourth has to be clicked to match the recorded
    // picture.
    Click(sortie->heroList[3]->btnClick.get());
    engine::Engine::RunFrames(70);
    ASSERT_EQ(sortie->nowSelected, sortie->heroList[3].get());

    // A fixed opaque background gives the pixels that no panel covers the same value in every run,
    // which an exact comparison needs.
    backend->Clear({24, 28, 36, 255});
    engine::ui::DrawAll(*backend);
    const engine::RgbImage frame = backend->ReadPixelsRGB();
    // A true result means that the picture was written instead of compared, so the test reports
    // itself as skipped and not as passed.
    if (testsupport::CompareWithGolden(frame, golden))
        GTEST_SKIP() << "wrote " << golden;
}

}  // namespace
