// The medicine screen (key "UI_FightProp"): the medicines of the current record's bag, one row each
// ("Prop_" + index, copies of the first row, odd rows in PropColor2). In battle every medicine is
// listed and the chosen one goes to the battle engine for the unit, closing this screen and the
// action menu; before a battle only ability medicines are listed and the chosen one raises the
// hero's base attributes at once. A medicine is spent only when an attribute actually rose; at the
// caps nothing is spent and a toast says so. The action menu's medicine entry and the sortie
// screen's medicine button push it and fill it right away; rows live as long as the panel, and
// every close resets the selection, the confirmation box and the description. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/ItemTables.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"

class ActorData;
class GameActor;
class GameBag;
class UIAutoText;

namespace TavrelFrame::UI {

class UIFightProp : public UIPanel {
  public:
    class PropItem {
      public:
        PropItem(engine::GameObject* obj, int index);

        engine::Ref<engine::GameObject> mObj;
        int mIndex = 0;
        engine::Ref<engine::ui::Button> mBtn;
        engine::Ref<engine::ui::Image> bgImage;
        engine::Ref<engine::GameObject> Selected;
        engine::Ref<engine::ui::Image> Icon;
        engine::Ref<engine::ui::Text> Name;
        engine::Ref<engine::ui::Text> Count;
        std::optional<TbMedicineData> mDate;

        void SetData(const TbMedicineData* data, int count);
        void SetSelect(bool selected);
        void SetActive(bool active);
        void SetBgColor(engine::ColorF color);
        void SetListener(std::function<void()> action);
    };

    engine::Ref<engine::GameObject> propItem;
    engine::ColorF PropColor2{1, 1, 1, 1};
    engine::Ref<engine::ui::Button> BtnClose;
    engine::Ref<engine::GameObject> ObjAskDlg;
    engine::Ref<engine::ui::Button> BtnYes;
    engine::Ref<engine::ui::Button> BtnNo;
    engine::Ref<UIAutoText> Explain;

    std::vector<std::shared_ptr<PropItem>> mProps;
    PropItem* mSelect = nullptr;
    bool isFight = false;
    engine::Ref<GameActor> mActor;
    std::shared_ptr<ActorData> mData;

    // The screen created last; null once it is destroyed.
    static UIFightProp* Instance() { return instance_.get(); }
    // The current record's bag; null without a record manager or a record.
    static GameBag* mBag();
    // The medicine icons under "Texture/Icon/", drawn once per table row.
    static void RegisterIcons();

    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void Exit() override;

    void SetActor(GameActor* actor);
    void SetActor(std::shared_ptr<ActorData> actor);
    void RefreshProps(bool isFight);
    PropItem* GetPropItem(int index, bool isCreate);
    void ClickSelect(PropItem* item);
    void UseProp();
    void Close();

  private:
    void EatInPreparation(int medicineId);

    static inline engine::Ref<UIFightProp> instance_;
};

}  // namespace TavrelFrame::UI
