// The depot on its real layout over a fixture record and fixture table rows: the Store and
// Warehouse lists of every category, the count dialog, buying and selling against the record.
#include "screens/UIFightDepot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/Backend.h"
#include "engine/render/Graphics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/RectTransform.h"
#include "framework/Game.h"
#include "framework/UIConst.h"
#include "framework/UISystem.h"
#include "support/Golden.h"
#include "support/RecordManagers.h"
#include "support/ScreenShots.h"
#include "ui/UIMsgTips.h"
#include "ui/UiContent.h"
#include "units/WeaponManager.h"

namespace {

// Makes a row, gives table.AddItem its raw pointer and then moves the ownership into Items, which
// keeps the object at the same address. The returned reference therefore stays good until
// ClearTable empties Items, and callers use it to set the fields that one kind of row has and
// another lacks.
template <class Table, class Row>
Row& AddRow(Table& table, int id, const char* name, int price, bool canBuy, bool canSell,
            const char* describe) {
    auto row = std::make_unique<Row>();
    row->ID = id;
    // The row types spell this field either Name or name. The choice is made at compile time on
    // the template parameter, so the branch naming a field the type lacks is discarded.
    if constexpr (requires { row->Name; })
        row->Name = name;
    else
        row->name = name;
    row->price = price;
    row->canBuy = canBuy;
    row->canSell = canSell;
    row->describe = describe;
    // Taken before the move below, after which row is null and can no longer be dereferenced.
    Row& ref = *row;
    table.AddItem(id, row.get());
    table.Items.push_back(std::move(row));
    return ref;
}

// An id without an entry counts as 0, so an amount can be read the same way before a first
// purchase and after a last sale.
int Held(const engine::Dictionary<int, int>& bag, int id) {
    const int* count = bag.Find(id);
    return count ? *count : 0;
}

// A null list and a list with nothing in it both count as empty, so the sale checks do not depend
// on which of the two the bag leaves behind.
template <class List>
bool Empty(const List& list) {
    return !list || list->empty();
}

// Clearing Items destroys the rows it owns, so a reference that AddRow returned must not be used
// afterwards.
template <class Table>
void ClearTable(Table& table) {
    table.Items.clear();
    table.IDList.clear();
}

class UIFightDepotTest : public ::testing::Test {
  protected:
    // The order matters: the content root and the layout types come before the layouts are built,
    // the table rows before the record's items that name them by id, and the record before Enter,
    // which puts its gold and weapons on the screen at once.
    void SetUp() override {
        engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
        UiContent::Register();
        UIFightDepot::RegisterLayoutTypes();
        // The tables are static members and outlive a test, so rows left by another test in the
        // same program would show up in these lists.
        ClearTables();
        // Weapons: a listed sword, one not for sale, a row of id 0, a free one, a cheap odd price.
        auto& sword =
            AddRow<TbWeapons, TbWeaponData>(GameGloble::weapons, 11, "青锋剑", 200, true, true, "剑身如水");
        sword.attackRange = 1;
        sword.attackDistanceMin = 1;
        sword.hitRate = 80;
        sword.durability = 30;
        sword.weaponType = 1;
        auto& spear =
            AddRow<TbWeapons, TbWeaponData>(GameGloble::weapons, 12, "连环枪", 5, true, true, "枪出如龙");
        spear.attackRange = 3;
        spear.hitRate = 60;
        spear.durability = 20;
        // Rows 13 and 0 must stay out of the Store list: the first has canBuy false, the second
        // may be bought but has the id 0. Row 14 is listed in spite of its price of 0.
        AddRow<TbWeapons, TbWeaponData>(GameGloble::weapons, 13, "禁兵", 100, false, false, "");
        AddRow<TbWeapons, TbWeaponData>(GameGloble::weapons, 0, "空行", 100, true, true, "");
        AddRow<TbWeapons, TbWeaponData>(GameGloble::weapons, 14, "木棍", 0, true, false, "随手可得");
        AddRow<TbEquipments, TbEquipmentData>(GameGloble::equipments, 21, "皮甲", 120, true, true,
                                              "轻便护身");
        AddRow<TbTreasures, TbTreasureData>(GameGloble::treasures, 31, "玉佩", 300, true, true, "温润如玉");
        AddRow<TbProps, TbPropData>(GameGloble::props, 41, "火把", 5, true, true, "照亮前路");
        AddRow<TbProps, TbPropData>(GameGloble::props, 42, "绳索", 10, true, true, "结实耐用");
        AddRow<TbMedicines, TbMedicineData>(GameGloble::medicines, 51, "金疮药", 50, true, true, "止血生肌");
        AddRow<TbMaterials, TbMaterialData>(GameGloble::materials, 61, "铁矿", 40, true, true, "炼器所需");

        record_.NowGameRecordData = std::make_shared<GameRecordData>();
        // ChangeGold takes a difference and not a balance; on the new record it gives the 1000
        // that the tests count from.
        record_.ChangeGold(1000);
        WeaponManager::CreateWeaponsInBag(11, 1);
        WeaponManager::CreateWeaponsInBag(12, 1);
        // Wears out the spear, so its warehouse row shows a hit of 6, a tenth of its 60.
        Bag().weaponBag.Get(12)->front()->WeaponDurability = 0;
        ASSERT_TRUE(record_.AddEquipment(21, 1));
        ASSERT_TRUE(record_.AddTreasure(31, 1));
        ASSERT_TRUE(record_.AddProp(41, 3));
        ASSERT_TRUE(record_.AddMedicine(51, 1));
        ASSERT_TRUE(record_.AddMaterial(61, 2));

        root_ = engine::GameObject::Create("Canvas");
        // Messages land in the mQueue of this panel, where TakeToasts reads them. It is built
        // before the depot, so it is there from the depot's Enter onwards.
        tips_ =
            engine::ui::LayoutFile::Build(TAVREL_SOURCE_DIR "/assets/ui/UI_MsgTips.xml", root_->transform())
                ->GetComponent<UIMsgTips>();
        engine::GameObject* go = engine::ui::LayoutFile::Build(
            TAVREL_SOURCE_DIR "/assets/ui/UI_FightDepot.xml", root_->transform());
        ASSERT_NE(go, nullptr);
        depot_ = go->GetComponent<UIFightDepot>();
        ASSERT_NE(depot_, nullptr);
        depot_->Enter();
    }
    // The engine is reset before the tables are cleared, so that the screens built over the rows
    // go before the rows themselves are freed.
    void TearDown() override {
        engine::Engine::Reset();
        ClearTables();
    }
    static void ClearTables() {
        ClearTable(GameGloble::weapons);
        ClearTable(GameGloble::equipments);
        ClearTable(GameGloble::treasures);
        ClearTable(GameGloble::props);
        ClearTable(GameGloble::medicines);
        ClearTable(GameGloble::materials);
    }
    GameBag& Bag() { return *record_.NowGameRecordData->gameBag; }
    int Gold() const { return record_.NowGameRecordData->gold; }
    UIFightDepot_Items& Items() { return *depot_->depotItems; }

    // Clicks through the toggle's own pointer handler. A failed ASSERT returns from this helper
    // and not from the test that called it, so a missing toggle is reported but the caller runs
    // on.
    static void Toggle(engine::ui::Toggle* toggle) {
        ASSERT_NE(toggle, nullptr);
        toggle->OnPointerClick(engine::ui::PointerEventData{});
    }
    // The enum values double as member indexes in the two toggle groups. Opening a list also
    // selects its first row, which several tests lean on when they press a trade button without
    // calling Select.
    void Open(DepotGroup group, DepotFlag flag) {
        Toggle(depot_->depotGroup->GetMember(static_cast<int>(group))->mSelf.get());
        Toggle(depot_->depotFlag->GetMember(static_cast<int>(flag))->mSelf.get());
    }
    // Rows are pooled in mItems, and a shorter list hides the surplus instead of removing it, so
    // the active state tells what the player sees.
    std::vector<UIFightDepot_Item*> Shown() {
        std::vector<UIFightDepot_Item*> rows;
        for (auto& item : Items().mItems)
            if (item->mSelf->activeSelf())
                rows.push_back(item.get());
        return rows;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (UIFightDepot_Item* row : Shown())
            names.push_back(row->nameText->text);
        return names;
    }
    // The index counts positions in the pool, hidden rows included, which is why it can also reach
    // a row that is no longer shown.
    void Select(int index) { Items().OnClickSelectItem(Items().GetItem(index, false)); }
    // Copies the waiting messages and empties the queue. Called once before an action to drop
    // older messages and once after it, it yields just what that action raised.
    std::vector<std::string> TakeToasts() {
        std::vector<std::string> out(tips_->mQueue.begin(), tips_->mQueue.end());
        tips_->mQueue.clear();
        return out;
    }
    std::string Detail() const { return depot_->textDetailed->text; }
    UIFightDepot_Tips& Dialog() { return *depot_->depotTips; }

    // The comma operator resets the engine first and then makes the record manager. A reference
    // has to be bound at construction, so this runs before SetUp; a reset placed in SetUp would
    // wipe out the manager just made.
    GameRecordManager& record_ = (engine::Engine::Reset(), testsupport::NewRecordManager());
    engine::GameObject* root_ = nullptr;
    UIMsgTips* tips_ = nullptr;
    UIFightDepot* depot_ = nullptr;
    engine::LogCapture log_;
};

TEST_F(UIFightDepotTest, EnterShowsTheGoldAndTheWarehouseWeaponsWithTheSellButton) {
    EXPECT_EQ(depot_->textGold->text, "1000G");
    EXPECT_EQ(depot_->depotGroup->mKey, DepotGroup::Warehouse);
    EXPECT_EQ(depot_->depotFlag->mKey, DepotFlag::Weapon);
    EXPECT_TRUE(depot_->btnBuyOut->gameObject()->activeSelf());
    EXPECT_FALSE(depot_->btnBuyIn->gameObject()->activeSelf());
    EXPECT_FALSE(Dialog().gameObject()->activeSelf());
    EXPECT_EQ(Names(), (std::vector<std::string>{"青锋剑", "连环枪"}));
    EXPECT_EQ(Items().mSelect, Items().GetItem(0, false));
    EXPECT_EQ(Detail(), "剑身如水");
    EXPECT_EQ(UIFightDepot::Instance(), depot_);
}

TEST_F(UIFightDepotTest, RowsOfEveryCategoryAndGroup) {
    struct Case {
        DepotGroup group;
        DepotFlag flag;
        std::vector<std::string> names;
        // Columns of the first row: level, EXP, pattern, hit, count, type, price.
        std::vector<std::string> first;
        std::string detail;
    };
    // Store rows show the full price and an unlimited count; warehouse rows show the count held
    // and half the price, rounded down. The torch at 5 reads 5 in the store, and 2 in the
    // warehouse with a count of 3. Store props and medicines put a stock line before the
    // description.
    const std::vector<Case> cases = {
        {DepotGroup::Store,
         DepotFlag::Weapon,
         {"青锋剑", "连环枪", "木棍"},
         {"", "", "单体", "80", "无限", "切断", "200"},
         "剑身如水"},
        {DepotGroup::Store, DepotFlag::Armor, {"皮甲"}, {"0", "0", "-", "-", "无限", "-", "120"}, "轻便护身"},
        {DepotGroup::Store,
         DepotFlag::Treasure,
         {"玉佩"},
         {"-", "-", "-", "-", "无限", "-", "300"},
         "温润如玉"},
        {DepotGroup::Store,
         DepotFlag::Prop,
         {"火把", "绳索"},
         {"-", "-", "-", "-", "无限", "-", "5"},
         "库存：3\n照亮前路"},
        {DepotGroup::Store,
         DepotFlag::Medicine,
         {"金疮药"},
         {"-", "-", "-", "-", "无限", "-", "50"},
         "库存：1\n止血生肌"},
        {DepotGroup::Warehouse, DepotFlag::Armor, {"皮甲"}, {"1", "0", "-", "-", "1", "-", "60"}, "轻便护身"},
        {DepotGroup::Warehouse,
         DepotFlag::Treasure,
         {"玉佩"},
         {"-", "-", "-", "-", "1", "-", "150"},
         "温润如玉"},
        {DepotGroup::Warehouse, DepotFlag::Prop, {"火把"}, {"-", "-", "-", "-", "3", "-", "2"}, "照亮前路"},
        {DepotGroup::Warehouse,
         DepotFlag::Materials,
         {"铁矿"},
         {"-", "-", "-", "-", "2", "-", "20"},
         "炼器所需"},
    };
    for (const Case& c : cases) {
        // The trace number joins both enum values, group times ten plus flag, to name the failing
        // case.
        SCOPED_TRACE(static_cast<int>(c.group) * 10 + static_cast<int>(c.flag));
        Open(c.group, c.flag);
        EXPECT_EQ(Names(), c.names);
        UIFightDepot_Item* row = Items().GetItem(0, false);
        ASSERT_NE(row, nullptr);
        const std::vector<std::string> got = {row->levelText->text, row->expText->text, row->range2Text->text,
                                              row->hitText->text,   row->numText->text, row->typeText->text,
                                              row->priceText->text};
        for (std::size_t i = 0; i < c.first.size(); ++i) {
            // An empty expected text leaves its column unchecked, as for level and EXP of the
            // store weapon.
            if (!c.first[i].empty()) {
                EXPECT_EQ(got[i], c.first[i]) << "column " << i;
            }
        }
        EXPECT_EQ(Detail(), c.detail);
    }
    // A prop's stock line shows 0 when the bag holds none; the warehouse keeps the full price.
    Open(DepotGroup::Store, DepotFlag::Prop);
    // Row 1 is the rope, id 42, which SetUp does not put into the bag.
    Select(1);
    EXPECT_EQ(Detail(), "库存：0\n结实耐用");
    Open(DepotGroup::Warehouse, DepotFlag::Prop);
    EXPECT_EQ(Items().GetItem(0, false)->mItemPrice, 5);
}

TEST_F(UIFightDepotTest, WarehouseWeaponRowsShowTheInstance) {
    Open(DepotGroup::Warehouse, DepotFlag::Weapon);
    // Row 1 is the spear. A warehouse weapon row stands for one weapon object and not for a table
    // id, so its code is the WeaponGuid and its count is 1.
    UIFightDepot_Item* worn = Items().GetItem(1, false);
    EXPECT_EQ(worn->mCode, Bag().weaponBag.Get(12)->front()->WeaponGuid);
    EXPECT_EQ(worn->hitText->text, "6");  // a tenth of 60 at durability 0
    EXPECT_EQ(worn->range2Text->text, "-");
    // The text is the selling price, 5 / 2 rounded down to 2, while mItemPrice keeps the 5 of the
    // table row.
    EXPECT_EQ(worn->priceText->text, "2");
    EXPECT_EQ(worn->mItemPrice, 5);
    EXPECT_EQ(worn->numText->text, "1");
}

TEST_F(UIFightDepotTest, BuyingInEachCategoryPaysAndFillsTheBag) {
    // held is a function because the amount is needed both before and after the purchase. row is
    // the position in the store list, and total is price times count, such as 10 x 3 = 30 for the
    // rope.
    struct Case {
        DepotFlag flag;
        int row;
        int count;
        int total;
        std::string toast;
        std::function<int()> held;
    };
    // Weapons and equipment are kept as a list of objects per id, so their amount is the list's
    // size; the other four bags map an id to a count.
    const std::vector<Case> cases = {
        {DepotFlag::Weapon, 0, 2, 400, "消耗：400G， 买入：青锋剑 x 2",
         [&] { return static_cast<int>(Bag().weaponBag.Get(11)->size()); }},
        {DepotFlag::Armor, 0, 1, 120, "消耗：120G， 买入：皮甲 x 1",
         [&] { return static_cast<int>(Bag().equipmentBag.Get(21)->size()); }},
        {DepotFlag::Treasure, 0, 1, 300, "消耗：300G， 买入：玉佩 x 1",
         [&] { return Held(Bag().Treasures, 31); }},
        {DepotFlag::Prop, 1, 3, 30, "消耗：30G， 买入：绳索 x 3", [&] { return Held(Bag().Props, 42); }},
        {DepotFlag::Medicine, 0, 2, 100, "消耗：100G， 买入：金疮药 x 2",
         [&] { return Held(Bag().Medicines, 51); }},
        {DepotFlag::Materials, 0, 1, 40, "消耗：40G， 买入：铁矿 x 1",
         [&] { return Held(Bag().Materials, 61); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flag));
        // Brings the gold back to exactly 1000: after the first case 600 is left and 400 is added.
        // Without it the later totals would build on what earlier cases spent.
        record_.ChangeGold(1000 - Gold());
        const int before = c.held();
        Open(DepotGroup::Store, c.flag);
        Select(c.row);
        TakeToasts();
        depot_->btnBuyIn->onClick.Invoke();
        ASSERT_TRUE(Dialog().gameObject()->activeSelf());
        // Typing into the field sets the dialog's count, and Ok then buys that many.
        Dialog().mField->setText(std::to_string(c.count));
        Dialog().mBtnOk->onClick.Invoke();
        EXPECT_FALSE(Dialog().gameObject()->activeSelf());
        EXPECT_EQ(c.held(), before + c.count);
        EXPECT_EQ(Gold(), 1000 - c.total);
        EXPECT_EQ(depot_->textGold->text, std::to_string(1000 - c.total) + "G");
        EXPECT_EQ(TakeToasts(), std::vector<std::string>{c.toast});
    }
}

TEST_F(UIFightDepotTest, TheBuyClickRefusesWhatTheGoldCannotPay) {
    Open(DepotGroup::Store, DepotFlag::Weapon);
    Select(2);  // price 0
    depot_->btnBuyIn->onClick.Invoke();
    EXPECT_FALSE(Dialog().gameObject()->activeSelf());
    EXPECT_EQ(TakeToasts(), std::vector<std::string>{"所需金币不足！"});

    // Gold for exactly one: count 1, maximum 1, "+" keeps it.
    record_.ChangeGold(200 - Gold());
    // 200 gold at a price of 200 pays for one piece, so the count starts at its own upper limit.
    Select(0);
    depot_->btnBuyIn->onClick.Invoke();
    ASSERT_TRUE(Dialog().gameObject()->activeSelf());
    EXPECT_EQ(Dialog().mMax, 1);
    Dialog().OnClickAdd();
    EXPECT_EQ(Dialog().mNum, 1);
    EXPECT_EQ(Dialog().mField->text(), "1");
    EXPECT_EQ(Dialog().mName->text, "买入: 青锋剑");
    EXPECT_EQ(Dialog().mGold->text, "消耗: 200");

    // Without a record manager the gold reads 0.
    Dialog().OnClickNo();
    // The Destroy takes effect as the frame runs, hence the RunFrames before Instance is expected
    // to be null. From there on record_ refers to an object that is gone, so neither Gold() nor
    // Bag() may be called in the rest of this test.
    record_.gameObject()->SetActive(false);
    engine::Destroy(record_.gameObject());
    engine::Engine::RunFrames(1);
    ASSERT_EQ(GameRecordManager::Instance(), nullptr);
    TakeToasts();
    depot_->btnBuyIn->onClick.Invoke();
    EXPECT_EQ(TakeToasts(), std::vector<std::string>{"所需金币不足！"});
    // Nor is anything sold, and the lists are empty.
    Open(DepotGroup::Warehouse, DepotFlag::Prop);
    depot_->btnBuyOut->onClick.Invoke();
    EXPECT_TRUE(TakeToasts().empty());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(UIFightDepotTest, TheCountFieldClampsAndIgnoresWhatIsNoNumber) {
    Open(DepotGroup::Store, DepotFlag::Prop);  // 火把 at 5: a maximum of 200
    depot_->btnBuyIn->onClick.Invoke();
    UIFightDepot_Tips& d = Dialog();
    // field is the text left in the input after typing. It can differ from the count: text that is
    // no number stays in the field while the count keeps its former value.
    struct Case {
        std::string typed;
        int num;
        std::string field;
        std::vector<std::string> toasts;
    };
    // The cases run on one open dialog and build on each other: the 7 expected for abc is the
    // count left by the first case. 99999999999 does not fit a 32-bit int and is treated like
    // text, whereas 500 is a number above the maximum and is cut to 200 with a message.
    const std::vector<Case> cases = {
        {" 7 ", 7, "7", {}},
        {"abc", 7, "abc", {}},
        {"99999999999", 7, "99999999999", {}},
        {"1,5", 7, "1,5", {}},
        {"500", 200, "200", {"修改上限：200"}},
        {"999", 200, "200", {"修改上限：200"}},
        {"0", 1, "1", {"修改下限：1"}},
        {"-3", 1, "1", {"修改下限：1"}},
        {"+12", 12, "12", {}},
    };
    TakeToasts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        d.mField->setText(c.typed);
        EXPECT_EQ(d.mNum, c.num);
        EXPECT_EQ(d.mField->text(), c.field);
        EXPECT_EQ(TakeToasts(), c.toasts);
    }
    // The count is 12 from the last case, and 12 x 5 = 60; one less gives 11 x 5 = 55.
    EXPECT_EQ(d.mGold->text, "消耗: 60");
    d.OnClickDel();
    EXPECT_EQ(d.mNum, 11);
    EXPECT_EQ(d.mGold->text, "消耗: 55");
}

TEST_F(UIFightDepotTest, OkBuysTheItemTheDialogWasOpenedFor) {
    Open(DepotGroup::Store, DepotFlag::Materials);
    depot_->btnBuyIn->onClick.Invoke();
    Dialog().mField->setText("2");
    // Switching the category replaces the list and its selected row under the open dialog. The
    // purchase must still go to the ore: 2 + 2 = 4 held, 1000 - 2 x 40 = 920 gold, and the jade
    // stays at 1.
    Toggle(depot_->depotFlag->GetMember(static_cast<int>(DepotFlag::Treasure))->mSelf.get());
    Dialog().mBtnOk->onClick.Invoke();
    EXPECT_EQ(Held(Bag().Materials, 61), 4);
    EXPECT_EQ(Held(Bag().Treasures, 31), 1);
    EXPECT_EQ(Gold(), 920);
}

TEST_F(UIFightDepotTest, SellingTakesOneUnitAtHalfPrice) {
    // credit is half the table price rounded down, so the torch at 5 brings 2. gone tells whether
    // one unit has left the bag: items held once must vanish, while the torches go from 3 to 2 and
    // the ore from 2 to 1.
    struct Case {
        DepotFlag flag;
        int credit;
        std::string toast;
        std::function<bool()> gone;
    };
    const std::vector<Case> cases = {
        {DepotFlag::Weapon, 100, "卖出：青锋剑 x 1 ,获得：100G",
         [&] { return Empty(Bag().weaponBag.Get(11)); }},
        {DepotFlag::Armor, 60, "卖出：皮甲 x 1 ,获得：60G",
         [&] { return Empty(Bag().equipmentBag.Get(21)); }},
        {DepotFlag::Treasure, 150, "卖出：玉佩 x 1 ,获得：150G",
         [&] { return !Bag().Treasures.ContainsKey(31); }},
        {DepotFlag::Prop, 2, "卖出：火把 x 1 ,获得：2G", [&] { return Held(Bag().Props, 41) == 2; }},
        {DepotFlag::Medicine, 25, "卖出：金疮药 x 1 ,获得：25G",
         [&] { return !Bag().Medicines.ContainsKey(51); }},
        {DepotFlag::Materials, 20, "卖出：铁矿 x 1 ,获得：20G",
         [&] { return Held(Bag().Materials, 61) == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flag));
        // The balance is not reset between the cases but grows from sale to sale: 1000, 1100,
        // 1160, 1310, 1312, 1337, 1357. That is why the value just before the sale is read here.
        const int before = Gold();
        Open(DepotGroup::Warehouse, c.flag);
        TakeToasts();
        depot_->btnBuyOut->onClick.Invoke();
        EXPECT_TRUE(c.gone());
        EXPECT_EQ(Gold(), before + c.credit);
        EXPECT_EQ(depot_->textGold->text, std::to_string(before + c.credit) + "G");
        EXPECT_EQ(TakeToasts(), std::vector<std::string>{c.toast});
    }
}

TEST_F(UIFightDepotTest, ASaleOfTheLastRowKeepsItsPositionAndAStaleRowSellsNothing) {
    Open(DepotGroup::Warehouse, DepotFlag::Weapon);
    // The spear is the last of two rows. After its sale the selection stays at position 1, whose
    // row is now hidden, so the detail text is empty instead of jumping to the sword.
    Select(1);
    depot_->btnBuyOut->onClick.Invoke();
    EXPECT_EQ(Names(), std::vector<std::string>{"青锋剑"});
    UIFightDepot_Item* hidden = Items().GetItem(1, false);
    EXPECT_EQ(Items().mSelect, hidden);
    EXPECT_FALSE(hidden->mSelf->activeSelf());
    EXPECT_EQ(Detail(), "");
    const int gold = Gold();
    TakeToasts();
    // With a hidden row selected the button must leave gold, messages and the remaining sword
    // alone. The gold to compare with is 1002, the start plus 2 for the spear.
    depot_->btnBuyOut->onClick.Invoke();
    EXPECT_EQ(Gold(), gold);
    EXPECT_TRUE(TakeToasts().empty());
    EXPECT_EQ(Bag().weaponBag.Get(11)->size(), 1u);

    // A row whose weapon left the bag by another way changes nothing.
    Select(0);
    // Takes the sword out of the bag without telling the screen, so the row still carries the code
    // of a weapon that is gone. The call itself credits no gold, or the comparison below would
    // fail.
    WeaponManager::SellWeapon(Items().mSelect->mCode);
    depot_->btnBuyOut->onClick.Invoke();
    EXPECT_EQ(Gold(), gold);
    EXPECT_TRUE(TakeToasts().empty());
}

TEST_F(UIFightDepotTest, RowsArePooledAndHiddenRowsKeepTheirTexts) {
    // 60 further props on top of the torch and the rope make 62 rows, far more than the 3 of the
    // weapon list opened next.
    for (int id = 100; id < 160; ++id)
        AddRow<TbProps, TbPropData>(GameGloble::props, id, "灯笼", 1, true, true, "");
    Open(DepotGroup::Store, DepotFlag::Prop);
    EXPECT_EQ(Shown().size(), 62u);
    const std::size_t made = Items().mItems.size();
    Open(DepotGroup::Store, DepotFlag::Weapon);
    EXPECT_EQ(Shown().size(), 3u);
    EXPECT_EQ(Items().mItems.size(), made);
    // This row is hidden now but was not cleared, so it still holds the name of its former item.
    // Code that reads rows has to look at the active state first.
    EXPECT_EQ(Items().mItems.back()->nameText->text, "灯笼");
    Open(DepotGroup::Store, DepotFlag::Prop);
    EXPECT_EQ(Items().mItems.size(), made);
}

// At its fullest the list's window reaches no button below it, nor does the detail's frame, and a
// script reaches every row by a path of its own.
TEST_F(UIFightDepotTest, AFullListMeetsNoButtonAndEachRowHasAPathOfItsOwn) {
    for (int id = 100; id < 160; ++id)
        AddRow<TbProps, TbPropData>(GameGloble::props, id, "灯笼", 1, true, true, "");
    Open(DepotGroup::Store, DepotFlag::Prop);
    // A path that leads nowhere fails the test through EXPECT and yields an empty rectangle;
    // ASSERT cannot be used in a lambda that returns a value.
    auto rectOf = [&](const std::string& path) {
        engine::Transform* found = depot_->transform()->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found ? engine::ui::RectTransform::Of(found->gameObject())->worldRect() : engine::ui::Rect{};
    };
    for (const char* button : {"Fight/BtnBack", "Fight/BtnBuyIn", "Fight/BtnBuyOut"}) {
        for (const char* above : {"Fight/Items", "Fight/DetailedFrame"}) {
            const engine::ui::Rect meet = rectOf(button).Intersect(rectOf(above));
            // The intersection counts as empty when either side is zero or less, so rectangles
            // that just touch along an edge pass.
            EXPECT_TRUE(meet.width <= 0 || meet.height <= 0) << button << " meets " << above;
        }
    }
    const std::vector<UIFightDepot_Item*> rows = Shown();
    ASSERT_EQ(rows.size(), 62u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Find gives back one object for a path. If two rows shared a name, one of them could not
        // be reached and the comparison with rows[i] would fail.
        const std::string path = "Fight/Items/Viewport/Content/Item_" + std::to_string(i);
        engine::Transform* row = depot_->transform()->Find(path);
        ASSERT_NE(row, nullptr) << path;
        EXPECT_EQ(row->gameObject(), rows[i]->mSelf.get()) << path;
    }
}

TEST_F(UIFightDepotTest, ALostPanelLeavesNoInstance) {
    // Instance() must not go on pointing at a destroyed panel; the frame lets the Destroy take
    // effect before it is read.
    engine::Destroy(depot_->gameObject());
    engine::Engine::RunFrames(1);
    EXPECT_EQ(UIFightDepot::Instance(), nullptr);
}

}  // namespace

// ---- through the panel stack ----

class UIFightDepotPushTest : public UIFightDepotTest {
  protected:
    // Adds what a push needs to the base fixture: the key declared for the panel type, a catalog
    // entry leading to the layout, a UISystem with canvas and store, and a Game that holds this
    // system. The depot built by the base remains, so the pushed panel is a second one over the
    // same record.
    void SetUp() override {
        UIFightDepotTest::SetUp();
        engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
        UIFlagAttribute::Declare(UIConst::UI_FIGHTDEPOT, typeid(UIFightDepot));
        engine::CatalogEntry e;
        e.key = e.reference = "UI_FightDepot";
        e.group = "Fight";
        e.sort = 30;
        e.kind = engine::CatalogEntry::Kind::Layout;
        e.target = "ui/UI_FightDepot.xml";
        // The entry has to be in the catalog before LoadCatalog reads the list of the same name
        // further down, or the store would not know the panel.
        engine::Catalog::Add("UIStoreSO", e);
        engine::GameObject* root = engine::GameObject::Create("UI");
        root->AddComponent<engine::ui::EventSystem>();
        ui_ = root->AddComponent<UISystem>();
        engine::GameObject* canvas = engine::GameObject::Create("Canvas", root->transform());
        ui_->_Canvas = canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::GraphicRaycaster>();
        ui_->SetRoot(canvas->transform());
        auto store = std::make_shared<UIStoreSO>();
        store->LoadCatalog("UIStoreSO");
        ui_->SetStore(store);
        ui_->Run();
        Game::Instance = std::make_shared<Game>();
        Game::Instance->SetSystems(nullptr, ui_, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        // The Game that refers to ui_ is dropped before the base resets the engine. The catalog is
        // static as well and is emptied for the tests that follow.
        Game::Instance.reset();
        engine::Catalog::Reset();
        UIFightDepotTest::TearDown();
    }
    UISystem* ui_ = nullptr;
};

TEST_F(UIFightDepotPushTest, PushedByItsKeyItTradesAndItsBackButtonPopsIt) {
    // Push returns a task, so the engine has to run until it completes; the 20 limits the wait.
    engine::Task<UIFightDepot*> push = ui_->Push<UIFightDepot>();
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return push.IsCompleted(); }, 20));
    UIFightDepot* pushed = push.Result();
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(ui_->PopPanel(), pushed);
    EXPECT_EQ(pushed->textGold->text, "1000G");
    pushed->depotGroup->GetMember(1)->mSelf->OnPointerClick({});
    pushed->depotFlag->GetMember(static_cast<int>(DepotFlag::Medicine))->mSelf->OnPointerClick({});
    pushed->btnBuyIn->onClick.Invoke();
    // The dialog opens at 1 and two presses make it 3: 3 x 50 = 150, so 850 gold remain, and the
    // medicines go from 1 to 4.
    pushed->depotTips->mBtnAdd->onClick.Invoke();
    pushed->depotTips->mBtnAdd->onClick.Invoke();
    pushed->depotTips->mBtnOk->onClick.Invoke();
    EXPECT_EQ(Held(Bag().Medicines, 51), 4);
    EXPECT_EQ(pushed->textGold->text, "850G");
    pushed->btnBack->onClick.Invoke();
    engine::Engine::RunFrames(2);
    EXPECT_NE(ui_->PopPanel(), pushed);
}

// ---- picture ----

TEST_F(UIFightDepotTest, StoreWeaponsWithTheDialogOpenDrawAsRecorded) {
    const std::string golden = TAVREL_FIXTURES_DIR "/depot/golden.png";
    if (const std::string skip = testsupport::GoldenFontSkipReason(); !skip.empty())
        GTEST_SKIP() << skip;
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    // Drawing goes through a Canvas, which the plain root object of SetUp lacks.
    root_->AddComponent<engine::ui::Canvas>();
    // Takes the message panel out, so that the frame shows the depot and its dialog.
    tips_->Exit();
    Open(DepotGroup::Store, DepotFlag::Weapon);
    depot_->btnBuyIn->onClick.Invoke();
    Dialog().OnClickAdd();
    engine::Engine::RunFrames(1);

    backend->Clear({0, 0, 0, 255});
    engine::Graphics::Render(*backend);
    const engine::RgbImage frame = backend->ReadPixelsRGB();
    // A true result means that the picture was written and not compared, so the test reports a
    // skip and not a pass.
    if (testsupport::CompareWithGolden(frame, golden))
        GTEST_SKIP() << "wrote " << golden;
}
