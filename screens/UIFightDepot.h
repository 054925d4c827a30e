// The depot of the ready phase (key "UI_FightDepot"), pushed by the ready hub and popped by its back
// button: the Warehouse group sells from the current save record's bag, the Store group buys what the
// tables mark for sale, one of six item categories at a time. Buying asks for a count in a small
// dialog, clamped to 1 .. what the gold pays for; selling takes one unit per click at half the table
// price. Every trade changes gold and bag in the current record at once through the record manager
// and the weapon services, so nothing of the depot itself needs saving. The list rows are pooled:
// a rebuild refills the rows it has and makes only the missing ones; hidden rows keep their texts.
// Rows are named "Item_0", "Item_1", … in list order.
// Missing layout parts are skipped. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/GameBag.h"
#include "data/ItemTables.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/DescEnums.h"
#include "framework/GameTypes.h"
#include "framework/UIPanel.h"
#include "ui/UIGroup.h"
#include "ui/UIItems.h"
#include "units/EquipmentBag.h"
#include "units/WeaponBag.h"

class GameRecordManager;
class UIFightDepot;

// ---- item list ----

class UIFightDepot_Item : public UIItem {
  public:
    int mID = 0;
    int mCode = 0;
    int mItemPrice = 0;
    std::string mItemName;
    engine::Ref<engine::GameObject> selectObj;
    engine::Ref<engine::ui::Text> nameText, levelText, expText, range1Text, range2Text, powerText, hitText,
        critText, durabilityText, typeText, numText, priceText;
    engine::Ref<engine::ui::Button> selectBtn;

    void InitSelf() override;
    void SetSelect(bool state);
    void SetID(int id, int code);
    void SetClickEvent(std::function<void()> callback);
    void SetName(const std::string& name);
    void SetLv(int level);
    void SetExp(int exp);
    void SetRange1(int range);
    void SetRange2(int range);
    void SetPower(int power);
    void SetHit(int hit);
    void SetCrit(int crit);
    void SetDurability(int durability);
    void SetNum(int num);
    void SetType(const std::string& msg);
    void SetPrice(int price, bool isSell);
};

class UIFightDepot_Items : public UIScrollView<UIFightDepot_Item> {
  public:
    using Item = UIFightDepot_Item;

    // Stackable items: the bag counts by id, the rows from table T of rows D.
    template <class T, class D>
    class TDepot {
      public:
        virtual ~TDepot() = default;
        std::vector<D*> mDatas;
        UIFightDepot* mDepot = nullptr;

        virtual engine::Dictionary<int, int>* Bag() const = 0;
        virtual T* Table() const = 0;
        virtual int CheckItem_Store();
        virtual int CheckItem_Ware();
        virtual void SetItem(Item* item, D* data) = 0;

        UIToggleGroup_E<DepotGroup>* Group() const;
        UIToggleGroup_E<DepotFlag>* Flag() const;
        UIFightDepot_Items* Items() const;
        void Config(UIFightDepot* depot) { mDepot = depot; }
        int CheckItem();
        D* GetData(int id) const;
    };

    // Items with levels: the bag B holds instances V by table id.
    template <class T, class D, class B, class V>
    class TDepot_Lv {
      public:
        virtual ~TDepot_Lv() = default;
        std::vector<V*> mProps;
        std::vector<D*> mDatas;
        UIFightDepot* mDepot = nullptr;

        virtual B* Bag() const = 0;
        virtual T* Table() const = 0;
        virtual int CheckItem_Store();
        virtual int CheckItem_Ware();
        virtual void SetItem(Item* item, D* data) = 0;
        virtual void SetItem(Item* item, V* data) = 0;

        UIToggleGroup_E<DepotGroup>* Group() const;
        UIToggleGroup_E<DepotFlag>* Flag() const;
        UIFightDepot_Items* Items() const;
        void Config(UIFightDepot* depot) { mDepot = depot; }
        int CheckItem();
        D* GetData(int id) const;

      protected:
        virtual bool Keep(const V& data) const = 0;
    };

    class WeaponDepot : public TDepot_Lv<TbWeapons, TbWeaponData, WeaponBag, WeaponBase> {
      public:
        WeaponBag* Bag() const override;
        TbWeapons* Table() const override;
        void SetItem(Item* item, TbWeaponData* data) override;
        void SetItem(Item* item, WeaponBase* data) override;
        std::string GetDetailed(int index) const;
        static std::string GetWeaponNature(WeaponNature type);

      protected:
        bool Keep(const WeaponBase& data) const override { return data.WeaponID > 0; }
    };

    class ArmorDepot : public TDepot_Lv<TbEquipments, TbEquipmentData, EquipmentBag, EquipmentData> {
      public:
        EquipmentBag* Bag() const override;
        TbEquipments* Table() const override;
        void SetItem(Item* item, TbEquipmentData* data) override;
        void SetItem(Item* item, EquipmentData* data) override;
        std::string GetDetailed(int index) const;

      protected:
        bool Keep(const EquipmentData& data) const override { return data.ID > 0; }
    };

    // The four stackable views differ only in their table and bag.
    template <class T, class D, engine::Dictionary<int, int> GameBag::*Field>
    class StackDepot : public TDepot<T, D> {
      public:
        explicit StackDepot(T* table) : table_(table) {}
        engine::Dictionary<int, int>* Bag() const override;
        T* Table() const override { return table_; }
        void SetItem(Item* item, D* data) override;
        // With isStock the Store's stock line comes first.
        std::string GetDetailed(int index, bool isStock) const;

      private:
        T* table_;
    };
    using TreasureDepot = StackDepot<TbTreasures, TbTreasureData, &GameBag::Treasures>;
    using PropDepot = StackDepot<TbProps, TbPropData, &GameBag::Props>;
    using MedicineDepot = StackDepot<TbMedicines, TbMedicineData, &GameBag::Medicines>;
    using MaterialDepot = StackDepot<TbMaterials, TbMaterialData, &GameBag::Materials>;

    UIFightDepot* mDepot = nullptr;
    Item* mSelect = nullptr;
    WeaponDepot mWeapon;
    ArmorDepot mArmor;
    TreasureDepot mTreasure;
    PropDepot mProp;
    MedicineDepot mMedicine;
    MaterialDepot mMaterial;

    UIFightDepot_Items();
    static GameRecordManager* Record();
    static int Gold();

    void Config(UIFightDepot* depot);
    Item* Create() override;
    // Every row hidden and unmarked.
    void Refresh() override;
    void CheckItem();
    void OnClickSelectItem(Item* item);
    bool IsStore() const;

    // ---- trades ----
    bool CheckBuyIn(int& id, std::string& name, int& price, int& max);
    void OnBuyIn(int count);
    void BuyWeapon(int id, int count);
    void BuyArmor(int id, int count);
    void BuyTreasure(int id, int count);
    void BuyProp(int id, int count);
    void BuyMedicine(int id, int count);
    void BuyMaterial(int id, int count);
    // The dialog's order: bought in the group and tab it was opened for, whatever is shown now.
    void OnBuyIn(DepotFlag flag, int id, int count);
    void OnBuyOut(int count);
    void SellWeapon(int id, int guid, int count);
    void SellArmor(int id, int guid, int count);
    void SellTreasure(int id, int count);
    void SellProp(int id, int count);
    void SellMedicine(int id, int count);
    void SellMaterial(int id, int count);

  private:
    void SetDetailed(Item* item);
    template <class View>
    void Buy(View& view, int id, int count, const std::function<bool(GameRecordManager&)>& put);
    template <class View>
    void Sell(View& view, int id, int count, const std::function<bool(GameRecordManager&)>& take);
};

// ---- toggle groups ----

class UIFightDepot_Group : public UIToggleGroup_E<DepotGroup> {
  public:
    UIFightDepot* mDepot = nullptr;
    void OnSelect(DepotGroup type) override;
};

class UIFightDepot_Flag : public UIToggleGroup_E<DepotFlag> {
  public:
    UIFightDepot* mDepot = nullptr;
    void OnSelect(DepotFlag type) override;
    // Rebuilds the list of the current tab; the tab toggles themselves are left as they are.
    void Refresh() override;

  protected:
    void OnSetUp() override;
    void OnDisable() override { ResetMember(); }
};

// ---- quantity dialog ----

class UIFightDepot_Tips : public engine::Behaviour, public engine::ui::LayoutBound {
  public:
    engine::Ref<engine::ui::Text> mName;
    engine::Ref<engine::ui::Text> mGold;
    engine::Ref<engine::ui::InputField> mField;
    engine::Ref<engine::ui::Button> mBtnAdd, mBtnDel, mBtnOk, mBtnNo;
    DepotGroup mGroup = DepotGroup::Warehouse;
    DepotFlag mFlag = DepotFlag::Weapon;
    int mID = 0;
    int mGuid = 0;
    int mNum = 0;
    std::string mItemName;
    int mMax = 0;
    int mPrice = 0;
    std::function<void(int)> OkEvent;

    void Bind(const engine::ui::BindContext& context) override;
    void SetActive(bool state);
    void SetStyle(DepotGroup group, DepotFlag flag);
    void SetData(int id, int guid, const std::string& name, int price, int max);
    void SetOkEvent(std::function<void(int)> callback) { OkEvent = std::move(callback); }
    void OnChangeField(const std::string& msg);
    void OnClickAdd();
    void OnClickDel();
    void OnClickOK();
    void OnClickNo();

  private:
    void SetName(const std::string& name);
    void SetGold(int needGold);
    void SetField(int num);
    bool bound_ = false;
};

// ---- panel ----

class UIFightDepot : public UIPanel {
  public:
    // The live depot panel; null once its object is gone.
    static UIFightDepot* Instance() { return instance_.get(); }

    engine::Ref<engine::ui::Text> textGold;
    engine::Ref<engine::ui::Text> textDetailed;
    engine::Ref<engine::ui::Button> btnBack, btnBuyIn, btnBuyOut;
    engine::Ref<UIFightDepot_Items> depotItems;
    engine::Ref<UIFightDepot_Group> depotGroup;
    engine::Ref<UIFightDepot_Flag> depotFlag;
    engine::Ref<UIFightDepot_Tips> depotTips;

    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void Exit() override;
    void SetGold(int gold);
    void SetDetailed(const std::string& detailed);
    void CheckBtnCanClick();
    void OnCancelClick();
    void OnBuyInClick();
    void OnBuyOutClick();

    // Layout names of the depot's own components.
    static void RegisterLayoutTypes();

  private:
    static inline engine::Ref<UIFightDepot> instance_;
    bool bound_ = false;
};
