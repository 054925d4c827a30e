// The hero details screen on its real layout: the shown record's texts and bars, rank letters, states
// and skills, the profession change button by camp, the arrows through records and units, unloading,
// tab restore; the attribute and proficiency bar groups with their hover hints; and the battle's calls
// reaching the pushed panel.
#include <cstdlib>
#include <memory>
#include <optional>

#include "battle/GameFight.h"
#include "data/AuxLists.h"
#include "engine/platform/Backend.h"
#include "screens/bars/UIBaseBar.h"
#include "screens/heroes/HeroScreens.h"
#include "screens/heroes/UIFightHeroInfo.h"
#include "support/HudFixture.h"
#include "support/InstalledScreens.h"
#include "support/ScreenShots.h"
#include "support/TempDir.h"
#include "units/ActorData.h"
#include "units/EquipmentData.h"
#include "units/GameActor.h"
#include "units/WeaponBase.h"

#include "HeroScreensFixture.h"

using TavrelFrame::UI::UIBaseBar;
using Info = TavrelFrame::UI::UIFightHeroInfo;

namespace {

// Adds a small hint table to the hero screens fixture and the helpers the tests build on. Records
// are made directly, without a battle, and handed to a panel pushed through the panel system. The
// hint table is loaded through static calls, so it does not go away with the test object and has
// to be unloaded by hand.
class HeroInfoTest : public HeroScreensTest {
  protected:
    void SetUp() override {
        HeroScreensTest::SetUp();
        // Just ids 1 and 11 exist. The hover test depends on both sides of this: Move finds its
        // text in row 11, while CE looks for row 2 and finds nothing.
        TbPropertyHintList::LoadFromText("Id,Name,Hint\n1,生命,生命耗尽即倒下\n11,移动,每回合可走的格数\n");
    }
    // Undone in the reverse order of SetUp, so the base fixture is still up while the hints are
    // unloaded.
    void TearDown() override {
        TbPropertyHintList::Unload();
        HeroScreensTest::TearDown();
    }
    // Checked with EXPECT because ASSERT needs a function returning void. A failed Init therefore
    // marks the test as failed but still hands back the record.
    static std::shared_ptr<ActorData> Hero(int id, int level = 5, ActorGroupType side = ActorGroupType::Our) {
        auto d = std::make_shared<ActorData>();
        EXPECT_TRUE(d->Init(id, level, side, false));
        return d;
    }
    // May return null after a failed push, so callers assert the pointer before using it.
    Info* Open() {
        Info* p = Push<Info>();
        EXPECT_NE(p, nullptr);
        return p;
    }
    static std::string Num(UIBaseBar* bar) { return bar && bar->mNum ? bar->mNum->text : "<none>"; }
};

TEST_F(HeroInfoTest, ShowsTheRecordsTextsBarsRanksAndStates) {
    Info* p = Open();
    ASSERT_NE(p, nullptr);
    auto hero = Hero(1);
    // A rank takes the place of the number: 35 points at Level_A1 read "A+", while 12 points with
    // no rank below read "12". The fill still follows the points, 35 of 100 giving 0.35.
    hero->weaponProficiency->Zhou = {35, WeaponProficiencyLevel::Level_A1};
    hero->weaponProficiency->Fu = {12, WeaponProficiencyLevel::None};
    // Cleared first so that the expected text holds the two states added here and nothing Init may
    // have set.
    hero->actorStates.clear();
    hero->actorStates[ActorState::ZhongDu] = std::make_shared<ActorStateInfo>();
    hero->actorStates[ActorState::ChenMo] = std::make_shared<ActorStateInfo>();
    p->SetHeroInfo(hero);
    EXPECT_EQ(p->heroID, 1);
    EXPECT_EQ(p->textName->text, "沈岚");
    EXPECT_EQ(p->textLevel->text, fmt::format("Lv.5/{0}", ActorConfig::Instance()->actorLevelMax));
    EXPECT_EQ(p->textPower->text, fmt::format("{0}", hero->ATK()));
    EXPECT_EQ(p->textHit->text, fmt::format("{0}", static_cast<int>(hero->GetHitRate(false))));
    UIBaseBar* zhou = p->HeroProficiencys.GetBar(HeroProficiency::M_Zhou);
    ASSERT_NE(zhou, nullptr);
    EXPECT_EQ(Num(zhou), "A+");
    EXPECT_FLOAT_EQ(zhou->Fill(), 0.35f);
    EXPECT_EQ(Num(p->HeroProficiencys.GetBar(HeroProficiency::M_Fu)), "12");
    EXPECT_EQ(p->textState->text, "中毒,沉默");
    EXPECT_EQ(Num(p->HeroPoints.GetBar(HeroPoint::HP)),
              fmt::format("{0}/{1}", hero->actorHP, hero->actorMaxHP));
    EXPECT_EQ(Num(p->HeroPoints.GetBar(HeroPoint::Exp)), fmt::format("{0}/100", hero->actorEXP));
    // An attribute shows its base value; at its cap in green.
    hero->actorBaseCE = hero->CEBaseMax();
    // The changed field shows after the record is handed over again; passing the same record
    // redraws it.
    p->SetHeroInfo(hero);
    EXPECT_NE(Num(p->HeroPoints.GetBar(HeroPoint::CE)).find("<color=#00FF03>"), std::string::npos);

    // None maps to an empty string, which is the case where a proficiency bar falls back to its
    // number.
    const std::vector<std::pair<WeaponProficiencyLevel, std::string>> ranks{
        {WeaponProficiencyLevel::Level_B, "B"},    {WeaponProficiencyLevel::Level_B1, "B+"},
        {WeaponProficiencyLevel::Level_A, "A"},    {WeaponProficiencyLevel::Level_A1, "A+"},
        {WeaponProficiencyLevel::LevelS, "S"},     {WeaponProficiencyLevel::LevelSS, "SS"},
        {WeaponProficiencyLevel::LevelSSS, "SSS"}, {WeaponProficiencyLevel::None, ""}};
    for (const auto& [rank, text] : ranks)
        EXPECT_EQ(Info::CheckHeroProficiency(rank), text);

    // No states: empty; a profession without a row reads as unknown.
    hero->actorStates.clear();
    hero->professionID = 999;
    p->SetHeroInfo(hero);
    EXPECT_EQ(p->textState->text, "");
    EXPECT_EQ(p->textType->text, "职业未知");
    // A null record changes nothing.
    p->SetHeroInfo(nullptr);
    // The panel still holds the earlier record, including its unknown profession.
    EXPECT_EQ(p->heroData, hero);
}

TEST_F(HeroInfoTest, SkillTogglesFollowTheSkillsAndTheFirstIsDescribed) {
    Info* p = Open();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->mToggle_Skills.size(), 6u);
    auto hero = Hero(1);
    p->SetHeroInfo(hero);
    // The expected count comes from the panel's own list, so the checks hold for a hero with no
    // skills as well as for one with several.
    const std::size_t skills = p->mSkils.size();
    for (std::size_t i = 0; i < p->mToggle_Skills.size(); ++i)
        EXPECT_EQ(p->mToggle_Skills[i]->gameObject()->activeSelf(), i < skills) << i;
    EXPECT_TRUE(p->mToggle_Skills[0]->isOn());
    const std::string head = "技能描述：\n";
    EXPECT_EQ(p->mSkillTips->text, head + (skills ? p->mSkils[0]->describe : ""));
    // Nothing past the end is described; more skills than toggles show only the toggles.
    p->LookSkill(true, 40);
    EXPECT_EQ(p->mSkillTips->text, head);
    // Eight entries against six toggles. With no skill to copy the entries are null, so LookSkill
    // also has to cope with that.
    p->mSkils.assign(8, skills ? p->mSkils[0] : nullptr);
    // Index 0 is in range here, but a toggle being switched off describes nothing and leaves just
    // the heading.
    p->LookSkill(false, 0);
    EXPECT_EQ(p->mSkillTips->text, head);
}

TEST_F(HeroInfoTest, TheTransferButtonIsOursAloneAndGreyWhenNotPossible) {
    Info* p = Open();
    ASSERT_NE(p, nullptr);
    struct Case {
        ActorGroupType side;
        bool can;
        bool shown, interactable, mark;
    };
    // The greying follows the "can" flag alone, so the enemy row expects a hidden button that is
    // still interactable. The mark needs both conditions: our side and a possible change.
    const std::vector<Case> cases{{ActorGroupType::Our, true, true, true, true},
                                  {ActorGroupType::Our, false, true, false, false},
                                  {ActorGroupType::Enemy, true, false, true, false}};
    p->SetHeroInfo(Hero(1, 5, ActorGroupType::Our));
    for (const Case& c : cases) {
        // The side is changed in the shown record and CheckHeroTransfer called directly, so the
        // flag comes from the case and not from the hero's real level.
        p->heroData->actorGroupType = c.side;
        p->CheckHeroTransfer(c.can);
        EXPECT_EQ(p->btnTransfer->gameObject()->activeSelf(), c.shown);
        EXPECT_EQ(p->btnTransfer->interactable, c.interactable);
        EXPECT_EQ(p->heroTransfer->activeSelf(), c.mark);
    }
    // An enemy unit's armour offers no unload.
    p->SetHeroInfo(Hero(2, 5, ActorGroupType::Enemy));
    EXPECT_FALSE(p->rootEquipment->transform()->Find("Armor/BtnUnload")->gameObject()->activeSelf());
}

TEST_F(HeroInfoTest, ArrowsWrapThroughRecordsAndAMissingOneHidesThem) {
    Info* p = Open();
    ASSERT_NE(p, nullptr);
    std::vector<std::shared_ptr<ActorData>> list{Hero(1), Hero(2), Hero(3)};
    p->CheckActor(list, list[0]);
    EXPECT_EQ(p->mCurIndex, 0);
    EXPECT_TRUE(p->arrowView->activeSelf());
    // Left from index 0 wraps to 2, the last of three, and right from 2 wraps back to 0.
    p->OnClick_Left();
    EXPECT_EQ(p->mCurIndex, 2);
    EXPECT_EQ(p->heroID, 3);
    p->OnClick_Right();
    EXPECT_EQ(p->mCurIndex, 0);
    EXPECT_EQ(p->heroID, 1);
    // Null: the list goes, the shown record and arrows stay.
    p->CheckActor(list, nullptr);
    EXPECT_EQ(p->mCurIndex, -1);
    EXPECT_TRUE(p->mDatas.empty());
    EXPECT_EQ(p->heroID, 1);
    EXPECT_TRUE(p->arrowView->activeSelf());
    // A record not in the list: no arrows, and pressing them does nothing.
    p->CheckActor(list, Hero(4));
    // The record is shown although it has no place in the list; -1 is what keeps the arrows from
    // stepping anywhere.
    EXPECT_EQ(p->mCurIndex, -1);
    EXPECT_FALSE(p->arrowView->activeSelf());
    p->OnClick_Right();
    EXPECT_EQ(p->heroID, 4);
}

TEST_F(HeroInfoTest, UnitArrowsRefreshOursInPlace) {
    Info* p = Open();
    ASSERT_NE(p, nullptr);
    GameActor* a = Unit(1, ActorGroupType::Our);
    GameActor* b = Unit(2, ActorGroupType::Our);
    std::vector<engine::Ref<GameActor>> list{a, b};
    p->CheckActor(list, b);
    // The overload taking units clears this flag, so the arrows step through units instead of
    // plain records.
    EXPECT_FALSE(p->isRecord);
    EXPECT_EQ(p->mCurIndex, 1);
    // From index 1 of two the step wraps to the first unit, whose own record must be shown, not a
    // copy.
    p->OnClick_Right();
    EXPECT_EQ(p->heroData, a->OwnActorData());
    EXPECT_EQ(ui->PopPanel(), p);
}

TEST_F(HeroInfoTest, UnloadingArmourPutsItInTheBagAndTheTabIsRestored) {
    Info* p = Open();
    ASSERT_NE(p, nullptr);
    auto hero = Hero(1);
    // Either outcome will do: the armour is put on now, or the hero already wears some. The unload
    // below just needs something to take off.
    ASSERT_TRUE(hero->SetEquipment(std::make_shared<EquipmentData>(1, 1, 0)) || hero->Equipment);
    p->SetHeroInfo(hero);
    p->OnUnloadClick(GameItemType::Equipment);
    EXPECT_EQ(hero->Equipment, nullptr);
    EXPECT_EQ(p->rootEquipment->transform()
                  ->Find("Armor/Name")
                  ->gameObject()
                  ->GetComponent<engine::ui::Text>()
                  ->text,
              "");
    // Left on the proficiency tab, reopened there.
    p->toggleProficiency->setIsOn(true);
    // Switching the toggle records the tab, and this flag is what the panel goes by after it is
    // closed and pushed again.
    EXPECT_EQ(p->toggleFlag, 2);
    ui->Pop<Info>();
    Info* again = Open();
    // Pushing again gives the same panel object, so what it remembered from before the pop is
    // still there.
    ASSERT_EQ(again, p);
    EXPECT_TRUE(p->toggleProficiency->isOn());
    EXPECT_TRUE(p->rootProficiency->activeSelf());
    EXPECT_FALSE(p->rootAttribute->activeSelf());
    EXPECT_FALSE(p->arrowView->activeSelf());
}

TEST_F(HeroInfoTest, HoverHintsNameTheirRowAndExpOrAMissingRowShowNothing) {
    Info* p = Open();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->HeroPoints.mHandles.size(), 12u);
    ASSERT_TRUE(p->HeroPoints.mMsgDesc);
    engine::ui::PointerEventData at;
    at.position = {300, 300};
    // Reads the text afresh at each call, since the hint changes between the checks.
    auto shown = [&] { return p->HeroPoints.mMsgDesc->mMsg->text; };
    p->HeroPoints.mHandles[static_cast<int>(HeroPoint::Move)]->OnPointerEnter(at);
    EXPECT_EQ(shown(), "每回合可走的格数");
    p->HeroPoints.mHandles[static_cast<int>(HeroPoint::Move)]->OnPointerExit(at);
    EXPECT_EQ(shown(), "");
    p->HeroPoints.mHandles[static_cast<int>(HeroPoint::Exp)]->OnPointerEnter(at);
    EXPECT_EQ(shown(), "");
    // The pointer enters without leaving Exp first, so a missing row must give empty text on its
    // own.
    p->HeroPoints.mHandles[static_cast<int>(HeroPoint::CE)]->OnPointerEnter(at);  // row 2 absent
    EXPECT_EQ(shown(), "");
    // Proficiency group: all eight keyed, in order.
    ASSERT_EQ(p->HeroProficiencys.mArrys.size(), 8u);
    // Index 7 is the last of the eight keys; 8 is one past the end and gives null instead of
    // reading beyond the array.
    EXPECT_EQ(p->HeroProficiencys.GetBar(7), p->HeroProficiencys.GetBar(HeroProficiency::M_Shu));
    EXPECT_EQ(p->HeroProficiencys.GetBar(8), nullptr);
}

TEST_F(HeroInfoTest, ABarWithoutAMaximumPlaysToAnEmptyFill) {
    Info* p = Open();
    ASSERT_NE(p, nullptr);
    UIBaseBar* bar = p->HeroPoints.GetBar(HeroPoint::CE);
    ASSERT_NE(bar, nullptr);
    // Plain division would give an infinite fill for 2 of 0 and a negative one, -0.4, for 2 of -5.
    // Both must come out as 0.
    for (int max : {0, -5}) {
        bar->SetInfo(2, max, 3, true);
        EXPECT_FLOAT_EQ(bar->Fill(), 0);
        engine::Task<bool> t = bar->Play(0, 0.01f, nullptr);
        // The limit makes a task that never finishes fail the assertion below instead of hanging
        // the run.
        engine::Engine::RunUntil([&] { return t.IsCompleted(); }, 100);
        ASSERT_TRUE(t.IsCompleted());
        EXPECT_FLOAT_EQ(bar->Fill(), 0);
    }
}

TEST_F(HeroInfoTest, TheBattlesCallsPushThePanelAndFillIt) {
    // The leading :: in the calls below picks the global function the battle uses, not the panel
    // class of the same name. They are made before the panel is up, so what they set has to reach
    // it once it is pushed.
    GameActor* a = Unit(1, ActorGroupType::Our);
    ::UIFightHeroInfo().SetHeroInfo(a->OwnActorData());
    ::UIFightHeroInfo().ShowArrowView(true);
    engine::Engine::RunUntil([&] { return dynamic_cast<Info*>(ui->PopPanel()) != nullptr; }, 60);
    // The condition is never true, so this simply lets three more frames pass for the queued calls
    // to arrive.
    engine::Engine::RunUntil([] { return false; }, 3);
    auto* p = dynamic_cast<Info*>(ui->PopPanel());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->heroData, a->OwnActorData());
    EXPECT_TRUE(p->arrowView->activeSelf());
    ::UIFightHeroInfo().CheckActor(std::vector<engine::Ref<GameActor>>{a}, a);
    engine::Engine::RunUntil([] { return false; }, 3);
    EXPECT_EQ(p->mCurIndex, 0);
    // The controller closes it before moving the camera to another camp's unit.
    ::UIFightHeroInfo().Close();
    engine::Engine::RunUntil([] { return false; }, 3);
    // The cast gives null when another kind of panel, or none, is on top; either counts as closed.
    EXPECT_NE(dynamic_cast<Info*>(ui->PopPanel()), p);
    EXPECT_FALSE(log_.Contains("[Exception]"));
}

// Drawn headless at 1280×720 every bar lies inside the screen; with TAVREL_SHOTS set to a folder the
// frame is written there as hero-info.png for a look.
TEST_F(HeroInfoTest, TheAttributePageDrawsInsideTheScreen) {
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    Info* p = Open();
    ASSERT_NE(p, nullptr);
    p->SetHeroInfo(Hero(1));
    const engine::ui::Rect screen{0, 0, 1280, 720};
    for (const auto& tag : p->HeroPoints.mArrys) {
        const engine::ui::Rect r = engine::ui::RectTransform::Of(tag.mBar->gameObject())->worldRect();
        // Cutting a rectangle to the screen leaves it unchanged only when it lies wholly inside. A
        // bar reaching from x 1200 to 1300 would come back ending at 1280 and fail.
        EXPECT_EQ(r.Intersect(screen), r) << tag.mBar->gameObject()->name();
    }
    testsupport::DrawUi(*backend);
    TempDir dir("hero-info-shot");
    testsupport::KeepShot(*backend, dir, "hero-info.png");
}

}  // namespace
