// The in-battle system menu and its two pages. UIFightSetting (key "UI_FightSetting") holds eight
// buttons in SettingsBtnType order; a click closes the menu first, then opens the battlefield page,
// the save or load screen, the settings, the rules or the task list, asks before returning to the
// title, or ends our turn. Its hide animation plays for 500 ms of real time while the panel is
// already closed to rays and to clicks, so one press acts once; opening again during the wait keeps
// it shown. UIFightExplain (key "UI_FightExplain") shows the level's name, the round, each side's
// living and defeated units and the side and hidden task progress; UIFightTask (key "UI_FightTask")
// lists the tasks the level has given and drops its rows on every close. FightSettingScreen is the
// battle's view of the menu (IUIFightSetting), installed from game/. Main thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "battle/BattleScreens.h"
#include "engine/anim/Animator.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"
#include "ui/UIHoverButtons.h"
#include "ui/UIItems.h"

class UIFightSetting : public UIPanel, public engine::ui::IPointerClickHandler {
  public:
    static constexpr double kHideSeconds = 0.5;
    static inline UIFightSetting* Instance = nullptr;

    std::array<engine::Ref<UI_FS_Button>, 8> mBtns;
    engine::Ref<engine::GameObject> ObjSelected;
    engine::Ref<engine::Animator> Anim;
    // The full-screen shade behind the buttons: a left click on it, beside the menu (the HUD's 菜单
    // button lies under it too), closes the menu. A right click is the battle's cancel, which
    // closes it as well.
    engine::Ref<engine::GameObject> objShade;

    ~UIFightSetting() override;
    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void Exit() override;
    void SetBtnLockState(SettingsBtnType btn, bool isLock);
    void OnButtonClick(SettingsBtnType btnType);
    void OnPointerClick(const engine::ui::PointerEventData& data) override;
    engine::Task<void> OnButtonClickAsync(SettingsBtnType btnType);
    // The menu's animator states (Show, Hide), registered once with the layout types.
    static void RegisterController();

  private:
    engine::Task<void> HideLater(int serial);
    int hideSerial_ = 0;
    bool hiding_ = false;
};

// One troop row: the texts of its children "Live" and "Retreat".
class UIExplainTroopItem : public UIItem {
  public:
    engine::Ref<engine::ui::Text> mText_Live;
    engine::Ref<engine::ui::Text> mText_Retreat;

    void InitSelf() override;
    void Init() { InitSelf(); }
    void SetLive(int num);
    void SetRetreat(int num);
};

// The two troop rows, our side first: every child of "Plane", which holds the template "Our". The
// rows exist in the layout; a missing one is logged once and skipped.
class UIExplainTroop : public UIItems<UIExplainTroopItem> {
  public:
    using Item = UIExplainTroopItem;
    void CheckView() override;
};

// One task-progress row: the texts of its children "Name" and "State".
class UIExplainSchemeItem : public UIItem {
  public:
    engine::Ref<engine::ui::Text> mText_Name;
    engine::Ref<engine::ui::Text> mText_State;

    void InitSelf() override;
    void SetName(const std::string& name);
    void SetState(const std::string& state);
};

class UIExplainScheme : public UIScrollView<UIExplainSchemeItem> {
  public:
    using Item = UIExplainSchemeItem;
};

class UIFightExplain : public UIPanel {
  public:
    static inline UIFightExplain* Instance = nullptr;

    engine::Ref<engine::ui::Text> mText_LevelName;
    engine::Ref<engine::ui::Text> mText_RoundNum;
    engine::Ref<engine::ui::Text> mText_TimeNum;
    engine::Ref<engine::ui::Text> mText_LevelNum;
    engine::Ref<UIExplainTroop> troopPlane;
    engine::Ref<UIExplainScheme> schemePlane;
    engine::Ref<engine::ui::Button> btnBack;

    ~UIFightExplain() override;
    void Bind(const engine::ui::BindContext& context) override;
    void SetLevelInfo(int num, const std::string& name);
    void SetRoundNum(int num, int max);
    void SetTimeNum(int num);
    void SetTroop(int liveNum, int retreatNum, bool isOur);
    void SetScheme(int index, const std::string& name, const std::string& state);

  private:
    int missingRows_ = 0;
};

// One row of the task list.
struct UITask {
    engine::Ref<engine::GameObject> obj;
    engine::Ref<engine::ui::Text> type;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Text> state;
};

class UIFightTask : public UIPanel {
  public:
    engine::Ref<engine::ui::Button> btnBack;
    engine::Ref<engine::GameObject> objTaskTemplate;

    void Bind(const engine::ui::BindContext& context) override;
    void Exit() override;
    void AddTask(const std::string& type, const std::string& text, const std::string& state);
    const std::vector<UITask>& Tasks() const { return _lstTasks; }

  private:
    std::vector<UITask> _lstTasks;
};

// The battle's view of the menu: UIFightSetting::Instance and the panel stack.
class FightSettingScreen : public IUIFightSetting {
  public:
    bool Exists() const override;
    bool IsRuning() const override;
    void Close() override;
    engine::Task<void> Open() override;
    // The layout types and panel keys of the menu and its pages, and the layout types of the battle
    // screens' edge pan (UIAreaMove) and pointer relay (UIHandle).
    static void Register();
};
