// The weapon workshop and the profession change on their real layouts under the panel system, over
// the campaign's tables and a test record: repair pre-fill and limits, strengthening against gold and
// the strengthening material, smelting with its recipe (a bad target refused, a material shared by
// recipe and strengthening), a hero without a weapon; the profession change's checks, payment, gains,
// requirement per hero, refusals, the preview and the unit on the map.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/GameEngine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Backend.h"
#include "game/RootSystems.h"
#include "screens/heroes/HeroScreens.h"
#include "screens/heroes/UIFightHeroInfo.h"
#include "screens/heroes/UIFightHeroTransfer.h"
#include "screens/heroes/UIFightRepair.h"
#include "support/HudFixture.h"
#include "support/InstalledScreens.h"
#include "support/RecordManagers.h"
#include "support/ScreenShots.h"
#include "support/TempDir.h"
#include "ui/UIMsgTips.h"
#include "units/ActorData.h"
#include "units/ActorTransfer.h"
#include "units/GameActor.h"
#include "units/WeaponBase.h"
#include "units/WeaponManager.h"

#include "HeroScreensFixture.h"

using Repair = TavrelFrame::UI::UIFightRepair;
using Transfer = TavrelFrame::UI::UIFightHeroTransfer;
using Info = TavrelFrame::UI::UIFightHeroInfo;
using Way = Repair::WayType;
using Prop = Repair::PropertyType;

namespace {

// Returns the live table row, not a copy, so tests can change prices and recipes in place. Such
// edits belong before the panel is opened or refreshed, because that is when the screens read
// them. An unknown id throws, which fails the test at once instead of handing back a null to every
// caller.
template <class Table>
auto& Row(Table& table, int id) {
    for (auto& row : table.Items)
        if (row && row->ID == id)
            return *row;
    throw std::runtime_error("no row " + std::to_string(id));
}

// Puts the workshop and profession change panels over a fresh game record, with the toast widget
// built so that refusals can be read as text. The helpers act as a player would, by clicking the
// real buttons, and tests then compare the panel's texts with the gold, bag and weapon behind
// them.
class HeroWorkshopTest : public HeroScreensTest {
  protected:
    void SetUp() override {
        HeroScreensTest::SetUp();
        // The two panels are added before the catalog is loaded and the panel system run, so they
        // are known by the time a test pushes one.
        AddPanels({{"UI_FightRepair", 35}, {"UI_FightHeroTransfer", 35}});
        ui->Store()->LoadCatalog("UIStoreSO");
        ui->Run();
        records_ = &testsupport::NewRecordManager();
        // A new record for each test, so gold and items never carry over from another one.
        records_->NowGameRecordData = std::make_shared<GameRecordData>();
        // Built straight from its layout instead of being pushed, since the tests read its message
        // and queue directly.
        tips_ = engine::ui::LayoutFile::Build(kAssets + "/ui/UI_MsgTips.xml", nullptr, "ui/UI_MsgTips.xml")
                    ->GetComponent<UIMsgTips>();
    }

    void Gold(int gold) { records_->NowGameRecordData->gold = gold; }
    int Gold() const { return records_->NowGameRecordData->gold; }
    GameBag& Bag() { return *records_->NowGameRecordData->gameBag; }
    // An id with no entry in the bag counts as none held.
    int Held(const engine::Dictionary<int, int>& bag, int id) {
        const int* n = bag.Find(id);
        return n ? *n : 0;
    }
    // The message on display comes first, then those waiting, which is the order they were raised
    // in. Both are cleared, so a call made just before an action throws away older toasts and the
    // next call returns only what that action caused.
    std::vector<std::string> TakeToasts() {
        std::vector<std::string> out(tips_->mQueue.begin(), tips_->mQueue.end());
        if (tips_->mMsg)
            out.insert(out.begin(), *tips_->mMsg);
        tips_->mQueue.clear();
        tips_->mMsg.reset();
        return out;
    }
    // 沈岚 with a 青锋剑 at the level, full of experience, durability as given.
    static std::shared_ptr<ActorData> Hero(int level = 5, int weaponLevel = 2, int durability = 30) {
        auto d = std::make_shared<ActorData>();
        EXPECT_TRUE(d->Init(1, level, ActorGroupType::Our, false));
        // Weapon 11 has a maximum durability of 40, so the default of 30 leaves ten points to
        // repair.
        d->Weapon = WeaponManager::CreateWeapon(11, weaponLevel);
        d->Weapon->weaponEXP = WeaponConfig::Instance()->EXPMax;
        d->Weapon->WeaponDurability = durability;
        return d;
    }
    // The way decides which parts of the panel are shown, so it is set straight after the push and
    // before any check. Null comes back when the push failed.
    Repair* OpenWorkshop(const std::shared_ptr<ActorData>& hero, Way way) {
        Repair* p = Push<Repair>();
        EXPECT_NE(p, nullptr);
        if (p)
            p->SetWayInfo(hero, way);
        return p;
    }
    // A greyed button swallows the click, as it would for a player, and the test carries on. The
    // assertion leaves just this helper, not the calling test.
    static void Click(engine::ui::Button* b) {
        ASSERT_NE(b, nullptr);
        if (b->interactable)
            b->OnPointerClick(engine::ui::PointerEventData{});
    }
    // A missing button counts as disabled.
    static bool Enabled(engine::ui::Button* b) { return b && b->interactable; }
    void Confirm(Repair* p) {
        Click(p->btnDetermine.get());
        // Always runs the five frames, as the condition is never true, giving the panel time to
        // close and the toasts time to appear.
        engine::Engine::RunUntil([] { return false; }, 5);
    }
    bool Shows(UIPanel* p) { return ui->PopPanel() == p; }
    // Dereferences the result directly, so the panel must already have a row of this type.
    Repair::PropertyItem& RowOf(Repair* p, Prop type) { return *p->GetPropertyItem(type, false); }

    GameRecordManager* records_ = nullptr;
    UIMsgTips* tips_ = nullptr;
};

// ---- workshop ----

TEST_F(HeroWorkshopTest, RepairPrefillsWhatTheGoldBuysUpToTheMissingPoints) {
    struct Case {
        int gold, price, durability;
        int points;
        std::string num, money, toast;
        int goldAfter, durabilityAfter;
    };
    // Points are the smaller of what the gold buys and what is missing. 250 gold at 30 buys 8, but
    // 35 of 40 lacks 5, so 5 points cost 150 and leave 100. With 7 gold at 1 and ten missing, 7
    // are bought and durability ends at 37. No gold with points missing is refused; nothing
    // missing is not.
    const std::vector<Case> cases{
        {0, 1, 30, 0, "30/40", "0G", "所需金币不足！", 0, 30},
        {250, 30, 35, 5, "35<color=#13FF02>+5</color>/40", "250<color=#F60000>-150</color>G", "", 100, 40},
        {500, 1, 40, 0, "40/40", "500G", "", 500, 40},
        {7, 1, 30, 7, "30<color=#13FF02>+7</color>/40", "7<color=#F60000>-7</color>G", "", 0, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        // Changed in the table before the workshop opens, because the pre-fill is worked out on
        // opening.
        Row(GameGloble::weapons, 11).durabilityPrice = c.price;
        Gold(c.gold);
        auto hero = Hero(5, 2, c.durability);
        Repair* p = OpenWorkshop(hero, Way::Repair);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->textTitle->text, "修理");
        EXPECT_EQ(p->textName_Repair->text, "青锋剑");
        EXPECT_TRUE(p->obj_Repair->activeSelf());
        EXPECT_FALSE(p->obj_Consolidate->activeSelf());
        // Repair is paid in gold alone, so the list of materials is hidden.
        EXPECT_FALSE(p->mNeedRoot->activeSelf());
        for (Prop type : {Prop::Might, Prop::Hit, Prop::Crit})
            EXPECT_FALSE(RowOf(p, type).mObj->activeSelf());
        Repair::PropertyItem& durable = RowOf(p, Prop::Durable);
        EXPECT_TRUE(durable.mObj->activeSelf());
        EXPECT_EQ(durable.text_Name->text, "耐久");
        EXPECT_EQ(durable.aAdd, c.points);
        EXPECT_EQ(durable.text_Num->text, c.num);
        EXPECT_EQ(p->textMoney->text, c.money);
        // NeedGold is static, a single total shared by the rows and not a field of this one. In
        // the second case it is 5 × 30 = 150.
        EXPECT_EQ(Repair::PropertyItem::NeedGold, c.points * c.price);
        // Drops whatever opening the panel raised, so the comparison below sees the confirm's
        // toast alone.
        TakeToasts();
        Confirm(p);
        EXPECT_EQ(TakeToasts(),
                  c.toast.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.toast});
        EXPECT_EQ(Gold(), c.goldAfter);
        EXPECT_EQ(hero->Weapon->WeaponDurability, c.durabilityAfter);
        EXPECT_EQ(Shows(p), !c.toast.empty()) << "a refused confirm keeps the workshop open";
        // The refused case leaves its panel up; it is removed so that the next case starts from a
        // newly pushed one.
        if (Shows(p))
            ui->Pop<Repair>();
    }
    // At full durability the confirm repairs nothing: only the weapon's warning.
    EXPECT_TRUE(log_.Contains("WeaponBase Repair name:青锋剑, Point:0"));
    EXPECT_FALSE(log_.Contains("[Exception]"));
}

TEST_F(HeroWorkshopTest, StrengtheningBuysOnePointPerMaterialAndLevelsTheWeaponUp) {
    Gold(1000);
    // A single ore, so one point in any row uses up the whole supply.
    ASSERT_TRUE(records_->AddMaterial(1, 1));
    auto hero = Hero();
    Repair* p = OpenWorkshop(hero, Way::Consolidate);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->textTitle->text, "强化");
    EXPECT_EQ(p->textName_Cur->text, "青锋剑 Lv2");
    EXPECT_EQ(p->textName_Next->text, "青锋剑 Lv3");
    ASSERT_EQ(p->mNeeds.size(), 1u);
    // The first number is what the chosen points use, the second what the bag holds. Nothing is
    // chosen yet, hence 0 of 1.
    EXPECT_EQ(p->mItems[0]->mText->text, "铜矿石 <color=#13FF02>0</color> / 1");
    const std::vector<std::pair<Prop, std::string>> names{
        {Prop::Might, "威力"}, {Prop::Hit, "命中"}, {Prop::Crit, "暴击"}, {Prop::Durable, "耐久"}};
    for (const auto& [type, name] : names) {
        EXPECT_TRUE(RowOf(p, type).mObj->activeSelf()) << name;
        EXPECT_EQ(RowOf(p, type).text_Name->text, name);
        EXPECT_TRUE(Enabled(RowOf(p, type).btn_Add.get())) << name;
        // With no point added there is nothing to take back, so "-" starts disabled in each row.
        EXPECT_FALSE(Enabled(RowOf(p, type).btn_Del.get())) << name;
    }
    Repair::PropertyItem& might = RowOf(p, Prop::Might);
    EXPECT_EQ(might.text_Num->text, "28");
    Click(might.btn_Add.get());
    EXPECT_EQ(might.text_Num->text, "28<color=#13FF02>+1</color>");
    EXPECT_EQ(might.text_Cost->text, "40G");
    EXPECT_EQ(p->textMoney->text, "1000<color=#F60000>-40</color>G");
    EXPECT_EQ(p->mItems[0]->mText->text, "铜矿石 <color=#13FF02>1</color> / 1");
    // The one material is spent: no row can take another point.
    for (const auto& [type, name] : names)
        EXPECT_FALSE(Enabled(RowOf(p, type).btn_Add.get())) << name;
    EXPECT_TRUE(Enabled(might.btn_Del.get()));
    Confirm(p);
    EXPECT_FALSE(Shows(p));
    // The preview becomes real only on confirm: might 28 + 1, level 2 to 3, gold 1000 - 40 and the
    // one ore gone.
    EXPECT_EQ(hero->Weapon->WeaponCE, 29);
    EXPECT_EQ(hero->Weapon->WeaponLevel(), 3);
    EXPECT_EQ(Gold(), 960);
    EXPECT_EQ(records_->GetMaterialCount(1), 0);

    // None owned: no point can be bought and the confirm refuses.
    auto second = Hero();
    p = OpenWorkshop(second, Way::Consolidate);
    ASSERT_NE(p, nullptr);
    // The same 0 used turns red when none is owned, which is the state the refusal below reports.
    EXPECT_EQ(p->mItems[0]->mText->text, "铜矿石 <color=#F60000>0</color> / 0");
    for (const auto& [type, name] : names)
        EXPECT_FALSE(Enabled(RowOf(p, type).btn_Add.get())) << name;
    TakeToasts();
    Confirm(p);
    EXPECT_EQ(TakeToasts(), std::vector<std::string>{"所需材料不足！"});
    EXPECT_TRUE(Shows(p));
    EXPECT_EQ(second->Weapon->WeaponLevel(), 2);
    // Still the 960 left by the first hero; the refused confirm took nothing.
    EXPECT_EQ(Gold(), 960);
}

TEST_F(HeroWorkshopTest, APointBeyondTheGoldIsRefusedAtTheLineAndAtConfirm) {
    Gold(50);
    // Five ores keep material from being the limit, so gold alone decides here.
    ASSERT_TRUE(records_->AddMaterial(1, 5));
    auto hero = Hero();
    Repair* p = OpenWorkshop(hero, Way::Consolidate);
    ASSERT_NE(p, nullptr);
    Repair::PropertyItem& might = RowOf(p, Prop::Might);
    Click(might.btn_Add.get());
    EXPECT_EQ(p->textMoney->text, "50<color=#F60000>-40</color>G");
    // 40 is still below 50: "+" stays on, and the next point overshoots.
    ASSERT_TRUE(Enabled(might.btn_Add.get()));
    TakeToasts();
    Click(might.btn_Add.get());
    EXPECT_EQ(TakeToasts(), std::vector<std::string>{"金币不足！"});
    EXPECT_EQ(p->textMoney->text, "50<color=#F60000>-40</color>G") << "the line keeps its last state";
    // The running total has moved on to 2 × 40 = 80 although the text still shows 40. Confirm goes
    // by this total, which is why it refuses as well.
    EXPECT_EQ(Repair::PropertyItem::NeedGold, 80);
    Confirm(p);
    EXPECT_EQ(TakeToasts(), std::vector<std::string>{"所需金币不足！"});
    EXPECT_EQ(hero->Weapon->WeaponCE, 28);
    // Taking the point back makes it payable.
    Click(might.btn_Del.get());
    // Taking one point back lowers the total from 80 to 40, within the 50 held, and the same panel
    // can then be confirmed.
    EXPECT_EQ(Repair::PropertyItem::NeedGold, 40);
    Confirm(p);
    EXPECT_EQ(hero->Weapon->WeaponCE, 29);
    EXPECT_EQ(Gold(), 10);
    // One of five ores is used: the refused confirm before it consumed none.
    EXPECT_EQ(records_->GetMaterialCount(1), 4);
}

class HeroWorkshopSmeltTest : public HeroWorkshopTest {
  protected:
    // A weapon at the highest level can no longer be strengthened to a next one; there the
    // level-up check answers CanSmelt. The smelting tests start from this state, so it is verified
    // here rather than in each of them.
    std::shared_ptr<ActorData> SmeltHero() {
        auto hero = Hero(5, WeaponConfig::Instance()->levelMax);
        EXPECT_EQ(hero->Weapon->CheckLevelUpState(1), WeaponLevelUpState::CanSmelt);
        return hero;
    }
};

TEST_F(HeroWorkshopSmeltTest, TheRecipeIsListedAndUsedUpAndTheWeaponBecomesItsSuccessor) {
    Gold(500);
    ASSERT_TRUE(records_->AddMaterial(2, 2));
    ASSERT_TRUE(records_->AddMaterial(1, 1));
    auto hero = SmeltHero();
    // Kept to show that smelting turns the held weapon into its successor under the same identity:
    // the id goes from 11 to 12, the guid stays.
    const int guid = hero->Weapon->WeaponGuid;
    Repair* p = OpenWorkshop(hero, Way::Compose);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->textTitle->text, "熔炼");
    EXPECT_EQ(p->textName_Next->text, "霜刃剑 Lv1");
    // The recipe names the held weapon once: no weapon need, the metal, then the strengthening ore.
    ASSERT_EQ(p->mNeeds.size(), 2u);
    // Recipe amounts count as used from the start, so the metal shows 2 of 2, while the ore shows
    // 0 because no strengthening point has been chosen.
    EXPECT_EQ(p->mItems[0]->mText->text, "玄铁 <color=#13FF02>2</color> / 2");
    EXPECT_EQ(p->mItems[1]->mText->text, "铜矿石 <color=#13FF02>0</color> / 1");
    Confirm(p);
    EXPECT_FALSE(Shows(p));
    EXPECT_EQ(hero->Weapon->WeaponID, 12);
    EXPECT_EQ(hero->Weapon->WeaponGuid, guid);
    EXPECT_EQ(hero->Weapon->WeaponLevel(), WeaponConfig::Instance()->levelMin);
    EXPECT_EQ(records_->GetMaterialCount(2), 0);
    // The ore is untouched and so is the gold: a smelt without added points uses just what its
    // recipe asks for.
    EXPECT_EQ(records_->GetMaterialCount(1), 1);
    EXPECT_EQ(Gold(), 500);
}

TEST_F(HeroWorkshopSmeltTest, ATargetThatIsNotTheWeaponsSuccessorIsRefusedBeforeAnythingChanges) {
    Gold(500);
    ASSERT_TRUE(records_->AddMaterial(2, 2));
    ASSERT_TRUE(records_->AddMaterial(1, 3));
    // Neither is the successor, which is 12: one is zero, the other some different id.
    for (int bad : {0, 99}) {
        SCOPED_TRACE(bad);
        auto hero = SmeltHero();
        Repair* p = OpenWorkshop(hero, Way::Compose);
        ASSERT_NE(p, nullptr);
        // A point is chosen as well, so the checks can show that the refusal comes before the
        // strengthening is applied or paid for.
        Click(RowOf(p, Prop::Might).btn_Add.get());
        // Replaced after the panel has worked out its own target, so that confirm meets a target
        // that does not fit the weapon.
        p->mNextID = bad;
        TakeToasts();
        Confirm(p);
        EXPECT_EQ(TakeToasts(), std::vector<std::string>{"熔炼失败！"});
        EXPECT_TRUE(Shows(p));
        EXPECT_EQ(hero->Weapon->WeaponID, 11);
        // Might stays 28 in spite of the chosen point, and gold, metal and ore below are all as
        // they were before the confirm.
        EXPECT_EQ(hero->Weapon->WeaponCE, 28);
        EXPECT_EQ(Gold(), 500);
        EXPECT_EQ(records_->GetMaterialCount(2), 2);
        EXPECT_EQ(records_->GetMaterialCount(1), 3);
        ui->Pop<Repair>();
    }
    EXPECT_TRUE(log_.Contains("熔炼失败！"));
}

TEST_F(HeroWorkshopSmeltTest, NeedsAreKeyedByKindSoASharedMaterialIsOneNeedAndAWeaponNeedIsApart) {
    // The recipe asks for the strengthening ore itself and for one more 青锋剑 at level 3.
    TbWeaponData& target = Row(GameGloble::weapons, 12);
    target.getNeedMaterialID = 1;
    // The weapon being smelted counts as one of the two, so a single further copy is needed from
    // the bag.
    target.getNeedWeaponCount = 2;
    target.getNeedWeaponLevel = 3;
    Gold(500);
    ASSERT_TRUE(records_->AddMaterial(1, 4));
    ASSERT_TRUE(records_->AddWeaponToBag(WeaponManager::CreateWeapon(11, 3)));
    // This copy is below the level asked for. It must neither be counted in the need nor be taken
    // by the smelt.
    ASSERT_TRUE(records_->AddWeaponToBag(WeaponManager::CreateWeapon(11, 2)));
    auto hero = SmeltHero();
    Repair* p = OpenWorkshop(hero, Way::Compose);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->mNeeds.size(), 2u);
    EXPECT_EQ(p->mItems[0]->mText->text, "青锋剑LV3 <color=#13FF02>1</color> / 1");
    // Two of the four ores are already claimed by the recipe before any point is added.
    EXPECT_EQ(p->mItems[1]->mText->text, "铜矿石 <color=#13FF02>2</color> / 4");
    Click(RowOf(p, Prop::Might).btn_Add.get());
    Click(RowOf(p, Prop::Hit).btn_Add.get());
    // The recipe's two and one for each added point: 2 + 1 + 1 = 4, all that is owned. Because
    // both uses share one need, a further point is refused, which separate entries for the same
    // ore would have let through.
    EXPECT_EQ(p->mItems[1]->mText->text, "铜矿石 <color=#13FF02>4</color> / 4");
    EXPECT_FALSE(Enabled(RowOf(p, Prop::Crit).btn_Add.get()));
    Confirm(p);
    EXPECT_EQ(hero->Weapon->WeaponID, 12);
    EXPECT_EQ(hero->Weapon->WeaponCE, 29);
    EXPECT_EQ(records_->GetMaterialCount(1), 0);
    const auto left = Bag().weaponBag.Get(11);
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(left->size(), 1u) << "the level-3 copy is used, the level-2 one stays";
    EXPECT_EQ(left->front()->WeaponLevel(), 2);
    // The two points have different prices, 40 for might and 30 for hit, leaving 430.
    EXPECT_EQ(Gold(), 500 - 40 - 30);
}

TEST_F(HeroWorkshopSmeltTest, AHealingWeaponShowsAndAppliesOnlyDurability) {
    // Set before opening, since the kind of weapon decides which rows are shown.
    Row(GameGloble::weapons, 11).changeHPWay = WeaponChangeHPType::Add;
    Gold(500);
    ASSERT_TRUE(records_->AddMaterial(2, 2));
    ASSERT_TRUE(records_->AddMaterial(1, 2));
    auto hero = SmeltHero();
    Repair* p = OpenWorkshop(hero, Way::Compose);
    ASSERT_NE(p, nullptr);
    for (Prop type : {Prop::Might, Prop::Hit, Prop::Crit})
        EXPECT_FALSE(RowOf(p, type).mObj->activeSelf());
    Repair::PropertyItem& durable = RowOf(p, Prop::Durable);
    ASSERT_TRUE(durable.mObj->activeSelf());
    // This row shows the maximum: the hero's weapon stands at 30 durability, yet the text reads
    // 40. The added point therefore raises the maximum to 41.
    EXPECT_EQ(durable.text_Num->text, "40");
    Click(durable.btn_Add.get());
    Confirm(p);
    EXPECT_EQ(hero->Weapon->WeaponID, 12);
    // The strengthening survives the smelt: the point chosen on weapon 11 is found on weapon 12.
    EXPECT_EQ(hero->Weapon->WeaponDurabilityMax, 41);
    EXPECT_EQ(hero->Weapon->WeaponCE, 28);
}

TEST_F(HeroWorkshopTest, AHeroWithoutAWeaponGetsTheRowErrorAndConfirmDoesNothing) {
    Gold(500);
    auto hero = Hero();
    // Taken away before the panel opens, so SetWayInfo itself meets the missing weapon and logs
    // the error.
    hero->Weapon.reset();
    Repair* p = OpenWorkshop(hero, Way::Repair);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(log_.Contains("武器强化与修理----> 武器数据丢失！"));
    Confirm(p);
    // The panel stays open and nothing is paid; the user has to leave it by other means than
    // confirming.
    EXPECT_TRUE(Shows(p));
    EXPECT_EQ(Gold(), 500);
    EXPECT_FALSE(log_.Contains("[Exception]"));
}

TEST_F(HeroWorkshopTest, TheDetailsScreensButtonsOpenTheWorkshopAndItRedrawsTheHero) {
    Gold(100);
    auto hero = Hero();
    Info* info = Push<Info>();
    ASSERT_NE(info, nullptr);
    info->SetHeroInfo(hero);
    info->OnRepairClick(GameItemType::Weapon);
    // The click only asks for the panel, which arrives some frames later, so the test waits for a
    // workshop to be on top. The limit ends the wait if none comes, and the assertion below then
    // reports it.
    engine::Engine::RunUntil([&] { return dynamic_cast<Repair*>(ui->PopPanel()) != nullptr; }, 30);
    auto* p = dynamic_cast<Repair*>(ui->PopPanel());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mWay, Way::Repair);
    // The very record shown in the details is passed on, so a repair made in the workshop acts on
    // the same weapon.
    EXPECT_EQ(p->mActor, hero);
    Confirm(p);
    EXPECT_EQ(ui->PopPanel(), info);
    // Ten missing points are repaired, 30 to 40, costing ten of the 100 gold.
    EXPECT_EQ(hero->Weapon->WeaponDurability, 40);
    // Strengthening opens when the weapon can grow a level.
    info->OnConsolidateClick(GameItemType::Weapon);
    engine::Engine::RunUntil([&] { return dynamic_cast<Repair*>(ui->PopPanel()) != nullptr; }, 30);
    // The workshop panel is the same object as before, so its way must have been switched from the
    // earlier repair.
    ASSERT_EQ(ui->PopPanel(), p);
    EXPECT_EQ(p->mWay, Way::Consolidate);
    Click(p->btnCancel.get());
    EXPECT_EQ(ui->PopPanel(), info);
    // Still the amount left after the repair; opening for strengthening and cancelling costs
    // nothing.
    EXPECT_EQ(Gold(), 90);
}

// ---- profession change ----

class HeroTransferTest : public HeroWorkshopTest {
  protected:
    // 沈岚 at the change level, with the campaign's requirement (晋升兵书 ×1).
    static std::shared_ptr<ActorData> Promotable() {
        // Exactly the lowest level at which the change is allowed, checked at once so that a
        // failure points here and not at a later step.
        auto hero = Hero(ActorConfig::Instance()->actorChangeProfessionLevelMin);
        EXPECT_TRUE(hero->CanChangeProfession());
        return hero;
    }
    Transfer* Open(const std::shared_ptr<ActorData>& hero) {
        Transfer* p = Push<Transfer>();
        EXPECT_NE(p, nullptr);
        if (p)
            p->SetHeroTransfer(hero);
        return p;
    }
    // Two clicks are needed: the first opens the question box, the second agrees to it. The change
    // then plays over time, so all 400 frames are run before the results are read. Nothing is
    // returned; callers look at the record to see whether the change went through.
    void Yes(Transfer* p) {
        Click(p->btnDetermine.get());
        Click(p->askYes.get());
        engine::Engine::RunUntil([] { return false; }, 400);
    }
    static std::string Add(Transfer* p, HeroPoint key) {
        auto* bar = p->heroPoint.GetBar(key);
        return bar && bar->mAdd ? bar->mAdd->text : "<none>";
    }
};

TEST_F(HeroTransferTest, GoldAndItemsAreCheckedBeforeTheBoxOpens) {
    struct Case {
        int gold, held;
        std::string need, toast;
    };
    // Each refusal has one cause. 9999 is one short of the price with the item held, and the full
    // 10000 comes without the item. The text reads needed / held, so "1 / 0" means one needed and
    // none owned.
    const std::vector<Case> cases{{9999, 1, "晋升兵书 <color=#13FF02>1</color> / 1", "转职金币不足！"},
                                  {10000, 0, "晋升兵书 <color=#F60000>1</color> / 0", "转职道具不足！"},
                                  {10000, 1, "晋升兵书 <color=#13FF02>1</color> / 1", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        Gold(c.gold);
        // The cases share one record, so the item added by an earlier case has to go before this
        // one sets its own count.
        Bag().Props.Clear();
        if (c.held) {
            ASSERT_TRUE(records_->AddProp(301, c.held));
        }
        Transfer* p = Open(Promotable());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->need_Text->text, c.need);
        // The price is shown in full even when the gold does not cover it.
        EXPECT_EQ(p->textMoney->text, fmt::format("{0}<color=#F60000>-10000</color>G", c.gold));
        TakeToasts();
        Click(p->btnDetermine.get());
        EXPECT_EQ(TakeToasts(),
                  c.toast.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.toast});
        // The box opens only when both checks pass, so a refusal never gets as far as asking.
        EXPECT_EQ(p->askDlgObj->activeSelf(), c.toast.empty());
        if (c.toast.empty()) {
            EXPECT_EQ(p->askMsg->text, "是否转职？");
        }
        // No: the box closes and nothing changed.
        Click(p->askNo.get());
        EXPECT_FALSE(p->askDlgObj->activeSelf());
        EXPECT_EQ(Gold(), c.gold);
        EXPECT_EQ(p->heroData->professionID, 1);
        ui->Pop<Transfer>();
    }
}

TEST_F(HeroTransferTest, TheChangePaysShowsTheGainsAndRedrawsTheDetails) {
    Gold(12000);
    ASSERT_TRUE(records_->AddProp(301, 2));
    Info* info = Push<Info>();
    ASSERT_NE(info, nullptr);
    auto hero = Promotable();
    info->SetHeroInfo(hero);
    // Copied beforehand, because the change writes to this same record and the gains are measured
    // against the old values.
    const int ce = hero->actorBaseCE, hp = hero->actorBaseHP;
    Transfer* p = Open(hero);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->textName_Cur->text, fmt::format("剑士 Lv{0}", hero->actorLevel));
    EXPECT_EQ(p->textName_Next->text, "剑圣 Lv1");
    EXPECT_EQ(p->need_Text->text, "晋升兵书 <color=#13FF02>1</color> / 2");
    auto* ceBar = p->heroPoint.GetBar(HeroPoint::CE);
    ASSERT_NE(ceBar, nullptr);
    EXPECT_EQ(ceBar->mNum->text, fmt::format("{0}/{1}", ce, hero->CEBaseMax()));
    // One fewer than the twelve handles on the details screen.
    EXPECT_EQ(p->heroPoint.mArrys.size(), 11u);
    Yes(p);
    EXPECT_EQ(hero->professionID, 2);
    EXPECT_EQ(hero->actorLevel, 1);
    EXPECT_EQ(hero->actorBaseCE, ce + 8);
    EXPECT_EQ(hero->actorBaseHP, hp + 30);
    // The price is 10000 of the 12000, and one of the two items is used.
    EXPECT_EQ(Gold(), 2000);
    EXPECT_EQ(p->textMoney->text, "2000G");
    EXPECT_EQ(Held(Bag().Props, 301), 1);
    EXPECT_EQ(p->textName_Cur->text, "剑圣 Lv1");
    // With the change done there is no next step to show: the target name, arrow, button and
    // requirement are all hidden.
    EXPECT_FALSE(p->textName_Next->gameObject()->activeSelf());
    EXPECT_FALSE(p->arrow->activeSelf());
    EXPECT_FALSE(p->btnDetermine->gameObject()->activeSelf());
    EXPECT_FALSE(p->need_Text->gameObject()->activeSelf());
    EXPECT_EQ(Add(p, HeroPoint::HP), "+30");
    EXPECT_EQ(Add(p, HeroPoint::CE), "+8");
    // A value the new profession does not raise keeps an empty gain text instead of "+0".
    EXPECT_EQ(Add(p, HeroPoint::MP), "");
    // The limit is read from the old profession's row, since the record itself now answers with
    // the new profession's limits.
    EXPECT_EQ(ceBar->mNum->text, fmt::format("{0}/{1}", ce, Row(GameGloble::professions, 1).maxCE))
        << "the bars keep the values from before";
    EXPECT_EQ(info->textType->text, "剑圣");
    EXPECT_FALSE(log_.Contains("[Exception]"));
}

TEST_F(HeroTransferTest, EachHeroIsCheckedAgainstItsOwnRequirement) {
    // 陆沉's higher profession asks for nothing.
    Row(GameGloble::professions, Row(GameGloble::actors, 2).professionIDHigh)
        .changeProfessionNeedInfo.reset();
    Gold(30000);
    ASSERT_TRUE(records_->AddProp(301, 1));
    Transfer* p = Open(Promotable());
    ASSERT_NE(p, nullptr);
    // The first hero's requirement is in the panel now, which is what the second must not inherit.
    ASSERT_EQ(p->need_ID, 301);
    // Built by hand because the fixture's helper always makes hero 1.
    auto second = std::make_shared<ActorData>();
    ASSERT_TRUE(
        second->Init(2, ActorConfig::Instance()->actorChangeProfessionLevelMin, ActorGroupType::Our, false));
    ASSERT_TRUE(second->CanChangeProfession());
    // The same open panel is given another hero, so both the item id and the count have to be
    // reset to 0, not just left unwritten.
    p->SetHeroTransfer(second);
    EXPECT_EQ(p->need_ID, 0);
    EXPECT_EQ(p->need_Num, 0);
    EXPECT_EQ(p->need_Text->text, "");
    EXPECT_TRUE(log_.Contains("找不到转职需要的道具，角色:2"));
    Yes(p);
    EXPECT_EQ(second->professionID, Row(GameGloble::actors, 2).professionIDHigh);
    EXPECT_EQ(Held(Bag().Props, 301), 1) << "the first hero's item stays in the bag";
    // Just one change is paid for, the second hero's: 30000 - 10000.
    EXPECT_EQ(Gold(), 20000);
}

TEST_F(HeroTransferTest, RequirementColoursUnknownProfessionsAndARefusedChange) {
    Gold(20000);
    auto& need = Row(GameGloble::professions, 2).changeProfessionNeedInfo;
    // Raised to two before the panel opens, so that the text and the bag check both work with a
    // count above one.
    need = ChangeProfessionNeedPropInfo{301, 2};
    ASSERT_TRUE(records_->AddProp(301, 2));
    auto hero = Promotable();
    Transfer* p = Open(hero);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->need_Text->text, "晋升兵书 <color=#13FF02>2</color> / 2");
    // A current profession and a higher one without rows.
    hero->professionID = 999;
    Row(GameGloble::actors, 1).professionIDHigh = 998;
    // Redraws from the altered record and rows without giving the panel a new hero.
    p->RefreshData(*hero);
    EXPECT_EQ(p->textName_Cur->text, fmt::format("职业未知 Lv{0}", hero->actorLevel));
    EXPECT_EQ(p->textName_Next->text, "职业未知 Lv1");
    // The record refuses (its profession is not the row's lower one): items given back, nothing paid.
    Yes(p);
    // Both items are back in the bag, so a refusal by the record costs neither items nor gold.
    EXPECT_EQ(Held(Bag().Props, 301), 2);
    EXPECT_EQ(Gold(), 20000);
    EXPECT_EQ(hero->professionID, 999);
    // The button stays, unlike after a successful change, so the panel still offers it.
    EXPECT_TRUE(p->btnDetermine->gameObject()->activeSelf());
}

TEST_F(HeroTransferTest, ThePreviewTurnsIntoTheHigherModelAndTheUnitOnTheMapFollows) {
    ActorTransfer::RegisterTemplate();
    // The preview is a scene object of its own and not part of the panel, so it must exist before
    // the panel opens and looks for it.
    engine::Templates::Make("ActorTransfer")->Build(nullptr, true);
    ActorTransfer* preview = ActorTransfer::Instance();
    ASSERT_NE(preview, nullptr);
    Gold(10000);
    ASSERT_TRUE(records_->AddProp(301, 1));
    GameActor* unit = Unit(1, ActorGroupType::Our);
    ASSERT_NE(unit, nullptr);
    // Puts the unit among ours, as in a battle. The list belongs to the shared engine object and
    // is emptied at the end of the test so that no pointer to this unit stays in it.
    GameEngine::Instance()->OurActors.push_back(unit);
    std::vector<int> levels;
    // Collects the levels reported by the unit; the test later expects exactly one report, the
    // restart at level 1.
    unit->OnLevelChange.Add([&](int level) { levels.push_back(level); });
    auto hero = unit->OwnActorData();
    hero->SetActorLevel(ActorConfig::Instance()->actorChangeProfessionLevelMin);
    // Both level fields are set, so the record is consistent when CanChangeProfession looks at it.
    hero->actorRealLevel = hero->actorLevel;
    ASSERT_TRUE(hero->CanChangeProfession());
    Transfer* p = Open(hero);
    ASSERT_NE(p, nullptr);
    const TbActorData& row = Row(GameGloble::actors, 1);
    // The expected model is worked out from the actor's row; the last argument picks the higher
    // profession's model, false before the change and true after it.
    EXPECT_EQ(preview->ModelID(), ActorTransfer::FindActorModelID(row, ActorGroupType::Our, false));
    // The panel draws the preview's own render texture, so what the camera sees is what the player
    // sees.
    EXPECT_EQ(p->preview->renderTexture, preview->MainTexture());
    EXPECT_TRUE(preview->mCamera->gameObject()->activeSelf());
    Yes(p);
    EXPECT_EQ(preview->ModelID(), ActorTransfer::FindActorModelID(row, ActorGroupType::Our, true));
    // By the time the frames have run the effect has finished and switched itself off again.
    EXPECT_FALSE(preview->mEffect->activeSelf());
    EXPECT_EQ(levels, std::vector<int>{1});
    ui->Pop<Transfer>();
    EXPECT_FALSE(preview->mCamera->gameObject()->activeSelf()) << "closing hides the preview";
    GameEngine::Instance()->OurActors.clear();
}

// Both screens drawn headless at 1280×720 keep their widgets on screen; with TAVREL_SHOTS set to a
// folder the frames are written there as workshop.png and transfer.png for a look.
TEST_F(HeroTransferTest, BothScreensDrawInsideTheScreen) {
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    Gold(12000);
    ASSERT_TRUE(records_->AddProp(301, 1));
    ASSERT_TRUE(records_->AddMaterial(1, 2));
    const engine::ui::Rect screen{0, 0, 1280, 720};
    // Checks the panel's buttons first, then draws and keeps the picture. A button sticking out
    // differs from its part inside the screen, and the message names the file and the button.
    auto shoot = [&](UIPanel* panel, const char* file) {
        for (engine::ui::Button* b : panel->gameObject()->GetComponentsInChildren<engine::ui::Button>()) {
            const engine::ui::Rect r = engine::ui::RectTransform::Of(b->gameObject())->worldRect();
            EXPECT_EQ(r.Intersect(screen), r) << file << " " << b->gameObject()->name();
        }
        testsupport::DrawUi(*backend);
        TempDir dir("workshop-shot");
        testsupport::KeepShot(*backend, dir, file);
    };
    auto hero = Promotable();
    Repair* workshop = OpenWorkshop(hero, Way::Consolidate);
    ASSERT_NE(workshop, nullptr);
    // Adds a point so that the picture includes the coloured preview texts as well as the plain
    // values.
    Click(RowOf(workshop, Prop::Might).btn_Add.get());
    shoot(workshop, "workshop.png");
    // Closed first, so the second picture shows the profession change without the workshop under
    // it.
    ui->Pop<Repair>();
    Transfer* p = Open(hero);
    ASSERT_NE(p, nullptr);
    shoot(p, "transfer.png");
}

}  // namespace

namespace {

// The battle scene carries the preview, its camera off until the profession change shows it.
TEST_F(HeroTransferTest, TheBattleSceneHoldsThePreviewWithItsCameraOff) {
    // The content and the preview's template are registered before loading, because the scene is
    // put together from them.
    RootSystems::RegisterContent();
    ActorTransfer::RegisterTemplate();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Scene_Fight").IsValid());
    // Two frames let the scene's objects start up before the preview is looked for.
    engine::Engine::RunFrames(2);
    ActorTransfer* preview = ActorTransfer::Instance();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->mCamera->gameObject()->activeSelf());
    EXPECT_FALSE(log_.Contains("[Exception]"));
}

}  // namespace
