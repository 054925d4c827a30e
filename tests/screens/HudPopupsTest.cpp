// The action menu and the level-up popup on their real layouts: entries by button name, the two sets
// and the level limits, the column's placement at the screen's edges, the press rule with the
// controller's fill contract; the experience fill, the level gain, the closing touch and the null
// unit.
#include <fmt/format.h>

#include "battle/BattleScreens.h"
#include "data/GameGloble.h"
#include "level/GL_Types.h"
#include "screens/hud/UIFight.h"
#include "screens/hud/UIFightLevelUp.h"
#include "screens/hud/UIFightOperate.h"
#include "support/HudFixture.h"
#include "ui/UIHeadManager.h"
#include "units/ActorConfig.h"
#include "units/ActorData.h"
#include "units/GameActor.h"

using TavrelFrame::UI::OperateTypeOfName;
using HudOperate = TavrelFrame::UI::UIFightOperate;
using HudLevelUp = TavrelFrame::UI::UIFightLevelUp;
using HudFight = TavrelFrame::UI::UIFight;

namespace {

// The menu is driven through the UIFightOperate() interface while the checks read the panel's own
// members through `menu`, so both must be the same menu. A failed ASSERT in SetUp also keeps the
// test body from running on a null `menu`.
class OperateMenuTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        ASSERT_NE(Push<HudFight>(), nullptr);
        engine::Engine::RunFrames(2);
        menu = HudOperate::Instance();
        ASSERT_NE(menu, nullptr);
    }
    // The controller's fill: shown entries, clickable when the unit may act, then the level limit.
    void Fill(std::vector<OperateType> possible, bool isCanAction, GL_OpLimitType limit) {
        IUIFightOperate& op = UIFightOperate();
        op.Show();
        engine::Engine::RunFrames(1);
        // An entry is made clickable only together with being shown, so with `isCanAction` set
        // both sets grow by the same entries.
        for (OperateType t : possible) {
            op.AddOperateType(t);
            if (isCanAction)
                op.AddOperateClick(t);
        }
        // A unit that cannot act gets just these two. The "cannot act" case below expects the
        // clickable set to equal DefaultOperate afterwards, so they add nothing beyond the
        // defaults.
        if (!isCanAction) {
            op.AddOperateClick(OperateType::Prop);
            op.AddOperateClick(OperateType::Wait);
        }
        // The limit has to come last, since it takes away from what the steps above enabled;
        // entries added after it would be clickable again.
        switch (limit) {
            case GL_OpLimitType::OnlyTalk:
                op.LimitOtherOperate(OperateType::Talk);
                break;
            case GL_OpLimitType::CantCancel:
                op.RemoveOperateClick(OperateType::Cancel);
                break;
            default:
                break;
        }
    }
    // "shown/clickable" of every registered entry, by button name order of the layout.
    std::string Buttons() const {
        std::string out;
        for (const auto& [type, button] : menu->mOperateBtns) {
            const bool shown = button.mBtn->gameObject()->activeSelf();
            out += fmt::format("{}{} ", shown ? "S" : "-", shown && button.mBtn->interactable ? "C" : "-");
        }
        return out;
    }
    HudOperate* menu = nullptr;
};

TEST_F(OperateMenuTest, ButtonNamesGiveTheirEntriesAndTheFirstOfAnEntryWins) {
    // "BtnBtnWait" must still give Wait and "LookFor" must work with no prefix at all, while a
    // bare "Btn" or an unknown name falls to None.
    const std::pair<const char*, OperateType> names[] = {{"BtnAttack", OperateType::Attack},
                                                         {"Btn", OperateType::None},
                                                         {"BtnFoo", OperateType::None},
                                                         {"BtnBtnWait", OperateType::Wait},
                                                         {"LookFor", OperateType::LookFor}};
    for (const auto& [name, type] : names)
        EXPECT_EQ(OperateTypeOfName(name), type) << name;
    // The layout holds the ten entries; a second "BtnWait" calls the same entry but is never shown.
    EXPECT_EQ(menu->mOperateBtns.size(), 10u);
    engine::GameObject* column = menu->mLabeRectTran->gameObject();
    // The clone is made after the count of ten was checked. Wrapping its Button by hand shows that
    // the constructor alone fills in the type and the caption.
    engine::GameObject* second =
        engine::CloneUnder(menu->GetButton(OperateType::Wait)->mBtn->gameObject(), column->transform());
    second->setName("BtnWait");
    TavrelFrame::UI::OperateButton extra(second->GetComponent<engine::ui::Button>());
    EXPECT_EQ(extra.mType, OperateType::Wait);
    EXPECT_EQ(extra.mName, "待命");
}

TEST_F(OperateMenuTest, TheFillContractShowsAndEnablesWhatTheUnitMayDo) {
    struct Case {
        const char* name;
        std::vector<OperateType> possible;
        bool isCanAction;
        GL_OpLimitType limit;
        // Expected CurOperateType and CurOperateClick, compared as whole bit sets, so an entry too
        // many fails just as a missing one does.
        OperateType shown, click;
        // What can be pressed; a limit enables its entry without adding it to the clickable set.
        OperateType enabled;
    };
    // Each expected set that isn't a single entry or None is built on the defaults, because the
    // menu holds them before Fill adds anything.
    const OperateType D = DefaultOperate;
    const std::vector<Case> cases = {
        {"cannot act",
         {OperateType::Talk, OperateType::LookFor},
         false,
         GL_OpLimitType::None,
         D | OperateType::Talk | OperateType::LookFor,
         D,
         D},
        {"caster",
         {OperateType::Shu},
         true,
         GL_OpLimitType::None,
         D | OperateType::Shu,
         D | OperateType::Shu,
         D | OperateType::Shu},
        {"only talk",
         {OperateType::Talk, OperateType::Attack},
         false,
         GL_OpLimitType::OnlyTalk,
         D | OperateType::Talk | OperateType::Attack,
         OperateType::None,
         OperateType::Talk},
        {"cannot cancel",
         {OperateType::Attack},
         true,
         GL_OpLimitType::CantCancel,
         D | OperateType::Attack,
         (D | OperateType::Attack) & ~OperateType::Cancel,
         (D | OperateType::Attack) & ~OperateType::Cancel},
    };
    // The cases run one after another on the same menu. In "only talk" Attack stays visible but
    // dead: the limit empties the clickable set to None and yet leaves the Talk button pressable.
    for (const Case& c : cases) {
        Fill(c.possible, c.isCanAction, c.limit);
        EXPECT_EQ(UIFightOperate().CurOperateType(), c.shown) << c.name;
        EXPECT_EQ(UIFightOperate().CurOperateClick(), c.click) << c.name;
        // This walks the registered buttons rather than the expected entries, so those outside the
        // sets are also checked to be hidden and not interactable.
        for (const auto& [type, button] : menu->mOperateBtns) {
            EXPECT_EQ(button.mBtn->gameObject()->activeSelf(), Contains(c.shown, type))
                << c.name << " " << button.mName;
            EXPECT_EQ(button.mBtn->interactable, Contains(c.enabled, type)) << c.name << " " << button.mName;
        }
        UIFightOperate().Hide();
        // Hiding must bring the shown set back to the defaults, or the entries of one case would
        // leak into the next.
        EXPECT_EQ(menu->CurOperateType, DefaultOperate) << c.name;
    }
    // The caption of a cast entry is the weapon's short name.
    UIFightOperate().SetOperatCallBack(OperateType::Shu, nullptr, std::string("火攻"));
    EXPECT_EQ(menu->GetButton(OperateType::Shu)->mText->text, "火攻");
}

TEST_F(OperateMenuTest, PressingClosesFirstExceptForInfoAndProp) {
    std::vector<std::string> calls;
    Fill({OperateType::Attack}, true, GL_OpLimitType::None);
    UIFightOperate().SetOperatCallBack(
        OperateType::Attack,
        [&] { calls.push_back(fmt::format("attack open={}", UIFightOperate().IsShowing())); }, std::nullopt);
    UIFightOperate().SetOperatCallBack(
        OperateType::Info, [&] { calls.push_back("info"); }, std::nullopt);
    // Talk was not filled in, so the press is refused and leaves no trace in `calls`. Info was not
    // filled in either but is pressable as one of the defaults.
    EXPECT_FALSE(UIFightOperate().Press(OperateType::Talk));
    EXPECT_TRUE(UIFightOperate().Press(OperateType::Info));
    EXPECT_TRUE(UIFightOperate().IsShowing());
    EXPECT_TRUE(menu->GetButton(OperateType::Info)->mSelect->activeSelf());
    EXPECT_TRUE(UIFightOperate().Press(OperateType::Attack));
    EXPECT_EQ(calls, (std::vector<std::string>{"info", "attack open=false"}));
    EXPECT_FALSE(UIFightOperate().IsShowing());
    EXPECT_EQ(menu->CurOperateType, DefaultOperate);
    EXPECT_EQ(menu->CurOperateClick, DefaultOperate);
    // An entry without an action closes the menu and does nothing else.
    Fill({}, true, GL_OpLimitType::None);
    // The press still counts as taken and returns true, although no action was set for Wait.
    EXPECT_TRUE(UIFightOperate().Press(OperateType::Wait));
    EXPECT_FALSE(UIFightOperate().IsShowing());
}

TEST_F(OperateMenuTest, TheColumnStandsBesideTheUnitInsideTheScreen) {
    Fill({OperateType::Attack}, true, GL_OpLimitType::None);
    const float w = menu->mLabeRectTran->rect().width;
    // The height is read only after the column has been placed once, and the ASSERT below makes
    // sure it is a real height before the expected positions use it.
    menu->SetOperatPos(0, 0, 0);
    const float h = menu->mLabeRectTran->rect().height;
    ASSERT_GT(h, 0);
    struct Case {
        float x, y, wantX, wantY;
    };
    // Positions are measured from the screen's centre, so the edges lie at plus and minus half the
    // size.
    const float halfW = menu->mMainSize.x * 0.5f, halfH = menu->mMainSize.y * 0.5f;
    // The column goes 100 right of the unit, or left by 100 plus its width if it would cross the
    // right edge: with halfW 640 and w 120, x 630 gives 410. It hangs down from y, so near the
    // bottom it is raised by its height: with halfH 360 and h 200, y -350 gives -150. The last
    // case has room below and keeps its y.
    for (const Case& c :
         {Case{100, 50, 200, 50}, Case{halfW - 10, 50, halfW - 10 - 100 - w, 50},
          Case{-halfW + 10, -halfH + 10, -halfW + 110, -halfH + 10 + h}, Case{-50, -10, 50, -10}}) {
        menu->SetOperatPos(c.x, c.y, 0);
        EXPECT_FLOAT_EQ(menu->mLabeRectTran->anchoredPosition.x, c.wantX) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(menu->mLabeRectTran->anchoredPosition.y, c.wantY) << c.x << "," << c.y;
    }
}

// ---- level-up popup ----

class LevelUpTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        ASSERT_NE(Push<HudFight>(), nullptr);
        actor = Unit(1, ActorGroupType::Our);
    }
    // The popup for a unit at exp with a pending gain; true once the callback ran.
    void Start(int exp, int gain) {
        // The experience and the pending gain must be on the unit before Show, which gets only the
        // unit and the callback.
        actor->OwnActorData()->actorEXP = exp;
        actor->OwnActorData()->OperationAddEXP = gain;
        UIFightLevelUp().Show(actor, [this] { ++calls; });
        engine::Engine::RunFrames(2);
        // PopPanel serves here as a look at the top panel, which stays open. The cast gives null
        // when another panel is on top, so tests check `popup` or leave it alone where the popup
        // closes at once.
        popup = dynamic_cast<HudLevelUp*>(ui->PopPanel());
    }
    GameActor* actor = nullptr;
    HudLevelUp* popup = nullptr;
    int calls = 0;
};

TEST_F(LevelUpTest, AGainBelowALevelFillsWaitsAndClosesByItself) {
    // Copied before Start, because the popup writes the new level and experience into the unit's
    // data.
    const int level = actor->OwnActorData()->actorLevel;
    Start(40, 30);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->mHeroLV->text, fmt::format("LV {0}", level));
    // The unit's own portrait, though no level is gained.
    const std::string head = UIHeadManager::GetHead(actor->OwnTbActorData()->iconName, HeadSize::Big);
    EXPECT_FALSE(head.empty());
    EXPECT_EQ(popup->HeroHead->sprite, head);
    // 30 steps of 0.068 s, then 1.5 s.
    const double seconds = SecondsUntil([&] { return calls == 1; }, 5000, 0.001);
    // One step for each point gained: 30 × 0.068 = 2.04 s, and with the wait 3.54 s. No touch is
    // sent, so the popup must close by itself.
    EXPECT_NEAR(seconds, 30 * 0.068 + 1.5, 0.05);
    EXPECT_EQ(actor->OwnActorData()->actorEXP, 70);
    EXPECT_EQ(actor->OwnActorData()->actorLevel, level);
    EXPECT_EQ(ui->PopPanel(), HudFight::Instance());
}

TEST_F(LevelUpTest, ALevelGainFlashesFillsTheAttributesAndWaitsForOneTouch) {
    // A reference, so later reads see what the popup wrote, while the level, the base value and
    // the gain below are taken at the old level.
    const ActorData& data = *actor->OwnActorData();
    const int level = data.actorLevel;
    const int ce = data.actorBaseCE;
    const int ceGain = actor->GetLevelUpAddPoint(HeroPoint::CE);
    Start(90, 30);
    ASSERT_NE(popup, nullptr);
    // Touches while it animates do nothing.
    popup->OnPointerDown({});
    const double toFlash = SecondsUntil([&] { return popup->ObjLevelUp->activeSelf(); }, 5000, 0.001);
    // From 90 it takes ten steps to reach 100, about 0.68 s. By then the data already holds the
    // end result, 90 + 30 - 100 = 20, though the bar has yet to fill the rest.
    EXPECT_NEAR(toFlash, 10 * 0.068, 0.02);
    EXPECT_EQ(data.actorLevel, level + 1);
    EXPECT_EQ(data.actorEXP, 20);
    TavrelFrame::UI::UIBaseBar* ceBar = popup->mHeroOthers.GetBar(HeroPoint::CE);
    ASSERT_NE(ceBar, nullptr);
    // The bar shows the value from before the level with the gain beside it; a gain of zero leaves
    // that text empty instead of "+0".
    EXPECT_EQ(ceBar->mNum->text, fmt::format("{0}", ce));
    EXPECT_EQ(ceBar->mAdd->text, ceGain > 0 ? fmt::format("+{0}", ceGain) : "");
    EXPECT_NEAR(SecondsUntil([&] { return !popup->ObjLevelUp->activeSelf(); }, 600), 2.0, 0.05);
    // CallBack is set only once the popup is ready for the closing touch, so waiting for it marks
    // the end of the animation. That `calls` is still 0 shows the early touch was dropped.
    engine::Engine::RunUntil([&] { return static_cast<bool>(popup->CallBack); }, 2000);
    ASSERT_TRUE(popup->CallBack);
    EXPECT_FLOAT_EQ(popup->mHeroExp->Fill(), 0.2f);
    EXPECT_EQ(calls, 0);
    popup->OnPointerDown({});
    // The second touch must not run the callback again.
    popup->OnPointerDown({});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ui->PopPanel(), HudFight::Instance());
}

TEST_F(LevelUpTest, ExactlyAHundredIsALevelAndNothingGainedClosesAtOnce) {
    const int level = actor->OwnActorData()->actorLevel;
    // 70 + 30 lands exactly on 100, which must turn into a new level with 0 left, not a full bar
    // at the old one.
    Start(70, 30);
    engine::Engine::RunUntil([&] { return static_cast<bool>(popup->CallBack); }, 2000);
    EXPECT_EQ(actor->OwnActorData()->actorLevel, level + 1);
    EXPECT_EQ(actor->OwnActorData()->actorEXP, 0);
    popup->OnPointerDown({});
    EXPECT_EQ(calls, 1);

    Start(50, 0);
    engine::Engine::RunFrames(2);
    // The count goes on from the first popup, so 2 means one more call, this time without any
    // touch.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ui->PopPanel(), HudFight::Instance());
}

TEST_F(LevelUpTest, ANullUnitPopsThePopupAndGoesOnAtOnce) {
    Push<HudLevelUp>();
    HudLevelUp* panel = dynamic_cast<HudLevelUp*>(ui->PopPanel());
    ASSERT_NE(panel, nullptr);
    panel->Show(nullptr, [this] { ++calls; });
    // No frame has run since Show, so the callback must have been called inside it.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ui->PopPanel(), HudFight::Instance());
    // A profession number outside the known ones falls back to the "未知" caption.
    panel->SetHeroProfession(-5);
    EXPECT_EQ(panel->mHeroProfession->text, "未知");
}

}  // namespace
