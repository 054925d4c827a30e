/*
 * Resolves the battle HUD's widgets from the layout and controls which of them are shown. Bind
 * also stores the panel in instance_, which the static accessors read, so they return null until a
 * HUD has been bound. Enter, Pause and Resume switch edge panning as the panel gains or loses the
 * top place, and Enter and Resume also open the canvas group to rays. Clicks on the two buttons
 * are passed on to the game controller and the battle engine.
 */
#include "screens/hud/UIFight.h"

#include "screens/UIAreaMove.h"

#include "battle/GameEngine.h"
#include "engine/async/Scheduler.h"
#include "engine/core/GameObject.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "presentation/GameControler.h"
#include "presentation/NumberAnimationManager.h"
#include "screens/hud/UIFightHintInfo.h"
#include "screens/hud/UIFightInfo.h"
#include "screens/hud/UIFightOperate.h"
#include "screens/hud/UIHelthbarManager.h"
#include "ui/PanelKit.h"

namespace TavrelFrame::UI {

UIHeroHP* UIFight::HeroHP() {
    return instance_ ? instance_->heroHP.get() : nullptr;
}
UIMapInfo* UIFight::MapInfo() {
    return instance_ ? instance_->mapInfo.get() : nullptr;
}
UIFightInfo* UIFight::FightInfo() {
    return instance_ ? instance_->fightInfo.get() : nullptr;
}
UIFightHintInfo* UIFight::HintInfo() {
    return instance_ ? instance_->hintInfo.get() : nullptr;
}
NumberAnimationManager* UIFight::NumberAnimations() {
    return instance_ ? instance_->numberAnimationManager.get() : nullptr;
}
engine::GameObject* UIFight::BtnsRoot() {
    return instance_ ? instance_->mBtnsRoot.get() : nullptr;
}

void UIFight::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    instance_ = this;
    mapInfo = c.Get<UIMapInfo>("MapInfo", "mapInfo");
    heroHP = c.Get<UIHeroHP>("HeroHP", "heroHP");
    fightInfo = c.Get<UIFightInfo>("FightInfo", "fightInfo");
    hintInfo = c.Get<UIFightHintInfo>("HintInfo", "hintInfo");
    helthManager = c.Get<UIHelthbarManager>("Helthbars", "helthManager");
    numberAnimationManager = c.Get<NumberAnimationManager>("Numbers", "numberAnimationManager");
    UIMoveArea = c.Get<UIAreaMove>("MoveArea", "UIMoveArea");
    mBtnsRoot = c.Child("Btns", "mBtnsRoot");
    mBtnMenu = c.Get<engine::ui::Button>("Btns/BtnMenu", "mBtnMenu");
    mBtnCancel = c.Get<engine::ui::Button>("Btns/BtnCancel", "mBtnCancel");
    // The listeners are added here and not removed in this class, so Bind should run once per
    // panel; a second run on the same buttons would add them again.
    if (mBtnCancel)
        mBtnCancel->onClick.AddListener([this] { OnClickCancel(); });
    if (mBtnMenu)
        mBtnMenu->onClick.AddListener([this] { OnClickMenu(); });
}

void UIFight::LetRaysThrough() {
    if (mGroup)
        mGroup->blocksRaycasts = false;
}

void UIFight::SetEdgePan(bool on) {
    if (UIMoveArea)
        UIMoveArea->SetMove(on);
}

void UIFight::Enter() {
    UIPanel::Enter();
    // The action menu is loaded with the HUD, so the controller's first push finds it at once.
    if (UISystem* ui = Game::UI())
        engine::Start(ui->Get<UIFightOperate>(), "UIFight.Enter");
    // This hides the row as a whole, separately from the buttons' own states: the cancel button is
    // also switched off below, while the menu button keeps whatever state it had.
    if (mBtnsRoot)
        mBtnsRoot->SetActive(false);
    LetRaysThrough();
    SetEdgePan(true);
    PanelKit::SetActive(mBtnCancel.get(), false);
}

void UIFight::Pause() {
    UIPanel::Pause();
    SetEdgePan(false);
}

// The base class runs first, so the HUD's own value for blocksRaycasts is the last one written.
void UIFight::Resume() {
    UIPanel::Resume();
    LetRaysThrough();
    SetEdgePan(true);
}

// The health bars, the number animations, the button row's root and edge panning are left as they
// are.
void UIFight::HideAll() {
    if (heroHP)
        heroHP->Hide();
    if (mapInfo)
        mapInfo->Hide();
    if (fightInfo)
        fightInfo->Hide();
    if (hintInfo)
        hintInfo->Hide();
    PanelKit::SetActive(mBtnMenu.get(), false);
    PanelKit::SetActive(mBtnCancel.get(), false);
}

void UIFight::SetBtnsVisible(bool menuV, bool cancelV) {
    PanelKit::SetActive(mBtnMenu.get(), menuV);
    PanelKit::SetActive(mBtnCancel.get(), cancelV);
}

bool UIFight::OnCancel() {
    UISystem* ui = Game::UI();
    if (!ui)
        return false;
    if (dynamic_cast<UIFightOperate*>(ui->PopPanel()))
        return false;
    // Success is read from the stack's size: going from two panels to one gives true, while a Pop
    // that leaves the size at one gives false.
    const std::size_t before = ui->Stack().size();
    ui->Pop();
    return ui->Stack().size() < before;
}

void UIFight::OnClickCancel() {
    GameControler::Instance()->OnCancel(InputType::UI);
}

void UIFight::OnClickMenu() {
    GameEngine::Instance()->ShowMenu();
}

}  // namespace TavrelFrame::UI
