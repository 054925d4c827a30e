// The battle HUD root: the panel at the bottom of the stack for the whole battle. It holds the hover
// panels, the attack forecast, the battle log and the health-bar layer, publishes them through static
// accessors (null before the first HUD exists; callers test), and carries the menu button (the
// battle engine's system or map menu) and the cancel button (a cancel through the input hub). Its own
// canvas group lets rays through while it is on top, so touches on empty HUD space reach the map; the
// buttons and the log sit in child groups that ignore it. Main thread only.
// Edge pan (UIMoveArea) is on exactly while the HUD is the top panel.
#pragma once

#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"

class NumberAnimationManager;
class UIAreaMove;

namespace TavrelFrame::UI {

class UIMapInfo;
class UIHeroHP;
class UIFightInfo;
class UIFightHintInfo;
class UIHelthbarManager;

class UIFight : public UIPanel {
  public:
    engine::Ref<UIMapInfo> mapInfo;
    engine::Ref<UIHeroHP> heroHP;
    engine::Ref<UIFightInfo> fightInfo;
    engine::Ref<UIFightHintInfo> hintInfo;
    engine::Ref<UIHelthbarManager> helthManager;
    engine::Ref<NumberAnimationManager> numberAnimationManager;
    engine::Ref<engine::GameObject> mBtnsRoot;
    engine::Ref<engine::ui::Button> mBtnCancel;
    engine::Ref<engine::ui::Button> mBtnMenu;
    engine::Ref<UIAreaMove> UIMoveArea;

    // ---- static accessors ----
    static UIFight* Instance() { return instance_.get(); }
    static UIHeroHP* HeroHP();
    static UIMapInfo* MapInfo();
    static UIFightInfo* FightInfo();
    static UIFightHintInfo* HintInfo();
    static NumberAnimationManager* NumberAnimations();
    static engine::GameObject* BtnsRoot();

    // Children "MapInfo", "HeroHP", "FightInfo", "HintInfo", "Helthbars", "Numbers", "MoveArea", "Btns"
    // with "Btns/BtnMenu" and "Btns/BtnCancel".
    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void Pause() override;
    void Resume() override;

    void HideAll();
    void SetBtnsVisible(bool menuV, bool cancelV);
    // False while an action menu is on top or only one panel is open; otherwise pops the top one.
    bool OnCancel();
    void OnClickCancel();
    void OnClickMenu();

  private:
    void LetRaysThrough();
    void SetEdgePan(bool on);
    static inline engine::Ref<UIFight> instance_;
};

}  // namespace TavrelFrame::UI
