// The battle HUD's widgets on the real layouts: the root's accessors, buttons and cancel step, the
// health bars, the hover panels and the forecast flash, the battle log's order and bound, the timed
// and click cards, and the stat bars the level-up popup drives.
#include <fmt/format.h>
#include "screens/UIAreaMove.h"

#include "data/GameConst.h"
#include "data/MapTables.h"
#include "engine/render/Camera.h"
#include "presentation/ActorFeedback.h"
#include "presentation/NumberAnimationManager.h"
#include "screens/bars/UIBaseBar.h"
#include "screens/hud/UIFight.h"
#include "screens/hud/UIFightCards.h"
#include "screens/hud/UIFightHintInfo.h"
#include "screens/hud/UIFightInfo.h"
#include "screens/hud/UIFightOperate.h"
#include "screens/hud/UIHelthbarManager.h"
#include "support/HudFixture.h"
#include "support/PictureFaults.h"
#include "ui/UIMsgBox.h"
#include "units/ActorData.h"
#include "units/GameActor.h"

using TavrelFrame::UI::UIBaseBar;
using TavrelFrame::UI::UIFightHintInfo;
using TavrelFrame::UI::UIFightInfo;
using TavrelFrame::UI::UIHelthbar;
using TavrelFrame::UI::UIHeroHP;
using TavrelFrame::UI::UIMapInfo;
using TavrelFrame::UI::UIPlaneBar_HeroPoint;
namespace HudColors = TavrelFrame::UI::HudColors;
using HudOperate = TavrelFrame::UI::UIFightOperate;
using HudFight = TavrelFrame::UI::UIFight;
using HudAnim = TavrelFrame::UI::UIFightAnim;
using HudAwards = TavrelFrame::UI::UIFightAwards;
using Bars = TavrelFrame::UI::UIHelthbarManager;

namespace {

// Fixture for tests on a live HUD. hud is null until Open pushes the panel, and some tests fill it
// another way: one builds a broken layout directly, another opens the HUD through the battle's own
// call.
class HudWidgetsTest : public HudTest {
  protected:
    HudFight* hud = nullptr;
    // Open returns void because gtest's ASSERT macros leave the enclosing function with a plain
    // return. The panel is therefore handed over through hud and not as a result.
    void Open() {
        hud = Push<HudFight>();
        ASSERT_NE(hud, nullptr);
    }
};

// Walks one HUD through its life: no accessors before the push, the state after entering, then
// what cancel does with three different stacks, and last the button and hide calls. The steps
// build on each other, so their order matters.
TEST_F(HudWidgetsTest, TheRootPublishesItsWidgetsAndCancelsOnlyAboveTheMenu) {
    // Before a HUD exists the static accessors answer null, so code asking for a widget too early
    // gets a null pointer to test.
    EXPECT_EQ(HudFight::Instance(), nullptr);
    EXPECT_EQ(HudFight::HintInfo(), nullptr);
    EXPECT_EQ(HudFight::FightInfo(), nullptr);
    Open();
    ASSERT_TRUE(HudFight::HeroHP() && HudFight::MapInfo() && HudFight::FightInfo() && HudFight::HintInfo());
    ASSERT_TRUE(HudFight::NumberAnimations() && HudFight::BtnsRoot() && Bars::Instance());
    // Entered: its own group lets rays through, the buttons' group still takes them.
    EXPECT_FALSE(hud->BlocksRaycasts());
    EXPECT_FALSE(HudFight::BtnsRoot()->activeSelf());
    EXPECT_FALSE(hud->mBtnCancel->gameObject()->activeSelf());
    // Edge pan is on exactly while the HUD is the top panel.
    ASSERT_TRUE(hud->UIMoveArea);
    EXPECT_TRUE(hud->UIMoveArea->isCanMove);
    // Only the HUD: nothing to pop.
    EXPECT_FALSE(hud->OnCancel());
    // The action menu on top is left alone.
    HudOperate* menu = Push<HudOperate>();
    // Pushing a panel above the HUD must stop the edge pan, otherwise the map would scroll under
    // the menu.
    EXPECT_FALSE(hud->UIMoveArea->isCanMove);
    EXPECT_FALSE(hud->OnCancel());
    // PopPanel reads the top of the stack and leaves it there; Pop is the call that removes. The
    // later checks depend on this: the menu is still on the stack here and has to be popped by
    // hand.
    EXPECT_EQ(ui->PopPanel(), menu);
    // Another screen on top is popped and the HUD resumes with rays passing again.
    ui->Pop();
    Push<UIMsgBox>();
    // OnCancel returns true when it has used up the cancel step by popping something. In the two
    // cases above it returned false and left the stack as it was.
    EXPECT_TRUE(hud->OnCancel());
    EXPECT_EQ(ui->PopPanel(), hud);
    EXPECT_FALSE(hud->BlocksRaycasts());
    EXPECT_TRUE(hud->isRuning);
    EXPECT_TRUE(hud->UIMoveArea->isCanMove);

    // UIFight() is the accessor the battle calls; the panel class itself goes by the alias
    // HudFight in this file. The calls go in through the accessor and the results are read from
    // the panel.
    UIFight().SetBtnsVisible(true, true);
    EXPECT_TRUE(hud->mBtnMenu->gameObject()->activeSelf());
    EXPECT_TRUE(hud->mBtnCancel->gameObject()->activeSelf());
    // The log is shown first so that finding it inactive below is the work of HideAll and not a
    // state it already had.
    HudFight::HintInfo()->Show();
    UIFight().HideAll();
    EXPECT_FALSE(hud->mBtnMenu->gameObject()->activeSelf());
    EXPECT_FALSE(hud->mBtnCancel->gameObject()->activeSelf());
    EXPECT_FALSE(HudFight::HintInfo()->gameObject()->activeSelf());
}

// Checks the log twice: the joined text for two lines, then the stored lines once the bound has
// been passed.
TEST_F(HudWidgetsTest, TheBattleLogPutsTheNewestLineOnTopAndKeepsTheLatestTwoHundred) {
    Open();
    UIFight().AddHintInfo("A");
    UIFight().AddHintInfo("B");
    UIFightHintInfo* log = HudFight::HintInfo();
    // Each entry ends in a line break and goes in front of the older ones, so A then B reads B, A.
    EXPECT_EQ(log->text->text, "B\nA\n");
    EXPECT_FLOAT_EQ(log->scrollbar_Vertical->value(), 1);
    for (int i = 0; i < 250; ++i)
        log->AddHintInfo(fmt::format("line {}", i));
    ASSERT_EQ(log->Lines().size(), UIFightHintInfo::kLimit);
    EXPECT_EQ(log->Lines().front(), "line 249");
    EXPECT_EQ(log->Lines().back(), "line 50");
    log->Clear();
    EXPECT_EQ(log->text->text, "");
}

// Takes one bar through its marks, limits and side changes, then checks what happens to units
// without a bar. State carries over between the blocks: the shield colour set by the attack powers
// is read again after the change of camp.
TEST_F(HudWidgetsTest, HealthBarsFollowTheirUnitsRulesForIconsAndSides) {
    Open();
    GameActor* ours = Unit(1, ActorGroupType::Our);
    // UIHelthbarManager() gives the interface the battle uses, while Bars::Instance() is the
    // concrete layer. Calls are made on the first and their effect is looked up in the second.
    IUIHelthbarManager& bars = UIHelthbarManager();
    ASSERT_TRUE(bars.Add(ours->gameObject(), ActorGroupType::Our, 3, 0.5f));
    UIHelthbar* bar = Bars::Instance()->Find(ours->gameObject());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->txtLevel->text, "3");
    EXPECT_FALSE(bar->Exp->gameObject()->activeSelf());
    EXPECT_FALSE(bar->Weapon->gameObject()->activeSelf());
    EXPECT_FALSE(bar->Dun->gameObject()->activeSelf());

    struct Durable {
        int value;
        bool shown;
        engine::ColorF color;
    };
    // The icon appears from a durability of 5 downwards: 6 keeps it hidden, 5 shows it in yellow,
    // and 0 turns it red. The hidden case runs first, so the next one has to switch the icon on.
    for (const Durable& d :
         {Durable{6, false, {}}, Durable{5, true, HudColors::Yellow}, Durable{0, true, HudColors::Red}}) {
        bars.SetWeaponDurable(ours->gameObject(), d.value);
        EXPECT_EQ(bar->Weapon->gameObject()->activeSelf(), d.shown) << d.value;
        // While the icon is hidden its colour means nothing to the player, so the row for 6 leaves
        // the colour empty and it is not compared.
        if (d.shown) {
            EXPECT_EQ(bar->Weapon->color, d.color) << d.value;
        }
    }
    // Both sides of each limit are tried: 399 is still white, 400 is the first yellow, 599 the
    // last, and 600 the first red. The 600 has to stay last, because the red it leaves on the
    // shield is checked after the unit turns enemy.
    const std::pair<int, engine::ColorF> powers[] = {
        {399, HudColors::White}, {400, HudColors::Yellow}, {599, HudColors::Yellow}, {600, HudColors::Red}};
    for (const auto& [power, color] : powers) {
        bars.SetEnemyAttackPower(ours->gameObject(), power);
        EXPECT_EQ(bar->Dun->color, color) << power;
    }
    // Rates outside 0 to 1 are clamped: 1.5 fills the bar, -0.2 empties it, and 0.25 passes
    // through unchanged.
    for (const auto& [rate, fill] :
         std::vector<std::pair<float, float>>{{1.5f, 1}, {-0.2f, 0}, {0.25f, 0.25f}}) {
        bars.SetHp(ours->gameObject(), rate);
        EXPECT_FLOAT_EQ(bar->Helth->fillAmount, fill) << rate;
    }
    bars.SetExp(ours->gameObject(), 0.4f);
    // The experience bar was hidden when the bar was made; the first SetExp both shows it and sets
    // its value.
    EXPECT_TRUE(bar->Exp->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(bar->Exp->value(), 0.4f);

    // Turning enemy: red, shield shown in its last colour; joining us: green, no shield.
    bars.OnActorChangeCamp(ours->gameObject(), ActorGroupType::Enemy);
    EXPECT_EQ(bar->Helth->sprite, Bars::Instance()->spriteRed);
    EXPECT_TRUE(bar->Dun->gameObject()->activeSelf());
    EXPECT_EQ(bar->Dun->color, HudColors::Red);
    bars.OnActorChangeCamp(ours->gameObject(), ActorGroupType::Our);
    EXPECT_EQ(bar->Helth->sprite, Bars::Instance()->spriteGreen);
    EXPECT_FALSE(bar->Dun->gameObject()->activeSelf());

    // A unit made while the layer is hidden never gets a bar.
    GameActor* enemy = Unit(2, ActorGroupType::Enemy);
    bars.Hide();
    EXPECT_FALSE(bars.Add(enemy->gameObject(), ActorGroupType::Enemy, 1, 1));
    bars.Show();
    // Showing the layer again does not make up for the refused Add, and SetHp does not create a
    // bar on demand. The call has to pass without effect, and Find still gives null.
    bars.SetHp(enemy->gameObject(), 0.1f);
    EXPECT_EQ(Bars::Instance()->Find(enemy->gameObject()), nullptr);
    // Removing and clearing; an object without a bar changes nothing.
    bars.Remove(enemy->gameObject());
    // The bar that remains is that of the first unit, so removing an object that has none did not
    // take away another's.
    EXPECT_EQ(Bars::Instance()->uiHelthbars.size(), 1u);
    bars.Remove(ours->gameObject());
    EXPECT_TRUE(Bars::Instance()->uiHelthbars.empty());
}

// Every side's bar with all its marks, and the hover panel over an enemy soldier of no element:
// each picture shown is a real one, and a friend's bar is not one of ours.
TEST_F(HudWidgetsTest, BarsOfEverySideAndTheHoverPanelShowPicturesAndTellTheSidesApart) {
    // One unit is made for each of three sides, and their bars are kept in shown in the order
    // ours, friend, enemy. The comparisons after the loop go by these indices.
    Open();
    IUIHelthbarManager& bars = UIHelthbarManager();
    struct Side {
        int hero;
        ActorGroupType camp;
    };
    std::vector<UIHelthbar*> shown;
    for (const Side& side :
         {Side{1, ActorGroupType::Our}, Side{9, ActorGroupType::Friend}, Side{13, ActorGroupType::Enemy}}) {
        GameActor* unit = Unit(side.hero, side.camp);
        ASSERT_TRUE(bars.Add(unit->gameObject(), side.camp, 2, 0.6f));
        // Each bar gets a value that brings its mark into use. Durability 3 lies under the limit
        // of 5, so our weapon icon shows; the powers 300 and 450 fall on the two sides of the
        // shield's limit of 400.
        if (side.camp == ActorGroupType::Our)
            bars.SetWeaponDurable(unit->gameObject(), 3);
        else
            bars.SetEnemyAttackPower(unit->gameObject(), side.camp == ActorGroupType::Friend ? 300 : 450);
        shown.push_back(Bars::Instance()->Find(unit->gameObject()));
        ASSERT_NE(shown.back(), nullptr);
        // The marks are pictures whatever colour they are tinted.
        engine::ui::Image* mark =
            side.camp == ActorGroupType::Our ? shown.back()->Weapon.get() : shown.back()->Dun.get();
        for (engine::ui::Image* image : {shown.back()->Helth.get(), mark}) {
            ASSERT_NE(image, nullptr);
            EXPECT_TRUE(image->gameObject()->activeSelf()) << image->gameObject()->name();
            // A sprite name alone proves little, so the name must be set and also be known to the
            // sprite store.
            EXPECT_TRUE(!image->sprite.empty() && engine::ui::Sprites::Has(image->sprite))
                << image->gameObject()->name() << " \"" << image->sprite << "\"";
        }
        if (side.camp == ActorGroupType::Enemy)
            HudFight::HeroHP()->ShowInfo(unit);
    }
    // Find returns a list of descriptions. Comparing it with an empty list, instead of asking
    // whether it is empty, makes a failure print what was found.
    EXPECT_EQ(picture_faults::Find(Bars::Instance()->gameObject()), std::vector<std::string>{});
    EXPECT_EQ(picture_faults::Find(HudFight::HeroHP()->gameObject()), std::vector<std::string>{});
    // The last unit given to the hover panel was the enemy soldier without an element. Its icon is
    // switched off as a component rather than drawn with no picture.
    EXPECT_FALSE(HudFight::HeroHP()->imgIcon->enabled());
    // The fills as the sides' sprites give them; the plates in three colours.
    EXPECT_EQ(shown[0]->Helth->sprite, shown[1]->Helth->sprite);
    // Friends share our fill picture and differ from the enemy's. The fill therefore cannot tell a
    // friend from one of ours, and the level plate's colour has to do it, which is why all three
    // pairs of plates are compared below.
    EXPECT_NE(shown[1]->Helth->sprite, shown[2]->Helth->sprite);
    EXPECT_EQ(shown[0]->Helth->color, HudColors::White);
    ASSERT_TRUE(shown[0]->levelPlate && shown[1]->levelPlate && shown[2]->levelPlate);
    EXPECT_NE(shown[0]->levelPlate->color, shown[1]->levelPlate->color);
    EXPECT_NE(shown[1]->levelPlate->color, shown[2]->levelPlate->color);
    EXPECT_NE(shown[0]->levelPlate->color, shown[2]->levelPlate->color);
    // A friend turning enemy takes the enemy's plate.
    bars.OnActorChangeCamp(shown[1]->bindObj(), ActorGroupType::Enemy);
    EXPECT_EQ(shown[1]->levelPlate->color, shown[2]->levelPlate->color);
    // A unit of an element shows its icon.
    HudFight::HeroHP()->ShowInfo(Unit(2, ActorGroupType::Our));
    EXPECT_TRUE(HudFight::HeroHP()->imgIcon->enabled());
    EXPECT_EQ(picture_faults::Find(HudFight::HeroHP()->gameObject()), std::vector<std::string>{});
}

// Puts a unit's bar and a floating number over the same spot in the world and compares where the
// two land on the screen.
TEST_F(HudWidgetsTest, AFloatingNumberStandsOverItsUnitLikeTheUnitsBar) {
    Open();
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->AddComponent<engine::Camera>();
    eye->transform()->setPosition({4, 9, -5});
    eye->transform()->LookAt(engine::Vector3{4, 0, 3});
    GameActor* enemy = Unit(2, ActorGroupType::Enemy);
    // The unit stands beside the camera's axis, at x 6 against 4, so a number merely left in the
    // middle of the screen would not match the bar.
    enemy->transform()->setPosition({6, 0, 4});
    ASSERT_TRUE(UIHelthbarManager().Add(enemy->gameObject(), ActorGroupType::Enemy, 1, 1));
    engine::Engine::RunFrames(1);  // the number layer loads its templates as it starts
    ActorFeedback feedback;
    feedback.ShowNumber("-5", NumberType::Hit, enemy->transform()->position() + GameConst::HelthHeight, 0);
    engine::Engine::RunFrames(2);
    engine::Transform* numbers = HudFight::NumberAnimations()->transform();
    // The child count is checked before the child is used, so GetChild(0) is sure to be the number
    // just shown and not a template left in the layer.
    ASSERT_EQ(numbers->children().size(), 1u);
    const engine::ui::Rect number =
        engine::ui::RectTransform::Of(numbers->GetChild(0)->gameObject())->worldRect();
    const engine::ui::Rect bar =
        engine::ui::RectTransform::Of(Bars::Instance()->Find(enemy->gameObject())->gameObject())->worldRect();
    // The centres may differ by 2 pixels each way, which leaves room for rounding and small
    // movement but not for a different anchor height.
    EXPECT_NEAR(number.center().x, bar.center().x, 2);
    EXPECT_NEAR(number.center().y, bar.center().y, 2);
}

// The first half checks how the terrain panel words its values, the second how the unit panel ties
// itself to one unit's hit point event and lets go of it again.
TEST_F(HudWidgetsTest, HoverPanelsShowTerrainAndFollowOneUnitsHitPoints) {
    Open();
    UIMapInfo* map = HudFight::MapInfo();
    EXPECT_FALSE(map->gameObject()->activeSelf());
    // A gain carries a plus sign, zero carries none, and a loss brings its own minus. Both offsets
    // of the cell get the same value, so one expected text serves for both fields.
    const std::pair<int, const char*> offsets[] = {{20, "+20%"}, {0, "0%"}, {-10, "-10%"}};
    for (const auto& [offset, text] : offsets) {
        TbMapCellData cell;
        cell.Name = "山地";
        cell.DEFOffset = offset;
        cell.fleeOffset = offset;
        map->Show(cell, 3, 7);
        EXPECT_EQ(map->txtAddValue1->text, text);
        EXPECT_EQ(map->txtAddValue2->text, text);
    }
    EXPECT_EQ(map->txtCellType->text, "山地");
    EXPECT_EQ(map->txtAddValue3->text, "(3, 7)");
    EXPECT_TRUE(map->gameObject()->activeSelf());

    UIHeroHP* hp = HudFight::HeroHP();
    GameActor* first = Unit(1, ActorGroupType::Our);
    GameActor* second = Unit(2, ActorGroupType::Enemy);
    hp->ShowInfo(first);
    const ActorData& data = *first->OwnActorData();
    // The expected texts are built from the unit's own data, so the test does not break when the
    // tables give this hero other hit points or another level.
    EXPECT_EQ(hp->txtHP->text, fmt::format("HP  {0}/{1}", data.actorHP, data.actorMaxHP));
    EXPECT_EQ(hp->txtLevel->text, fmt::format("LV  {0}", data.actorLevel));
    EXPECT_EQ(hp->imgHP->sprite, Bars::Instance()->spriteGreen);
    // Showing the same unit twice must leave a single handler on its event. With a second one,
    // Hide or a change of unit could leave a handler behind.
    hp->ShowInfo(first);
    EXPECT_EQ(first->OnHpChange.Count(), 1u);
    hp->ShowInfo(second);
    // Moving to another unit must take the handler off the first. Otherwise its hits would go on
    // changing a panel that now describes someone else.
    EXPECT_EQ(first->OnHpChange.Count(), 0u);
    EXPECT_EQ(hp->imgHP->sprite, Bars::Instance()->spriteRed);
    // The event of the unit no longer shown is fired on purpose: a fill of 0.1 would mean that the
    // panel still listens to it.
    first->OnHpChange.Invoke(0.1f);
    EXPECT_NE(hp->imgHP->fillAmount, 0.1f);
    // The panel clamps as the bars do, so a rate of 2 gives a full bar.
    second->OnHpChange.Invoke(2.0f);
    EXPECT_FLOAT_EQ(hp->imgHP->fillAmount, 1);
    hp->Hide();
    // Hide both drops the handler and forgets the unit, so no pointer to it stays in the panel.
    EXPECT_EQ(second->OnHpChange.Count(), 0u);
    EXPECT_EQ(hp->nowActor(), nullptr);
}

// Checks the contents of a forecast, the length of its flash in real time, and then that a flash's
// end does not close a forecast opened after it.
TEST_F(HudWidgetsTest, TheForecastFlashLeavesANewerForecastStanding) {
    Open();
    UIFightInfo* info = HudFight::FightInfo();
    GameActor* ours = Unit(1, ActorGroupType::Our);
    GameActor* enemy = Unit(2, ActorGroupType::Enemy);
    GameActor* other = Unit(3, ActorGroupType::Enemy);
    // The last argument is in milliseconds: 1000 here is the 1.0 second measured below.
    info->ShowOnce(ours, enemy, 1000);
    EXPECT_TRUE(info->IsShowing());
    EXPECT_EQ(info->NowTarget(), enemy);
    EXPECT_EQ(info->TxtMingZhong->text, fmt::format("{0:.1f}%", ours->GetAttackHitRate(enemy, false)));
    // The counterattack field may hold 0 or the enemy's damage against our unit. Both are
    // accepted, so the test does not depend on whether this pair allows a counterattack.
    EXPECT_TRUE(info->TxtFanJi->text == "0" ||
                info->TxtFanJi->text == fmt::format("{0}", enemy->GetAttackDamage(ours, false, false)));
    // Real time: the game speed does not shorten the flash.
    engine::Time::setTimeScale(2);
    const double shown = SecondsUntil([&] { return !info->IsShowing(); });
    EXPECT_NEAR(shown, 1.0, 0.05);
    // A Show for another target during the flash stays after the flash's second.
    info->ShowOnce(ours, enemy, 1000);
    engine::Engine::RunFrames(10);
    info->Show(ours, other);
    engine::Engine::RunFrames(90);
    EXPECT_TRUE(info->IsShowing());
    EXPECT_EQ(info->NowTarget(), other);
}

// The cards run on game time, unlike the forecast flash. Everything here is measured at double
// speed and so takes half its nominal length.
TEST_F(HudWidgetsTest, TimedCardsLastTheirTimeOverTheGameSpeed) {
    Open();
    HudAnim* anim = Push<HudAnim>();
    ASSERT_TRUE(anim && anim->startAnim && anim->roundAnim && anim->mapLevelAnim && anim->mapNameAnim);
    engine::Time::setTimeScale(2);
    engine::Task<void> start = anim->startAnim->ShowAsync("蜀军", "魏军");
    EXPECT_EQ(anim->startAnim->txtOurName->text, "蜀军");
    // The start card lasts 3 seconds at normal speed, and 3 / 2 gives 1.5.
    EXPECT_NEAR(SecondsUntil([&] { return start.IsCompleted(); }), 1.5, 0.05);
    EXPECT_FALSE(anim->startAnim->gameObject()->activeSelf());
    struct Banner {
        ActorGroupType side;
        const char* look;
    };
    // Each side has its own child object under the banner, found by name. At double speed 0.6
    // seconds stand for 1.2 of game time.
    for (const Banner& b : {Banner{ActorGroupType::Our, "Our"}, Banner{ActorGroupType::Friend, "Friend"},
                            Banner{ActorGroupType::Enemy, "Enemy"}}) {
        engine::Task<void> round = anim->roundAnim->ShowAsync(b.side);
        EXPECT_TRUE(anim->roundAnim->Showing());
        EXPECT_TRUE(anim->roundAnim->transform()->Find(b.look)->gameObject()->activeSelf()) << b.look;
        EXPECT_NEAR(SecondsUntil([&] { return round.IsCompleted(); }), 0.6, 0.05) << b.look;
        EXPECT_FALSE(anim->roundAnim->Showing());
    }
    // The level's title hides the bar layer while it shows.
    engine::Task<void> title = anim->mapLevelAnim->ShowAsync("第一关");
    EXPECT_EQ(anim->mapLevelAnim->txtName->text, "第一关");
    // The second argument caps the wait, so a title that never finishes makes the test fail
    // instead of hang.
    engine::Engine::RunUntil([&] { return title.IsCompleted(); }, 600);
    EXPECT_TRUE(Bars::Instance()->gameObject()->activeSelf());
    // Through the battle's screen: the banner's panel is pushed for the card and popped after it.
    engine::Task<void> viaEngine = UIFightAnim().ShowRoundAsync(ActorGroupType::Enemy);
    engine::Engine::RunUntil([&] { return viaEngine.IsCompleted(); }, 600);
    EXPECT_EQ(ui->PopPanel(), hud);
}

// Covers cards that wait for a click: first directly on the panel, then through the battle's
// accessors, where the panel stack must also be back to the HUD at the end.
TEST_F(HudWidgetsTest, ClickCardsFillTheirSlotsAndCallBackOnce) {
    Open();
    HudAwards* awards = Push<HudAwards>();
    ASSERT_TRUE(awards && awards->mVictory && awards->mHit);
    int calls = 0;
    // Five awards meet a card with three slots checked here, so a list longer than the slots has
    // to be accepted. The second award gets a count of 0: its slot still shows, but its count text
    // stays empty.
    std::vector<GameAward> five(5, GameAward{GameAwardType::Gold, 0, 2});
    five[1].Count = 0;
    awards->mVictory->Show(&five, [&] { ++calls; });
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(awards->mVictory->uiAwards[i]->gameObject()->activeSelf()) << i;
    EXPECT_EQ(awards->mVictory->uiAwards[0]->txtCount->text, "x 2");
    EXPECT_EQ(awards->mVictory->uiAwards[1]->txtCount->text, "");
    // Two clicks in one frame: the continuation runs once.
    awards->mVictory->button->onClick.Invoke();
    awards->mVictory->button->onClick.Invoke();
    EXPECT_EQ(calls, 1);
    std::vector<GameAward> one(1, GameAward{GameAwardType::Gold, 0, 1});
    awards->mHit->Show(&one, [&] { ++calls; });
    EXPECT_TRUE(awards->mHit->uiAwards[0]->gameObject()->activeSelf());
    // A shorter list must switch off the slots it does not fill.
    EXPECT_FALSE(awards->mHit->uiAwards[1]->gameObject()->activeSelf());
    EXPECT_FALSE(awards->mHit->uiAwards[2]->gameObject()->activeSelf());
    // Close runs the continuation as a click does, which takes calls from 1 to 2.
    awards->mHit->Close();
    EXPECT_EQ(calls, 2);

    // The defeat card through the battle's screen: pushed, one click pops it and continues once.
    ui->Pop();
    int over = 0;
    ASSERT_TRUE(UIFightAnim().ShowOver([&] { ++over; }));
    // The call only starts the push; a few frames pass before the panel and its card are looked
    // up.
    engine::Engine::RunFrames(3);
    HudAnim* anim = HudAnim::Instance();
    ASSERT_TRUE(anim && anim->overAnim->gameObject()->activeSelf());
    anim->overAnim->button->onClick.Invoke();
    anim->overAnim->button->onClick.Invoke();
    EXPECT_EQ(over, 1);
    EXPECT_EQ(ui->PopPanel(), hud);

    // The script's award card through the battle's screen: shown until clicked, then closed once.
    int closed = 0;
    // The continuation hides the awards panel itself, as the caller in the battle has to. That is
    // what brings the HUD back to the top for the last check.
    ASSERT_TRUE(UIFightAwards().ShowHint(one, [&] {
        UIFightAwards().Hide();
        ++closed;
    }));
    engine::Engine::RunFrames(3);
    // PopPanel gives a base pointer; the cast yields null if some other panel is on top, and the
    // assertion then stops the test before card is used.
    auto* card = dynamic_cast<HudAwards*>(ui->PopPanel());
    ASSERT_TRUE(card && card->mHit->gameObject()->activeSelf());
    EXPECT_EQ(closed, 0);
    card->mHit->button->onClick.Invoke();
    card->mHit->button->onClick.Invoke();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ui->PopPanel(), hud);
}

// ---- stat bars ----

class StatBarsTest : public HudTest {
  protected:
    // Builds the level-up layout straight from its file, without pushing a panel, and picks its HP
    // bar. The base SetUp goes first to prepare the engine. A failed ASSERT here keeps gtest from
    // running the test body, so the tests may use root and bar unchecked.
    void SetUp() override {
        HudTest::SetUp();
        root = engine::ui::LayoutFile::Build(kAssets + "/ui/UI_FightLevelUp.xml", nullptr,
                                             "ui/UI_FightLevelUp.xml");
        ASSERT_NE(root, nullptr);
        bar = root->transform()->Find("Others/HP")->gameObject()->GetComponent<UIBaseBar>();
        ASSERT_NE(bar, nullptr);
    }
    engine::GameObject* root = nullptr;
    UIBaseBar* bar = nullptr;
};

// Each row calls one setter and gives the number text, the added text and the fill it must leave.
TEST_F(StatBarsTest, ImmediateSettersWriteTheirTextsAndFills) {
    struct Case {
        std::function<void(UIBaseBar&)> set;
        std::string num, add;
        float fill;
    };
    const std::string green = "<color=#00FF03>", red = "<color=#FF0000>", end = "</color>";
    // A maximum of 0 gives an empty fill instead of a division by zero. A value of -1 shows a dash
    // even when a rank is given; otherwise a rank replaces the number, and an empty rank leaves 40
    // standing. At 30 of 30 the number turns green, with a gain in green or a loss in red behind
    // it. The last row puts its gain into the separate field.
    const std::vector<Case> cases = {
        {[](UIBaseBar& b) { b.SetDirectNum(5, 0); }, "5/0", "", 0},
        {[](UIBaseBar& b) { b.SetDirectNum_Rank(-1, 100, "S"); }, "—", "", 0},
        {[](UIBaseBar& b) { b.SetDirectNum_Rank(40, 100, ""); }, "40", "", 0.4f},
        {[](UIBaseBar& b) { b.SetDirectNum_Rank(40, 100, "S"); }, "S", "", 0.4f},
        {[](UIBaseBar& b) { b.SetDirectNum_HideMax_RangOrAdd(30, 30, 2, 0); },
         green + "30" + end + green + "+2" + end, "", 1},
        {[](UIBaseBar& b) { b.SetDirectNum_HideMax_RangOrAdd(30, 30, -2, 0); },
         green + "30" + end + red + "-2" + end, "", 1},
        {[](UIBaseBar& b) { b.SetDirectNum_HideMax_RangOrAdd(10, 0, 0, 3); }, "—", green + "+3" + end, 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // All rows share one bar, so the added text is cleared first. Otherwise a row expecting
        // none could meet what an earlier one left.
        bar->mAdd->text.clear();
        cases[i].set(*bar);
        EXPECT_EQ(bar->mNum->text, cases[i].num) << i;
        EXPECT_EQ(bar->mAdd->text, cases[i].add) << i;
        EXPECT_FLOAT_EQ(bar->Fill(), cases[i].fill) << i;
    }
    for (const auto& [add, text] : std::vector<std::pair<int, std::string>>{{-3, "-3"}, {0, ""}, {7, "+7"}}) {
        bar->SetAddValue(add);
        EXPECT_EQ(bar->mAdd->text, text) << add;
    }
}

// Samples the fill before each frame of a play, to show that it climbs one unit per step, stops at
// full and still runs through its remaining steps.
TEST_F(StatBarsTest, APlayFillsOneUnitPerStepThenWaits) {
    bar->SetInfo(90, 100, 30, true);
    EXPECT_EQ(bar->mNum->text, "90");
    EXPECT_EQ(bar->mAdd->text, "+30");
    std::vector<bool> sound;
    std::vector<float> fills;
    // At double speed a step of 0.1 seconds takes 0.05 of real time, exactly the frame length used
    // in the loop. One frame is therefore one step, and the index into fills is the number of
    // steps done.
    engine::Time::setTimeScale(2);
    engine::Task<bool> play = bar->Play(0, 0.1f, [&](bool on) { sound.push_back(on); });
    // The cap of 200 samples ends the loop if the play never completes, and the assertion after it
    // then reports that.
    while (!play.IsCompleted() && fills.size() < 200) {
        fills.push_back(bar->Fill());
        engine::Engine::RunFrames(1, 0.05);
    }
    ASSERT_TRUE(play.IsCompleted());
    EXPECT_EQ(sound, (std::vector<bool>{true, false}));
    // 30 steps of 0.1 s / 2, one per frame of 0.05 s: 0.90 … 0.99, then full for the rest.
    ASSERT_GE(fills.size(), 30u);
    EXPECT_FLOAT_EQ(fills[0], 0.90f);
    EXPECT_FLOAT_EQ(fills[9], 0.99f);
    // From 90 of 100, ten steps reach 100. The other 20 of the gain of 30 have no room left, so
    // the fill stays at 1 while the steps run on.
    EXPECT_FLOAT_EQ(fills[10], 1.0f);
    EXPECT_FLOAT_EQ(bar->Fill(), 1.0f);
    // The play moves the fill alone: the number text keeps its starting value and is not counted
    // up.
    EXPECT_EQ(bar->mNum->text, "90");

    // No gain: the sound still starts and stops, the fill snaps, only the wait remains.
    bar->SetInfo(50, 100, 0, false);
    sound.clear();
    engine::Task<bool> still = bar->Play(1, 0.1f, [&](bool on) { sound.push_back(on); });
    // No frame has run since Play was called, so with nothing to gain both sound calls come before
    // Play first gives control back.
    EXPECT_EQ(sound, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(bar->Fill(), 0.5f);
    // The first argument is the wait after the fill, in seconds of game time: 1 second at double
    // speed takes 0.5.
    EXPECT_NEAR(SecondsUntil([&] { return still.IsCompleted(); }), 0.5, 0.05);
}

// A group can be asked for a bar by attribute or by position. The first half checks both ways, the
// second the order in which a group plays its bars.
TEST_F(StatBarsTest, AGroupKeysItsBarsAndPlaysThemInOrder) {
    UIPlaneBar_HeroPoint group;
    group.Collect(root->transform()->Find("Others")->gameObject(), "fixture");
    // Two tags of one key: the first wins by key, the second is still there by position.
    group.mArrys.push_back(
        {HeroPoint::HP, root->transform()->Find("Others/CE")->gameObject()->GetComponent<UIBaseBar>()});
    // Initialize comes after the list is complete, because the lookup by attribute is what it has
    // to prepare from the entries.
    group.Initialize();
    EXPECT_EQ(group.GetBar(HeroPoint::HP), bar);
    EXPECT_EQ(group.GetBar(HeroPoint::Exp), nullptr);
    ASSERT_EQ(group.mArrys.size(), 12u);
    // An int picks by position and a HeroPoint by key. The added entry is the twelfth, at position
    // 11, and holds the CE bar although its key says HP.
    EXPECT_EQ(group.GetBar(11), group.GetBar(HeroPoint::CE));
    // Positions past either end, 12 and -1, give null, as does an attribute for which the group
    // has no bar.
    EXPECT_EQ(group.GetBar(12), nullptr);
    EXPECT_EQ(group.GetBar(-1), nullptr);

    // A smaller group over three of the same bar objects keeps the play short and fixes its order.
    UIPlaneBar_HeroPoint three;
    for (HeroPoint p : {HeroPoint::HP, HeroPoint::CE, HeroPoint::DEF})
        three.mArrys.push_back({p, group.GetBar(p)});
    three.Initialize();
    for (HeroPoint p : {HeroPoint::HP, HeroPoint::CE, HeroPoint::DEF})
        three.GetBar(p)->SetInfo(0, 10, 5, true);
    engine::Task<bool> play = three.Play();
    // A gain of 5 from 0 of 10 ends at 0.5, which a float holds exactly, so waiting with a plain
    // == works.
    engine::Engine::RunUntil([&] { return three.GetBar(HeroPoint::HP)->Fill() == 0.5f; }, 200);
    // HP is full before CE starts; DEF has not moved.
    EXPECT_FLOAT_EQ(three.GetBar(HeroPoint::CE)->Fill(), 0);
    EXPECT_FLOAT_EQ(three.GetBar(HeroPoint::DEF)->Fill(), 0);
    engine::Engine::RunUntil([&] { return play.IsCompleted(); }, 200);
    for (HeroPoint p : {HeroPoint::HP, HeroPoint::CE, HeroPoint::DEF})
        EXPECT_FLOAT_EQ(three.GetBar(p)->Fill(), 0.5f);
    // The index ends one past the last bar, at 3 for three bars.
    EXPECT_EQ(three.mIndex, 3);
}

}  // namespace

namespace {

// Uses a layout with parts left out. Each gap must leave a log line and a null member, and the
// calls that would touch the part must carry on with what is there.
TEST_F(HudWidgetsTest, MissingLayoutPartsAreNamedOnceAndSkipped) {
    engine::GameObject* root = engine::ui::LayoutFile::Build(TAVREL_FIXTURES_DIR "/hud/UI_FightBroken.xml",
                                                             nullptr, "hud/UI_FightBroken.xml");
    ASSERT_NE(root, nullptr);
    auto* broken = root->GetComponent<HudFight>();
    ASSERT_NE(broken, nullptr);
    for (const char* line : {"no child Btns/BtnMenu for mBtnMenu", "no child HintInfo for hintInfo",
                             "no child CellType/Text for txtCellType"})
        EXPECT_TRUE(log_.Contains(line)) << line;
    EXPECT_EQ(broken->mBtnMenu, nullptr);
    EXPECT_EQ(broken->hintInfo, nullptr);
    // These two calls have no result to compare. They reach the buttons and the log, which are
    // null here, and the test is that they return.
    broken->HideAll();
    broken->SetBtnsVisible(true, true);
    TbMapCellData cell;
    // The cell type text is among the absent parts, yet the panel must still open.
    broken->mapInfo->Show(cell, 1, 2);
    EXPECT_TRUE(broken->mapInfo->gameObject()->activeSelf());
    GameActor* ours = Unit(1, ActorGroupType::Our);
    GameActor* enemy = Unit(2, ActorGroupType::Enemy);
    broken->fightInfo->Show(ours, enemy);
    // The forecast in the same layout still works in full for its damage field, so one gap does
    // not stop the other widgets.
    EXPECT_EQ(broken->fightInfo->TxtShangHai->text,
              fmt::format("{0}", ours->GetAttackDamage(enemy, false, false)));
    // A bar layer without its template makes no bar.
    Bars* layer = broken->helthManager.get();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Add(ours->gameObject(), ActorGroupType::Our, 1, 1), nullptr);
    UIPlaneBar_HeroPoint group;
    group.Collect(root->transform()->Find("Others")->gameObject(), "hud/UI_FightBroken.xml");
    // The name given to Collect heads its log lines, which tells a reader which layout to open.
    // The bar with the unknown tag is left out of the group instead of being entered under a wrong
    // key.
    EXPECT_TRUE(group.mArrys.empty());
    EXPECT_TRUE(log_.Contains("hud/UI_FightBroken.xml: bar Charm names no attribute (skipped)"));
}

}  // namespace

namespace {

// Goes through the accessors the battle itself uses, from opening the HUD to the fade, and checks
// after each card that the panel stack is back to the HUD alone on top.
TEST_F(HudWidgetsTest, TheBattlesCallsOpenTheHudAndPushEachCardForItsTime) {
    engine::Task<void> open = UIFight().OpenAsync();
    engine::Engine::RunUntil([&] { return open.IsCompleted(); }, 20);
    hud = HudFight::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(ui->PopPanel(), hud);
    UIFight().AddHintInfo("A");
    UIFight().ClearHintInfo();
    EXPECT_TRUE(HudFight::HintInfo()->Lines().empty());
    UIFight().SetBtnsRootActive(true);
    EXPECT_TRUE(HudFight::BtnsRoot()->activeSelf());
    // With nothing above the HUD the accessor passes on the same false that the panel gives.
    EXPECT_FALSE(UIFight().OnCancel());

    // The same target again within its second does not flash anew.
    GameActor* ours = Unit(1, ActorGroupType::Our);
    GameActor* enemy = Unit(2, ActorGroupType::Enemy);
    UIFight().ShowFightInfoOnce(ours, enemy, 1000);
    engine::Engine::RunFrames(40);
    // The repeat comes at frame 40, inside the first call's second. Had it started a new second,
    // the forecast would still be up 25 frames later; it is gone, so the first call's end was
    // kept.
    UIFight().ShowFightInfoOnce(ours, enemy, 1000);
    engine::Engine::RunFrames(25);
    EXPECT_FALSE(HudFight::FightInfo()->IsShowing());

    struct Card {
        const char* name;
        std::function<engine::Task<void>()> show;
        double seconds;
    };
    // The lengths are for normal speed, so here real and game time agree.
    const std::vector<Card> cards = {
        {"start", [] { return UIFightAnim().ShowStartAsync("我军", "敌军"); }, 3},
        {"level", [] { return UIFightAnim().ShowLevelNameAsync("第一关"); }, 2},
        {"map", [] { return UIFightAnim().ShowMapNameAsync("青石岭"); }, 1.5},
    };
    for (const Card& card : cards) {
        engine::Task<void> shown = card.show();
        // The panel's first load takes a frame.
        engine::Engine::RunFrames(1);
        EXPECT_NE(dynamic_cast<HudAnim*>(ui->PopPanel()), nullptr) << card.name;
        EXPECT_NEAR(SecondsUntil([&] { return shown.IsCompleted(); }), card.seconds, 0.05) << card.name;
        // The card's panel has to be gone by the time its task completes, since the battle goes on
        // from there. It also gives the next card a clean stack.
        EXPECT_EQ(ui->PopPanel(), hud) << card.name;
    }
    // The fade stays over the battle until it is taken away.
    engine::Task<void> black = UIFightAnim().ShowBlackAsync(UISceneChange::Type::BlendToBlack);
    // The task completes when the screen is dark, not when the panel goes. That lets the battle
    // change the scene behind it, and HideBlack then takes the panel off at once, with no frame in
    // between.
    engine::Engine::RunUntil([&] { return black.IsCompleted(); }, 600);
    EXPECT_NE(dynamic_cast<HudAnim*>(ui->PopPanel()), nullptr);
    UIFightAnim().HideBlack();
    EXPECT_EQ(ui->PopPanel(), hud);
}

}  // namespace
