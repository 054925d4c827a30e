// The ready hub and the map menu of the ready phase. The hub (key "UI_FightReady") is a full-screen
// menu of eight buttons with a hint line; the buttons marked in its layout with UIFightReadyHint set
// the hint when the pointer enters them. The map menu (key "UI_FightMap") floats over the battlefield
// with six hover buttons and shows and hides through its animator at the game's time scale; the
// battle's menu command toggles it through Instance. Both are pushed and popped on the panel stack;
// their click handlers are tasks of the panel that await the panel they push. Main thread only.
#pragma once

#include <array>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"
#include "ui/UIHoverButtons.h"

namespace TavrelFrame::UI {

// Relays the pointer entering a hub button to the hub's hint.
class UIFightReadyHint : public engine::Behaviour, public engine::ui::IPointerEnterHandler {
  public:
    std::function<void(const engine::ui::Button*)> onEnter;
    void OnPointerEnter(const engine::ui::PointerEventData&) override;
};

class UIFightReady : public UIPanel {
  public:
    enum class SelectType {
        None = 0,
        ST_Map = 1,
        ST_Read = 2,
        ST_Fight = 3,
        ST_Hero = 4,
        ST_Ware = 5,
        ST_Save = 6,
        ST_Appoint = 7,
        ST_Setting = 8
    };

    engine::Ref<engine::ui::Button> btnSave;
    engine::Ref<engine::ui::Button> btnRead;
    engine::Ref<engine::ui::Button> btnFight;
    engine::Ref<engine::ui::Button> btnHero;
    engine::Ref<engine::ui::Button> btnMap;
    engine::Ref<engine::ui::Button> btnWare;
    engine::Ref<engine::ui::Button> btnAppoint;
    engine::Ref<engine::ui::Button> btnSetting;
    engine::Ref<engine::ui::Text> txtHint;

    void Bind(const engine::ui::BindContext& context) override;
    // Refills the adviser's action points, then shows the hub.
    void Enter() override;
    void Exit() override;
    // The hint of one of the eight buttons; any other button leaves the hint as it is.
    void EnterBtn(const engine::ui::Button* button);
    engine::Task<void> OnBtnClick(SelectType type);
};

class UIFightMap : public UIPanel {
  public:
    enum class Flag { Start = 0, Back = 1, Counsellor = 2, Look = 3, Skill = 4, Change = 5 };

    // The map menu panel, set when its object is bound; null before the menu was ever created.
    static UIFightMap* Instance() { return instance_.get(); }

    engine::Ref<engine::GameObject> ObjSelected;
    engine::Ref<engine::Animator> mAnim;
    // The button at position i reports the flag of value i.
    std::array<engine::Ref<UIButton_Anim<Flag>>, 6> mBtns;

    // "Selected", the animator on the panel itself, and "Btns/btnStart" ... "Btns/btnChange" in
    // Flag order.
    void Bind(const engine::ui::BindContext& context) override;
    void Validate() override;
    void Enter() override;
    // Stops input at once, then plays "Hide" and waits for it before the panel is hidden.
    void Exit() override;
    engine::Task<void> OnButtonClick(Flag btnType);
    void SetBtnLockState(Flag btn, bool isLock);
    void ResetAnim();
    // True while the hide animation of an exit still plays.
    bool Hiding() const { return hiding_; }

    // The animator controller "UIFightMap": "Show" fades the menu in, "Hide" out, each 1 s at speed 1.
    static void RegisterController();

  private:
    engine::Task<void> HideAsync();
    // The yes of Start and of Back.
    static engine::Task<void> StartFight();
    static engine::Task<void> BackToReady();
    static inline engine::Ref<UIFightMap> instance_;
    bool hiding_ = false;
    int shows_ = 0;
};

using UIButton_Map = UIButton_Anim<UIFightMap::Flag>;

}  // namespace TavrelFrame::UI
