// One equipment slot of the hero details screen (weapon, armour or treasure): the item's icon, type
// label, name, level, experience bar and, for the weapon, durability, with a tip box of its values that
// the icon opens and closes, and the slot's workshop buttons (replace, strengthen or smelt, repair,
// unload) shown by the item type, the hero's camp and whether the hero may change equipment. A plain
// record, not a component: the hero details panel constructs its three slots with their item type,
// binds them by path in its own bind step and decides what a press does. Every widget may be absent
// and is then skipped. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/Widgets.h"
#include "framework/GameTypes.h"
#include "screens/bars/UIBaseBar.h"
#include "units/WeaponBase.h"

class ActorData;
class EquipmentData;
struct TbTreasureData;

namespace TavrelFrame::UI {

class UIHeroEquite {
  public:
    explicit UIHeroEquite(GameItemType type) : EquiteType(type) {}

    // ---- values ----
    GameItemType EquiteType;
    int EquiteID = 0;
    int EquiteCode = -1;
    std::string EquiteName;
    std::string IconName;
    int EquiteDurability = 0, EquiteDurabilityMax = 0;
    int EquiteLevel = 0;  // -1 reads "Max"
    int EquiteExp = 0, EquiteExpMax = 0;
    WeaponLevelUpState UpState = WeaponLevelUpState::None;
    bool IsRepair = false;

    // ---- widgets ----
    engine::Ref<engine::ui::Text> textType, textName, textDurability;
    engine::Ref<engine::ui::Button> btnReplace, btnIcon;
    engine::Ref<engine::ui::Image> imageIcon;
    engine::Ref<engine::GameObject> objUpgrade;
    engine::Ref<engine::ui::Text> textLevel;
    engine::Ref<UIBaseBar> scrollbarExp;
    engine::Ref<engine::GameObject> objConsolidate;
    engine::Ref<engine::ui::Text> textFlag_Obj;
    engine::Ref<engine::ui::Button> btnConsolidate;
    engine::Ref<engine::ui::Text> textFlag_Btn;
    engine::Ref<engine::ui::Button> btnRepair, btnUnload;
    engine::Ref<engine::GameObject> objTips;
    engine::Ref<engine::ui::Text> textTips;

    // The widgets under the slot object at `path` of the panel (the flag texts are left to the
    // strengthen button's "Name" and the marker's "Msg").
    void Bind(const engine::ui::BindContext& panel, const std::string& path);

    // ---- operations ----
    void CheckEquiteType();
    void Reset();
    void SetEquiteInfo(const ActorData& actor);
    void SetListener_Icon();
    void AddListener_Replace(std::function<void(UIHeroEquite*)> callback);
    void AddListener_Consolidate(std::function<void(UIHeroEquite*)> callback);
    void AddListener_Repair(std::function<void(UIHeroEquite*)> callback);
    void AddListener_Unload(std::function<void(UIHeroEquite*)> callback);

  private:
    void SetWeapon(const std::shared_ptr<WeaponBase>& weapon, int actoID);
    void SetArmor(const std::shared_ptr<EquipmentData>& equip);
    void SetTreasure(const TbTreasureData* treasure);
    void UpdateInfoToUI(const ActorData& actor);
    void SetTips(const std::string& text);
    void AddListener(engine::ui::Button* button, std::function<void(UIHeroEquite*)> callback);
};

}  // namespace TavrelFrame::UI
