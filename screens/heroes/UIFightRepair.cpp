/*
 * Runs the weapon screen in three ways: strengthening, smelting into a successor and repair.
 * SetWayInfo picks the way, builds the list of needed items and then the property rows. A click on
 * a row changes its points, the count of its material and the price total NeedGold that all rows
 * share; the row then calls SetMoney, which redraws the gold, the buttons and the needs. The
 * weapon stays untouched until DetermineAsync checks the cost, applies the points, takes gold and
 * items and hands the weapon to the hero details screen.
 */
#include "screens/heroes/UIFightRepair.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "battle/BattleEvents.h"
#include "battle/MyEventSystem.h"
#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Layout.h"
#include "framework/Game.h"
#include "framework/LogUtils.h"
#include "framework/UISystem.h"
#include "presentation/AudioGloble.h"
#include "screens/heroes/UIFightHeroInfo.h"
#include "ui/PanelKit.h"
#include "ui/UIMsgTips.h"
#include "units/ActorData.h"
#include "units/WeaponBase.h"
#include "units/WeaponConfig.h"
#include "units/WeaponManager.h"

namespace TavrelFrame::UI {

namespace {

// Returns the bag of the loaded record, still owned by that record, or null when the manager or
// the record is absent. Bind then counts every item as not held.
GameBag* RecordBag() {
    GameRecordManager* records = GameRecordManager::Instance();
    return records && records->NowGameRecordData ? records->NowGameRecordData->gameBag.get() : nullptr;
}

// The name and object name of each row type, in the order the rows are made and bound.
constexpr std::array<UIFightRepair::PropertyType, 4> kRowOrder{
    UIFightRepair::PropertyType::Might, UIFightRepair::PropertyType::Hit, UIFightRepair::PropertyType::Crit,
    UIFightRepair::PropertyType::Durable};

}  // namespace

// ---- NeedData ----

void UIFightRepair::NeedData::Bind(int id, int cost, GameItemType type, bool isNeed, int level) {
    // mMax is how many are held and mNum how many will be taken. A recipe item (isNeed) starts at
    // its full cost, while a material paid per point starts at 0 and grows with the row buttons:
    // cost 3 gives mNum 3 in the first case and 0 in the second.
    mType = type;
    mID = id;
    mCost = cost;
    mLevel = level;
    mName = "未知";
    mMax = 0;
    GameBag* bag = RecordBag();
    if (type == GameItemType::Material) {
        const int* held = bag ? bag->Materials.Find(id) : nullptr;
        mMax = held ? *held : 0;
        const TbMaterialData* row = GameGloble::materials.Find(id);
        mName = row ? row->name : std::string();
    } else if (type == GameItemType::Weapon) {
        if (bag) {
            // Only copies of exactly the wanted level count, so with level 2 wanted, a bag holding
            // levels 1, 2 and 2 gives 2. Empty entries are skipped.
            if (const auto list = bag->weaponBag.Get(id))
                mMax = static_cast<int>(std::count_if(list->begin(), list->end(), [level](const auto& w) {
                    return w && w->weaponLevel == level;
                }));
        }
        const TbWeaponData* row = GameGloble::weapons.Find(id);
        mName = fmt::format("{0}LV{1}", row ? row->Name : std::string(), level);
    }
    mNum = isNeed ? cost : 0;
}

// Takes mNum pieces from the bag and does nothing at 0, which is where a per-point material stays
// when no point was bought. Weapons are taken by ID and level, matching the way Bind counted them.
// The caller gets no result; a failed take goes to the log.
void UIFightRepair::NeedData::Deplete() {
    GameRecordManager* records = GameRecordManager::Instance();
    if (!records || mNum <= 0)
        return;
    bool done = false;
    if (mType == GameItemType::Material)
        done = records->RemoveMaterial(mID, mNum);
    else if (mType == GameItemType::Weapon)
        done = records->DepleteWeaponFromBag(mID, mLevel, mNum);
    else
        return;
    if (!done)
        engine::Log::Warning(
            fmt::format("UIFightRepair.Deplete: item {0} x{1} not taken from the bag", mID, mNum));
}

// ---- NeedItem ----

UIFightRepair::NeedItem::NeedItem(engine::GameObject* obj)
    : mObj(obj), mText(obj ? obj->GetComponent<engine::ui::Text>() : nullptr) {}

void UIFightRepair::NeedItem::SetActive(bool state) {
    PanelKit::SetActive(mObj.get(), state);
}

// Keeps a share of the need instead of a copy of its numbers, so calling this again with the same
// object shows the counts that the row buttons have changed since. Null clears the link and leaves
// the old text.
void UIFightRepair::NeedItem::SetData(std::shared_ptr<NeedData> data) {
    mData = std::move(data);
    if (mData)
        SetNum(mData->mName, mData->mNum, mData->mMax);
}

void UIFightRepair::NeedItem::SetNum(const std::string& name, int num, int max) {
    // Green needs enough pieces and at least one held. With nothing chosen yet, 0 of 5 is green,
    // while 0 of 0 is red because the bag has none.
    const char* color = max >= num && max > 0 ? "#13FF02" : "#F60000";
    PanelKit::SetText(mText.get(), fmt::format("{0} <color={1}>{2}</color> / {3}", name, color, num, max));
}

// ---- PropertyItem ----

int UIFightRepair::PropertyItem::MaxGold() {
    GameRecordManager* records = GameRecordManager::Instance();
    return records && records->NowGameRecordData ? records->NowGameRecordData->gold : 0;
}

UIFightRepair::PropertyItem::PropertyItem(engine::GameObject* obj, PropertyType type)
    : mObj(obj),
      text_Name(PanelKit::Get<engine::ui::Text>(obj, "Name")),
      text_Num(PanelKit::Get<engine::ui::Text>(obj, "Num")),
      text_Cost(PanelKit::Get<engine::ui::Text>(obj, "Cost")),
      btn_Add(PanelKit::Get<engine::ui::Button>(obj, "BtnAdd")),
      btn_Del(PanelKit::Get<engine::ui::Button>(obj, "BtnDel")) {
    // Runs after the members are set, since it writes the label through text_Name and renames
    // mObj. A cloned row thereby loses the label and object name of the row it was copied from.
    CheckType(type);
}

void UIFightRepair::PropertyItem::CheckType(PropertyType type) {
    mType = type;
    const char* name = "未知";
    const char* objName = "None";
    switch (type) {
        case PropertyType::Might:
            name = "威力", objName = "Might";
            break;
        case PropertyType::Hit:
            name = "命中", objName = "Hit";
            break;
        case PropertyType::Crit:
            name = "暴击", objName = "Crit";
            break;
        case PropertyType::Durable:
            name = "耐久", objName = "Durable";
            break;
        default:
            break;
    }
    PanelKit::SetText(text_Name.get(), name);
    if (mObj)
        mObj->setName(objName);
}

// Loads a weapon into the row and starts its points afresh. aNum is the present value, aMax the
// cap, aCost the price of one point, aAdd the chosen points and aGold their price. A null weapon
// returns early and leaves the former weapon and numbers in place.
void UIFightRepair::PropertyItem::SetWeapon(std::shared_ptr<WeaponBase> weapon,
                                            std::shared_ptr<NeedData> need, bool repair) {
    if (!weapon) {
        LogUtils::Error("武器强化与修理----> 武器数据丢失！");
        return;
    }
    mWeapon = std::move(weapon);
    mRepair = repair;
    // Repair costs gold only, so the row drops its material even when one is passed in.
    mNeed = repair ? nullptr : std::move(need);
    aNum = aAdd = aMax = aCost = aGold = 0;
    const WeaponConfig* config = WeaponConfig::Instance();
    const WeaponBase& w = *mWeapon;
    switch (mType) {
        case PropertyType::Might:
            aNum = w.WeaponCE;
            // The cap is relative to the present value: a value of 12 with a per-level maximum of
            // 5 gives 17, so at most 5 points can be bought in one go. The other strengthened
            // properties work alike.
            aMax = aNum + config->intensifyWLMaxPerLevel;
            aCost = config->intensifyWLPrice;
            break;
        case PropertyType::Hit:
            aNum = w.GetHitRate();
            aMax = aNum + config->intensifyMZMaxPerLevel;
            aCost = config->intensifyMZPrice;
            break;
        case PropertyType::Crit:
            aNum = w.WeaponCritical;
            aMax = aNum + config->intensifyBJMaxPerLevel;
            aCost = config->intensifyBJPrice;
            break;
        case PropertyType::Durable:
            // Repair fills the present durability up to its maximum, whereas the other two ways
            // raise the maximum itself. DoAdd makes the same split when it applies the points.
            if (repair) {
                aNum = w.WeaponDurability;
                aMax = w.WeaponDurabilityMax;
                aCost = w.RepairPrice();
            } else {
                aNum = w.WeaponDurabilityMax;
                aMax = aNum + config->intensifyDurabilityMaxPerLevel;
                aCost = config->intensifyDurabilityPrice;
            }
            break;
        default:
            break;
    }
    if (repair && mType == PropertyType::Durable) {
        // Repair starts with as many points as the gold can buy, limited to what is missing. Gold
        // 100 at price 30 buys 3, but with 2 missing aAdd becomes 2 and aGold 60. A price of 0
        // gives no points and avoids a division by zero, and the lower bound of 0 covers a value
        // already above its maximum.
        aAdd = aCost > 0 ? MaxGold() / aCost : 0;
        aAdd = std::max(0, std::min(aAdd, aMax - aNum));
        aGold = aCost * aAdd;
        // Assigned and not added: the repair way shows this one row, so its price is the whole
        // total.
        NeedGold = aGold;
        SetNum1(aNum, aMax, aAdd);
    } else {
        SetNum2(aNum, aAdd);
    }
    CheckEnough();
    DoChanage();
}

void UIFightRepair::PropertyItem::SetActive(bool state) {
    PanelKit::SetActive(mObj.get(), state);
}

// Buys one point. It is counted first and then tested: with aNum 12, aMax 17 and aAdd 5, the sixth
// point makes 18, so aAdd goes back to 5 and false is returned before price, material or display
// change. Only the cap is tested here; the material limit acts through the button state set in
// CheckEnough.
bool UIFightRepair::PropertyItem::Add() {
    aAdd += 1;
    if (aNum + aAdd > aMax) {
        aAdd = aMax - aNum;
        return false;
    }
    if (mNeed)
        mNeed->Add();
    aGold = aAdd * aCost;
    // The total grows by one point's price while aGold is this row's own share. Both must be
    // current before DoChanage, which draws from them.
    NeedGold += aCost;
    DoChanage();
    AudioGloble::PlayBtnAddOrDel();
    return true;
}

// Gives one point back, mirroring Add. At 0 points it returns false before the material count or
// the total is lowered, so neither can be reduced for a point that was never bought.
bool UIFightRepair::PropertyItem::Del() {
    aAdd -= 1;
    if (aAdd < 0) {
        aAdd = 0;
        return false;
    }
    if (mNeed)
        mNeed->Del();
    aGold = aAdd * aCost;
    NeedGold -= aCost;
    DoChanage();
    AudioGloble::PlayBtnAddOrDel();
    return true;
}

// Sets the buttons from the row's points and from the shared total and material count. A point
// bought in one row can therefore close the add button of another, which is why SetMoney runs this
// for each visible row. A row without a material passes the material test.
void UIFightRepair::PropertyItem::CheckEnough() {
    const int gold = MaxGold();
    const bool needOk = !mNeed || (mNeed->mMax > 0 && mNeed->mNum < mNeed->mMax);
    if (btn_Add)
        btn_Add->interactable = aNum + aAdd < aMax && NeedGold < gold && gold > 0 && needOk;
    if (btn_Del)
        btn_Del->interactable = aAdd > 0;
}

// Writes the chosen points to the weapon. aAdd is not reset, so a second call would apply them
// again; SetWeapon is what clears it.
void UIFightRepair::PropertyItem::DoAdd(WeaponBase& weapon) const {
    switch (mType) {
        case PropertyType::Might:
            weapon.AddCE(aAdd);
            break;
        case PropertyType::Hit:
            weapon.AddHitRate(aAdd);
            break;
        case PropertyType::Crit:
            weapon.AddCritical(aAdd);
            break;
        case PropertyType::Durable:
            if (mRepair)
                weapon.Repair(aAdd);
            else
                weapon.AddDurability(aAdd);
            break;
        default:
            break;
    }
}

void UIFightRepair::PropertyItem::SetListener_Add(std::function<void(PropertyItem*)> callback) {
    if (!btn_Add)
        return;
    // A row copied from the first one brings that row's listener along: each row answers for itself.
    btn_Add->onClick.RemoveAllListeners();
    // The callback receives this row's address, so the row must not move in memory. The panel
    // keeps each row behind a shared pointer, which holds the address steady when mPropertys
    // grows.
    btn_Add->onClick.AddListener([this, callback] { callback(this); });
}

void UIFightRepair::PropertyItem::SetListener_Del(std::function<void(PropertyItem*)> callback) {
    if (!btn_Del)
        return;
    btn_Del->onClick.RemoveAllListeners();
    btn_Del->onClick.AddListener([this, callback] { callback(this); });
}

// Reports the shared total first, then draws the row's own price and value. With 2 points at 100
// in one row and 1 point at 50 in another, the rows show 200G and 50G while the panel is told 250.
void UIFightRepair::PropertyItem::DoChanage() {
    if (mRefreshGold)
        mRefreshGold(MaxGold(), NeedGold);
    SetCost(aGold);
    RefreshMsg();
}

void UIFightRepair::PropertyItem::RefreshMsg() {
    if (mRepair && mType == PropertyType::Durable)
        SetNum1(aNum, aMax, aAdd);
    else
        SetNum2(aNum, aAdd);
}

void UIFightRepair::PropertyItem::SetNum1(int num, int max, int add) {
    // The shown gain never passes the maximum: 7 of 10 with 5 points reads 7+3/10. Without points
    // the gain is left out.
    if (add <= 0)
        PanelKit::SetText(text_Num.get(), fmt::format("{0}/{1}", num, max));
    else
        PanelKit::SetText(text_Num.get(), fmt::format("{0}<color=#13FF02>+{1}</color>/{2}", num,
                                                      std::min(add, max - num), max));
}

void UIFightRepair::PropertyItem::SetNum2(int num, int add) {
    if (add <= 0)
        PanelKit::SetText(text_Num.get(), fmt::format("{0}", num));
    else
        PanelKit::SetText(text_Num.get(), fmt::format("{0}<color=#13FF02>+{1}</color>", num, add));
}

void UIFightRepair::PropertyItem::SetCost(int cost) {
    PanelKit::SetText(text_Cost.get(), fmt::format("{0}G", cost));
}

// ---- the panel ----

void UIFightRepair::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    instance_ = this;
    mNeedRoot = c.Child("Needs", "mNeedRoot");
    mNeedItem = c.Child("Needs/Item_0", "mNeedItem");
    mPropertyRoot = c.Child("Propertys", "mPropertyRoot");
    mPropertyItem = c.Child("Propertys/Item_0", "mPropertyItem");
    textTitle = c.Get<engine::ui::Text>("Title", "textTitle");
    obj_Repair = c.Child("Repair", "obj_Repair");
    textName_Repair = c.Get<engine::ui::Text>("Repair/Name", "textName_Repair");
    obj_Consolidate = c.Child("Consolidate", "obj_Consolidate");
    textName_Cur = c.Get<engine::ui::Text>("Consolidate/Cur", "textName_Cur");
    textName_Next = c.Get<engine::ui::Text>("Consolidate/Next", "textName_Next");
    textMoney = c.Get<engine::ui::Text>("Money", "textMoney");
    btnCancel = c.Get<engine::ui::Button>("BtnCancel", "btnCancel");
    btnDetermine = c.Get<engine::ui::Button>("BtnDetermine", "btnDetermine");

    // Binding again starts with empty lists, because rows and items kept from an earlier binding
    // would point to its widgets. All four rows are made here; later calls only look them up.
    mPropertys.clear();
    mItems.clear();
    for (PropertyType type : kRowOrder)
        GetPropertyItem(type, true);
    if (btnCancel)
        btnCancel->onClick.AddListener([this] { OnCancelClick(); });
    if (btnDetermine)
        btnDetermine->onClick.AddListener([this] { OnDetermineClick(); });
}

UIFightRepair::PropertyItem* UIFightRepair::GetPropertyItem(PropertyType type, bool isCreate) {
    auto it = mPropertys.find(type);
    if (it != mPropertys.end())
        return it->second.get();
    if (!isCreate || !mPropertyItem)
        return nullptr;
    // The first row takes over the template object itself and later ones are clones of it. Given
    // the order in kRowOrder, the template becomes the Might row.
    engine::GameObject* obj =
        mPropertys.empty()
            ? mPropertyItem.get()
            : engine::CloneUnder(mPropertyItem.get(), mPropertyRoot ? mPropertyRoot->transform() : nullptr);
    auto row = std::make_shared<PropertyItem>(obj, type);
    row->SetGoldEvent([this](int gold, int need) { SetMoney(gold, need); });
    row->SetListener_Add([this](PropertyItem* r) { AddProperty(r); });
    row->SetListener_Del([this](PropertyItem* r) { DelProperty(r); });
    // Taken before the row is moved into the map, since the shared pointer is empty afterwards.
    // The map owns the row, so the result is valid until mPropertys is cleared.
    PropertyItem* raw = row.get();
    mPropertys.emplace(type, std::move(row));
    if (mPropertyRoot)
        engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(mPropertyRoot.get()));
    return raw;
}

// Returns the item at an index and, if allowed, makes all that are missing up to it. Index 2 on an
// empty list uses the template for the first and clones Item_1 and Item_2. A negative index, or a
// missing item that may not be made, gives null.
UIFightRepair::NeedItem* UIFightRepair::GetNeedItem(int index, bool isCreate) {
    if (index < 0)
        return nullptr;
    const auto at = static_cast<std::size_t>(index);
    if (at < mItems.size())
        return mItems[at].get();
    if (!isCreate || !mNeedItem)
        return nullptr;
    while (mItems.size() <= at) {
        engine::GameObject* obj = nullptr;
        if (mItems.empty()) {
            obj = mNeedItem.get();
        } else {
            obj = engine::CloneUnder(mNeedItem.get(), mNeedRoot ? mNeedRoot->transform() : nullptr);
            obj->setName("Item_" + std::to_string(mItems.size()));
            // A clone stays hidden until RefreshNeeds gives it data.
            obj->SetActive(false);
        }
        mItems.push_back(std::make_shared<NeedItem>(obj));
    }
    return mItems[at].get();
}

// Compares type and ID only, so two weapon needs that differ just in level count as the same. The
// result stays owned by mNeeds and shouldn't be kept past the next CheckNeeds, which clears that
// list.
UIFightRepair::NeedData* UIFightRepair::FindNeed(GameItemType type, int id) const {
    for (const auto& [key, need] : mNeeds)
        if (key.first == type && key.second == id)
            return need.get();
    return nullptr;
}

// Opens the panel for an actor's weapon; without an actor there is no weapon. The order matters:
// the total is zeroed before the rows add to it, the successor is found before CheckNeeds reads
// its recipe, and the needs exist before CheckPropertys links rows to them.
void UIFightRepair::SetWayInfo(std::shared_ptr<ActorData> actor, WayType type) {
    PropertyItem::NeedGold = 0;
    mNextID = 0;
    mNextData = nullptr;
    mActor = std::move(actor);
    mWay = type;
    mWeapon = mActor ? mActor->Weapon : nullptr;
    if (type == WayType::Compose && mWeapon) {
        mNextID = WeaponManager::FindCanSmeltWeaponID(mWeapon->WeaponID, mActor->actorID);
        mNextData = GameGloble::weapons.Find(mNextID);
    }
    CheckNeeds(mWeapon.get(), mWay);
    CheckPropertys(mWeapon, mWay);

    const std::string name = mWeapon ? mWeapon->WeaponName() : std::string();
    const int level = mWeapon ? mWeapon->WeaponLevel() : 0;
    const char* title = "None";
    switch (type) {
        case WayType::Consolidate:
        case WayType::Compose:
            PanelKit::SetActive(obj_Consolidate.get(), true);
            PanelKit::SetActive(obj_Repair.get(), false);
            PanelKit::SetText(textName_Cur.get(), fmt::format("{0} Lv{1}", name, level));
            // Strengthening keeps the name and adds one level, so Lv3 leads to Lv4. Smelting shows
            // the successor's name at level 1.
            if (type == WayType::Consolidate)
                PanelKit::SetText(textName_Next.get(), fmt::format("{0} Lv{1}", name, level + 1));
            else
                PanelKit::SetText(
                    textName_Next.get(),
                    fmt::format("{0} Lv{1}", mNextData ? mNextData->Name : std::string("丢失"), 1));
            title = type == WayType::Consolidate ? "强化" : "熔炼";
            break;
        case WayType::Repair:
            PanelKit::SetActive(obj_Consolidate.get(), false);
            PanelKit::SetActive(obj_Repair.get(), true);
            PanelKit::SetText(textName_Repair.get(), name);
            title = "修理";
            break;
        default:
            break;
    }
    if (textTitle)
        PanelKit::SetText(textTitle.get(), title);
}

void UIFightRepair::CheckNeeds(const WeaponBase* weapon, WayType way) {
    mNeeds.clear();
    if (way == WayType::Consolidate || way == WayType::Compose) {
        if (way == WayType::Compose) {
            if (!mNextData) {
                engine::Log::Error(fmt::format("武器：{0} 熔炼所需材料信息丢失",
                                               weapon ? weapon->WeaponName() : std::string()));
            } else {
                for (const WeaponSmeltNeedItemInfo& entry :
                     WeaponManager::GetWeaponSmeltInfo(mNextData->ID)) {
                    auto need = std::make_shared<NeedData>();
                    // A weapon entry asks the bag for one copy less than its count: count 3 needs
                    // 2 from the bag, and count 1 needs none and adds no line. Entries of other
                    // types are skipped.
                    if (entry.type == GameItemType::Material)
                        need->Bind(entry.itemID, entry.count, GameItemType::Material, true, -1);
                    else if (entry.type == GameItemType::Weapon && entry.count >= 2)
                        need->Bind(entry.itemID, entry.count - 1, GameItemType::Weapon, true, entry.level);
                    else
                        continue;
                    // When a recipe names the same type and ID twice, the first entry stays and
                    // the later one is dropped.
                    if (!FindNeed(need->mType, need->mID))
                        mNeeds.emplace_back(std::make_pair(need->mType, need->mID), need);
                }
            }
        }
        const TbWeaponData* row = weapon ? weapon->WeaponDataInfo() : nullptr;
        if (row && row->QHNeedMaterialID > 0) {
            if (NeedData* shared = FindNeed(GameItemType::Material, row->QHNeedMaterialID)) {
                // Also a recipe material: the recipe's count stays needed and each point adds one.
                shared->mCost = 1;
            } else {
                auto need = std::make_shared<NeedData>();
                // Starts at 0 because the amount depends on the points bought, one piece for each.
                need->Bind(row->QHNeedMaterialID, 1, GameItemType::Material, false, -1);
                mNeeds.emplace_back(std::make_pair(GameItemType::Material, need->mID), need);
            }
        }
    }
    PanelKit::SetActive(mNeedRoot.get(), !mNeeds.empty());
    // Asking for the last index creates every item up to it, so the list has at least as many
    // items as there are needs.
    if (!mNeeds.empty())
        GetNeedItem(static_cast<int>(mNeeds.size()) - 1, true);
    RefreshNeeds();
}

// Matches items to needs by position and hides the surplus ones, which are kept for a longer list
// later. It also runs after each change of points, since the counts in the needs have moved.
void UIFightRepair::RefreshNeeds() {
    for (std::size_t i = 0; i < mItems.size(); ++i) {
        NeedItem& item = *mItems[i];
        if (i < mNeeds.size()) {
            item.SetData(mNeeds[i].second);
            item.SetActive(true);
        } else {
            item.SetActive(false);
        }
    }
    if (mNeedRoot)
        engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(mNeedRoot.get()));
}

// Chooses the rows for the way. mWay is stored first because SetPropertyItem reads it to tell
// repair from the rest. Rows not chosen stay hidden but keep their old numbers.
void UIFightRepair::CheckPropertys(const std::shared_ptr<WeaponBase>& weapon, WayType way) {
    mWay = way;
    ResetPropertys();
    std::vector<PropertyType> shown;
    switch (way) {
        case WayType::Consolidate:
            shown.assign(kRowOrder.begin(), kRowOrder.end());
            break;
        case WayType::Compose:
            // A weapon for which CanAddHP holds gets only the durability row when smelted.
            // DetermineAsync repeats this test and must stay in step with it.
            if (weapon && weapon->CanAddHP())
                shown = {PropertyType::Durable};
            else
                shown.assign(kRowOrder.begin(), kRowOrder.end());
            break;
        case WayType::Repair:
            shown = {PropertyType::Durable};
            break;
        default:
            break;
    }
    for (PropertyType type : shown)
        SetPropertyItem(type, weapon);
    if (mPropertyRoot)
        engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(mPropertyRoot.get()));
}

void UIFightRepair::ResetPropertys() {
    for (auto& [type, row] : mPropertys)
        row->SetActive(false);
}

void UIFightRepair::SetPropertyItem(PropertyType type, const std::shared_ptr<WeaponBase>& weapon) {
    PropertyItem* row = GetPropertyItem(type, false);
    if (!row)
        return;
    row->SetActive(true);
    // All rows of the weapon share this one need, so 2 points in one row and 1 in another ask for
    // 3 pieces together. It stays null when the weapon has no such material or the list lacks it,
    // as in the repair way.
    std::shared_ptr<NeedData> need;
    const TbWeaponData* data = weapon ? weapon->WeaponDataInfo() : nullptr;
    if (data && data->QHNeedMaterialID > 0)
        for (const auto& [key, entry] : mNeeds)
            if (key.first == GameItemType::Material && key.second == data->QHNeedMaterialID)
                need = entry;
    row->SetWeapon(weapon, need, mWay == WayType::Repair);
}

// Hidden rows are passed over, since their numbers may belong to an earlier weapon. It calls
// CheckEnough and not DoChanage, which would lead back to SetMoney and never end.
void UIFightRepair::RefreshPropertys() {
    for (auto& [type, row] : mPropertys)
        if (row->mObj && row->mObj->activeSelf())
            row->CheckEnough();
}

void UIFightRepair::AddProperty(PropertyItem* row) {
    if (row)
        row->Add();
}

void UIFightRepair::DelProperty(PropertyItem* row) {
    if (row)
        row->Del();
}

void UIFightRepair::SetMoney(int gold, int need) {
    if (gold < need) {
        PanelKit::Toast("金币不足！");
        return;
    }
    PanelKit::SetText(textMoney.get(), need <= 0
                                           ? fmt::format("{0}G", gold)
                                           : fmt::format("{0}<color=#F60000>-{1}</color>G", gold, need));
    // The buttons and needs depend on the total and the material counts that have just changed, so
    // both are redrawn with the gold.
    RefreshPropertys();
    RefreshNeeds();
}

// Nothing needs undoing: the chosen points live in the rows, and weapon, gold and bag are
// unchanged until the determine button is used.
void UIFightRepair::OnCancelClick() {
    AudioGloble::PlayViewClose();
    if (UISystem* ui = Game::UI())
        ui->Pop<UIFightRepair>();
}

void UIFightRepair::OnDetermineClick() {
    engine::Start(DetermineAsync(), "UIFightRepair.OnDetermineClick");
}

// Looks up the successor again and compares it with the one chosen in SetWayInfo, so a weapon or
// table that no longer leads there is refused. An ID of 0 means no successor was found.
bool UIFightRepair::CanSmelt() const {
    return mWeapon && mActor && mNextID > 0 &&
           mNextID == WeaponManager::FindCanSmeltWeaponID(mWeapon->WeaponID, mActor->actorID);
}

// Tests weapon, gold and items first, then applies the points, then pays. A failed test or smelt
// returns before payment, so it costs nothing.
engine::Task<void> UIFightRepair::DetermineAsync() {
    if (!mWeapon) {
        engine::Log::Warning("UIFightRepair.OnDetermineClick: no weapon");
        co_return;
    }
    const int gold = PropertyItem::MaxGold();
    if (gold < PropertyItem::NeedGold || gold == 0) {
        PanelKit::Toast("所需金币不足！");
        co_return;
    }
    for (const auto& [key, need] : mNeeds) {
        if (!need->IsEnough()) {
            PanelKit::Toast("所需材料不足！");
            co_return;
        }
    }
    // Never creates a row; a type without one gives null and is skipped below.
    auto row = [this](PropertyType type) { return GetPropertyItem(type, false); };
    WeaponBase& weapon = *mWeapon;
    switch (mWay) {
        case WayType::Compose: {
            // Refused before anything is applied: the target must be this weapon's own successor.
            if (!CanSmelt()) {
                LogUtils::Error("熔炼失败！");
                PanelKit::Toast("熔炼失败！");
                co_return;
            }
            // The points go on the weapon before the smelt is tried, so the four values they
            // change are saved here for the case that it fails.
            const std::array<int, 4> before{weapon.WeaponCE, weapon.hitRate, weapon.WeaponCritical,
                                            weapon.WeaponDurabilityMax};
            // The hidden rows of such a weapon can still hold points from an earlier one. Leaving
            // them out keeps those points off this weapon.
            if (!weapon.CanAddHP())
                for (PropertyType type : {PropertyType::Might, PropertyType::Hit, PropertyType::Crit})
                    if (PropertyItem* r = row(type))
                        r->DoAdd(weapon);
            if (PropertyItem* r = row(PropertyType::Durable))
                r->DoAdd(weapon);
            if (!WeaponManager::WeaponSmelt(mWeapon, mNextID)) {
                // Inconsistent tables: the points applied above are taken back.
                weapon.WeaponCE = before[0];
                weapon.hitRate = before[1];
                weapon.WeaponCritical = before[2];
                weapon.WeaponDurabilityMax = before[3];
                LogUtils::Error("熔炼失败！");
                PanelKit::Toast("熔炼失败！");
                co_return;
            }
            AudioGloble::PlayWeaponRepair();
            MyEventSystem::DoEvent(Event_WeaponSmelt{});
            break;
        }
        case WayType::Repair:
            AudioGloble::PlayWeaponRepair();
            if (PropertyItem* r = row(PropertyType::Durable))
                r->DoAdd(weapon);
            break;
        case WayType::Consolidate:
            for (PropertyType type : kRowOrder)
                if (PropertyItem* r = row(type))
                    r->DoAdd(weapon);
            // One confirmation raises the weapon by one level, however many points were bought.
            weapon.LevelUp();
            break;
        default:
            break;
    }
    // Paid only after the switch, which every failed smelt has left by then. NeedGold keeps its
    // value until SetWayInfo clears it for the next weapon.
    if (GameRecordManager* records = GameRecordManager::Instance())
        records->ChangeGold(-PropertyItem::NeedGold);
    // mNum holds the recipe amount plus the pieces for bought points, so one call per need takes
    // both: a recipe asking for 4 of a material with 3 points bought takes 7.
    for (const auto& [key, need] : mNeeds)
        need->Deplete();
    // Keeps the weapon alive across the wait below, during which mWeapon could be replaced. After
    // the panel is popped only local values are used.
    const std::shared_ptr<WeaponBase> changed = mWeapon;
    UISystem* ui = Game::UI();
    if (!ui)
        co_return;
    ui->Pop<UIFightRepair>();
    UIFightHeroInfo* info = co_await ui->Get<UIFightHeroInfo>();
    if (info)
        info->UpdataWeapon(changed);
}

}  // namespace TavrelFrame::UI
