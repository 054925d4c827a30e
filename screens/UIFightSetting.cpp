/*
 * Drives the in-battle system menu, the battlefield and task pages it opens, and the adapter
 * through which the battle opens and closes the menu. A button press pops the menu, then a
 * coroutine pushes the chosen screen and, for the two pages here, fills it from GameEngine and its
 * task system; the pages keep no link to that data, so they show the state at the moment of
 * opening. Closing the menu has two stages: input stops at once, and the base Exit follows after
 * the fade. Enter, Exit and HideLater share hiding_ and hideSerial_ to settle which of an opening
 * and a pending hide wins.
 */
#include "screens/UIFightSetting.h"

#include <fmt/format.h>

#include "battle/GameEngine.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/ui/Layout.h"
#include "framework/Game.h"
#include "framework/SceneEnum.h"
#include "framework/UIConst.h"
#include "framework/UISystem.h"
#include "level/GL_Const.h"
#include "level/GameLevel.h"
#include "level/TaskSystem.h"
#include "presentation/EffectManager.h"
#include "screens/UIHistory.h"
#include "ui/AlphaAnimator.h"
#include "ui/PanelKit.h"
#include "ui/UIExplain.h"
#include "ui/UIHandle.h"
#include "ui/UIMsgBox.h"
#include "ui/UISetting.h"
#include "ui/UIUtils.h"

namespace {

// Returns a reference, so the fallback is a static string that outlives the call. A negative index
// or one past the end gives it: with three names, 2 is the last valid index and 3 yields the
// fallback.
const std::string& NameAt(const std::vector<std::string>& names, int index) {
    static const std::string none;
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)]
                                                                : none;
}

// A free coroutine that touches no panel, so it can run on after the menu and the message box have
// closed. Battle and effects are cleared before the scene change is requested, and either one is
// skipped when it has no instance.
engine::Task<void> ReturnToTitle() {
    if (GameEngine* eng = GameEngine::Instance())
        eng->Clear(true);
    if (EffectManager* effects = EffectManager::Instance())
        effects->Clear();
    std::string scene(SceneEnum::START);
    co_await Game::Enter(std::move(scene), true);
}

}  // namespace

// ---- system menu ----

UIFightSetting::~UIFightSetting() {
    // Another menu may have been bound since and taken over Instance; the older one's destructor
    // must not clear that pointer.
    if (Instance == this)
        Instance = nullptr;
}

void UIFightSetting::RegisterController() {
    // Each key is a time in seconds and an alpha: Show rises from 0 to 1 in 0.2 s. Hide ends at
    // kHideSeconds, the same constant HideLater waits for, so the fade is over when the panel is
    // put away. Change the length there, not here.
    RegisterAlphaController("UIFightSetting", {{"Idle", {{0, 1}}},
                                               {"Show", {{0, 0}, {0.2f, 1}}},
                                               {"Hide", {{0, 1}, {static_cast<float>(kHideSeconds), 0}}}});
}

void UIFightSetting::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    Instance = this;
    Anim = GetComponent<engine::Animator>();
    ObjSelected = c.Child("Buttons/Selected", "ObjSelected");
    objShade = c.Child("Shade", "objShade");
    // The position in this array is cast to SettingsBtnType below and is also the index
    // SetBtnLockState uses. Names, enum and the size of mBtns must therefore change together; a
    // name inserted in the middle would shift the action of every button after it.
    static constexpr const char* kButtons[] = {"Battlefield", "Save", "Load",     "GameSettings",
                                               "GameExplain", "Task", "ExitGame", "EndRound"};
    for (std::size_t i = 0; i < mBtns.size(); ++i) {
        const std::string path = std::string("Buttons/") + kButtons[i];
        mBtns[i] = c.Get<UI_FS_Button>(path, "mBtns");
        // A missing button leaves its slot null instead of closing the gap, so the later buttons
        // keep their type.
        if (!mBtns[i])
            continue;
        mBtns[i]->Init(ObjSelected.get(), static_cast<SettingsBtnType>(i),
                       [this](SettingsBtnType type) { OnButtonClick(type); });
    }
}

void UIFightSetting::Enter() {
    // Makes a hide still waiting out of date. If Exit handed serial 5 to HideLater, this raises
    // the counter to 6; the waiting task wakes, finds 5 != 6 and leaves the reopened menu alone.
    ++hideSerial_;
    hiding_ = false;
    // One marker serves all the buttons, so it is hidden here to let the menu open with none
    // selected.
    if (ObjSelected)
        ObjSelected->SetActive(false);
    if (Anim)
        Anim->SetTrigger("Show");
    UIPanel::Enter();
}

// Closed to rays and clicks at once; only the picture waits for the hide animation.
void UIFightSetting::Exit() {
    // Only a running menu fades out; one never shown (the pool exits every panel it makes) or
    // already fading is put away at once or left to its pending hide.
    if (!isRuning) {
        // With hiding_ set, HideLater will make the base call; making it here as well would cut
        // the fade short.
        if (!hiding_)
            UIPanel::Exit();
        return;
    }
    Show(1, false, false);
    if (Anim)
        Anim->SetTrigger("Hide");
    hiding_ = true;
    // The task gets its own copy of the number, which stays fixed while hideSerial_ moves on with
    // each later Enter or Exit.
    const int serial = ++hideSerial_;
    StartTask([this, serial] { return HideLater(serial); }, "UIFightSetting.Exit");
}

engine::Task<void> UIFightSetting::HideLater(int serial) {
    // The panel can be destroyed during the wait. The reference turns null then, and it has to be
    // tested before hideSerial_, which is a member of that same panel.
    const engine::Ref<UIFightSetting> self = this;
    co_await engine::DelayRealtime(kHideSeconds);
    if (!self || serial != hideSerial_)
        co_return;
    // Cleared on the one path that completes the hide, so that a later Exit on the closed menu
    // takes the direct route again.
    hiding_ = false;
    UIPanel::Exit();
}

void UIFightSetting::OnPointerClick(const engine::ui::PointerEventData& data) {
    // Only button 0, the left one, counts, and the object under the pointer must be the shade
    // itself. A click that lands on another part of the menu and is passed up to this handler does
    // not close it.
    if (data.button != 0 || !isRuning || !objShade || data.pointerEnter != objShade.get())
        return;
    if (UISystem* ui = Game::UI())
        ui->Pop<UIFightSetting>();
}

void UIFightSetting::SetBtnLockState(SettingsBtnType btn, bool isLock) {
    // A negative value would turn into a huge unsigned number here, so the single upper bound
    // below rejects it too.
    const auto index = static_cast<std::size_t>(btn);
    if (index < mBtns.size() && mBtns[index])
        mBtns[index]->SetLockState(isLock);
}

void UIFightSetting::OnButtonClick(SettingsBtnType btnType) {
    // A press during the hide reaches a menu that is no longer running: it must not act twice.
    if (!isRuning)
        return;
    // The menu leaves the stack before the new screen is pushed. The task then runs while the menu
    // is still fading, so nothing in it may depend on isRuning.
    if (UISystem* ui = Game::UI())
        ui->Pop<UIFightSetting>();
    StartTask([this, btnType] { return OnButtonClickAsync(btnType); }, "UIFightSetting.OnButtonClick");
}

// Push can yield null, so each page is tested before it is filled. The engine is needed only by
// some cases: without one, save, load, settings and rules still open, and the two pages appear
// unfilled.
engine::Task<void> UIFightSetting::OnButtonClickAsync(SettingsBtnType btnType) {
    UISystem* ui = Game::UI();
    if (!ui)
        co_return;
    GameEngine* eng = GameEngine::Instance();
    switch (btnType) {
        case SettingsBtnType::Battlefield: {
            UIFightExplain* page = co_await ui->Push<UIFightExplain>();
            if (!page || !eng)
                co_return;
            page->SetLevelInfo(0, eng->NowLevel ? eng->NowLevel->Name : std::string());
            // A maximum of 0 means no limit is shown: round 7 reads "7", not "7/0".
            page->SetRoundNum(eng->NowRounds, 0);
            page->SetTroop(eng->OurActorLiveCount(), eng->OurActorDieCount(), true);
            page->SetTroop(eng->EnemyActorLiveCount(), eng->EnemyActorDieCount(), false);
            const TaskSystem* tasks = eng->taskSystem.get();
            // One finished task of three reads "1 / 3"; without a task system the text is "0 / 0".
            auto progress = [tasks](TaskType type) {
                return fmt::format("{0} / {1}", tasks ? tasks->GetTaskFinishCount(type) : 0,
                                   tasks ? tasks->GetTaskCount(type) : 0);
            };
            // Row, name position and task type are given separately in these two calls and must be
            // kept in step by hand.
            page->SetScheme(0, NameAt(GL_Const::TaskTypeNames, 1), progress(TaskType::Side));
            page->SetScheme(1, NameAt(GL_Const::TaskTypeNames, 2), progress(TaskType::Hide));
            break;
        }
        case SettingsBtnType::Save:
            // Save and load share one screen, so the mode has to be set after each push.
            if (UIHistory* history = co_await ui->Push<UIHistory>())
                history->SetHistoryMode(HistoryMode::HM_Save);
            break;
        case SettingsBtnType::Load:
            if (UIHistory* history = co_await ui->Push<UIHistory>())
                history->SetHistoryMode(HistoryMode::HM_Load);
            break;
        case SettingsBtnType::GameSettings:
            co_await ui->Push<UISetting>();
            break;
        case SettingsBtnType::GameExplain:
            co_await ui->Push<UIExplain>();
            break;
        case SettingsBtnType::Task: {
            UIFightTask* page = co_await ui->Push<UIFightTask>();
            if (!page || !eng || !eng->taskSystem)
                co_return;
            for (const auto& task : eng->taskSystem->FindAll()) {
                // Idle tasks are left out, so the page does not reveal a task before it has been
                // given.
                if (!task || !task->Data || task->State == TaskState::Idle)
                    continue;
                page->AddTask(NameAt(GL_Const::TaskTypeNames, static_cast<int>(task->Data->Type)),
                              task->Data->Text,
                              NameAt(GL_Const::TaskStateNames, static_cast<int>(task->State)));
            }
            break;
        }
        case SettingsBtnType::ExitGame: {
            UIMsgBox* box = co_await ui->Push<UIMsgBox>();
            if (!box)
                co_return;
            // Asks "Return to the start page?" under the title "Friendly reminder".
            box->SetBox("是否返回起始页面？", std::string("温馨提示"));
            // Started on the engine rather than through this panel's StartTask, so the return to
            // the title is not tied to the menu. Declining has no handler.
            box->SetEvent([] { engine::Start(ReturnToTitle(), "UIFightSetting.ExitGame"); }, nullptr);
            break;
        }
        case SettingsBtnType::EndRound:
            if (eng)
                eng->ChangeOperateGroup();
            break;
        default:
            engine::Log::Warning(fmt::format("{0} BtnClick.", static_cast<int>(btnType)));
            break;
    }
}

// ---- battlefield page ----

void UIExplainTroopItem::InitSelf() {
    mText_Live = PanelKit::Get<engine::ui::Text>(mSelf.get(), "Live");
    mText_Retreat = PanelKit::Get<engine::ui::Text>(mSelf.get(), "Retreat");
}

void UIExplainTroopItem::SetLive(int num) {
    UIUtils::SetText(mText_Live.get(), std::to_string(num));
}

void UIExplainTroopItem::SetRetreat(int num) {
    UIUtils::SetText(mText_Retreat.get(), std::to_string(num));
}

void UIExplainTroop::CheckView() {
    engine::Transform* plane = transform()->Find("Plane");
    mItemRoot = plane ? engine::ui::RectTransform::Of(plane->gameObject()) : nullptr;
    engine::Transform* our = plane ? plane->Find("Our") : nullptr;
    mItemObj = our ? our->gameObject() : nullptr;
    // Root and template are looked up on every call, but the rows are built only once; a second
    // pass would add each of them again.
    if (!mItems.empty() || !plane)
        return;
    // The rows are the layout's own, the template first; none is copied.
    std::vector<engine::GameObject*> rows;
    // Putting the template first fixes our side at index 0 wherever it stands in the layout:
    // children Enemy, Our become rows Our, Enemy. SetTroop relies on this order.
    if (mItemObj)
        rows.push_back(mItemObj.get());
    for (int i = 0; i < plane->childCount(); ++i) {
        engine::GameObject* child = plane->GetChild(i)->gameObject();
        if (child != mItemObj.get())
            rows.push_back(child);
    }
    for (engine::GameObject* row : rows) {
        auto item = std::make_unique<Item>();
        item->SetSelf(row, mItemRoot.get());
        // Read before the push, so the index equals the row's position in mItems.
        item->mIndex = static_cast<int>(mItems.size());
        mItems.push_back(std::move(item));
    }
}

void UIExplainSchemeItem::InitSelf() {
    mText_Name = PanelKit::Get<engine::ui::Text>(mSelf.get(), "Name");
    mText_State = PanelKit::Get<engine::ui::Text>(mSelf.get(), "State");
}

void UIExplainSchemeItem::SetName(const std::string& name) {
    UIUtils::SetText(mText_Name.get(), name);
}

void UIExplainSchemeItem::SetState(const std::string& state) {
    UIUtils::SetText(mText_State.get(), state);
}

UIFightExplain::~UIFightExplain() {
    if (Instance == this)
        Instance = nullptr;
}

void UIFightExplain::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    Instance = this;
    mText_LevelName = c.Get<engine::ui::Text>("Info/LevelName", "mText_LevelName");
    mText_RoundNum = c.Get<engine::ui::Text>("Info/RoundNum", "mText_RoundNum");
    mText_TimeNum = c.Get<engine::ui::Text>("Info/TimeNum", "mText_TimeNum");
    mText_LevelNum = c.Get<engine::ui::Text>("Info/LevelNum", "mText_LevelNum");
    troopPlane = c.Get<UIExplainTroop>("Troop", "troopPlane");
    schemePlane = c.Get<UIExplainScheme>("Scheme", "schemePlane");
    btnBack = c.Get<engine::ui::Button>("btnBack", "btnBack");
    if (btnBack)
        btnBack->onClick.AddListener([] {
            if (UISystem* ui = Game::UI())
                ui->Pop<UIFightExplain>();
        });
}

void UIFightExplain::SetLevelInfo(int, const std::string& name) {
    UIUtils::SetText(mText_LevelName.get(), name);
}

// A max of zero or less drops the second part: 5 and 0 give "5", 5 and 20 give "5/20".
void UIFightExplain::SetRoundNum(int num, int max) {
    UIUtils::SetText(mText_RoundNum.get(),
                     max <= 0 ? fmt::format("{0}", num) : fmt::format("{0}/{1}", num, max));
}

void UIFightExplain::SetTimeNum(int) {
    UIUtils::SetText(mText_TimeNum.get(), "00:00:00");
}

void UIFightExplain::SetTroop(int liveNum, int retreatNum, bool isOur) {
    const int index = isOur ? 0 : 1;
    // Passes false where SetScheme passes true, as the troop rows come from the layout and are not
    // made on demand.
    UIExplainTroop::Item* row = troopPlane ? troopPlane->GetItem(index, false) : nullptr;
    if (!row) {
        // One bit per side keeps the log to a single warning each: a missing row of ours sets bit
        // 0 (value 1), a missing enemy row then adds bit 1 (value 3). The bits last as long as the
        // panel object.
        if (!(missingRows_ & (1 << index)))
            engine::Log::Warning("UIFightExplain.SetTroop: no troop row " + std::to_string(index));
        missingRows_ |= 1 << index;
        return;
    }
    row->SetLive(liveNum);
    row->SetRetreat(retreatNum);
    row->SetActive(true);
}

void UIFightExplain::SetScheme(int index, const std::string& name, const std::string& state) {
    UIExplainScheme::Item* row = schemePlane ? schemePlane->GetItem(index, true) : nullptr;
    if (!row)
        return;
    row->SetName(name);
    row->SetState(state);
    row->SetActive(true);
    // The rows stand one under the other only once their list is laid out again.
    if (engine::ui::RectTransform* rows = schemePlane->ContentTran())
        engine::ui::Layout::RebuildNow(rows);
}

// ---- task list ----

void UIFightTask::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    btnBack = c.Get<engine::ui::Button>("btnBack", "btnBack");
    objTaskTemplate = c.Child("Tasks/Viewport/Content/Task", "objTaskTemplate");
    // The template stays in the list as a hidden child; AddTask copies it and has to switch each
    // copy on.
    if (objTaskTemplate)
        objTaskTemplate->SetActive(false);
    if (btnBack)
        btnBack->onClick.AddListener([] {
            if (UISystem* ui = Game::UI())
                ui->Pop<UIFightTask>();
        });
}

void UIFightTask::Exit() {
    UIPanel::Exit();
    // Only the copies are destroyed. The template is not in _lstTasks, so it survives for the next
    // opening, and clearing the list keeps old tasks from showing up twice.
    for (UITask& task : _lstTasks) {
        if (task.obj)
            engine::Destroy(task.obj.get());
    }
    _lstTasks.clear();
}

void UIFightTask::AddTask(const std::string& type, const std::string& text, const std::string& state) {
    if (!objTaskTemplate) {
        engine::Log::Warning("UIFightTask.AddTask: no task row template");
        return;
    }
    // The copy goes under the template's own parent, the list content, so it lines up with the
    // other rows.
    engine::GameObject* obj =
        engine::Instantiate(objTaskTemplate.get(), objTaskTemplate->transform()->parent());
    UITask task;
    task.obj = obj;
    task.type = PanelKit::Get<engine::ui::Text>(obj, "Type");
    task.text = PanelKit::Get<engine::ui::Text>(obj, "Text");
    task.state = PanelKit::Get<engine::ui::Text>(obj, "State");
    UIUtils::SetText(task.type.get(), type);
    UIUtils::SetText(task.text.get(), text);
    UIUtils::SetText(task.state.get(), state);
    // Switched on after its texts are set, so the template's wording is not shown, and before the
    // rebuild, so the new row takes part in the layout.
    obj->SetActive(true);
    _lstTasks.push_back(std::move(task));
    engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(obj->transform()->parent()->gameObject()));
}

// ---- the battle's view ----

bool FightSettingScreen::Exists() const {
    // Instance is set in Bind and cleared by the destructor, so this is also true for a menu that
    // is closed; IsRuning tells whether it is open.
    return UIFightSetting::Instance != nullptr;
}

bool FightSettingScreen::IsRuning() const {
    return UIFightSetting::Instance && UIFightSetting::Instance->isRuning;
}

void FightSettingScreen::Close() {
    // Goes through the panel stack like a click on the shade, rather than calling Exit on the
    // instance directly.
    if (UISystem* ui = Game::UI())
        ui->Pop<UIFightSetting>();
}

// The caller's await lasts until the push has finished; without a UI system it completes at once.
engine::Task<void> FightSettingScreen::Open() {
    if (UISystem* ui = Game::UI())
        co_await ui->Push<UIFightSetting>();
}

void FightSettingScreen::Register() {
    using engine::ui::LayoutTypes;
    // The strings are the names by which layouts refer to these components, so renaming one here
    // means renaming it in the layouts too.
    LayoutTypes::Add<UI_FS_Button>("UI_FS_Button");
    LayoutTypes::Add<UIFightSetting>("UIFightSetting");
    LayoutTypes::Add<UIFightExplain>("UIFightExplain");
    LayoutTypes::Add<UIExplainTroop>("UIExplainTroop");
    LayoutTypes::Add<UIExplainScheme>("UIExplainScheme");
    LayoutTypes::Add<UIFightTask>("UIFightTask");
    LayoutTypes::Add<UIHandle>("UIHandle");
    UIFlagAttribute::Declare(UIConst::UI_FIGHTSETTING, typeid(UIFightSetting));
    UIFlagAttribute::Declare(UIConst::UI_FIGHTEXPLAIN, typeid(UIFightExplain));
    UIFlagAttribute::Declare(UIConst::UI_FIGHTTASK, typeid(UIFightTask));
    UIFightSetting::RegisterController();
}
