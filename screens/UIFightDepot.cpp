/*
 * Runs the depot screen of the battle, where the player buys goods from the store and sells what
 * the warehouse holds. A tab choice goes from the toggle groups to the list, which lets the view
 * of the chosen category fill the rows; a row's index is the key back into that view's mDatas or
 * mProps. Buying passes through the quantity dialog to Buy, while selling goes straight to Sell.
 * Both change the record's bag and gold, so the list has to be checked again afterwards. Bind must
 * give the groups and the list their depot before they can work.
 */
#include "screens/UIFightDepot.h"

#include <fmt/format.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutFile.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "presentation/AudioGloble.h"
#include "ui/PanelKit.h"
#include "ui/UIMsgTips.h"
#include "units/WeaponConfig.h"
#include "units/WeaponManager.h"

namespace {

// A negative value means that there is no figure to show, so callers pass -1 to get the
// replacement text.
std::string Number(int value, const char* negative) {
    return value < 0 ? negative : std::to_string(value);
}

// Optional sign and digits, spaces around; anything else, or beyond int, does not parse.
bool ParseCount(const std::string& text, int& out) {
    std::size_t a = text.find_first_not_of(' ');
    std::size_t b = text.find_last_not_of(' ');
    if (a == std::string::npos)
        return false;
    const std::string body = text.substr(a, b - a + 1);
    // A sign alone is refused: for "-" both digits and the size are 1. "+5" passes, while "5-"
    // fails the search for other characters.
    std::size_t digits = body[0] == '+' || body[0] == '-' ? 1 : 0;
    if (digits == body.size() || body.find_first_not_of("0123456789", digits) != std::string::npos)
        return false;
    // strtoll sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // count. 3000000000 fits a long long and is turned down by the int limits instead. On failure
    // out keeps its old value.
    errno = 0;
    const long long v = std::strtoll(body.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

void LockToggles(UIToggleGroup* group) {
    if (!group)
        return;
    // The component is added when the tab group has none, and the member toggles are then joined
    // to it.
    auto* lock = group->GetComponent<engine::ui::ToggleGroup>();
    if (!lock)
        lock = group->gameObject()->AddComponent<engine::ui::ToggleGroup>();
    for (auto& member : group->mMembers)
        if (member->mSelf)
            member->mSelf->SetGroup(lock);
}

// Null while no record is loaded or the record has no bag. The views' Bag methods pass that null
// on, and the warehouse lists then come out empty.
GameBag* CurrentBag() {
    GameRecordManager* record = UIFightDepot_Items::Record();
    return record && record->NowGameRecordData ? record->NowGameRecordData->gameBag.get() : nullptr;
}

// A missing bag and an ID that is not in the bag both count as 0.
int BagCount(const engine::Dictionary<int, int>* bag, int id) {
    const int* count = bag ? bag->Find(id) : nullptr;
    return count ? *count : 0;
}

}  // namespace

// ---- row ----

void UIFightDepot_Item::InitSelf() {
    // Used without a check, so mSelf must be set before this runs.
    engine::GameObject* self = mSelf.get();
    selectBtn = self->GetComponent<engine::ui::Button>();
    engine::Transform* select = self->transform()->Find("Select");
    selectObj = select ? select->gameObject() : nullptr;
    // A missing label is logged and stays null. The setters test their label first, so a row
    // layout with fewer columns still works.
    auto text = [&](const char* path) -> engine::ui::Text* {
        engine::Transform* t = self->transform()->Find(path);
        engine::ui::Text* found = t ? t->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
        if (!found)
            engine::Log::Warning(fmt::format("UIFightDepot: row {} has no text {}", mName, path));
        return found;
    };
    nameText = text("Info/Name");
    levelText = text("Info/Leve");
    expText = text("Info/Exp");
    range1Text = text("Info/Range1");
    range2Text = text("Info/Range2");
    powerText = text("Info/Power");
    hitText = text("Info/Hit");
    critText = text("Info/Crit");
    durabilityText = text("Info/Durability");
    numText = text("Info/Num");
    typeText = text("Info/Type");
    priceText = text("Info/Price");
}

void UIFightDepot_Item::SetSelect(bool state) {
    if (selectObj)
        selectObj->SetActive(state);
}

// The code tells apart pieces that share one table ID: a weapon passes its guid and an armour
// piece its Code, by which a sale finds it. Store goods and stacked goods pass 0.
void UIFightDepot_Item::SetID(int id, int code) {
    mID = id;
    mCode = code;
}

// Adds a listener and does not replace the earlier one. A row gets it once, in Create, and not at
// each refill, or one click would select several times.
void UIFightDepot_Item::SetClickEvent(std::function<void()> callback) {
    if (selectBtn && callback)
        selectBtn->onClick.AddListener(std::move(callback));
}

void UIFightDepot_Item::SetName(const std::string& name) {
    if (!nameText)
        return;
    mItemName = name;
    nameText->text = name;
}

// The generated setters differ only in their label and in the text for a negative value. SetNum
// shows the word for unlimited there, which is how a store row states its supply.
#define DEPOT_NUMBER_SETTER(Setter, field, negative) \
    void UIFightDepot_Item::Setter(int value) {      \
        if (field)                                   \
            field->text = Number(value, negative);   \
    }
DEPOT_NUMBER_SETTER(SetLv, levelText, "-")
DEPOT_NUMBER_SETTER(SetExp, expText, "-")
DEPOT_NUMBER_SETTER(SetRange1, range1Text, "-")
DEPOT_NUMBER_SETTER(SetPower, powerText, "-")
DEPOT_NUMBER_SETTER(SetHit, hitText, "-")
DEPOT_NUMBER_SETTER(SetCrit, critText, "-")
DEPOT_NUMBER_SETTER(SetDurability, durabilityText, "-")
DEPOT_NUMBER_SETTER(SetNum, numText, "无限")
#undef DEPOT_NUMBER_SETTER

void UIFightDepot_Item::SetRange2(int range) {
    if (!range2Text)
        return;
    // A number that matches none of the six cases shows "-".
    switch (static_cast<WeaponAttackRange>(range)) {
        case WeaponAttackRange::DanTi:
            range2Text->text = "单体";
            break;
        case WeaponAttackRange::ShuangTi:
            range2Text->text = "双体";
            break;
        case WeaponAttackRange::HengLian:
            range2Text->text = "横连";
            break;
        case WeaponAttackRange::ShuLian:
            range2Text->text = "竖连";
            break;
        case WeaponAttackRange::ShiZi:
            range2Text->text = "十字";
            break;
        case WeaponAttackRange::JiuGong:
            range2Text->text = "九宫";
            break;
        default:
            range2Text->text = "-";
            break;
    }
}

void UIFightDepot_Item::SetType(const std::string& msg) {
    if (typeText)
        typeText->text = msg;
}

void UIFightDepot_Item::SetPrice(int price, bool isSell) {
    if (!priceText)
        return;
    // Keeps the full price even when half of it is shown, since CheckBuyIn reads it back as the
    // cost of one piece. In a sale a price of 75 shows 37, the same rounding down that Sell uses
    // for the credit.
    mItemPrice = price;
    priceText->text = Number(isSell ? price / 2 : price, "-");
}

// ---- category views ----

namespace {

// Fills row i from entry i, the pairing on which GetDetailed relies later. The full count is
// returned even when a row could not be had, so the result is the size of the data and not the
// number of rows filled.
template <class Items>
int FillRows(Items* items, std::size_t count,
             const std::function<void(UIFightDepot_Item*, std::size_t)>& fill) {
    for (std::size_t i = 0; i < count; ++i) {
        if (UIFightDepot_Item* row = items ? items->GetItem(static_cast<int>(i), true) : nullptr)
            fill(row, i);
    }
    return static_cast<int>(count);
}

// Blanks the columns that only weapons use. Level, experience, number and price stay the caller's
// to set.
void FillBlank(UIFightDepot_Item* item) {
    item->SetRange1(-1);
    item->SetRange2(-1);
    item->SetPower(-1);
    item->SetHit(-1);
    item->SetCrit(-1);
    item->SetDurability(-1);
    item->SetType("-");
}

template <class D>
void SetSalePrice(UIFightDepot_Item* item, const D* row) {
    // The -1 goes in with isSell false on purpose: halving it would give 0, and the row would show
    // a price of "0" in place of "-". A null row counts as not sellable.
    if (row && row->canSell)
        item->SetPrice(row->price, true);
    else
        item->SetPrice(-1, false);
}

}  // namespace

template <class T, class D>
UIToggleGroup_E<DepotGroup>* UIFightDepot_Items::TDepot<T, D>::Group() const {
    return mDepot ? mDepot->depotGroup.get() : nullptr;
}
template <class T, class D>
UIToggleGroup_E<DepotFlag>* UIFightDepot_Items::TDepot<T, D>::Flag() const {
    return mDepot ? mDepot->depotFlag.get() : nullptr;
}
template <class T, class D>
UIFightDepot_Items* UIFightDepot_Items::TDepot<T, D>::Items() const {
    return mDepot ? mDepot->depotItems.get() : nullptr;
}

// Gives the number of entries for the chosen group, which the list's own CheckItem passes to the
// scroll view. A key outside the two cases gives 0.
template <class T, class D>
int UIFightDepot_Items::TDepot<T, D>::CheckItem() {
    UIToggleGroup_E<DepotGroup>* group = Group();
    if (!group)
        return 0;
    switch (group->mKey) {
        case DepotGroup::Store:
            return CheckItem_Store();
        case DepotGroup::Warehouse:
            return CheckItem_Ware();
    }
    return 0;
}

template <class T, class D>
D* UIFightDepot_Items::TDepot<T, D>::GetData(int id) const {
    T* table = Table();
    return table ? table->Find(id) : nullptr;
}

template <class T, class D>
int UIFightDepot_Items::TDepot<T, D>::CheckItem_Store() {
    // The store of stacked goods needs a bag as well as a table. The TDepot_Lv store asks for the
    // table alone.
    T* table = Table();
    if (!Bag() || !table)
        return 0;
    mDatas.clear();
    // Skipped rows make the index in mDatas differ from the place in the table. With IDs 0, 1, 2
    // and 3, of which 1 cannot be bought, mDatas holds 2 and 3, and the first row shows ID 2.
    for (const auto& row : table->Items)
        if (row->ID > 0 && row->canBuy)
            mDatas.push_back(row.get());
    return FillRows(Items(), mDatas.size(), [this](Item* item, std::size_t i) { SetItem(item, mDatas[i]); });
}

template <class T, class D>
int UIFightDepot_Items::TDepot<T, D>::CheckItem_Ware() {
    engine::Dictionary<int, int>* bag = Bag();
    if (!bag)
        return 0;
    mDatas.clear();
    // The bag maps an ID to a count. An ID that the table does not know gets no row; the count is
    // not needed yet, as SetItem looks it up by ID.
    bag->ForEach([&](const int& id, const int&) {
        if (D* row = GetData(id); row && row->ID > 0)
            mDatas.push_back(row);
    });
    return FillRows(Items(), mDatas.size(), [this](Item* item, std::size_t i) { SetItem(item, mDatas[i]); });
}

// TDepot_Lv is the view for goods held as single pieces, each with a level and experience of its
// own. The store therefore lists table rows in mDatas and the warehouse lists pieces in mProps,
// and each kind has its own SetItem overload.
template <class T, class D, class B, class V>
UIToggleGroup_E<DepotGroup>* UIFightDepot_Items::TDepot_Lv<T, D, B, V>::Group() const {
    return mDepot ? mDepot->depotGroup.get() : nullptr;
}
template <class T, class D, class B, class V>
UIToggleGroup_E<DepotFlag>* UIFightDepot_Items::TDepot_Lv<T, D, B, V>::Flag() const {
    return mDepot ? mDepot->depotFlag.get() : nullptr;
}
template <class T, class D, class B, class V>
UIFightDepot_Items* UIFightDepot_Items::TDepot_Lv<T, D, B, V>::Items() const {
    return mDepot ? mDepot->depotItems.get() : nullptr;
}

// The two branches fill different lists, so GetDetailed has to look at the same group key to pick
// the right one.
template <class T, class D, class B, class V>
int UIFightDepot_Items::TDepot_Lv<T, D, B, V>::CheckItem() {
    UIToggleGroup_E<DepotGroup>* group = Group();
    if (!group)
        return 0;
    switch (group->mKey) {
        case DepotGroup::Store:
            return CheckItem_Store();
        case DepotGroup::Warehouse:
            return CheckItem_Ware();
    }
    return 0;
}

template <class T, class D, class B, class V>
D* UIFightDepot_Items::TDepot_Lv<T, D, B, V>::GetData(int id) const {
    T* table = Table();
    return table ? table->Find(id) : nullptr;
}

template <class T, class D, class B, class V>
int UIFightDepot_Items::TDepot_Lv<T, D, B, V>::CheckItem_Store() {
    T* table = Table();
    if (!table)
        return 0;
    mDatas.clear();
    for (const auto& row : table->Items)
        if (row->ID > 0 && row->canBuy)
            mDatas.push_back(row.get());
    return FillRows(Items(), mDatas.size(), [this](Item* item, std::size_t i) { SetItem(item, mDatas[i]); });
}

template <class T, class D, class B, class V>
int UIFightDepot_Items::TDepot_Lv<T, D, B, V>::CheckItem_Ware() {
    B* bag = Bag();
    if (!bag)
        return 0;
    mProps.clear();
    // The bag keeps its pieces in several lists, which are joined here into one run of rows. With
    // two kept pieces in the first list, the first kept piece of the second list lands at index 2.
    // mProps must be filled again whenever the bag changes, or a row index would lead to the wrong
    // piece.
    for (const auto& list : bag->ToList()) {
        if (!list)
            continue;
        for (const auto& v : *list)
            if (v && Keep(*v))
                mProps.push_back(v.get());
    }
    return FillRows(Items(), mProps.size(), [this](Item* item, std::size_t i) { SetItem(item, mProps[i]); });
}

WeaponBag* UIFightDepot_Items::WeaponDepot::Bag() const {
    GameBag* bag = CurrentBag();
    return bag ? &bag->weaponBag : nullptr;
}

TbWeapons* UIFightDepot_Items::WeaponDepot::Table() const {
    return &GameGloble::weapons;
}

// A weapon in the store is not a piece yet, so its level and experience come from the config's
// minimum values, or are 0 when there is no config. The code is 0 because there is no guid, and
// the number -1 shows as unlimited.
void UIFightDepot_Items::WeaponDepot::SetItem(Item* item, TbWeaponData* data) {
    const WeaponConfig* config = WeaponConfig::Instance();
    item->SetID(data->ID, 0);
    item->SetName(data->Name);
    item->SetLv(config ? config->levelMin : 0);
    item->SetExp(config ? config->EXPMin : 0);
    item->SetRange1(data->attackDistanceMin);
    item->SetRange2(data->attackRange);
    item->SetPower(data->CE);
    item->SetHit(data->hitRate);
    item->SetCrit(data->critical);
    item->SetDurability(data->durability);
    item->SetNum(-1);
    item->SetType(GetWeaponNature(WeaponBase::CheckWeaponNature(static_cast<WeaponType>(data->weaponType))));
    item->SetPrice(data->price, false);
}

// Most figures come from the piece itself and not from its table row, since a piece carries its
// own state. The row is used for the sale price, and the guid becomes the code that OnBuyOut hands
// to SellWeapon.
void UIFightDepot_Items::WeaponDepot::SetItem(Item* item, WeaponBase* data) {
    item->SetID(data->WeaponID, data->WeaponGuid);
    item->SetName(data->WeaponName());
    item->SetLv(data->weaponLevel);
    item->SetExp(data->weaponEXP);
    item->SetRange1(data->WeaponAttackDistance());
    item->SetRange2(static_cast<int>(data->CurWeaponAttackRange()));
    item->SetPower(data->WeaponCE);
    item->SetHit(data->GetHitRate());
    item->SetCrit(data->WeaponCritical);
    item->SetDurability(data->WeaponDurability);
    item->SetNum(1);
    item->SetType(GetWeaponNature(data->Nature()));
    SetSalePrice(item, data->WeaponDataInfo());
}

// The index must come from the last fill, as it is looked up in mProps for the warehouse and in
// mDatas for the store. An index past the end, or a piece without a table row, gives an empty
// text.
std::string UIFightDepot_Items::WeaponDepot::GetDetailed(int index) const {
    UIToggleGroup_E<DepotGroup>* group = Group();
    if (!group || index < 0)
        return "";
    const std::size_t at = static_cast<std::size_t>(index);
    if (group->mKey == DepotGroup::Warehouse) {
        const TbWeaponData* row = at < mProps.size() ? mProps[at]->WeaponDataInfo() : nullptr;
        return row ? row->describe : "";
    }
    if (group->mKey == DepotGroup::Store)
        return at < mDatas.size() ? mDatas[at]->describe : "";
    return "";
}

// A nature without a case here shows "-", so a new one needs its own entry to be named.
std::string UIFightDepot_Items::WeaponDepot::GetWeaponNature(WeaponNature type) {
    switch (type) {
        case WeaponNature::QieDuan:
            return "切断";
        case WeaponNature::TuCi:
            return "突刺";
        case WeaponNature::DaJi:
            return "打击";
        case WeaponNature::GuanChuan:
            return "贯穿";
        case WeaponNature::Zhou:
            return "咒";
        case WeaponNature::Fu:
            return "符";
        case WeaponNature::JiMou:
            return "计";
        case WeaponNature::Shu:
            return "术";
        default:
            return "-";
    }
}

EquipmentBag* UIFightDepot_Items::ArmorDepot::Bag() const {
    GameBag* bag = CurrentBag();
    return bag ? &bag->equipmentBag : nullptr;
}

TbEquipments* UIFightDepot_Items::ArmorDepot::Table() const {
    return &GameGloble::equipments;
}

// FillBlank leaves level, experience, number and price alone, so its place among these calls does
// not matter.
void UIFightDepot_Items::ArmorDepot::SetItem(Item* item, TbEquipmentData* data) {
    item->SetID(data->ID, 0);
    item->SetName(data->name);
    item->SetLv(0);
    item->SetExp(0);
    FillBlank(item);
    item->SetNum(-1);
    item->SetPrice(data->price, false);
}

// A piece whose table row is not found still gets a row, with an empty name and "-" as its price,
// because SetSalePrice takes null as not sellable.
void UIFightDepot_Items::ArmorDepot::SetItem(Item* item, EquipmentData* data) {
    const TbEquipmentData* row = data->Data();
    item->SetID(data->ID, data->Code);
    item->SetName(row ? row->name : "");
    item->SetLv(data->Level);
    item->SetExp(data->Exp);
    FillBlank(item);
    item->SetNum(1);
    SetSalePrice(item, row);
}

// Works as the weapon view's method does: the group key picks the list, and the row index picks
// the entry in it.
std::string UIFightDepot_Items::ArmorDepot::GetDetailed(int index) const {
    UIToggleGroup_E<DepotGroup>* group = Group();
    if (!group || index < 0)
        return "";
    const std::size_t at = static_cast<std::size_t>(index);
    if (group->mKey == DepotGroup::Warehouse) {
        const TbEquipmentData* row = at < mProps.size() ? mProps[at]->Data() : nullptr;
        return row ? row->describe : "";
    }
    if (group->mKey == DepotGroup::Store)
        return at < mDatas.size() ? mDatas[at]->describe : "";
    return "";
}

template <class T, class D, engine::Dictionary<int, int> GameBag::*Field>
engine::Dictionary<int, int>* UIFightDepot_Items::StackDepot<T, D, Field>::Bag() const {
    GameBag* bag = CurrentBag();
    return bag ? &(bag->*Field) : nullptr;
}

// One overload serves both tabs, because the entries are table rows in either case. Only the group
// key tells whether to show an unlimited supply at the full price, or the count in the bag at the
// sale price.
template <class T, class D, engine::Dictionary<int, int> GameBag::*Field>
void UIFightDepot_Items::StackDepot<T, D, Field>::SetItem(Item* item, D* data) {
    const bool store = this->Group() && this->Group()->mKey == DepotGroup::Store;
    item->SetID(data->ID, 0);
    item->SetName(data->name);
    item->SetLv(-1);
    item->SetExp(-1);
    FillBlank(item);
    if (store) {
        item->SetNum(-1);
        item->SetPrice(data->price, false);
    } else {
        item->SetNum(BagCount(Bag(), data->ID));
        SetSalePrice(item, data);
    }
}

template <class T, class D, engine::Dictionary<int, int> GameBag::*Field>
std::string UIFightDepot_Items::StackDepot<T, D, Field>::GetDetailed(int index, bool isStock) const {
    // mDatas serves both tabs, so a single range check is enough here.
    if (index < 0 || static_cast<std::size_t>(index) >= this->mDatas.size())
        return "";
    const D* row = this->mDatas[static_cast<std::size_t>(index)];
    if (!isStock)
        return row->describe;
    // The stock line goes in front of the description: with 3 in the bag the text begins "库存：3"
    // and the description follows on the next line. It is asked for in the store, where the row's
    // own number column says unlimited.
    return fmt::format("库存：{0}\n", BagCount(Bag(), row->ID)) + row->describe;
}

// ---- list ----

UIFightDepot_Items::UIFightDepot_Items()
    : mTreasure(&GameGloble::treasures),
      mProp(&GameGloble::props),
      mMedicine(&GameGloble::medicines),
      mMaterial(&GameGloble::materials) {}

GameRecordManager* UIFightDepot_Items::Record() {
    return GameRecordManager::Instance();
}

int UIFightDepot_Items::Gold() {
    GameRecordManager* record = Record();
    return record && record->NowGameRecordData ? record->NowGameRecordData->gold : 0;
}

// Every view needs the depot before its first CheckItem. Without it Group and Items return null,
// and the view reports 0 entries.
void UIFightDepot_Items::Config(UIFightDepot* depot) {
    mDepot = depot;
    mWeapon.Config(depot);
    mArmor.Config(depot);
    mTreasure.Config(depot);
    mProp.Config(depot);
    mMedicine.Config(depot);
    mMaterial.Config(depot);
}

UIFightDepot_Item* UIFightDepot_Items::Create() {
    // The base class makes the row; the name below is built from the index that the row has by
    // then.
    Item* item = UIScrollView<Item>::Create();
    if (!item)
        return nullptr;
    item->SetSelect(false);
    if (item->mSelf) {
        item->mSelf->transform()->setLocalScale({1, 1, 1});
        // A name of its own, as the other lists give their rows, so a script reaches any row by path.
        item->mName = fmt::format("Item_{}", item->mIndex);
        item->mSelf->setName(item->mName);
    }
    // The listener tests its reference to the list before use, but holds the row as a plain
    // pointer, so a row has to live as long as its button can be clicked.
    engine::Ref<UIFightDepot_Items> self(this);
    item->SetClickEvent([self, item] {
        if (self)
            self->OnClickSelectItem(item);
    });
    return item;
}

// Hides the rows and clears their marks but leaves mSelect alone. A caller that changes tabs has
// to reset it too, as the flag group's Refresh does first.
void UIFightDepot_Items::Refresh() {
    for (auto& item : mItems) {
        item->SetActive(false);
        item->SetSelect(false);
    }
}

// The central refill: the view writes the rows, the scroll view gets the count, and a selection is
// made last, when the rows already hold their new data. Run it after each tab change and each
// trade.
void UIFightDepot_Items::CheckItem() {
    int count = 0;
    if (mDepot && mDepot->depotFlag) {
        switch (mDepot->depotFlag->mKey) {
            case DepotFlag::Weapon:
                count = mWeapon.CheckItem();
                break;
            case DepotFlag::Armor:
                count = mArmor.CheckItem();
                break;
            case DepotFlag::Treasure:
                count = mTreasure.CheckItem();
                break;
            case DepotFlag::Prop:
                count = mProp.CheckItem();
                break;
            case DepotFlag::Medicine:
                count = mMedicine.CheckItem();
                break;
            case DepotFlag::Materials:
                count = mMaterial.CheckItem();
                break;
        }
    }
    UIScrollView<Item>::CheckItem(count);
    // Rows shown or hidden change the column of rows at once, not at the next layout pass.
    if (mItemRoot)
        engine::ui::Layout::RebuildNow(mItemRoot.get());
    // The selection is carried over by row index and not by goods, and without an earlier one the
    // first row is taken. An empty list drops mSelect, which makes the trade methods return early.
    if (count > 0)
        OnClickSelectItem(GetItem(mSelect ? mSelect->mIndex : 0, false));
    else
        mSelect = nullptr;
}

void UIFightDepot_Items::OnClickSelectItem(Item* item) {
    if (!item)
        return;
    if (item != mSelect) {
        if (mSelect)
            mSelect->SetSelect(false);
        mSelect = item;
        item->SetSelect(true);
    }
    // Runs for the row already selected as well, because a refill may have put other goods or
    // another stock count behind the same row.
    SetDetailed(item);
}

bool UIFightDepot_Items::IsStore() const {
    return mDepot && mDepot->depotGroup && mDepot->depotGroup->mKey == DepotGroup::Store;
}

void UIFightDepot_Items::SetDetailed(Item* item) {
    if (!mDepot || !mDepot->depotGroup || !mDepot->depotFlag)
        return;
    const int index = item->mIndex;
    const bool store = IsStore();
    // The stacked views do not look at the group key in GetDetailed, so a key that is neither tab
    // is caught here and gives an empty text. The weapon and armour views make that test
    // themselves.
    const bool known =
        mDepot->depotGroup->mKey == DepotGroup::Store || mDepot->depotGroup->mKey == DepotGroup::Warehouse;
    std::string text;
    switch (mDepot->depotFlag->mKey) {
        case DepotFlag::Weapon:
            text = mWeapon.GetDetailed(index);
            break;
        case DepotFlag::Armor:
            text = mArmor.GetDetailed(index);
            break;
        case DepotFlag::Treasure:
            text = mTreasure.GetDetailed(index, false);
            break;
        case DepotFlag::Prop:
            text = known ? mProp.GetDetailed(index, store) : "";
            break;
        case DepotFlag::Medicine:
            text = known ? mMedicine.GetDetailed(index, store) : "";
            break;
        case DepotFlag::Materials:
            text = known ? mMaterial.GetDetailed(index, store) : "";
            break;
    }
    mDepot->SetDetailed(text);
}

// ---- trades ----

bool UIFightDepot_Items::CheckBuyIn(int& id, std::string& name, int& price, int& max) {
    // The outputs are cleared first, so a caller that gets false because nothing is selected does
    // not read old values.
    id = 0;
    name.clear();
    price = 0;
    max = 0;
    if (!mSelect)
        return false;
    id = mSelect->mID;
    name = mSelect->mItemName;
    price = mSelect->mItemPrice;
    // The most pieces the gold pays for: 1000 gold at a price of 300 gives 3, which costs 900. The
    // test for 0 avoids a division by zero. A negative price gives a result below 0 and ends in
    // false without the notice.
    max = price == 0 ? 0 : Gold() / price;
    if (max == 0) {
        PanelKit::Toast("所需金币不足！");
        return false;
    }
    return max > 0;
}

// Orders the selected row under the current tab. The quantity dialog uses the other overload, with
// the flag and ID it was opened with.
void UIFightDepot_Items::OnBuyIn(int count) {
    if (!mSelect || !mDepot || !mDepot->depotFlag)
        return;
    OnBuyIn(mDepot->depotFlag->mKey, mSelect->mID, count);
}

void UIFightDepot_Items::OnBuyIn(DepotFlag flag, int id, int count) {
    switch (flag) {
        case DepotFlag::Weapon:
            BuyWeapon(id, count);
            break;
        case DepotFlag::Armor:
            BuyArmor(id, count);
            break;
        case DepotFlag::Treasure:
            BuyTreasure(id, count);
            break;
        case DepotFlag::Prop:
            BuyProp(id, count);
            break;
        case DepotFlag::Medicine:
            BuyMedicine(id, count);
            break;
        case DepotFlag::Materials:
            BuyMaterial(id, count);
            break;
    }
    // The gold label is written again even when the order was refused, so it always shows the
    // record's value.
    if (mDepot)
        mDepot->SetGold(Gold());
}

namespace {
// The weapon table spells the field Name and the others name. The choice is made at compile time,
// which lets Buy and Sell stay one template for all categories.
template <class D>
const auto& RowName(const D& row) {
    if constexpr (requires { row.Name; })
        return row.Name;
    else
        return row.name;
}
}  // namespace

// The shared path of all purchases; put adds the goods and tells whether that worked. The row is
// looked up and canBuy tested again here, so the method does not depend on what the list shows.
template <class View>
void UIFightDepot_Items::Buy(View& view, int id, int count,
                             const std::function<bool(GameRecordManager&)>& put) {
    GameRecordManager* record = Record();
    if (!record)
        return;
    const auto* row = view.GetData(id);
    if (!row || !row->canBuy)
        return;
    // In 64 bits: a count near the int range at a high price must not wrap past the gold check.
    const long long total = static_cast<long long>(row->price) * count;
    if (Gold() < total) {
        PanelKit::Toast("所需金币不足！");
        return;
    }
    // The goods go in before the gold is taken, so a refused addition costs nothing.
    if (!put(*record))
        return;
    PanelKit::Toast(fmt::format("消耗：{0}G， 买入：{1} x {2}", total, RowName(*row), count));
    // The cast is safe for the dialog's counts of 1 or more: total has passed the gold check, so
    // it is no larger than an int.
    record->ChangeGold(static_cast<int>(-total));
    AudioGloble::PlayGold();
}

void UIFightDepot_Items::BuyWeapon(int id, int count) {
    // Weapons are created as separate pieces through WeaponManager, and this step reports success
    // in every case. The other categories pass on the record's answer.
    Buy(mWeapon, id, count, [id, count](GameRecordManager&) {
        WeaponManager::CreateWeaponsInBag(id, count);
        return true;
    });
}
void UIFightDepot_Items::BuyArmor(int id, int count) {
    Buy(mArmor, id, count, [id, count](GameRecordManager& r) { return r.AddEquipment(id, count); });
}
void UIFightDepot_Items::BuyTreasure(int id, int count) {
    Buy(mTreasure, id, count, [id, count](GameRecordManager& r) { return r.AddTreasure(id, count); });
}
void UIFightDepot_Items::BuyProp(int id, int count) {
    Buy(mProp, id, count, [id, count](GameRecordManager& r) { return r.AddProp(id, count); });
}
void UIFightDepot_Items::BuyMedicine(int id, int count) {
    Buy(mMedicine, id, count, [id, count](GameRecordManager& r) { return r.AddMedicine(id, count); });
}
void UIFightDepot_Items::BuyMaterial(int id, int count) {
    Buy(mMaterial, id, count, [id, count](GameRecordManager& r) { return r.AddMaterial(id, count); });
}

void UIFightDepot_Items::OnBuyOut(int count) {
    if (!mSelect || !mDepot || !mDepot->depotFlag)
        return;
    // The code matters only for weapons and armour, which are removed as single pieces. The four
    // stacked categories are removed by ID and count.
    const int id = mSelect->mID, code = mSelect->mCode;
    switch (mDepot->depotFlag->mKey) {
        case DepotFlag::Weapon:
            SellWeapon(id, code, count);
            break;
        case DepotFlag::Armor:
            SellArmor(id, code, count);
            break;
        case DepotFlag::Treasure:
            SellTreasure(id, count);
            break;
        case DepotFlag::Prop:
            SellProp(id, count);
            break;
        case DepotFlag::Medicine:
            SellMedicine(id, count);
            break;
        case DepotFlag::Materials:
            SellMaterial(id, count);
            break;
    }
    mDepot->SetGold(Gold());
}

// The mirror of Buy: take removes the goods and the gold follows only when that worked. The row
// belongs to the table and not to the bag, so its price and name can still be read after the piece
// is gone.
template <class View>
void UIFightDepot_Items::Sell(View& view, int id, int count,
                              const std::function<bool(GameRecordManager&)>& take) {
    GameRecordManager* record = Record();
    if (!record)
        return;
    const auto* row = view.GetData(id);
    if (!row || !row->canSell)
        return;
    if (!take(*record))
        return;
    // Half is rounded down for each piece before multiplying: 2 pieces at a price of 75 bring 2 x
    // 37 = 74 and not 75. This matches the price shown in the row.
    const int credit = count * (row->price / 2);
    record->ChangeGold(credit);
    // Brings the view's entries in line with the bag after the removal. The number of visible rows
    // is settled later, by the list's CheckItem in OnBuyOutClick.
    view.CheckItem();
    PanelKit::Toast(fmt::format("卖出：{0} x {1} ,获得：{2}G", RowName(*row), count, credit));
    AudioGloble::PlayGold();
}

// The guid alone decides which weapon goes; the ID serves Sell for the table row with price and
// name.
void UIFightDepot_Items::SellWeapon(int id, int guid, int count) {
    Sell(mWeapon, id, count, [guid](GameRecordManager&) { return WeaponManager::SellWeapon(guid); });
}
// Needs the ID and the code together to pick out the piece.
void UIFightDepot_Items::SellArmor(int id, int guid, int count) {
    Sell(mArmor, id, count, [id, guid](GameRecordManager& r) { return r.RemoveEquipment(id, guid); });
}
void UIFightDepot_Items::SellTreasure(int id, int count) {
    Sell(mTreasure, id, count, [id, count](GameRecordManager& r) { return r.RemoveTreasure(id, count); });
}
void UIFightDepot_Items::SellProp(int id, int count) {
    Sell(mProp, id, count, [id, count](GameRecordManager& r) { return r.RemoveProp(id, count); });
}
void UIFightDepot_Items::SellMedicine(int id, int count) {
    Sell(mMedicine, id, count, [id, count](GameRecordManager& r) { return r.RemoveMedicine(id, count); });
}
void UIFightDepot_Items::SellMaterial(int id, int count) {
    Sell(mMaterial, id, count, [id, count](GameRecordManager& r) { return r.RemoveMaterial(id, count); });
}

// ---- toggle groups ----

void UIFightDepot_Group::OnSelect(DepotGroup) {
    // The group can select a member while it is still binding, before it has a depot. Bind makes
    // up for that call later.
    if (!mDepot)
        return;
    mDepot->CheckBtnCanClick();
    if (UIFightDepot_Flag* flag = mDepot->depotFlag.get()) {
        // A new group starts again at the first category. Refresh is called outright because the
        // goods differ between store and warehouse even when the category stays the same.
        flag->Hide();
        flag->Show(0);
        flag->Refresh();
    }
}

void UIFightDepot_Flag::OnSelect(DepotFlag) {
    Refresh();
}

void UIFightDepot_Flag::OnSetUp() {
    // The index is read as a DepotFlag, so the numbering of the tabs must agree with the enum's
    // values.
    mKey = static_cast<DepotFlag>(mIndex);
    for (auto& m : mMembers)
        AddListener(m.get());
    ResetMember();
}

void UIFightDepot_Flag::Refresh() {
    if (!mDepot || !mDepot->depotItems)
        return;
    // Dropped before the refill, so CheckItem starts at the first row and does not carry over an
    // index from another category. The row marks are cleared by the list's Refresh.
    mDepot->depotItems->mSelect = nullptr;
    mDepot->SetDetailed("");
    mDepot->depotItems->Refresh();
    mDepot->depotItems->CheckItem();
}

// ---- quantity dialog ----

void UIFightDepot_Tips::Bind(const engine::ui::BindContext& c) {
    // A second call would add the listeners again, and one click on the add button would then
    // count twice.
    if (bound_)
        return;
    bound_ = true;
    mName = c.Get<engine::ui::Text>("Name", "mName");
    mGold = c.Get<engine::ui::Text>("Gold", "mGold");
    mField = c.Get<engine::ui::InputField>("Field", "mField");
    mBtnAdd = c.Get<engine::ui::Button>("BtnAdd", "mBtnAdd");
    mBtnDel = c.Get<engine::ui::Button>("BtnDel", "mBtnDel");
    mBtnOk = c.Get<engine::ui::Button>("BtnOk", "mBtnOk");
    mBtnNo = c.Get<engine::ui::Button>("BtnNo", "mBtnNo");
    engine::Ref<UIFightDepot_Tips> self(this);
    if (mField)
        mField->onValueChanged.AddListener([self](std::string msg) {
            if (self)
                self->OnChangeField(msg);
        });
    // Pairs each button with its method, so that one loop can skip missing buttons and add the
    // same guarded listener to the rest.
    const std::pair<engine::ui::Button*, void (UIFightDepot_Tips::*)()> buttons[] = {
        {mBtnAdd.get(), &UIFightDepot_Tips::OnClickAdd},
        {mBtnDel.get(), &UIFightDepot_Tips::OnClickDel},
        {mBtnOk.get(), &UIFightDepot_Tips::OnClickOK},
        {mBtnNo.get(), &UIFightDepot_Tips::OnClickNo}};
    for (auto [button, click] : buttons)
        if (button)
            button->onClick.AddListener([self, click = click] {
                if (self)
                    ((*self).*click)();
            });
}

void UIFightDepot_Tips::SetActive(bool state) {
    gameObject()->SetActive(state);
}

// Must come before SetData: SetName and SetGold write their labels only when mGroup is already the
// store.
void UIFightDepot_Tips::SetStyle(DepotGroup group, DepotFlag flag) {
    mGroup = group;
    mFlag = flag;
}

void UIFightDepot_Tips::SetData(int id, int guid, const std::string& name, int price, int max) {
    mID = id;
    mGuid = guid;
    mItemName = name;
    mPrice = price;
    // The limit and the count are set before the field is written, since a change of the field is
    // checked against both in OnChangeField.
    mMax = max;
    mNum = 1;
    SetField(1);
    SetName(name);
    SetGold(price * 1);
}

void UIFightDepot_Tips::SetName(const std::string& name) {
    if (mGroup == DepotGroup::Store && mName)
        mName->text = fmt::format("买入: {0}", name);
}

void UIFightDepot_Tips::SetGold(int needGold) {
    if (mGroup == DepotGroup::Store && mGold)
        mGold->text = fmt::format("消耗: {0}", needGold);
}

void UIFightDepot_Tips::SetField(int num) {
    if (mField)
        mField->setText(std::to_string(num));
}

void UIFightDepot_Tips::OnChangeField(const std::string& msg) {
    int value = 0;
    // A text that is no number, such as an emptied field, leaves mNum as it was. The player can go
    // on typing, and OK would order the last accepted count.
    if (!ParseCount(msg, value)) {
        engine::Log::Info(fmt::format("UIFightDepot_Tips: count \"{}\" is not a number (ignored)", msg));
        return;
    }
    bool clamped = false;
    // The upper limit is applied first, so the lower one has the last word. With mMax 3, a typed 9
    // becomes 3 and a typed 0 becomes 1, each with a notice.
    if (value > mMax) {
        value = mMax;
        clamped = true;
        PanelKit::Toast(fmt::format("修改上限：{0}", mMax));
    }
    if (value <= 0) {
        value = 1;
        clamped = true;
        PanelKit::Toast(fmt::format("修改下限：{0}", 1));
    }
    if (value == mNum) {
        // The field must not keep a typed count the dialog refused.
        if (clamped)
            SetField(value);
        return;
    }
    // Set before the field is written: should that write raise the change event, the nested call
    // finds value equal to mNum and stops there.
    mNum = value;
    SetField(value);
    SetGold(mPrice * mNum);
}

void UIFightDepot_Tips::OnClickAdd() {
    // At the limit nothing is redrawn and no sound plays. With mMax 3 the count goes 1, 2, 3 and
    // then stays.
    if (mNum + 1 <= mMax) {
        ++mNum;
        SetField(mNum);
        SetGold(mPrice * mNum);
        AudioGloble::PlayBtnAddOrDel();
    } else {
        mNum = mMax;
    }
}

void UIFightDepot_Tips::OnClickDel() {
    // The lower end is 1, so the dialog cannot order nothing.
    if (mNum - 1 >= 1) {
        --mNum;
        SetField(mNum);
        SetGold(mPrice * mNum);
        AudioGloble::PlayBtnAddOrDel();
    } else {
        mNum = 1;
    }
}

void UIFightDepot_Tips::OnClickOK() {
    // Closes first and then runs the order with mNum, the checked count, and not with the text in
    // the field.
    SetActive(false);
    if (OkEvent)
        OkEvent(mNum);
}

void UIFightDepot_Tips::OnClickNo() {
    SetActive(false);
}

// ---- panel ----

void UIFightDepot::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    // Keeps the listeners and the first tab choice to one run, while the base class is bound on
    // each call.
    if (bound_)
        return;
    bound_ = true;
    instance_ = this;
    textGold = c.Get<engine::ui::Text>("Fight/Gold", "textGold");
    textDetailed = c.Get<engine::ui::Text>("Fight/Detailed", "textDetailed");
    btnBack = c.Get<engine::ui::Button>("Fight/BtnBack", "btnBack");
    btnBuyIn = c.Get<engine::ui::Button>("Fight/BtnBuyIn", "btnBuyIn");
    btnBuyOut = c.Get<engine::ui::Button>("Fight/BtnBuyOut", "btnBuyOut");
    depotItems = c.Get<UIFightDepot_Items>("Fight/Items", "depotItems");
    depotGroup = c.Get<UIFightDepot_Group>("Fight/Group", "depotGroup");
    depotFlag = c.Get<UIFightDepot_Flag>("Fight/Flag", "depotFlag");
    depotTips = c.Get<UIFightDepot_Tips>("Fight/Tips", "depotTips");
    engine::Ref<UIFightDepot> self(this);
    const std::pair<engine::ui::Button*, void (UIFightDepot::*)()> buttons[] = {
        {btnBack.get(), &UIFightDepot::OnCancelClick},
        {btnBuyIn.get(), &UIFightDepot::OnBuyInClick},
        {btnBuyOut.get(), &UIFightDepot::OnBuyOutClick}};
    for (auto [button, click] : buttons)
        if (button)
            button->onClick.AddListener([self, click = click] {
                if (self)
                    ((*self).*click)();
            });
    // A click on the tab already chosen must not switch it off.
    LockToggles(depotGroup.get());
    LockToggles(depotFlag.get());
    // The groups and the list get their depot before any tab is shown, because their OnSelect and
    // CheckItem do nothing useful without it.
    if (depotGroup)
        depotGroup->mDepot = this;
    if (depotFlag)
        depotFlag->mDepot = this;
    if (depotItems)
        depotItems->Config(this);
    if (depotFlag)
        depotFlag->Hide();
    if (depotGroup) {
        depotGroup->Show(0);
        // The group chose its first member while binding, before it knew the depot.
        if (depotGroup->mSelect)
            depotGroup->OnSelect(depotGroup->mKey);
    }
    PanelKit::SetActive(depotTips.get(), false);
}

// Gold may have changed since the last visit, so the label is read again from the record before
// the first tab is shown.
void UIFightDepot::Enter() {
    UIPanel::Enter();
    SetGold(UIFightDepot_Items::Gold());
    if (depotGroup)
        depotGroup->Show(0);
}

void UIFightDepot::Exit() {
    if (depotGroup)
        depotGroup->Hide();
    // An open quantity dialog is closed with the panel, so it does not greet the player on the
    // next visit.
    PanelKit::SetActive(depotTips.get(), false);
    UIPanel::Exit();
}

void UIFightDepot::SetGold(int gold) {
    if (textGold)
        textGold->text = fmt::format("{0}G", gold);
}

void UIFightDepot::SetDetailed(const std::string& detailed) {
    if (textDetailed)
        textDetailed->text = detailed;
}

// Selling belongs to the warehouse and buying to the store, so just one of the two buttons is
// shown. The group's OnSelect calls this at each change of tab.
void UIFightDepot::CheckBtnCanClick() {
    if (!depotGroup)
        return;
    switch (depotGroup->mKey) {
        case DepotGroup::Warehouse:
            PanelKit::SetActive(btnBuyOut.get(), true);
            PanelKit::SetActive(btnBuyIn.get(), false);
            break;
        case DepotGroup::Store:
            PanelKit::SetActive(btnBuyIn.get(), true);
            PanelKit::SetActive(btnBuyOut.get(), false);
            break;
    }
}

void UIFightDepot::OnCancelClick() {
    if (UISystem* ui = Game::UI())
        ui->Pop<UIFightDepot>();
}

void UIFightDepot::OnBuyInClick() {
    int id = 0, price = 0, max = 0;
    std::string name;
    // CheckBuyIn comes first: it fills the values below and shows its own notice when the gold is
    // short, in which case the dialog stays closed.
    if (!depotItems || !depotItems->CheckBuyIn(id, name, price, max) || !depotTips)
        return;
    const DepotGroup group = depotGroup ? depotGroup->mKey : DepotGroup::Store;
    const DepotFlag flag = depotFlag ? depotFlag->mKey : DepotFlag::Weapon;
    // The style goes before the data, as the dialog's labels depend on the group.
    depotTips->SetStyle(group, flag);
    depotTips->SetData(id, 0, name, price, max);
    engine::Ref<UIFightDepot> self(this);
    // The order is for the item the dialog was opened for, even when the tab changed meanwhile.
    depotTips->SetOkEvent([self](int count) {
        if (!self || !self->depotItems || !self->depotTips)
            return;
        self->depotItems->OnBuyIn(self->depotTips->mFlag, self->depotTips->mID, count);
        // Selects a row again at the end, which also brings the stock line in the description up
        // to date.
        self->depotItems->CheckItem();
    });
    depotTips->SetActive(true);
}

void UIFightDepot::OnBuyOutClick() {
    if (!depotItems)
        return;
    // Sells one piece at each click, without a dialog. The check that follows adjusts the number
    // of rows and the selection.
    depotItems->OnBuyOut(1);
    depotItems->CheckItem();
}

void UIFightDepot::RegisterLayoutTypes() {
    using engine::ui::LayoutTypes;
    // Each name must match the one a layout uses for the component, or Bind would not find the
    // parts it asks for by type.
    LayoutTypes::Add<UIFightDepot>("UIFightDepot");
    LayoutTypes::Add<UIFightDepot_Items>("UIFightDepot_Items");
    LayoutTypes::Add<UIFightDepot_Group>("UIFightDepot_Group");
    LayoutTypes::Add<UIFightDepot_Flag>("UIFightDepot_Flag");
    LayoutTypes::Add<UIFightDepot_Tips>("UIFightDepot_Tips");
}
