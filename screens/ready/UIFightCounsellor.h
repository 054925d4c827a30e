// The adviser appointment screen (key "UI_FightCounsellor") of the ready phase: the current adviser
// of ArmyAdviserSystem (name, level, largest action points, experience out of 100), the heroes who
// go into the coming battle as candidates ("Hero_" + index, copies of the first entry), the selected
// candidate's adviser name, growth range, rank title and stratagems by kind, and the appointment.
// The hub's 军师 and the map menu's adviser button push it. A candidate without an adviser row shows
// empty details and cannot be appointed. Appointing raises Event_AdviserChange, which the battle
// engine answers by clearing the plans of the ready phase. The Plot/Trap toggle group
// (UIFightCounsellor_Flag) serves the stratagem planning screen too. The pooled panel keeps its
// entries; every entry shows the adviser again and rebuilds the candidates. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"
#include "ui/UIGroup.h"

class ActorData;
struct TbArmyAdviserPlotData;

namespace TavrelFrame::UI {

class UIBaseBar;

enum class CounsellorFlag { Plot = 0, Trap = 1 };

// The Plot/Trap toggles of both adviser screens; a selection goes to SelectEvent when it is set.
class UIFightCounsellor_Flag : public UIToggleGroup_E<CounsellorFlag> {
  public:
    std::function<void(CounsellorFlag)> SelectEvent;
    void OnSelect(CounsellorFlag type) override;
};

class UIFightCounsellor : public UIPanel {
  public:
    class HeroItem {
      public:
        HeroItem(int index, engine::GameObject* obj);

        engine::Ref<engine::GameObject> mObj;
        int mIndex = 0;
        std::shared_ptr<ActorData> mData;
        engine::Ref<engine::ui::Button> mBtn;
        engine::Ref<engine::GameObject> mSelect;
        engine::Ref<engine::GameObject> mFlag;
        engine::Ref<engine::ui::Image> mHead;
        engine::Ref<engine::ui::Text> mName;

        void SetData(std::shared_ptr<ActorData> data);
        void SetName(const std::string& name);
        void SetHead(const std::string& sprite);
        void SetFlag(bool isAdviser);
        void SetActive(bool active);
        void SetSelect(bool selected);
        void SetListener(std::function<void()> callback);
    };

    class SkillItem {
      public:
        SkillItem(int index, engine::GameObject* obj);

        engine::Ref<engine::GameObject> mObj;
        int mIndex = 0;
        const TbArmyAdviserPlotData* mData = nullptr;
        engine::Ref<engine::ui::Text> mName;
        engine::Ref<engine::ui::Text> mNeed;

        void SetData(const TbArmyAdviserPlotData* plot);
        void SetName(const std::string& name);
        void SetNeed(int need);
        void SetActive(bool active);
    };

    // ---- layout ----
    engine::Ref<engine::ui::Text> mText_Cur, mText_LV, mText_SP;
    engine::Ref<UIBaseBar> mBar_Exp;
    engine::Ref<engine::ui::Text> mText_Select, mText_Grow, mText_Score;
    engine::Ref<engine::ui::Button> mBtn_Counsellor, mBtn_Back;
    engine::Ref<engine::GameObject> mHeroRoot, mHeroItem;
    engine::Ref<engine::GameObject> mSkillView, mSkillItem;
    engine::Ref<UIFightCounsellor_Flag> mFlags;

    // ---- state ----
    std::vector<std::shared_ptr<ActorData>> ActorList;
    std::vector<std::shared_ptr<HeroItem>> heroList;
    std::vector<std::shared_ptr<SkillItem>> mSkills;
    std::vector<const TbArmyAdviserPlotData*> mHeroPlots, mHeroTraps;
    HeroItem* mSelectHero = nullptr;

    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;

    void RefreshArmyAdviser();
    void RefreshHeros();
    void OnSelectHero(HeroItem* item);
    void OnChangeFlag(CounsellorFlag flag);
    void RefreshSkills(const std::vector<const TbArmyAdviserPlotData*>* list);
    void OnDesignate();

  private:
    void ClearDetails();
};

}  // namespace TavrelFrame::UI
