/*
 * Lists the bag items that one hero can put in one slot, lets the player pick one, and puts it on
 * the hero. SetEquite frees the old entries and runs the Check method for the item type, which
 * collects the matching items, gives each an entry through Get, and ends in Listed, which
 * preselects the first. Toggle callbacks keep selectID and selectCode current, and Determine uses
 * that pair to find the item again in the bag when the player confirms. SetEquite must therefore
 * run before a confirm can have an effect, and entries are reused from one listing to the next.
 */
#include "screens/heroes/UIFightReplace.h"

#include <utility>

#include <fmt/format.h>

#include "battle/BattleEvents.h"
#include "battle/GameFight.h"
#include "battle/MyEventSystem.h"
#include "data/GameBag.h"
#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "data/ItemTables.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Layout.h"
#include "framework/Game.h"
#include "framework/TransfromUtils.h"
#include "framework/UISystem.h"
#include "presentation/AudioGloble.h"
#include "screens/heroes/UIFightHeroInfo.h"
#include "ui/ItemIcons.h"
#include "ui/PanelKit.h"
#include "ui/UIMsgTips.h"
#include "ui/UIUtils.h"
#include "units/ActorData.h"
#include "units/EquipmentBag.h"
#include "units/EquipmentData.h"
#include "units/WeaponBag.h"
#include "units/WeaponBase.h"

namespace TavrelFrame::UI {

namespace {

// Looked up anew on each call, so the screen follows a change of the current record. The bag
// getters below return pointers into this object, so they are fetched where needed and not stored
// in the screen.
GameBag* Bag() {
    GameRecordManager* records = GameRecordManager::Instance();
    return records && records->NowGameRecordData ? records->NowGameRecordData->gameBag.get() : nullptr;
}

}  // namespace

// ---- entries ----

UIFightReplace::EquiteInfo::EquiteInfo(engine::GameObject* object) : obj(object) {
    // The toggle sits on the entry object itself, while the icon and texts sit under its "Active"
    // child. That is why an entry has two switches: SetActive for the whole object and SetShow for
    // the contents only.
    toggle_Select = object ? object->GetComponent<engine::ui::Toggle>() : nullptr;
    engine::Transform* active = object ? object->transform()->Find("Active") : nullptr;
    obj_Active = active ? active->gameObject() : nullptr;
    image_Icon = PanelKit::Get<engine::ui::Image>(obj_Active.get(), "Icon");
    text_Name = PanelKit::Get<engine::ui::Text>(obj_Active.get(), "Name");
    text_Level = PanelKit::Get<engine::ui::Text>(obj_Active.get(), "Level");
    text_Exp = PanelKit::Get<engine::ui::Text>(obj_Active.get(), "Exp");
    text_Durable = PanelKit::Get<engine::ui::Text>(obj_Active.get(), "Durable");
    text_Attribute = PanelKit::Get<engine::ui::Text>(obj_Active.get(), "Attribute");
}

void UIFightReplace::EquiteInfo::SetActive(bool state) {
    if (obj)
        obj->SetActive(state);
}

void UIFightReplace::EquiteInfo::SetShow(bool state) {
    if (obj_Active)
        obj_Active->SetActive(state);
}

void UIFightReplace::EquiteInfo::SetSelect(bool state) {
    if (toggle_Select)
        toggle_Select->setIsOn(state);
}

// An unchanged id leaves the old code in place, so this suits only entries whose id is still 0.
// Get and Create both call it on such entries, where a nonzero id brings its code along.
void UIFightReplace::EquiteInfo::SetInfo(int itemID, int itemCode) {
    if (itemID == id)
        return;
    id = itemID;
    code = itemCode;
}

void UIFightReplace::EquiteInfo::SetListener_Add(std::function<void(EquiteInfo*, bool)> callback) {
    // The lambda keeps a raw pointer to the entry. It stays valid when the equites vector grows,
    // because the vector holds shared pointers and the entry itself does not move.
    if (toggle_Select && callback)
        toggle_Select->onValueChanged.AddListener(
            [this, callback = std::move(callback)](bool on) { callback(this, on); });
}

void UIFightReplace::EquiteInfo::Reset() {
    // Setting id to 0 is what makes the entry available to Get again. The game object is kept and
    // only hidden.
    if (id != 0) {
        id = 0;
        code = -1;
    }
    SetSelect(false);
    SetShow(false);
    SetActive(false);
}

void UIFightReplace::EquiteInfo::SetIcon(const std::string& name) {
    ItemIcons::Show(image_Icon.get(), name);
}

void UIFightReplace::EquiteInfo::SetName(const std::string& name) {
    UIUtils::SetText(text_Name.get(), name);
}

void UIFightReplace::EquiteInfo::SetAttribute(const std::string& text) {
    UIUtils::SetText(text_Attribute.get(), text);
}

void UIFightReplace::EquiteInfo::SetLevel(int level, bool isWeapon) {
    // Level 0 still prints as a number; only negative values take the placeholder. Treasures pass
    // -1 with isWeapon false and so show "--".
    UIUtils::SetText(text_Level.get(),
                     level < 0 ? std::string(isWeapon ? "Max" : "--") : fmt::format("{0}", level));
}

void UIFightReplace::EquiteInfo::SetExp(int exp, int) {
    // The maximum is ignored: 40 shows as "40", 0 as "0" and -1 as "--".
    UIUtils::SetText(text_Exp.get(), exp < 0 ? std::string("--") : std::to_string(exp));
}

void UIFightReplace::EquiteInfo::SetDurable(int num, int max) {
    // With num 12 and max 30 the text is "12/30". Armour and treasures pass -1, which gives "--"
    // whatever the maximum is.
    UIUtils::SetText(text_Durable.get(), num < 0 ? std::string("--") : fmt::format("{0}/{1}", num, max));
}

// ---- screen ----

WeaponBag* UIFightReplace::Weapon_Bag() {
    GameBag* bag = Bag();
    return bag ? &bag->weaponBag : nullptr;
}

EquipmentBag* UIFightReplace::Armor_Bag() {
    GameBag* bag = Bag();
    return bag ? &bag->equipmentBag : nullptr;
}

engine::Dictionary<int, int>* UIFightReplace::Treasure_Bag() {
    GameBag* bag = Bag();
    return bag ? &bag->Treasures : nullptr;
}

void UIFightReplace::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    instance_ = this;
    textTitle = c.Get<engine::ui::Text>("Title", "textTitle");
    textDesc = c.Get<engine::ui::Text>("Desc", "textDesc");
    equite_Root = c.Child("List/Viewport/Content", "equite_Root");
    equite_Item = c.Child("Template", "equite_Item");
    btnCancel = c.Get<engine::ui::Button>("BtnCancel", "btnCancel");
    btnDetermine = c.Get<engine::ui::Button>("BtnDetermine", "btnDetermine");
    ItemIcons::RegisterAll();
    if (btnCancel)
        btnCancel->onClick.AddListener([this] { OnCancelClick(); });
    if (btnDetermine)
        btnDetermine->onClick.AddListener([this] { OnDetermineClick(); });
}

void UIFightReplace::Reset() {
    // Clearing the selection here means that a listing which ends up empty leaves selectID at 0,
    // which Determine treats as nothing chosen.
    selectID = 0;
    selectCode = -1;
    for (auto& entry : equites)
        entry->Reset();
}

void UIFightReplace::SetEquite(std::shared_ptr<ActorData> actor, GameItemType type) {
    // Entries must be freed before the Check methods run, so that Get hands them out again from
    // the front of the vector. The hero is taken by value, which lets Determine pass the screen's
    // own heroData back in.
    Reset();
    heroData = std::move(actor);
    itemType = type;
    if (!heroData)
        return;
    if (type == GameItemType::Equipment)
        CheckArmor(*heroData);
    else if (type == GameItemType::Treasure)
        CheckTreasure(*heroData);
    else if (type == GameItemType::Weapon)
        CheckWeapon(*heroData);
}

void UIFightReplace::Listed(int count) {
    // The layout is rebuilt once, after the entries have been filled and shown, rather than once
    // per entry.
    if (equite_Root)
        engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(equite_Root.get()));
    if (count == 0) {
        UIUtils::SetText(textDesc.get(), "");
        return;
    }
    // After the Reset in SetEquite the first listed item takes the front entry, so this preselects
    // the top of the list. The selection fields are not written here; they follow from the
    // toggle's callback into OnSelectValueChanged.
    if (!equites.empty())
        equites.front()->SetSelect(true);
}

void UIFightReplace::CheckWeapon(const ActorData& actor) {
    UIUtils::SetText(textTitle.get(), "武器");
    WeaponBag* bag = Weapon_Bag();
    if (!bag)
        return;
    mWeapons.clear();
    for (const auto& list : bag->ToList()) {
        // The first weapon of a list decides for the whole list: CanUseWeapon is asked once, and
        // then each non-null weapon in it is taken.
        if (!list || list->empty() || !list->front() || !actor.CanUseWeapon(list->front()->WeaponID))
            continue;
        for (const auto& weapon : *list)
            if (weapon)
                mWeapons.push_back(weapon);
    }
    int listed = 0;
    for (const auto& weapon : mWeapons) {
        // Weapons are identified by their WeaponGuid alone, so the code stays -1. Get returns null
        // here only when there is no template to copy, and then further items would fail as well,
        // so the loop ends.
        EquiteInfo* entry = Get(weapon->WeaponGuid, -1, true);
        if (!entry)
            break;
        const TbWeaponData* row = weapon->WeaponDataInfo();
        entry->SetIcon(row ? row->icon : std::string());
        entry->SetName(weapon->WeaponName());
        entry->SetLevel(weapon->WeaponLevel(), true);
        entry->SetExp(weapon->WeaponEXP(), 0);
        entry->SetDurable(weapon->WeaponDurability, row ? row->durability : 0);
        entry->SetAttribute("");
        entry->SetActive(true);
        entry->SetShow(true);
        ++listed;
    }
    Listed(listed);
}

void UIFightReplace::CheckArmor(const ActorData& actor) {
    UIUtils::SetText(textTitle.get(), "防具");
    EquipmentBag* bag = Armor_Bag();
    if (!bag)
        return;
    mArmors.clear();
    // The hero's armour type is read once and compared with the row of each list's first piece,
    // which stands for the whole list.
    const EquipmentType allowed = actor.CanUseEquipmentType();
    for (const auto& list : bag->ToList()) {
        if (!list || list->empty() || !list->front())
            continue;
        const TbEquipmentData* row = list->front()->Data();
        if (!row) {
            // The listing reads the row of every piece; one without a row cannot be worn anyway.
            engine::Log::Warning(
                fmt::format("UIFightReplace.CheckArmor: armour {0} has no row (skipped)", list->front()->ID));
            continue;
        }
        if (row->equipmentType != allowed)
            continue;
        for (const auto& piece : *list)
            if (piece)
                mArmors.push_back(piece);
    }
    int listed = 0;
    for (const auto& piece : mArmors) {
        // Armour needs both ID and Code as its key, since pieces with the same ID are told apart
        // by Code.
        EquiteInfo* entry = Get(piece->ID, piece->Code, true);
        if (!entry)
            break;
        const TbEquipmentData* row = piece->Data();
        entry->SetIcon(row->icon);
        entry->SetName(row->name);
        entry->SetLevel(piece->Level, false);
        entry->SetExp(piece->Exp, 0);
        entry->SetDurable(-1, 0);
        entry->SetAttribute("");
        entry->SetActive(true);
        entry->SetShow(true);
        ++listed;
    }
    Listed(listed);
}

void UIFightReplace::CheckTreasure(const ActorData&) {
    UIUtils::SetText(textTitle.get(), "宝物");
    engine::Dictionary<int, int>* bag = Treasure_Bag();
    if (!bag)
        return;
    mTreasures.clear();
    bag->ForEach([&](const int& id, const int& count) {
        // Ids with a count of zero or without a table row are dropped here, which is why the loop
        // below can use the row without checking it again. A treasure held three times still gets
        // one entry, because only the id is collected.
        if (count > 0 && GameGloble::treasures.Find(id))
            mTreasures.push_back(id);
    });
    int listed = 0;
    for (int id : mTreasures) {
        EquiteInfo* entry = Get(id, -1, true);
        if (!entry)
            break;
        const TbTreasureData* row = GameGloble::treasures.Find(id);
        entry->SetIcon(row->icon);
        entry->SetName(row->name);
        entry->SetLevel(-1, false);
        entry->SetExp(-1, 0);
        entry->SetDurable(-1, 0);
        entry->SetAttribute("");
        entry->SetActive(true);
        entry->SetShow(true);
        ++listed;
    }
    Listed(listed);
}

UIFightReplace::EquiteInfo* UIFightReplace::Get(int itemID, int itemCode, bool isCreate) {
    // An entry that already shows this id and code is returned first, then a free one, and only
    // then is a new one made. If three entries exist and the next listing has two items, the first
    // two are reused and the third stays hidden.
    for (auto& entry : equites)
        if (entry->id == itemID && entry->code == itemCode)
            return entry.get();
    if (!isCreate)
        return nullptr;
    for (auto& entry : equites) {
        if (entry->id != 0)
            continue;
        entry->SetInfo(itemID, itemCode);
        // The entry is handed out hidden; the calling Check method shows it once its icon and
        // texts are filled in.
        entry->SetActive(false);
        entry->SetShow(false);
        entry->SetSelect(false);
        return entry.get();
    }
    return Create(itemID, itemCode);
}

UIFightReplace::EquiteInfo* UIFightReplace::Create(int itemID, int itemCode) {
    if (!equite_Item) {
        engine::Log::Warning("UIFightReplace.Create: no entry template (nothing listed)");
        return nullptr;
    }
    engine::GameObject* copy =
        engine::CloneUnder(equite_Item.get(), equite_Root ? equite_Root->transform() : nullptr);
    // The size is read before the new entry is added, so the first copy is "Item_0".
    copy->setName("Item_" + std::to_string(equites.size()));
    auto entry = std::make_shared<EquiteInfo>(copy);
    // Sharing the root's toggle group is what makes the entries exclusive.
    if (entry->toggle_Select && equite_Root)
        entry->toggle_Select->SetGroup(equite_Root->GetComponent<engine::ui::ToggleGroup>());
    entry->SetInfo(itemID, itemCode);
    entry->SetActive(false);
    entry->SetShow(false);
    entry->SetSelect(false);
    // Added after SetSelect(false), so setting the initial state cannot reach
    // OnSelectValueChanged.
    entry->SetListener_Add([this](EquiteInfo* info, bool value) { OnSelectValueChanged(info, value); });
    equites.push_back(std::move(entry));
    return equites.back().get();
}

void UIFightReplace::OnSelectValueChanged(EquiteInfo* info, bool value) {
    // When the selection moves, the entry being switched off also reports here. Ignoring it keeps
    // that report from disturbing the id and code of the newly selected entry.
    if (!value || !info)
        return;
    selectID = info->id;
    selectCode = info->code;
    const TableString* describe = nullptr;
    if (itemType == GameItemType::Equipment) {
        EquipmentBag* bag = Armor_Bag();
        std::shared_ptr<EquipmentData> piece = bag ? bag->GetEquipment(selectID, selectCode) : nullptr;
        if (const TbEquipmentData* row = piece ? piece->Data() : nullptr)
            describe = &row->describe;
    } else if (itemType == GameItemType::Treasure) {
        if (const TbTreasureData* row = GameGloble::treasures.Find(selectID))
            describe = &row->describe;
    } else if (itemType == GameItemType::Weapon) {
        WeaponBag* bag = Weapon_Bag();
        std::shared_ptr<WeaponBase> weapon = bag ? bag->GetWeapon(selectID) : nullptr;
        if (const TbWeaponData* row = weapon ? weapon->WeaponDataInfo() : nullptr)
            describe = &row->describe;
    }
    if (describe)
        UIUtils::SetText(textDesc.get(), *describe);
}

void UIFightReplace::OnCancelClick() {
    if (UISystem* ui = Game::UI())
        ui->Pop<UIFightReplace>();
}

void UIFightReplace::OnDetermineClick() {
    engine::Start(Determine(), "UIFightReplace.OnDetermineClick");
}

engine::Task<bool> UIFightReplace::Determine() {
    // Tested after the co_await below, since the screen may be gone by the time the task resumes.
    engine::Ref<UIFightReplace> self(this);
    UISystem* ui = Game::UI();
    // With nothing selected, as after an empty listing, confirming simply closes the screen like
    // cancel.
    if (selectID == 0) {
        if (ui)
            ui->Pop<UIFightReplace>();
        co_return false;
    }
    if (!heroData)
        co_return false;
    ActorData& hero = *heroData;
    bool worn = false;
    if (itemType == GameItemType::Equipment) {
        EquipmentBag* bag = Armor_Bag();
        std::shared_ptr<EquipmentData> piece = bag ? bag->GetEquipment(selectID, selectCode) : nullptr;
        worn = piece && hero.SetEquipment(piece);
    } else if (itemType == GameItemType::Treasure) {
        engine::Dictionary<int, int>* bag = Treasure_Bag();
        const int* held = bag ? bag->Find(selectID) : nullptr;
        if (held && *held > 0) {
            hero.SetTreasure(selectID);
            // The result is read back from the hero, so a treasure that was not taken over counts
            // as refused.
            worn = hero.TreasureID == selectID;
        }
    } else if (itemType == GameItemType::Weapon) {
        WeaponBag* bag = Weapon_Bag();
        std::shared_ptr<WeaponBase> weapon = bag ? bag->GetWeapon(selectID) : nullptr;
        worn = weapon && hero.SetWeapon(weapon);
        // Only a weapon change redraws the battle's operation UI, and only while a GameFight
        // exists.
        if (worn && GameFight::Instance())
            GameFight::Instance()->RefreshOperateUI();
    } else {
        co_return false;
    }
    // A refused item or one that left the bag changes nothing: the player is told and the list is
    // drawn again from the bag as it is now.
    if (!worn) {
        engine::Log::Info(fmt::format("UIFightReplace.OnDetermineClick: hero {0} cannot wear item {1}",
                                      hero.actorID, selectID));
        PanelKit::Toast("无法装备该物品！");
        SetEquite(heroData, itemType);
        co_return false;
    }
    AudioGloble::PlayWeaponReplace();
    Event_SelectedActorChangeItem change;
    change.Type = itemType;
    MyEventSystem::DoEvent(change);
    // A separate shared pointer keeps the hero alive across the wait, even if the screen goes away
    // or is given another hero meanwhile.
    std::shared_ptr<ActorData> shown = heroData;
    if (ui) {
        // The details screen is refreshed before this one is popped, so it already shows the new
        // item when it is uncovered.
        UIFightHeroInfo* info = co_await ui->Get<UIFightHeroInfo>();
        if (info)
            info->SetHeroInfo(shown);
        if (self)
            ui->Pop<UIFightReplace>();
    }
    co_return true;
}

}  // namespace TavrelFrame::UI
