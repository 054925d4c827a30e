// The weapon workshop (key "UI_FightRepair"): one hero's weapon strengthened (points of might, hit,
// critical and maximum durability bought, the weapon one level up), repaired (lost durability bought
// back) or smelted into its successor (points bought as in strengthening, further copies of the weapon
// and a material used up). The hero details screen pushes it and then calls SetWayInfo; confirming
// checks gold and materials against the current save record, changes the shared weapon, pays, closes
// and redraws the hero screen. Cancel changes nothing.
//
// Material needs are keyed by item kind and id, so a weapon and a material of one id are two needs,
// and a recipe material that is also the strengthening material is one need that starts at the
// recipe's count and grows by one per bought point. A smelt whose target is not the weapon's own
// successor is refused before anything is applied or paid. Absent widgets are skipped. Main thread
// only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/GameTypes.h"
#include "framework/UIPanel.h"

class ActorData;
class WeaponBase;
struct TbWeaponData;

namespace TavrelFrame::UI {

class UIFightRepair : public UIPanel {
  public:
    enum class WayType { None = 0, Consolidate = 1, Repair = 2, Compose = 3 };
    enum class PropertyType { None = 0, Might = 1, Hit = 2, Crit = 3, Durable = 4 };

    // One material need: what it is, how many one step takes, how many are needed now and owned.
    struct NeedData {
        GameItemType mType = GameItemType::None;
        int mID = 0;
        std::string mName;
        int mLevel = -1;
        int mCost = 0;
        int mNum = 0;
        int mMax = 0;

        void Bind(int id, int cost, GameItemType type, bool isNeed, int level);
        bool IsEnough() const { return mMax >= mNum && mMax > 0; }
        bool IsAdd() const { return mMax > 0 && mNum < mMax; }
        void Add() { mNum += mCost; }
        void Del() { mNum -= mCost; }
        // Takes the needed units from the current record; nothing when none are needed.
        void Deplete();
    };

    // One need row: the text sits on the row object itself.
    class NeedItem {
      public:
        explicit NeedItem(engine::GameObject* obj);
        engine::Ref<engine::GameObject> mObj;
        engine::Ref<engine::ui::Text> mText;
        std::shared_ptr<NeedData> mData;

        void SetActive(bool state);
        void SetData(std::shared_ptr<NeedData> data);
        void SetNum(const std::string& name, int num, int max);
    };

    // One property row with its "+" and "-"; all rows together cost NeedGold.
    class PropertyItem {
      public:
        static inline int NeedGold = 0;
        static int MaxGold();

        PropertyItem(engine::GameObject* obj, PropertyType type);

        PropertyType mType = PropertyType::None;
        engine::Ref<engine::GameObject> mObj;
        engine::Ref<engine::ui::Text> text_Name, text_Num, text_Cost;
        engine::Ref<engine::ui::Button> btn_Add, btn_Del;
        std::shared_ptr<WeaponBase> mWeapon;
        std::shared_ptr<NeedData> mNeed;
        bool mRepair = false;
        int aNum = 0, aAdd = 0, aMax = 0, aCost = 0, aGold = 0, aMatID = 0;
        std::function<void(int, int)> mRefreshGold;

        void CheckType(PropertyType type);
        void SetWeapon(std::shared_ptr<WeaponBase> weapon, std::shared_ptr<NeedData> need, bool repair);
        void SetActive(bool state);
        bool Add();
        bool Del();
        void CheckEnough();
        void DoAdd(WeaponBase& weapon) const;
        void SetGoldEvent(std::function<void(int, int)> callback) { mRefreshGold = std::move(callback); }
        void SetListener_Add(std::function<void(PropertyItem*)> callback);
        void SetListener_Del(std::function<void(PropertyItem*)> callback);

      private:
        void DoChanage();
        void RefreshMsg();
        void SetNum1(int num, int max, int add);
        void SetNum2(int num, int add);
        void SetCost(int cost);
    };

    static UIFightRepair* Instance() { return instance_.get(); }

    // ---- widgets ----
    engine::Ref<engine::GameObject> mNeedRoot, mNeedItem;
    engine::Ref<engine::GameObject> mPropertyRoot, mPropertyItem;
    engine::Ref<engine::ui::Text> textTitle;
    engine::Ref<engine::GameObject> obj_Repair;
    engine::Ref<engine::ui::Text> textName_Repair;
    engine::Ref<engine::GameObject> obj_Consolidate;
    engine::Ref<engine::ui::Text> textName_Cur, textName_Next;
    engine::Ref<engine::ui::Text> textMoney;
    engine::Ref<engine::ui::Button> btnCancel, btnDetermine;

    // ---- state ----
    // In insertion order, keyed by item kind and id.
    std::vector<std::pair<std::pair<GameItemType, int>, std::shared_ptr<NeedData>>> mNeeds;
    std::vector<std::shared_ptr<NeedItem>> mItems;
    std::map<PropertyType, std::shared_ptr<PropertyItem>> mPropertys;
    WayType mWay = WayType::None;
    std::shared_ptr<ActorData> mActor;
    std::shared_ptr<WeaponBase> mWeapon;
    int mNextID = 0;
    const TbWeaponData* mNextData = nullptr;

    void Bind(const engine::ui::BindContext& context) override;

    void SetWayInfo(std::shared_ptr<ActorData> actor, WayType type);
    void SetMoney(int gold, int need);
    void OnCancelClick();
    void OnDetermineClick();
    engine::Task<void> DetermineAsync();
    NeedData* FindNeed(GameItemType type, int id) const;
    PropertyItem* GetPropertyItem(PropertyType type, bool isCreate);
    NeedItem* GetNeedItem(int index, bool isCreate);

  private:
    void CheckNeeds(const WeaponBase* weapon, WayType way);
    void RefreshNeeds();
    void CheckPropertys(const std::shared_ptr<WeaponBase>& weapon, WayType way);
    void ResetPropertys();
    void SetPropertyItem(PropertyType type, const std::shared_ptr<WeaponBase>& weapon);
    void RefreshPropertys();
    void AddProperty(PropertyItem* row);
    void DelProperty(PropertyItem* row);
    bool CanSmelt() const;

    static inline engine::Ref<UIFightRepair> instance_;
};

}  // namespace TavrelFrame::UI
