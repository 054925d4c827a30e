// The lifetime-progress screens of the start menu, both pushed from it and built on one row family:
// UIAchieve (key "UI_Achieve"), the achievements of one condition type per tab with icon, name,
// description, a lock mark until finished and the count of finished against total; UIIcons (key
// "UI_Icons"), the collection of the Shu heroes and of the treasures, where an entry never owned
// shows "???" in black. Rows come from one template (row 0 is the template itself); rows made stay
// and are hidden when a list is shorter. Both read the tables through GameGloble and the lifetime
// statistics, never the save record; reading an achievement brings its stored unlock in line with
// the progress. Icons are pictures made in memory for every icon the tables name; a name with no
// picture shows the placeholder. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/AchievementManager.h"
#include "data/ItemTables.h"
#include "data/TableTypes.h"
#include "data/UnitTables.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"

class UIAchieve : public UIPanel {
  public:
    class AchieveItem {
      public:
        engine::Ref<engine::GameObject> mObj;
        engine::Ref<engine::ui::Image> mIcon;
        engine::Ref<engine::ui::Image> mMark;
        engine::Ref<engine::ui::Text> mName;
        engine::Ref<engine::ui::Text> mDesc;

        explicit AchieveItem(engine::GameObject* obj);
        void SetData(const AchievementData* data);
        void SetActive(bool state);
    };

    engine::Ref<engine::GameObject> mItem;
    std::vector<std::shared_ptr<AchieveItem>> mAchieves;
    engine::Ref<engine::ui::Text> mDataNum;
    engine::Ref<engine::ui::Button> mBtnClose;
    std::vector<engine::Ref<engine::ui::Toggle>> mFlags;
    std::vector<AchievementData> mDatas;

    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void OnClickClose();
    void OnChangeFlag(AchievementType style, bool state);
    void RefreshData(AchievementType style);
    AchieveItem* GetItem(int index, bool isCreate);
};

class UIIcons : public UIPanel {
  public:
    enum class IconStyle { Actor = 0, Treasures = 1 };

    class IconItem {
      public:
        engine::Ref<engine::GameObject> mObj;
        engine::Ref<engine::ui::Image> mIcon;
        engine::Ref<engine::ui::Text> mName;
        engine::Ref<engine::ui::Text> mDesc;

        explicit IconItem(engine::GameObject* obj);
        void SetData(const TbActorData* hero);
        void SetData(const TbTreasureData* treasure);
        void SetActive(bool state);
    };

    engine::Ref<engine::GameObject> mItem;
    std::vector<std::shared_ptr<IconItem>> mIcons;
    engine::Ref<engine::ui::Text> mDataNum;
    engine::Ref<engine::ui::Button> mBtnClose;
    engine::Ref<engine::ui::Toggle> mActorFlag;
    engine::Ref<engine::ui::Toggle> mTreasureFlag;
    std::vector<const TbActorData*> mActors;
    std::vector<const TbTreasureData*> mTreasures;

    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void OnClickClose();
    void RefreshActors();
    void RefreshTreasures();
    IconItem* GetItem(int index, bool isCreate);
    void CheckData(IconStyle style);
};
