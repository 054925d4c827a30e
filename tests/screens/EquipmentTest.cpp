// The equipment page of the hero details screen and the replacement screen on their real layouts,
// over the campaign tables and a save record in memory: the slot views' texts and buttons by item
// type, camp, may-change and strengthen state; the icon tips; the item icons of every table; the
// replacement listing, confirming with the record's bookkeeping, the refusals that keep the screen
// open; and the equipment tab after a replacement drawn as recorded.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/MyEventSystem.h"
#include "data/GameBag.h"
#include "data/GameRecordData.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Backend.h"
#include "engine/platform/ImageFile.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "screens/heroes/HeroScreens.h"
#include "screens/heroes/UIFightHeroInfo.h"
#include "screens/heroes/UIFightReplace.h"
#include "support/Golden.h"
#include "support/HudFixture.h"
#include "support/InstalledScreens.h"
#include "support/RecordManagers.h"
#include "support/ScreenShots.h"
#include "support/TempDir.h"
#include "ui/ItemIcons.h"
#include "ui/UIMsgTips.h"
#include "units/ActorData.h"
#include "units/EquipmentBag.h"
#include "units/EquipmentData.h"
#include "units/WeaponBag.h"
#include "units/WeaponBase.h"
#include "units/WeaponManager.h"

#include "HeroScreensFixture.h"

using TavrelFrame::UI::UIHeroEquite;
using Info = TavrelFrame::UI::UIFightHeroInfo;
using Replace = TavrelFrame::UI::UIFightReplace;

namespace {

// Runs the details page and the replacement screen against heroes, a bag and table rows prepared
// by the test, then reads back widgets, model and events. The helpers make the items; the bag has
// to be filled before SetEquite runs, because that call takes the listing from it. Confirm drives
// the asynchronous Determine to its end, after which the tests compare the hero, the bag, the
// toasts and the changes_ counter. Items are shared pointers, so comparing them shows which piece
// moved and not merely that an equal one did. Table rows in GameGloble are not owned by the
// fixture, so a test that alters one puts it back.
class EquipmentTest : public HeroScreensTest {
  protected:
    void SetUp() override {
        HeroScreensTest::SetUp();
        // The replacement screen's entry joins the fixture's catalogue.
        AddPanels({{"UI_FightReplace", 40}});
        // A fresh store reads the catalogue again here. It has to come after AddPanels, or the
        // store would not hold the UI_FightReplace entry that Push<Replace> needs.
        auto store = std::make_shared<UIStoreSO>();
        store->LoadCatalog("UIStoreSO");
        ui->SetStore(store);
        records_ = &testsupport::NewRecordManager();
        records_->NowGameRecordData = std::make_shared<GameRecordData>();
        tips_ = engine::ui::LayoutFile::Build(kAssets + "/ui/UI_MsgTips.xml", ui->_CanvasTran->transform())
                    ->GetComponent<UIMsgTips>();
        // The handler is keyed by this fixture and the name "changes"; TearDown uses the same pair
        // to find it.
        MyEventSystem::RegisterEventHandle(typeid(Event_SelectedActorChangeItem),
                                           {this, "changes", [this](const EventBase*) { ++changes_; }});
    }
    void TearDown() override {
        // The handler captures this, so it has to go before the fixture dies. The callback is null
        // because the owner and the name identify the entry.
        MyEventSystem::RemoveEventHandle(typeid(Event_SelectedActorChangeItem), {this, "changes", nullptr});
        HeroScreensTest::TearDown();
    }

    // Dereferences the current record, so it is usable only once SetUp has put a GameRecordData in
    // place. The reference is to the live bag, and changes through it reach the screens.
    GameBag& Bag() { return *records_->NowGameRecordData->gameBag; }
    // Init may hand the hero gear of its own, so tests that depend on a slot's content set it or
    // remember it first. A failed Init is reported but the hero is still returned.
    static std::shared_ptr<ActorData> Hero(int id, ActorGroupType side = ActorGroupType::Our) {
        auto d = std::make_shared<ActorData>();
        EXPECT_TRUE(d->Init(id, 5, side, false));
        return d;
    }
    // A negative durability keeps what CreateWeapon gave; zero counts as a real value and is
    // written, which the 0/0 repair case needs.
    static std::shared_ptr<WeaponBase> Weapon(int id, int level, int exp, int durability = -1) {
        auto w = WeaponManager::CreateWeapon(id, level);
        w->weaponEXP = exp;
        if (durability >= 0)
            w->WeaponDurability = durability;
        return w;
    }
    // Returns the same object that went into the bag, so a test can later match its WeaponGuid or
    // the pointer itself.
    std::shared_ptr<WeaponBase> InBag(int id, int level, int exp = 0) {
        auto w = Weapon(id, level, exp);
        EXPECT_TRUE(records_->AddWeaponToBag(w));
        return w;
    }
    // EXPECT is used because ASSERT cannot return from a function with a result. Callers therefore
    // check the pointer themselves before using it.
    Info* Details() {
        Info* p = Push<Info>();
        EXPECT_NE(p, nullptr);
        return p;
    }
    // SetEquite lists the bag at once. Anything added to the bag afterwards stays unlisted until
    // SetEquite is called again.
    Replace* OpenReplace(const std::shared_ptr<ActorData>& hero, GameItemType type) {
        Replace* r = Push<Replace>();
        EXPECT_NE(r, nullptr);
        if (r)
            r->SetEquite(hero, type);
        return r;
    }
    // Steps the engine until the task finishes or the limit of 20 is reached, and reads Result
    // only from a finished task. False does not tell a refusal from a confirm with nothing
    // selected: the first leaves the screen open, the second closes it, so tests look at PopPanel
    // too.
    bool Confirm(Replace* r) {
        engine::Task<bool> t = r->Determine();
        engine::Engine::RunUntil([&] { return t.IsCompleted(); }, 20);
        EXPECT_TRUE(t.IsCompleted());
        return t.IsCompleted() && t.Result();
    }
    // Messages in order of display: the one on screen, if there is one, then those still waiting.
    // Looking at the queue alone would miss a message already being shown.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        if (tips_->mMsg)
            out.push_back(*tips_->mMsg);
        out.insert(out.end(), tips_->mQueue.begin(), tips_->mQueue.end());
        return out;
    }
    // The screen keeps entries it no longer needs and switches them off, so equites can be longer
    // than the visible listing. Tests count the active ones.
    static std::vector<Replace::EquiteInfo*> Shown(Replace* r) {
        std::vector<Replace::EquiteInfo*> out;
        for (const auto& e : r->equites)
            if (e->obj->activeSelf())
                out.push_back(e.get());
        return out;
    }
    // A press at the middle of the widget's rectangle, through the input and the event system.
    static void Click(const engine::Component* c) {
        // A failed ASSERT here leaves Click but not the calling test, which goes on without the
        // press.
        ASSERT_TRUE(c);
        const engine::ui::Rect r = engine::ui::RectTransform::Of(c->gameObject())->worldRect();
        // The rectangle is measured from the bottom and the script from the top of a 720 high
        // screen, so y is turned over: a widget at y 100 with height 40 has its middle at 120 and
        // is clicked at 600.
        const int x = static_cast<int>(r.x + r.width / 2), y = static_cast<int>(720 - (r.y + r.height / 2));
        engine::ScriptedInput input = engine::ScriptedInput::Parse(fmt::format("click {0} {1}\n", x, y));
        // One engine step follows each input step, so press and release are seen in turn instead
        // of collapsing into the last state.
        while (!input.finished()) {
            input.Step();
            engine::Engine::Step();
        }
        engine::Input::BeginFrame();
        // Gives the click's consequences time to run, such as a panel opening or Determine
        // finishing; callers read the result straight after Click.
        engine::Engine::RunFrames(3);
    }
    static bool Active(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
    static bool Active(const engine::GameObject* go) { return go && go->activeSelf(); }

    GameRecordManager* records_ = nullptr;
    UIMsgTips* tips_ = nullptr;
    // Number of Event_SelectedActorChangeItem events since SetUp. A successful swap adds one and a
    // refusal none.
    int changes_ = 0;
};

// ---- equipment page ----

TEST_F(EquipmentTest, SlotButtonsFollowTypeCampMayChangeAndWeaponState) {
    Info* p = Details();
    ASSERT_NE(p, nullptr);
    // Whether the hero is an ordinary one or counts as summoned, which takes away the right to
    // change its gear.
    enum class Can { Yes, Summoned };
    // One slot state with what it should show. The four flags are the expected visibility of the
    // buttons; button and marker are the strengthen texts, null for slots whose texts are not
    // checked.
    struct Case {
        const char* name;
        GameItemType type;
        ActorGroupType side;
        Can can;
        int weaponLevel, weaponExp;  // weapon 11, or 12 at level 5 (smelts into hero 1's own sword)
        bool consolidate, repair, replace, unload;
        const char* button;
        const char* marker;
    };
    // Visibility and text are decided apart: the summoned and enemy weapons still read "强化",
    // though their buttons are hidden. Level 2 of weapon 11 needs 10 experience, so 100 is ready
    // and 4 is not. Weapon rows never offer unloading, while armour and treasure of our own side
    // do.
    const std::vector<Case> cases{
        {"ready to strengthen", GameItemType::Weapon, ActorGroupType::Our, Can::Yes, 2, 100, true, true, true,
         false, "强化", "可强化"},
        {"not ready", GameItemType::Weapon, ActorGroupType::Our, Can::Yes, 2, 4, false, true, true, false,
         "丢失", "丢失"},
        {"ready to smelt", GameItemType::Weapon, ActorGroupType::Our, Can::Yes, 5, 100, true, true, true,
         false, "熔炼", "可熔炼"},
        {"summoned", GameItemType::Weapon, ActorGroupType::Our, Can::Summoned, 2, 100, false, false, false,
         false, "强化", "可强化"},
        {"enemy", GameItemType::Weapon, ActorGroupType::Enemy, Can::Yes, 2, 100, false, false, false, false,
         "强化", "可强化"},
        {"armour", GameItemType::Equipment, ActorGroupType::Our, Can::Yes, 2, 100, false, false, true, true,
         nullptr, nullptr},
        {"enemy armour", GameItemType::Equipment, ActorGroupType::Enemy, Can::Yes, 2, 100, false, false,
         false, false, nullptr, nullptr},
        {"treasure", GameItemType::Treasure, ActorGroupType::Our, Can::Yes, 2, 100, false, false, true, true,
         nullptr, nullptr},
        {"summoned treasure", GameItemType::Treasure, ActorGroupType::Our, Can::Summoned, 2, 100, false,
         false, false, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hero = Hero(1, c.side);
        // Level 5 picks weapon 12 for the smelting case; the other levels use weapon 11. The
        // weapon is set in the armour and treasure cases too, so a slot that read the wrong item
        // would show weapon buttons.
        hero->Weapon = Weapon(c.weaponLevel == 5 ? 12 : 11, c.weaponLevel, c.weaponExp);
        hero->Equipment = std::make_shared<EquipmentData>(1, 1, 0);
        hero->TreasureID = 1;
        // A hero whose summonChildActorID equals its own actorID is treated as summoned.
        if (c.can == Can::Summoned)
            hero->summonChildActorID = hero->actorID;
        p->SetHeroInfo(hero);
        UIHeroEquite& slot = c.type == GameItemType::Weapon      ? p->heroWeapon
                             : c.type == GameItemType::Equipment ? p->heroArmor
                                                                 : p->heroTreasure;
        // The marker on the slot and the strengthen button are separate objects and have to agree.
        EXPECT_EQ(Active(slot.objConsolidate.get()), c.consolidate);
        EXPECT_EQ(Active(slot.btnConsolidate.get()), c.consolidate);
        EXPECT_EQ(Active(slot.btnRepair.get()), c.repair);
        EXPECT_EQ(Active(slot.btnReplace.get()), c.replace);
        EXPECT_EQ(Active(slot.btnUnload.get()), c.unload);
        if (c.button) {
            ASSERT_TRUE(slot.textFlag_Btn && slot.textFlag_Obj);
            EXPECT_EQ(slot.textFlag_Btn->text, c.button);
            EXPECT_EQ(slot.textFlag_Obj->text, c.marker);
        }
    }
    // Repair is offered on every weapon of ours, and pressable only below a positive maximum.
    struct Durability {
        int now, max;
        bool interactable;
    };
    // 30/40 leaves something to repair, 40/40 is full, and 0/0 has no positive maximum, so the
    // button stays visible but cannot be pressed in the last two.
    for (const Durability& d : std::vector<Durability>{{30, 40, true}, {40, 40, false}, {0, 0, false}}) {
        auto hero = Hero(1);
        hero->Weapon = Weapon(11, 1, 0, d.now);
        // The maximum is overwritten after creation, so the pair under test does not depend on the
        // table's durability.
        hero->Weapon->WeaponDurabilityMax = d.max;
        p->SetHeroInfo(hero);
        EXPECT_TRUE(Active(p->heroWeapon.btnRepair.get())) << d.now << "/" << d.max;
        EXPECT_EQ(p->heroWeapon.btnRepair->interactable, d.interactable) << d.now << "/" << d.max;
        EXPECT_EQ(p->heroWeapon.textDurability->text, fmt::format("{0} / {1}", d.now, d.max));
    }
}

TEST_F(EquipmentTest, SlotsShowTheirItemsValuesAndTips) {
    Info* p = Details();
    ASSERT_NE(p, nullptr);
    auto hero = Hero(1);
    hero->Weapon = Weapon(11, 2, 6, 30);
    hero->Equipment = std::make_shared<EquipmentData>(3, 2, 0);
    hero->Equipment->Exp = 45;
    hero->TreasureID = 2;
    p->SetHeroInfo(hero);

    UIHeroEquite& w = p->heroWeapon;
    // Expected names, icons and descriptions are taken from the table row, so a change in the
    // table's wording does not break the test; labels and number formats are spelled out.
    const TbWeaponData* sword = GameGloble::weapons.Find(11);
    EXPECT_EQ(w.textType->text, "武器");
    EXPECT_EQ(w.textName->text, sword->Name);
    EXPECT_EQ(w.textLevel->text, "LV.2");
    // 6 is the weapon's own experience and 10 what level 2 requires.
    EXPECT_EQ(w.scrollbarExp->mNum->text, "6/10");
    EXPECT_EQ(w.textTips->text,
              fmt::format("威力：{0} 命中：{1} 暴击：{2} \n详情：{3}", hero->Weapon->WeaponCE,
                          hero->Weapon->GetHitRate(), hero->Weapon->WeaponCritical, sword->describe));
    EXPECT_TRUE(Active(w.imageIcon.get()));
    EXPECT_EQ(w.imageIcon->sprite, "Texture/Icon/" + sword->icon);
    EXPECT_FALSE(w.imageIcon->placeholder);
    EXPECT_TRUE(Active(w.objUpgrade.get()));

    UIHeroEquite& a = p->heroArmor;
    const TbEquipmentData* armour = GameGloble::equipments.Find(3);
    EXPECT_EQ(a.textType->text, "防具");
    // Armour has no durability, so the text is hidden in this slot instead of showing zeros.
    EXPECT_FALSE(Active(a.textDurability.get()));
    EXPECT_EQ(a.textName->text, armour->name);
    // Several pieces can share one table ID; Code tells them apart, so the slot has to carry it.
    EXPECT_EQ(a.EquiteCode, hero->Equipment->Code);
    EXPECT_EQ(a.textLevel->text, "LV.2");
    EXPECT_EQ(a.scrollbarExp->mNum->text, "45/100");
    EXPECT_EQ(a.textTips->text, "详情：" + armour->describe);

    UIHeroEquite& t = p->heroTreasure;
    EXPECT_EQ(t.textType->text, "宝物");
    EXPECT_EQ(t.textName->text, GameGloble::treasures.Find(2)->name);
    // Treasures have neither level nor experience: the upgrade part is hidden and the level text
    // falls back to "LV.0".
    EXPECT_FALSE(Active(t.objUpgrade.get()));
    EXPECT_EQ(t.textLevel->text, "LV.0");
    EXPECT_EQ(t.textTips->text, "详情：" + GameGloble::treasures.Find(2)->describe);

    // An armour piece without a row: no name and no picture (not the one shown before), no crash.
    hero->Equipment = std::make_shared<EquipmentData>(99, 1, 0);
    // The same slot showed armour 3 a moment ago, so an update that merely skipped the missing row
    // would leave the old name and sprite behind.
    p->SetHeroInfo(hero);
    EXPECT_EQ(a.textName->text, "");
    EXPECT_EQ(a.imageIcon->sprite, "");
    EXPECT_EQ(a.textTips->text, "详情：");

    // A weapon without experience or level: "Max", a full bar, no strengthening.
    TbWeaponData* row = GameGloble::weapons.Find(11);
    row->hasExpOrLevel = false;
    // 10 is the amount level 2 asked for above, so lack of experience is not what hides the
    // strengthen button; the row's flag is.
    hero->Weapon->weaponEXP = 10;
    p->SetHeroInfo(hero);
    // Restored as soon as the page has drawn and before the checks, so a failing check cannot
    // leave the shared row altered. The texts below were already set by SetHeroInfo.
    row->hasExpOrLevel = true;
    EXPECT_EQ(w.textLevel->text, "LV.Max");
    EXPECT_EQ(w.scrollbarExp->mNum->text, "10/10");
    EXPECT_FLOAT_EQ(w.scrollbarExp->Fill(), 1);
    EXPECT_FALSE(Active(w.btnConsolidate.get()));

    // Empty slots: no icon or upgrade, blank values, and the buttons that can fill them.
    auto bare = Hero(1);
    // The slots are emptied by hand, since Init may have filled them.
    bare->Weapon = nullptr;
    bare->Equipment = nullptr;
    bare->TreasureID = 0;
    p->SetHeroInfo(bare);
    EXPECT_FALSE(Active(w.imageIcon.get()));
    EXPECT_FALSE(Active(w.objUpgrade.get()));
    EXPECT_EQ(w.textName->text, "");
    EXPECT_EQ(w.textDurability->text, "0 / 0");
    EXPECT_EQ(w.textLevel->text, "LV.0");
    EXPECT_EQ(w.scrollbarExp->mNum->text, "0/0");
    EXPECT_TRUE(Active(w.btnReplace.get()));
    EXPECT_TRUE(Active(w.btnRepair.get()));
    // The empty weapon slot reads as 0/0, the same case as a maximum of zero: repair is visible
    // but not pressable.
    EXPECT_FALSE(w.btnRepair->interactable);
    // Unloading is offered for armour by slot type and side; an empty slot does not hide it.
    EXPECT_TRUE(Active(a.btnUnload.get()));
    EXPECT_FALSE(Active(a.imageIcon.get()));
}

TEST_F(EquipmentTest, TheIconOpensAndClosesTheTipsAndAnotherHeroClosesThem) {
    Info* p = Details();
    ASSERT_NE(p, nullptr);
    p->SetHeroInfo(Hero(1));
    UIHeroEquite& w = p->heroWeapon;
    ASSERT_TRUE(w.btnIcon && w.objTips);
    EXPECT_FALSE(w.objTips->activeSelf());
    // Invoke calls the button's listeners directly, so this test does not depend on layout or
    // pointer hits.
    w.btnIcon->onClick.Invoke();
    EXPECT_TRUE(w.objTips->activeSelf());
    w.btnIcon->onClick.Invoke();
    EXPECT_FALSE(w.objTips->activeSelf());
    // Opened once more so that the change of hero below has open tips to close.
    w.btnIcon->onClick.Invoke();
    p->SetHeroInfo(Hero(2));
    EXPECT_FALSE(w.objTips->activeSelf());
}

TEST_F(EquipmentTest, TheReplaceButtonOpensTheListingForItsSlot) {
    Info* p = Details();
    ASSERT_NE(p, nullptr);
    auto hero = Hero(1);
    hero->Weapon = Weapon(11, 2, 100);
    p->SetHeroInfo(hero);
    // The bag is filled before the button is pressed, because the listing is made when the screen
    // opens.
    InBag(21, 1);
    p->heroWeapon.btnReplace->onClick.Invoke();
    // The screen opens over some frames, so the test waits for it to be on top. PopPanel is asked
    // again on the next line, which relies on it reading the top panel without removing it.
    engine::Engine::RunUntil([&] { return dynamic_cast<Replace*>(ui->PopPanel()) != nullptr; }, 20);
    auto* r = dynamic_cast<Replace*>(ui->PopPanel());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->heroData, hero);
    EXPECT_EQ(r->itemType, GameItemType::Weapon);
    EXPECT_EQ(r->textTitle->text, "武器");
    // One entry, the dagger from the bag: the sword in the hero's hand is not offered as its own
    // replacement.
    EXPECT_EQ(Shown(r).size(), 1u);
}

TEST_F(EquipmentTest, ClicksReplaceTheWeaponThroughTheTabTheSlotAndAnEntry) {
    Info* p = Details();
    ASSERT_NE(p, nullptr);
    auto hero = Hero(1);
    hero->Weapon = Weapon(11, 1, 0);
    p->SetHeroInfo(hero);
    InBag(21, 1);
    // Second in the bag, so it becomes Item_1. The first entry is selected by default, and
    // clicking the second shows that the click made the choice.
    auto wanted = InBag(11, 2, 100);
    // The slot's replace button lies on the equipment page, so the tab has to be opened before a
    // real click can reach it.
    Click(p->toggleEquipment.get());
    EXPECT_TRUE(p->rootEquipment->activeSelf());
    EXPECT_FALSE(p->rootAttribute->activeSelf());
    Click(p->heroWeapon.btnReplace.get());
    auto* r = dynamic_cast<Replace*>(ui->PopPanel());
    ASSERT_NE(r, nullptr);
    engine::Transform* entry = r->equite_Root->transform()->Find("Item_1");
    ASSERT_NE(entry, nullptr);
    Click(entry->gameObject()->GetComponent<engine::ui::Toggle>());
    EXPECT_EQ(r->selectID, wanted->WeaponGuid);
    Click(r->btnDetermine.get());
    EXPECT_EQ(hero->Weapon, wanted);
    EXPECT_EQ(ui->PopPanel(), p);
    EXPECT_EQ(p->heroWeapon.textLevel->text, "LV.2");
    // Level 2 with 100 experience is past the 10 required, so the new weapon can be strengthened
    // at once, which the old one at level 1 with 0 could not show.
    EXPECT_TRUE(Active(p->heroWeapon.btnConsolidate.get()));
}

// ---- icons ----

TEST_F(EquipmentTest, EveryItemTableIconHasAPictureAndAnUnknownNameShowsThePlaceholder) {
    // Makes and registers the pictures; without this the sprite lookups below would have nothing
    // to find.
    ItemIcons::RegisterAll();
    auto walk = [](const auto& table, const char* name) {
        // An empty table would let the loop pass without checking anything.
        ASSERT_FALSE(table.Items.empty()) << name;
        for (const auto& row : table.Items) {
            ASSERT_TRUE(row);
            EXPECT_FALSE(row->icon.empty()) << name << " " << row->ID;
            EXPECT_TRUE(engine::ui::Sprites::Has("Texture/Icon/" + row->icon)) << name << " " << row->icon;
        }
    };
    walk(GameGloble::weapons, "weapons");
    walk(GameGloble::equipments, "armour");
    walk(GameGloble::treasures, "treasures");
    walk(GameGloble::materials, "materials");
    // The gold award's icon, as the award cards name it.
    EXPECT_TRUE(
        engine::ui::Sprites::Has("Texture/Icon/" + GameGloble::GetAwardIconName(GameAwardType::Gold, 0)));
    EXPECT_EQ(ItemIcons::RegisterAll(), 0);  // once made, kept

    engine::GameObject* go = engine::GameObject::Create("Icon");
    auto* image = go->AddComponent<engine::ui::Image>();
    // Show succeeds for an unknown name: the image keeps the requested name and is flagged as a
    // placeholder.
    ASSERT_TRUE(ItemIcons::Show(image, "Icon_Nowhere"));
    EXPECT_EQ(image->sprite, "Texture/Icon/Icon_Nowhere");
    EXPECT_TRUE(image->placeholder);
    // An empty name clears both the sprite and the flag, so an image used again does not keep the
    // placeholder mark of its previous item.
    ASSERT_TRUE(ItemIcons::Show(image, ""));
    EXPECT_EQ(image->sprite, "");
    EXPECT_FALSE(image->placeholder);
    EXPECT_FALSE(ItemIcons::Show(nullptr, "Icon_Weapon_11"));
    // Kinds draw apart: a blade and a shield of the same name differ.
    EXPECT_NE(ItemIcons::Make(ItemIcons::Kind::Weapon, "x")->rgba(),
              ItemIcons::Make(ItemIcons::Kind::Armour, "x")->rgba());
}

// ---- replacement ----

TEST_F(EquipmentTest, TheWeaponListingHoldsWhatTheHeroMayWieldAndSelectsTheFirst) {
    auto hero = Hero(1);  // swords and daggers
    hero->Weapon = Weapon(11, 1, 0);
    auto second = InBag(11, 2, 30);
    auto third = InBag(11, 1);
    InBag(41, 1);  // a spear
    // Gives weapon 12 to hero 2 for the length of this listing, so it is left out by its owner and
    // not by its weapon type.
    GameGloble::weapons.Find(12)->ownActorID = 2;
    InBag(12, 1);  // another hero's
    auto dagger = InBag(21, 3);
    Replace* r = OpenReplace(hero, GameItemType::Weapon);
    // SetEquite has read the table by now, so the owner can be reset; doing it before the ASSERT
    // keeps a failure from leaving the shared row changed.
    GameGloble::weapons.Find(12)->ownActorID = 0;
    ASSERT_NE(r, nullptr);
    const std::vector<Replace::EquiteInfo*> shown = Shown(r);
    // Of five weapons in the bag, the spear drops out by type and weapon 12 by owner; the other
    // three keep the order in which they were added.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->id, second->WeaponGuid);
    EXPECT_EQ(shown[1]->id, third->WeaponGuid);
    EXPECT_EQ(shown[2]->id, dagger->WeaponGuid);
    // Weapons are identified by WeaponGuid in id, so code has no meaning here and holds -1. Armour
    // uses both, the table ID and Code.
    EXPECT_EQ(shown[0]->code, -1);
    EXPECT_EQ(shown[0]->obj->name(), "Item_0");
    // Names count the listed entries, not bag positions: the dagger went in fifth and is still
    // Item_2.
    EXPECT_EQ(shown[2]->obj->name(), "Item_2");
    EXPECT_EQ(shown[0]->text_Name->text, second->WeaponName());
    EXPECT_EQ(shown[0]->text_Level->text, "2");
    EXPECT_EQ(shown[0]->text_Exp->text, "30");
    EXPECT_EQ(shown[0]->text_Durable->text, fmt::format("{0}/{1}", second->WeaponDurability, 40));
    EXPECT_EQ(shown[0]->text_Attribute->text, "");
    EXPECT_EQ(shown[0]->image_Icon->sprite, "Texture/Icon/Icon_Weapon_11");
    EXPECT_TRUE(shown[0]->toggle_Select->isOn());
    EXPECT_EQ(r->selectID, second->WeaponGuid);
    EXPECT_EQ(r->textDesc->text, GameGloble::weapons.Find(11)->describe);
    // One at a time: the group switches the first off.
    shown[2]->toggle_Select->OnPointerClick({});
    EXPECT_TRUE(shown[2]->toggle_Select->isOn());
    EXPECT_FALSE(shown[0]->toggle_Select->isOn());
    EXPECT_EQ(r->selectID, dagger->WeaponGuid);
    EXPECT_EQ(r->textDesc->text, GameGloble::weapons.Find(21)->describe);

    // The entry texts' forms.
    Replace::EquiteInfo* e = shown[0];
    struct Text {
        std::function<void()> set;
        engine::ui::Text* text;
        const char* shows;
    };
    // -1 stands for "no such value" and shows as "--", except that SetLevel with true shows "Max".
    // SetExp prints just the experience, 70 and not 70/100, while SetDurable prints both numbers.
    const std::vector<Text> forms{{[&] { e->SetLevel(-1, true); }, e->text_Level.get(), "Max"},
                                  {[&] { e->SetLevel(-1, false); }, e->text_Level.get(), "--"},
                                  {[&] { e->SetLevel(3, false); }, e->text_Level.get(), "3"},
                                  {[&] { e->SetExp(-1, 100); }, e->text_Exp.get(), "--"},
                                  {[&] { e->SetExp(70, 100); }, e->text_Exp.get(), "70"},
                                  {[&] { e->SetDurable(-1, 40); }, e->text_Durable.get(), "--"},
                                  {[&] { e->SetDurable(12, 40); }, e->text_Durable.get(), "12/40"}};
    for (const Text& f : forms) {
        f.set();
        EXPECT_EQ(f.text->text, f.shows);
    }
}

TEST_F(EquipmentTest, ConfirmingAWeaponSwapsItWithTheBagRefreshesTheDetailsAndCloses) {
    Info* p = Details();
    ASSERT_NE(p, nullptr);
    auto hero = Hero(1);
    // Kept in a variable, because after the swap the hero no longer points to it and the test has
    // to find it in the bag.
    auto worn = Weapon(11, 1, 0);
    hero->Weapon = worn;
    p->SetHeroInfo(hero);
    auto better = InBag(11, 3, 20);
    Replace* r = OpenReplace(hero, GameItemType::Weapon);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(Confirm(r));
    EXPECT_EQ(hero->Weapon, better);
    // The worn weapon goes into the bag and the chosen one leaves it; a piece held in both places
    // or in neither would be duplicated or lost.
    EXPECT_EQ(Bag().weaponBag.GetWeapon(worn->WeaponGuid), worn);
    EXPECT_EQ(Bag().weaponBag.GetWeapon(better->WeaponGuid), nullptr);
    EXPECT_EQ(changes_, 1);
    // SetHeroInfo is not called again here, so the new level shows that the open details page
    // refreshed itself on the swap.
    EXPECT_EQ(p->heroWeapon.textLevel->text, "LV.3");
    EXPECT_EQ(ui->PopPanel(), p);
    EXPECT_TRUE(Toasts().empty());
    EXPECT_FALSE(log_.Contains("[Exception]"));
}

TEST_F(EquipmentTest, ArmourOfOneIdListsEachPieceAndTreasuresOnePerKind) {
    auto hero = Hero(1);
    const EquipmentType allowed = hero->CanUseEquipmentType();
    ASSERT_NE(allowed, EquipmentType::None);
    // Zero means not found yet, so the loop keeps the first row of each kind.
    int sameType = 0, otherType = 0;
    for (const auto& row : GameGloble::equipments.Items) {
        if (row->equipmentType == allowed && !sameType)
            sameType = row->ID;
        if (row->equipmentType != allowed && !otherType)
            otherType = row->ID;
    }
    auto first = std::make_shared<EquipmentData>(sameType, 1, 0);
    // Same table ID as the first piece, so only Code can tell the two apart in the bag and in the
    // listing.
    auto second = std::make_shared<EquipmentData>(sameType, 2, 0);
    ASSERT_TRUE(Bag().equipmentBag.AddEquipment(first));
    ASSERT_TRUE(Bag().equipmentBag.AddEquipment(second));
    ASSERT_TRUE(Bag().equipmentBag.AddEquipment(std::make_shared<EquipmentData>(otherType, 1, 0)));
    // A piece without a row is passed over with a line.
    ASSERT_TRUE(Bag().equipmentBag.AddEquipment(std::make_shared<EquipmentData>(99, 1, 0)));
    Replace* r = OpenReplace(hero, GameItemType::Equipment);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(log_.Contains("armour 99 has no row"));
    std::vector<Replace::EquiteInfo*> shown = Shown(r);
    // Four pieces are in the bag; the one of another type and the one without a row are left out.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(r->textTitle->text, "防具");
    EXPECT_EQ(shown[0]->text_Durable->text, "--");
    EXPECT_EQ(shown[1]->id, sameType);
    // Which of the two twins is listed first is not assumed; the entry is found by its Code.
    Replace::EquiteInfo* wanted = shown[0]->code == second->Code ? shown[0] : shown[1];
    wanted->toggle_Select->OnPointerClick({});
    EXPECT_EQ(r->selectCode, second->Code);
    EXPECT_TRUE(Confirm(r));
    EXPECT_EQ(hero->Equipment, second);
    // The twin with the same ID stays in the bag, so the right piece was taken out by Code and not
    // the first match by ID.
    EXPECT_EQ(Bag().equipmentBag.GetEquipment(sameType, first->Code), first);
    EXPECT_EQ(Bag().equipmentBag.GetEquipment(sameType, second->Code), nullptr);

    // Five weapon entries, then two treasure kinds (one held three times): three entries stay free.
    for (int i = 0; i < 5; ++i)
        InBag(11, 1);
    r = OpenReplace(hero, GameItemType::Weapon);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(Shown(r).size(), 5u);
    ASSERT_TRUE(records_->AddTreasure(1, 3));
    ASSERT_TRUE(records_->AddTreasure(4, 1));
    // Lists again on the same open screen, so the five weapon entries are reused for two treasures
    // and three are left over.
    r->SetEquite(hero, GameItemType::Treasure);
    shown = Shown(r);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(r->equites.size(), 5u);
    EXPECT_EQ(shown[0]->id, 1);
    EXPECT_EQ(shown[0]->text_Level->text, "--");
    EXPECT_EQ(shown[0]->text_Exp->text, "--");
    EXPECT_EQ(shown[0]->text_Durable->text, "--");
    EXPECT_EQ(r->textDesc->text, GameGloble::treasures.Find(1)->describe);
    // Unused entries have their id reset, so none keeps the guid of a weapon listed earlier.
    for (std::size_t i = 2; i < r->equites.size(); ++i)
        EXPECT_EQ(r->equites[i]->id, 0) << i;
    EXPECT_TRUE(Confirm(r));
    EXPECT_EQ(hero->TreasureID, 1);
    // Three were held and one is now worn, leaving 2: a treasure is counted down, not removed as a
    // whole.
    EXPECT_EQ(*Bag().Treasures.Find(1), 2);
}

TEST_F(EquipmentTest, ARefusedOrVanishedItemIsToldAndTheScreenStaysListedAfresh) {
    struct Case {
        const char* name;
        GameItemType type;
        std::function<void(GameBag&, ActorData&)> spoil;  // between listing and confirming
    };
    const std::vector<Case> cases{
        {"weapon left the bag", GameItemType::Weapon,
         [](GameBag& bag, ActorData&) { bag.weaponBag.Clear(); }},
        {"armour refused", GameItemType::Equipment,
         [](GameBag&, ActorData& hero) {
             // A profession of the other armour type.
             for (const auto& row : GameGloble::professions.Items)
                 if (row->attribute != 0 &&
                     static_cast<EquipmentType>(row->attribute) != hero.CanUseEquipmentType()) {
                     hero.professionID = row->ID;
                     return;
                 }
         }},
        {"treasure used up", GameItemType::Treasure,
         [](GameBag& bag, ActorData&) { bag.Treasures.Set(3, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record serves the whole loop, so leftovers of the previous case would upset the
        // count of one entry.
        Bag().weaponBag.Clear();
        Bag().equipmentBag.Clear();
        Bag().Treasures.Clear();
        auto hero = Hero(1);
        // Whatever Init gave the hero, possibly nothing, is remembered; a refusal has to leave
        // exactly this in place.
        const auto wornWeapon = hero->Weapon;
        const auto wornArmour = hero->Equipment;
        const int wornTreasure = hero->TreasureID;
        // The bag gets one item of each kind in every case, so a listing of one also shows that
        // the kinds are not mixed.
        InBag(11, 2);
        int armour = 0;
        for (const auto& row : GameGloble::equipments.Items)
            if (row->equipmentType == hero->CanUseEquipmentType() && !armour)
                armour = row->ID;
        ASSERT_TRUE(Bag().equipmentBag.AddEquipment(std::make_shared<EquipmentData>(armour, 1, 0)));
        ASSERT_TRUE(records_->AddTreasure(3, 1));
        Replace* r = OpenReplace(hero, c.type);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(Shown(r).size(), 1u);
        c.spoil(Bag(), *hero);
        // Drops messages left by earlier cases, so the comparison below sees this refusal alone.
        tips_->mQueue.clear();
        tips_->mMsg.reset();
        const int before = changes_;
        EXPECT_FALSE(Confirm(r));
        EXPECT_EQ(Toasts(), std::vector<std::string>{"无法装备该物品！"});
        EXPECT_EQ(changes_, before);
        // After a refusal the screen is still on top, unlike a confirm with nothing selected,
        // which closes it.
        EXPECT_EQ(ui->PopPanel(), r);
        EXPECT_EQ(hero->Weapon, wornWeapon);
        EXPECT_EQ(hero->Equipment, wornArmour);
        EXPECT_EQ(hero->TreasureID, wornTreasure);
        // The other two cases took their item out of the bag, so the new listing has to be empty.
        // The armour case removes nothing, so its listing is not checked.
        if (c.type != GameItemType::Equipment) {
            EXPECT_TRUE(Shown(r).empty());
        }
        // The refused screen is still open and has to be closed before the next case pushes its
        // own.
        r->OnCancelClick();
        engine::Engine::RunFrames(1);
    }
}

TEST_F(EquipmentTest, NothingToListOrNoTemplateListsNothingAndConfirmOnlyCloses) {
    auto hero = Hero(1);
    Replace* r = OpenReplace(hero, GameItemType::Treasure);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(Shown(r).empty());
    EXPECT_EQ(r->textDesc->text, "");
    EXPECT_EQ(r->selectID, 0);
    // False with the screen gone: there was nothing selected, so no swap, no event and no refusal,
    // just closing.
    EXPECT_FALSE(Confirm(r));
    EXPECT_NE(ui->PopPanel(), r);
    EXPECT_EQ(changes_, 0);

    // Without the entry template a full bag lists nothing, with one line.
    const auto worn = Weapon(11, 1, 0);
    hero->Weapon = worn;
    InBag(11, 1);
    r = OpenReplace(hero, GameItemType::Weapon);
    ASSERT_NE(r, nullptr);
    // Existing entries would be reused without asking for the template, so they are cleared first
    // to force the creation of a new one.
    r->equites.clear();
    r->equite_Item = nullptr;
    r->SetEquite(hero, GameItemType::Weapon);
    EXPECT_TRUE(r->equites.empty());
    EXPECT_TRUE(log_.Contains("UIFightReplace.Create: no entry template"));
    EXPECT_FALSE(Confirm(r));
    // The bag does hold a weapon, but with no entry to select it confirming leaves the hero's own
    // in place.
    EXPECT_EQ(hero->Weapon, worn);
}

// ---- picture ----

// The equipment tab after a replacement, drawn headless under the software renderer, equals the
// recorded picture (TAVREL_UPDATE_GOLDEN=1 rewrites it); with TAVREL_SHOTS set to a folder the
// replacement screen and the tab are written there for a look.
TEST_F(EquipmentTest, TheEquipmentTabAfterAReplacementDrawsAsRecorded) {
    const std::string golden = TAVREL_FIXTURES_DIR "/hero/golden.png";
    // The picture depends on the font, so without a suitable one the test is skipped instead of
    // failing on the glyphs.
    if (const std::string skip = testsupport::GoldenFontSkipReason(); !skip.empty())
        GTEST_SKIP() << skip;
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    const char* shots = std::getenv("TAVREL_SHOTS");
    // Clears, renders and reads back one frame. It is returned for comparison and also saved under
    // the given name when a folder is set.
    auto draw = [&](const char* name) {
        backend->Clear({0, 0, 0, 255});
        engine::Graphics::Render(*backend);
        engine::RgbImage frame = backend->ReadPixelsRGB();
        if (shots) {
            EXPECT_TRUE(engine::SavePng((std::filesystem::path(shots) / name).string(), frame));
        }
        return frame;
    };

    Info* p = Details();
    ASSERT_NE(p, nullptr);
    auto hero = Hero(1);
    hero->Weapon = Weapon(11, 1, 4, 30);
    hero->Equipment = std::make_shared<EquipmentData>(1, 1, 7);
    hero->TreasureID = 2;
    p->toggleEquipment->setIsOn(true);
    p->SetHeroInfo(hero);
    // First into the bag, so it is the entry selected on opening and the one Confirm puts on
    // without a click.
    auto sharp = InBag(12, 2, 10);
    InBag(11, 3, 2);
    InBag(21, 1);
    Replace* r = OpenReplace(hero, GameItemType::Weapon);
    ASSERT_NE(r, nullptr);
    engine::Engine::RunFrames(1);
    // The returned frame is not compared; this call draws the replacement screen and saves it when
    // a folder is set.
    draw("replace.png");
    ASSERT_TRUE(Confirm(r));
    ASSERT_EQ(hero->Weapon, sharp);
    // One frame after the swap lets the details page settle before it is drawn.
    engine::Engine::RunFrames(1);
    const engine::RgbImage frame = draw("hero-equipment.png");
    // True means the recording was written and not compared, so the run is reported as skipped
    // instead of passed.
    if (testsupport::CompareWithGolden(frame, golden))
        GTEST_SKIP() << "wrote " << golden;
}

}  // namespace
