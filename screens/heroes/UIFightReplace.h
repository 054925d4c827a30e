// The replacement screen (key "UI_FightReplace"), pushed by a replace button of the hero details
// screen: the items of the current save record's bag that fit one slot of one hero (the weapons the
// hero can use, the armour of the hero's armour type, every treasure held) as one exclusive group of
// entries "Item_" + index with icon, name, level, experience and durability, and the selected item's
// description. Confirming puts the selected item on the hero through the record's own operations (the
// worn item goes back to the bag), plays the equipment sound, tells the battle that the selected unit
// changed an item, refreshes the hero details screen beneath and closes; an item the record refuses
// or that left the bag gives the toast "无法装备该物品！" and the screen stays, listed afresh. Entries
// are made from the template on demand and kept, hidden and reused. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Dictionary.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/GameTypes.h"
#include "framework/UIPanel.h"

class ActorData;
class EquipmentBag;
class EquipmentData;
class WeaponBag;
class WeaponBase;

namespace TavrelFrame::UI {

class UIFightReplace : public UIPanel {
  public:
    // One list entry on its copy of the template; id 0 marks a free entry.
    class EquiteInfo {
      public:
        explicit EquiteInfo(engine::GameObject* obj);

        int id = 0;
        int code = -1;
        engine::Ref<engine::GameObject> obj;
        engine::Ref<engine::ui::Toggle> toggle_Select;
        engine::Ref<engine::GameObject> obj_Active;
        engine::Ref<engine::ui::Image> image_Icon;
        engine::Ref<engine::ui::Text> text_Name, text_Level, text_Exp, text_Durable, text_Attribute;

        void SetActive(bool state);
        void SetShow(bool state);
        void SetSelect(bool state);
        // Replaces id and code together, only when id differs.
        void SetInfo(int itemID, int itemCode);
        void SetListener_Add(std::function<void(EquiteInfo*, bool)> callback);
        void Reset();
        void SetIcon(const std::string& name);
        void SetName(const std::string& name);
        void SetAttribute(const std::string& text);
        // Below 0: "Max" for a weapon, "--" otherwise.
        void SetLevel(int level, bool isWeapon);
        void SetExp(int exp, int max);
        void SetDurable(int num, int max);
    };

    // ---- widgets ----
    engine::Ref<engine::ui::Text> textTitle, textDesc;
    engine::Ref<engine::GameObject> equite_Root, equite_Item;
    engine::Ref<engine::ui::Button> btnCancel, btnDetermine;

    // ---- state ----
    std::shared_ptr<ActorData> heroData;
    GameItemType itemType = GameItemType::None;
    int selectID = 0;
    int selectCode = -1;
    std::vector<std::shared_ptr<EquiteInfo>> equites;
    std::vector<std::shared_ptr<WeaponBase>> mWeapons;
    std::vector<std::shared_ptr<EquipmentData>> mArmors;
    std::vector<int> mTreasures;

    static UIFightReplace* Instance() { return instance_.get(); }
    // The bags of the current save record; null without a record manager or record.
    static WeaponBag* Weapon_Bag();
    static EquipmentBag* Armor_Bag();
    static engine::Dictionary<int, int>* Treasure_Bag();

    void Bind(const engine::ui::BindContext& context) override;

    // ---- operations ----
    void SetEquite(std::shared_ptr<ActorData> actor, GameItemType type);
    void OnCancelClick();
    void OnDetermineClick();
    void OnSelectValueChanged(EquiteInfo* info, bool value);
    void Reset();
    void CheckWeapon(const ActorData& actor);
    void CheckArmor(const ActorData& actor);
    void CheckTreasure(const ActorData& actor);
    EquiteInfo* Create(int itemID, int itemCode);
    EquiteInfo* Get(int itemID, int itemCode, bool isCreate);

    // The confirm chain: true when the selected item is on the hero and the screen closed.
    engine::Task<bool> Determine();

  private:
    void Listed(int count);
    static inline engine::Ref<UIFightReplace> instance_;
};

}  // namespace TavrelFrame::UI
