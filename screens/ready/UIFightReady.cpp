/*
 * Turns clicks on the ready phase's two menus into battle engine calls and panel changes. A click
 * starts a task owned by its panel, which calls the engine and pops or awaits panels in a fixed
 * order. The hub leaves at once, while the map menu fades first, so code that follows its pop
 * waits one second before the next panel appears. Questions with a yes go through a message box,
 * and the tasks started by that yes are static because the menu may be gone by then. A counter of
 * shows tells a pending hide that the menu has come back.
 */
#include "screens/ready/UIFightReady.h"

#include "screens/UIFightDepot.h"

#include <string>

#include "battle/ArmyAdviserSystem.h"
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Time.h"
#include "framework/Game.h"
#include "framework/LogUtils.h"
#include "framework/UISystem.h"
#include "screens/UIHistory.h"
#include "screens/ready/UIFightHero.h"
#include "ui/PanelKit.h"
#include "ui/UIMsgBox.h"
#include "ui/UISetting.h"

namespace TavrelFrame::UI {

namespace {

// Shared by the hub's fight button and the map menu's Start, which both refuse to begin while
// GetGtfCount is 0.
constexpr const char* kNoSortie = "请先选择要出战的角色";
constexpr const char* kPlansCleared = "已经设置的陷阱和计谋会清空，是否继续？";

// The message box titled "温馨提示" with `yes` on its yes and nothing on its no.
engine::Task<void> Confirm(std::string question, std::function<void()> yes) {
    // Both parameters are taken by value, since the push suspends the task and the caller's
    // arguments may be gone when it resumes. Without a box, `yes` never runs.
    UISystem* ui = Game::UI();
    UIMsgBox* box = ui ? co_await ui->Push<UIMsgBox>() : nullptr;
    if (!box) {
        LogUtils::Warning("[Ready] no message box for \"" + question + "\"");
        co_return;
    }
    box->SetBox(question, std::string("温馨提示"));
    box->SetEvent(std::move(yes), nullptr);
}

engine::Task<void> PushHistory(HistoryMode mode) {
    UISystem* ui = Game::UI();
    // The mode can be set only after the push is done, because the panel does not exist for this
    // task before that.
    if (UIHistory* history = ui ? co_await ui->Push<UIHistory>() : nullptr)
        history->SetHistoryMode(mode);
}

}  // namespace

void UIFightReadyHint::OnPointerEnter(const engine::ui::PointerEventData&) {
    if (onEnter)
        onEnter(GetComponent<engine::ui::Button>());
}

void UIFightReady::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    // This table and `names` below are parallel: position i must mean the same button in both, or
    // a button would carry another one's action.
    const std::pair<engine::Ref<engine::ui::Button>*, SelectType> buttons[] = {
        {&btnSave, SelectType::ST_Save},       {&btnRead, SelectType::ST_Read},
        {&btnFight, SelectType::ST_Fight},     {&btnHero, SelectType::ST_Hero},
        {&btnMap, SelectType::ST_Map},         {&btnWare, SelectType::ST_Ware},
        {&btnAppoint, SelectType::ST_Appoint}, {&btnSetting, SelectType::ST_Setting}};
    const char* names[] = {"btnSave", "btnRead", "btnFight",   "btnHero",
                           "btnMap",  "btnWare", "btnAppoint", "btnSetting"};
    for (int i = 0; i < 8; ++i) {
        auto& [field, type] = buttons[i];
        *field = c.Get<engine::ui::Button>(std::string("Btns/") + names[i], names[i]);
        // A button absent from the layout is left null and gets no listener; the other seven still
        // work. The type is copied into the lambda because the loop's bindings end with this pass.
        if (*field)
            (*field)->onClick.AddListener([this, type = type] {
                StartTask([this, type] { return OnBtnClick(type); }, "UIFightReady.OnBtnClick");
            });
    }
    txtHint = c.Get<engine::ui::Text>("txtHint", "txtHint");
    // Passing true also reaches hints on inactive objects, so a button that is shown later still
    // sets the line.
    for (UIFightReadyHint* hint : GetComponentsInChildren<UIFightReadyHint>(true))
        hint->onEnter = [this](const engine::ui::Button* button) { EnterBtn(button); };
}

void UIFightReady::Enter() {
    if (ArmyAdviserSystem* adviser = ArmyAdviserSystem::Instance())
        adviser->Refresh();
    UIPanel::Enter();
}

void UIFightReady::Exit() {
    UIPanel::Exit();
}

void UIFightReady::EnterBtn(const engine::ui::Button* button) {
    if (!button || !txtHint)
        return;
    const std::pair<const engine::ui::Button*, const char*> hints[] = {
        {btnSave.get(), "保存游戏"},    {btnRead.get(), "读取记录"},   {btnFight.get(), "开始战斗"},
        {btnHero.get(), "出场角色"},    {btnMap.get(), "地图信息"},    {btnWare.get(), "打开仓库"},
        {btnAppoint.get(), "任命军师"}, {btnSetting.get(), "游戏设置"}};
    // Buttons are matched by address. An unbound button is null in the table and cannot match, as
    // a null argument has already returned.
    for (const auto& [b, hint] : hints)
        if (b == button) {
            txtHint->text = hint;
            return;
        }
}

engine::Task<void> UIFightReady::OnBtnClick(SelectType type) {
    UISystem* ui = Game::UI();
    GameEngine* eng = GameEngine::Instance();
    if (!ui || !eng)
        co_return;
    switch (type) {
        case SelectType::ST_Map:
            // The engine is switched to map view before the hub goes, and the map menu comes last,
            // so it opens over a battlefield that is already in that state.
            eng->ViewMap();
            ui->Pop<UIFightReady>();
            co_await ui->Push<UIFightMap>();
            break;
        case SelectType::ST_Read:
            co_await PushHistory(HistoryMode::HM_Load);
            break;
        case SelectType::ST_Save:
            co_await PushHistory(HistoryMode::HM_Save);
            break;
        case SelectType::ST_Fight:
            // With at least one unit set out the hub is popped before the battle goes on; with
            // none it stays open, so the player can still choose.
            if (eng->GetGtfCount() > 0) {
                ui->Pop<UIFightReady>();
                eng->ReadyBackFight();
            } else {
                PanelKit::Toast(kNoSortie);
            }
            break;
        case SelectType::ST_Hero:
            co_await ui->Push<UIFightHero>();
            break;
        case SelectType::ST_Ware:
            co_await ui->Push<UIFightDepot>();
            break;
        case SelectType::ST_Appoint:
            co_await ::UIFightCounsellor().OpenAsync();
            break;
        case SelectType::ST_Setting:
            co_await ui->Push<UISetting>();
            break;
        case SelectType::None:
            break;
    }
}

// "fade" is 0 for a visible menu and 1 for a hidden one. Show reaches 0 after 0.4 s and Hide
// reaches 1 after 0.6 s; both then hold their value until 1 s.
void UIFightMap::RegisterController() {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = "UIFightMap";
    controller->defaultState = "Shown";
    auto state = [](const char* name, std::vector<engine::AnimationKey> keys) {
        engine::AnimatorState s;
        s.name = s.clip.name = name;
        // The length is the last key's time, so the keys must be in time order and not empty. It
        // has to be read before the next line moves them away.
        s.clip.length = keys.back().time;
        s.clip.tracks.push_back({"fade", std::move(keys)});
        return s;
    };
    controller->states.push_back(state("Shown", {{0, 0}}));
    controller->states.push_back(state("Show", {{0, 1}, {0.4f, 0}, {1, 0}}));
    controller->states.push_back(state("Hide", {{0, 0}, {0.6f, 1}, {1, 1}}));
    for (const char* trigger : {"Show", "Hide"})
        controller->transitions.push_back({"", trigger, trigger, "", 0, false});
    engine::AnimatorController::Register(controller);
}

void UIFightMap::Validate() {
    UIPanel::Validate();
    // An animator that is already assigned is kept; otherwise the one on the panel's own object is
    // taken.
    if (!mAnim)
        mAnim = GetComponent<engine::Animator>();
}

void UIFightMap::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    instance_ = this;
    ObjSelected = c.Child("Btns/Selected", "ObjSelected");
    const char* names[] = {"btnStart", "btnBack", "btnCounsellor", "btnLook", "btnSkill", "btnChange"};
    // The index is cast to Flag, so the order of `names` must follow the enum: 4 is both
    // "btnSkill" and Flag::Skill.
    for (int i = 0; i < 6; ++i) {
        mBtns[i] = c.Get<UIButton_Map>(std::string("Btns/") + names[i], names[i]);
        if (mBtns[i])
            mBtns[i]->Init(ObjSelected.get(), static_cast<Flag>(i), [this](Flag flag) {
                StartTask([this, flag] { return OnButtonClick(flag); }, "UIFightMap.OnButtonClick");
            });
    }
    // The column fades in and out as "fade" goes from 1 to 0.
    engine::Ref<engine::ui::CanvasGroup> column = c.Get<engine::ui::CanvasGroup>("Btns", "mAnim's column");
    // The lambda holds its own reference and tests it again on each call, because the column can
    // be destroyed before the animator.
    if (mAnim && column)
        mAnim->Bind("fade", [column](float v) {
            if (column)
                column->alpha = 1 - v;
        });
}

void UIFightMap::Enter() {
    // Makes a hide that is still waiting outdated. If Exit ran at count 3 and the menu opens again
    // within the second, HideAsync finds 4 and leaves the panel alone.
    ++shows_;
    hiding_ = false;
    if (mAnim) {
        mAnim->setEnabled(true);
        mAnim->speed = engine::Time::timeScale();
        // Clears a "Hide" left over from an exit, which could otherwise fade the menu out right
        // after it appears.
        mAnim->ResetTrigger("Hide");
        mAnim->SetTrigger("Show");
    }
    if (ObjSelected)
        ObjSelected->SetActive(false);
    UIPanel::Enter();
    if (GameFight* fight = GameFight::Instance())
        fight->Ready_ShowMenu();
}

void UIFightMap::Exit() {
    // A panel that is not showing (the pool hides a new one) has nothing to fade.
    if (!isRuning && Alpha() == 0) {
        UIPanel::Exit();
        return;
    }
    // No click lands while the menu fades away: a second Start could otherwise start the battle twice.
    Show(1, false, false);
    if (ObjSelected)
        ObjSelected->SetActive(false);
    if (mAnim) {
        mAnim->speed = engine::Time::timeScale();
        mAnim->ResetTrigger("Show");
        mAnim->SetTrigger("Hide");
    }
    // Set before the task starts, so Hiding is true from the moment Exit returns. UIPanel::Exit
    // itself runs only when the wait is over.
    hiding_ = true;
    StartTask([this] { return HideAsync(); }, "UIFightMap.Exit");
}

engine::Task<void> UIFightMap::HideAsync() {
    const int shows = shows_;
    // One second is the length of the "Hide" clip, so the column is already at alpha 0 when the
    // panel is really hidden.
    co_await engine::Delay(1.0);
    if (shows != shows_)
        co_return;
    hiding_ = false;
    if (mAnim)
        mAnim->setEnabled(false);
    UIPanel::Exit();
}

engine::Task<void> UIFightMap::OnButtonClick(Flag btnType) {
    UISystem* ui = Game::UI();
    GameEngine* eng = GameEngine::Instance();
    // A click that arrives while the panel is not running is dropped.
    if (!ui || !eng || !isRuning)
        co_return;
    switch (btnType) {
        case Flag::Start:
            if (eng->GetGtfCount() <= 0) {
                PanelKit::Toast(kNoSortie);
                break;
            }
            // The menu stays open under the question; only the yes pops it. The lambda captures
            // nothing, so it does not depend on this panel.
            co_await Confirm("是否开始游戏？", [] { engine::Start(StartFight(), "UIFightMap.Start"); });
            break;
        case Flag::Back:
            co_await Confirm(kPlansCleared, [] { engine::Start(BackToReady(), "UIFightMap.Back"); });
            break;
        case Flag::Counsellor:
            co_await Confirm(kPlansCleared, [] {
                engine::Start(::UIFightCounsellor().OpenAsync(), "UIFightMap.Counsellor");
            });
            break;
        case Flag::Look:
            ui->Pop<UIFightMap>();
            if (GameFight* fight = GameFight::Instance())
                fight->Ready_ViewInfo();
            break;
        case Flag::Skill:
            ui->Pop<UIFightMap>();
            // Lets the menu finish its fade before the adviser opens. The plot step comes after
            // the adviser's open task has completed.
            co_await engine::Delay(1.0);
            co_await ::UIFightAdviser().OpenAsync();
            eng->Adviser_OnSetPlot();
            break;
        case Flag::Change:
            ui->Pop<UIFightMap>();
            if (GameFight* fight = GameFight::Instance())
                fight->Ready_ChangePos();
            break;
        default:
            LogUtils::WarningFormat("{0} BtnClick.", static_cast<int>(btnType));
            break;
    }
}

engine::Task<void> UIFightMap::StartFight() {
    UISystem* ui = Game::UI();
    if (!ui)
        co_return;
    // Pops the menu, waits out its fade, then pops the hub and goes on to the battle. The engine
    // is looked up only after the wait, since it may have gone in the meantime.
    ui->Pop<UIFightMap>();
    co_await engine::Delay(1.0);
    ui->Pop<UIFightReady>();
    if (GameEngine* eng = GameEngine::Instance())
        eng->ReadyBackFight();
}

engine::Task<void> UIFightMap::BackToReady() {
    UISystem* ui = Game::UI();
    if (!ui)
        co_return;
    ui->Pop<UIFightMap>();
    // The view goes back while the menu is still fading; the hub is pushed only once the second
    // has passed.
    if (GameEngine* eng = GameEngine::Instance())
        eng->ViewBackToReady();
    co_await engine::Delay(1.0);
    co_await ui->Push<UIFightReady>();
}

void UIFightMap::SetBtnLockState(Flag btn, bool isLock) {
    const int i = static_cast<int>(btn);
    // A flag outside 0 to 5 or a button that was not bound is ignored.
    if (i >= 0 && i < 6 && mBtns[i])
        mBtns[i]->SetLockState(isLock);
}

void UIFightMap::ResetAnim() {
    // Stops the animation where it is; the next Enter enables the animator again.
    if (mAnim)
        mAnim->setEnabled(false);
}

}  // namespace TavrelFrame::UI
