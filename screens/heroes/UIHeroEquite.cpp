/*
 * Fills one equipment slot from an ActorData and turns the result into widget states. Bind has to
 * come first, since the listeners attach to the buttons it finds and empty references are passed
 * over. CheckEquiteType then sets what the item type alone decides. SetEquiteInfo can be repeated
 * for each hero shown: it picks the setter for the type, the setter clears the old values through
 * Reset and copies the new ones into the fields, and UpdateInfoToUI draws from those fields.
 */
#include "screens/heroes/UIHeroEquite.h"

#include <utility>

#include <fmt/format.h>

#include "data/ItemTables.h"
#include "engine/core/Transform.h"
#include "framework/TransfromUtils.h"
#include "ui/ItemIcons.h"
#include "ui/PanelKit.h"
#include "ui/UIUtils.h"
#include "units/ActorData.h"
#include "units/EquipmentData.h"
#include "units/WeaponConfig.h"

namespace TavrelFrame::UI {

// Child paths are relative to the slot's own object, so several slots in one panel can use the
// same child names. If that object is missing, the references stay as they were, which is empty on
// a first bind.
void UIHeroEquite::Bind(const engine::ui::BindContext& panel, const std::string& path) {
    engine::GameObject* root = panel.Child(path, "UIHeroEquite");
    if (!root)
        return;
    const engine::ui::BindContext c(panel.file(), root);
    textType = c.Get<engine::ui::Text>("Type", "textType");
    textName = c.Get<engine::ui::Text>("Name", "textName");
    textDurability = c.Get<engine::ui::Text>("Durability", "textDurability");
    btnReplace = c.Get<engine::ui::Button>("BtnReplace", "btnReplace");
    btnIcon = c.Get<engine::ui::Button>("BtnIcon", "btnIcon");
    imageIcon = c.Get<engine::ui::Image>("BtnIcon/Icon", "imageIcon");
    objUpgrade = c.Child("Upgrade", "objUpgrade");
    textLevel = c.Get<engine::ui::Text>("Level", "textLevel");
    scrollbarExp = c.Get<UIBaseBar>("Upgrade/Exp", "scrollbarExp");
    objConsolidate = c.Child("Consolidate", "objConsolidate");
    btnConsolidate = c.Get<engine::ui::Button>("BtnConsolidate", "btnConsolidate");
    btnRepair = c.Get<engine::ui::Button>("BtnRepair", "btnRepair");
    btnUnload = c.Get<engine::ui::Button>("BtnUnload", "btnUnload");
    objTips = c.Child("Tips", "objTips");
    textTips = c.Get<engine::ui::Text>("Tips/Text", "textTips");
}

// An item type outside the three leaves the label and buttons untouched and only clears the tips.
// UpdateInfoToUI sets the buttons again from the hero's state, but the visibility of the
// durability text is decided here alone, so this must run once per slot.
void UIHeroEquite::CheckEquiteType() {
    struct Layout {
        const char* label;
        bool durability, consolidate, repair, unload;
    };
    const Layout* layout = nullptr;
    static constexpr Layout kWeapon{"武器", true, true, true, false};
    static constexpr Layout kArmour{"防具", false, false, false, true};
    static constexpr Layout kTreasure{"宝物", false, false, false, true};
    if (EquiteType == GameItemType::Weapon)
        layout = &kWeapon;
    else if (EquiteType == GameItemType::Equipment)
        layout = &kArmour;
    else if (EquiteType == GameItemType::Treasure)
        layout = &kTreasure;
    if (layout) {
        UIUtils::SetText(textType.get(), layout->label);
        PanelKit::SetActive(textDurability.get(), layout->durability);
        PanelKit::SetActive(btnReplace.get(), true);
        PanelKit::SetActive(btnConsolidate.get(), layout->consolidate);
        PanelKit::SetActive(btnRepair.get(), layout->repair);
        PanelKit::SetActive(btnUnload.get(), layout->unload);
    }
    SetTips({});
}

// IconName keeps its last value here. That does no harm for an empty slot, because EquiteID 0
// makes UpdateInfoToUI hide the picture.
void UIHeroEquite::Reset() {
    EquiteID = 0;
    EquiteCode = -1;
    EquiteName.clear();
    EquiteDurability = EquiteDurabilityMax = 0;
    EquiteLevel = 0;
    EquiteExp = EquiteExpMax = 0;
    UpState = WeaponLevelUpState::None;
    IsRepair = false;
    SetTips({});
}

// Each new text also closes the box, so a change of hero or item starts with the tips hidden until
// the icon is clicked.
void UIHeroEquite::SetTips(const std::string& text) {
    PanelKit::SetActive(objTips.get(), false);
    UIUtils::SetText(textTips.get(), text);
}

// Drawing comes last and also runs for an empty slot: the setter has then returned right after
// Reset, and the cleared fields are what gets drawn.
void UIHeroEquite::SetEquiteInfo(const ActorData& actor) {
    if (EquiteType == GameItemType::Equipment)
        SetArmor(actor.Equipment);
    else if (EquiteType == GameItemType::Treasure)
        SetTreasure(actor.Treasure());
    else if (EquiteType == GameItemType::Weapon)
        SetWeapon(actor.Weapon, actor.actorID);
    UpdateInfoToUI(actor);
}

// `actoID` is only needed to ask the weapon for its level-up state with respect to this actor. A
// missing table row still shows the weapon's durability and hit values, with empty name, icon and
// description.
void UIHeroEquite::SetWeapon(const std::shared_ptr<WeaponBase>& weapon, int actoID) {
    Reset();
    if (!weapon)
        return;
    const TbWeaponData* row = weapon->WeaponDataInfo();
    EquiteID = weapon->WeaponID;
    EquiteName = row ? row->Name : std::string();
    IconName = row ? row->icon : std::string();
    EquiteDurability = weapon->WeaponDurability;
    EquiteDurabilityMax = weapon->WeaponDurabilityMax;
    EquiteExpMax = WeaponConfig::Instance()->EXPMax;
    if (row && row->hasExpOrLevel) {
        EquiteLevel = weapon->WeaponLevel();
        EquiteExp = weapon->WeaponEXP();
    } else {
        // A weapon without experience or levels, or without a row, reads "LV.Max" and gets a full
        // bar, because experience equals its maximum.
        EquiteLevel = -1;
        EquiteExp = EquiteExpMax;
    }
    UpState = weapon->CheckLevelUpState(actoID);
    // The flag texts are looked up on the first weapon shown and then kept, since Bind does not
    // fill them.
    if (!textFlag_Btn && btnConsolidate)
        textFlag_Btn = TransfromUtils::Get_Component<engine::ui::Text>(btnConsolidate->transform(), "Name");
    if (!textFlag_Obj && objConsolidate)
        textFlag_Obj = TransfromUtils::Get_Component<engine::ui::Text>(objConsolidate->transform(), "Msg");
    // These defaults remain when neither state matches. With state None they are not seen, because
    // UpdateInfoToUI hides both the button and the marker.
    const char* button = "丢失";
    const char* marker = "丢失";
    if (UpState == WeaponLevelUpState::CanSmelt)
        button = "熔炼", marker = "可熔炼";
    else if (UpState == WeaponLevelUpState::CanIntensify)
        button = "强化", marker = "可强化";
    UIUtils::SetText(textFlag_Btn.get(), button);
    UIUtils::SetText(textFlag_Obj.get(), marker);
    SetTips(fmt::format("威力：{0} 命中：{1} 暴击：{2} \n详情：{3}", weapon->WeaponCE, weapon->GetHitRate(),
                        weapon->WeaponCritical, row ? row->describe : std::string()));
    // The test on the maximum keeps a weapon with maximum 0 from counting as damaged. For example
    // 12 of 20 can be repaired, 20 of 20 cannot.
    IsRepair = EquiteDurabilityMax > 0 && EquiteDurability < EquiteDurabilityMax;
}

void UIHeroEquite::SetArmor(const std::shared_ptr<EquipmentData>& equip) {
    Reset();
    if (!equip)
        return;
    EquiteID = equip->ID;
    EquiteCode = equip->Code;
    const TbEquipmentData* row = equip->Data();
    // Without a row the piece shows no picture rather than the icon of the item shown before.
    EquiteName = row ? row->name : std::string();
    IconName = row ? row->icon : std::string();
    EquiteLevel = equip->Level;
    EquiteExp = equip->Exp;
    // Armour uses a fixed maximum of 100, so Exp 40 is passed to the bar as 40 of 100.
    EquiteExpMax = 100;
    SetTips(fmt::format("详情：{0}", row ? row->describe : std::string()));
}

// Level, experience and durability stay at their Reset values; the upgrade group is hidden for
// treasures in UpdateInfoToUI.
void UIHeroEquite::SetTreasure(const TbTreasureData* treasure) {
    Reset();
    if (!treasure)
        return;
    EquiteID = treasure->ID;
    EquiteName = treasure->name;
    IconName = treasure->icon;
    SetTips(fmt::format("详情：{0}", treasure->describe));
}

// Reads the fields the setters left behind, so it must follow one of them. The actor itself only
// decides which workshop buttons appear.
void UIHeroEquite::UpdateInfoToUI(const ActorData& actor) {
    const bool canChange = actor.CanChangeEquipWeaponTreasure();
    const bool ours = actor.actorGroupType == ActorGroupType::Our;
    const bool weapon = EquiteType == GameItemType::Weapon;
    if (imageIcon) {
        PanelKit::SetActive(imageIcon.get(), EquiteID != 0);
        ItemIcons::Show(imageIcon.get(), IconName);
    }
    PanelKit::SetActive(objUpgrade.get(), EquiteID >= 1 && EquiteType != GameItemType::Treasure);
    UIUtils::SetText(textName.get(), EquiteName);
    UIUtils::SetText(textDurability.get(), fmt::format("{0} / {1}", EquiteDurability, EquiteDurabilityMax));
    // Only a negative level reads "LV.Max"; level 0 is printed as "LV.0".
    UIUtils::SetText(textLevel.get(),
                     EquiteLevel < 0 ? std::string("LV.Max") : fmt::format("LV.{0}", EquiteLevel));
    if (scrollbarExp)
        scrollbarExp->SetDirectNum(EquiteExp, EquiteExpMax);
    // UpState leaves None only in SetWeapon, so an empty weapon slot shows neither marker nor
    // button.
    const bool consolidate = UpState != WeaponLevelUpState::None && ours && weapon && canChange;
    PanelKit::SetActive(objConsolidate.get(), consolidate);
    PanelKit::SetActive(btnConsolidate.get(), consolidate);
    PanelKit::SetActive(btnRepair.get(), canChange && ours && weapon);
    // The repair button stays visible for one's own weapon but can only be pressed while
    // durability is missing.
    UIUtils::SetInteractable(btnRepair.get(), IsRepair);
    PanelKit::SetActive(btnReplace.get(), canChange && ours);
    PanelKit::SetActive(btnUnload.get(), canChange && ours && !weapon);
}

// The handler keeps the bare `this`, so the slot must stay at its address for as long as the
// button can call it. The same holds for the handlers added in AddListener.
void UIHeroEquite::SetListener_Icon() {
    if (btnIcon)
        btnIcon->onClick.AddListener([this] {
            if (objTips)
                objTips->SetActive(!objTips->activeSelf());
        });
}

// An empty callback is not registered, so a press cannot call an empty function. The callback
// receives the slot itself, which lets one handler serve several slots and read the item from it.
void UIHeroEquite::AddListener(engine::ui::Button* button, std::function<void(UIHeroEquite*)> callback) {
    if (button && callback)
        button->onClick.AddListener([this, callback = std::move(callback)] { callback(this); });
}

void UIHeroEquite::AddListener_Replace(std::function<void(UIHeroEquite*)> callback) {
    AddListener(btnReplace.get(), std::move(callback));
}

void UIHeroEquite::AddListener_Consolidate(std::function<void(UIHeroEquite*)> callback) {
    AddListener(btnConsolidate.get(), std::move(callback));
}

void UIHeroEquite::AddListener_Repair(std::function<void(UIHeroEquite*)> callback) {
    AddListener(btnRepair.get(), std::move(callback));
}

void UIHeroEquite::AddListener_Unload(std::function<void(UIHeroEquite*)> callback) {
    AddListener(btnUnload.get(), std::move(callback));
}

}  // namespace TavrelFrame::UI
