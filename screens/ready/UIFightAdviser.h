// The stratagem planning panel (key "UI_FightAdviser"): a side panel over the battlefield in the
// ready phase showing the adviser (portrait, name, SP left of the largest, title), the adviser's
// usable stratagems of the chosen kind ("Skill_" + index) with their costs and the description of the
// selected one, and on request a round box for a plan. The map menu's stratagem button opens it; the
// battle controller and engine handle the map clicks. Selecting a stratagem raises
// Event_AdviserSelectPlot; while the panel is entered it answers Event_AdviserSpChange and
// Event_AdviserUIShowRoundSet (the handlers exist exactly then); leaving goes back to the map menu
// and raises Event_AdviserUIBack. The round box keeps its round between 2 and the level's largest
// round (at least 2) and refuses out-of-range values with a toast. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/MathTypes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"

class EventBase;
class UIAutoText;
struct TbArmyAdviserPlotData;

namespace TavrelFrame::UI {

enum class CounsellorFlag;
class UIFightCounsellor_Flag;

class UIFightAdviser : public UIPanel {
  public:
    class SkillItem {
      public:
        SkillItem(int index, engine::GameObject* obj);

        int mIndex = 0;
        engine::Ref<engine::GameObject> mObj;
        engine::Ref<engine::ui::Button> mBtn;
        engine::Ref<engine::GameObject> mSelect;
        engine::Ref<engine::ui::Text> mName;
        engine::Ref<engine::ui::Text> mNeed;
        const TbArmyAdviserPlotData* mData = nullptr;

        void SetData(const TbArmyAdviserPlotData* plot);
        void SetName(const std::string& name);
        void SetNeed(int need);
        void SetSelect(bool selected);
        void SetActive(bool active);
        void SetInteractable(bool interactable);
        void SetListener(std::function<void()> callback);
    };

    ~UIFightAdviser() override;

    // ---- layout ----
    engine::Ref<engine::ui::Image> mHead;
    std::string mHeadNone;
    engine::Ref<engine::ui::Text> mName, mText_SP, mText_Score;
    engine::Ref<engine::ui::Button> mBtn_Back;
    engine::Ref<UIAutoText> mExplain;
    engine::Ref<UIFightCounsellor_Flag> mFlags;
    engine::Ref<engine::GameObject> mSkillView, mSkillItem;
    engine::Ref<engine::ui::RectTransform> mRoundView;
    engine::Ref<engine::ui::InputField> mRoundInput;
    engine::Ref<engine::ui::Button> mBtn_Del, mBtn_Add, mBtn_Ok, mBtn_No;

    // ---- state ----
    engine::Ref<engine::ui::RectTransform> mMainRectTran;
    engine::Vector2 mMainSize{0, 0};
    std::vector<std::shared_ptr<SkillItem>> mSkills;
    std::vector<const TbArmyAdviserPlotData*> mHeroPlots, mHeroTraps;
    SkillItem* mSelect = nullptr;
    int mRoundNum = 2;
    int mRoundMin = 2;
    int mRoundMax = 2;
    std::function<void(int)> mRoundCall;

    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void Exit() override;

    void CheckAdviser();
    void OnChangeFlag(CounsellorFlag flag);
    void RefreshSkills(const std::vector<const TbArmyAdviserPlotData*>* list);
    void OnSelectSkill(SkillItem* item);
    void OnSpChange();
    void SetExplain(const std::string& text);

    // ---- round box ----
    void ShowAdviser_RountView(const EventBase* event);
    void ShowRoundView(int num, int max, std::function<void(int)> callback);
    void HideRoundView();
    bool RoundViewShown() const;
    void OnClickRound_Add();
    void OnClickRound_Del();
    void OnChangeRound(const std::string& text);
    void OnClickRound_Yes();
    void OnClickRound_No();
    void SetRoundPos(engine::Vector3 point);

    engine::Task<void> OnBack();

  private:
    void SetRoundText();
    void RemoveHandlers();
};

}  // namespace TavrelFrame::UI
