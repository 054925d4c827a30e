/*
 * Builds the rows of the record screen and turns clicks on them into saves and loads through
 * GameRecordManager. Bind finds the widgets and makes the rows; SetHistoryMode must follow to set
 * the mode and fill them from the manager's global info, since Enter only selects slot 0. A click
 * either moves selectHistory or, on the row it already points to, starts a confirm task whose yes
 * handler calls SaveData or LoadData. Both finish in the manager's callback, which refreshes the
 * row after a save, or after a good load closes the screen and starts EnterReady to go to the
 * fight.
 */
#include "screens/UIHistory.h"

#include <ctime>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "battle/GameFight.h"
#include "data/GameConst.h"
#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "framework/Game.h"
#include "framework/SceneSystem.h"
#include "framework/UISystem.h"
#include "presentation/StartBG.h"
#include "ui/PanelKit.h"
#include "ui/UIMsgBox.h"

namespace {

// Ticks from 1601-01-01 to the Unix epoch.
constexpr std::int64_t kEpochTicks = 116444736000000000;

}  // namespace

// Subtracting the epoch offset leaves ticks since 1970, and dividing by ten million turns them
// into whole seconds: 116444736050000000 leaves 50000000, which is 5 seconds after the epoch. The
// fraction of a second is dropped.
std::string FileTimeToLocalText(std::int64_t ticks) {
    // The compiler's library has no time-zone database yet; the C library's local time follows TZ.
    const std::time_t seconds = static_cast<std::time_t>((ticks - kEpochTicks) / 10000000);
    std::tm local{};
    // localtime_r gives null when the year does not fit std::tm; the caller then gets an empty
    // text.
    if (!localtime_r(&seconds, &local)) {
        engine::Log::Warning(fmt::format("UIHistory: save time {} is out of range", ticks));
        return {};
    }
    return fmt::format("{:%Y-%m-%d %H:%M:%S}", local);
}

// With a null row the object still exists but its widget references stay empty, so the slot keeps
// its place in the list and the checks in SetSelect, SetActive and AddClickEvent skip the widgets.
HistoryData::HistoryData(engine::GameObject* row, int index) : MainIndex(index), obj_Main(row) {
    if (!row) {
        engine::Log::Warning(fmt::format("UIHistory: no row object for slot {}", index));
        return;
    }
    row->setName(std::to_string(index));
    obj_Select = PanelKit::Object(row, "Select");
    obj_None = PanelKit::Object(row, "None");
    obj_Data = PanelKit::Object(row, "Data");
    Btn_Select = row->GetComponent<engine::ui::Button>();
    // The picture and the summary texts sit under Data, so SetData can hide them together by
    // switching that one object off. The slot number is looked up under the row itself and stays
    // visible on an empty slot.
    imag_Map = PanelKit::Get<engine::ui::RawImage>(obj_Data.get(), "Map");
    text_Record = PanelKit::Get<engine::ui::Text>(obj_Data.get(), "Record");
    // The auto-save rows carry no slot number.
    text_Index = PanelKit::Optional<engine::ui::Text>(row, "Index/Num");
    text_Round = PanelKit::Get<engine::ui::Text>(obj_Data.get(), "Info/Round");
    text_Name = PanelKit::Get<engine::ui::Text>(obj_Data.get(), "Info/Name");
    text_Rank = PanelKit::Get<engine::ui::Text>(obj_Data.get(), "Info/Rank");
    text_Time = PanelKit::Get<engine::ui::Text>(obj_Data.get(), "Info/Time");
    text_Diff = PanelKit::Get<engine::ui::Text>(obj_Data.get(), "Info/Diff");
    PanelKit::SetText(text_Index.get(), fmt::format("{0}", index + 1));
    SetSelect(false);
}

// A null info means an empty slot: None is shown, Data is hidden and the picture is dropped.
// Calling it again switches the row between the two states.
void HistoryData::SetData(const std::shared_ptr<GameRecordViewData>& info) {
    if (obj_None)
        obj_None->SetActive(!info);
    if (obj_Data)
        obj_Data->SetActive(info != nullptr);
    if (imag_Map) {
        imag_Map->picture =
            info && info->recordSprite ? engine::Picture::FromRgb(*info->recordSprite) : nullptr;
        // Without a screenshot the row shows no picture rather than a blank frame.
        imag_Map->gameObject()->SetActive(imag_Map->picture != nullptr);
    }
    // The old texts stay in place but out of sight, as Data is off; the next record shown
    // overwrites each of them.
    if (!info)
        return;
    PanelKit::SetText(text_Round.get(), fmt::format("第{0}回合", info->levelRound));
    const TbLevelListItem* level =
        info->levelFileName ? GameGloble::tbLevelList.FindItemByFileName(*info->levelFileName) : nullptr;
    // An unknown or absent level file clears the name, so the row does not keep the one from the
    // record it showed before.
    PanelKit::SetText(text_Name.get(), level ? fmt::format("{0}", level->Name) : std::string());
    PanelKit::SetText(text_Rank.get(), fmt::format("LV.{0}", info->playerLevel));
    PanelKit::SetText(text_Time.get(), info->GetRunTimeStr());
    const auto& names = GameConst::GameDifficultyNames;
    // As an unsigned index a negative difficulty becomes a huge number, so the one test against
    // names.size() covers both ends of the range.
    const auto diff = static_cast<std::size_t>(info->gameDifficulty);
    PanelKit::SetText(text_Diff.get(), diff < names.size() ? "(" + names[diff] + ")" : std::string());
    PanelKit::SetText(text_Record.get(), FileTimeToLocalText(info->saveTime));
}

void HistoryData::SetSelect(bool state) {
    IsSelect = state;
    if (obj_Select)
        obj_Select->SetActive(state);
}

void HistoryData::SetActive(bool state) {
    if (obj_Main)
        obj_Main->SetActive(state);
}

// The listener holds a plain this, so the HistoryData must live as long as its button can be
// clicked; UIHistory keeps it in a shared_ptr. Each call adds another listener, so joining twice
// would run the callback twice per click.
void HistoryData::AddClickEvent(std::function<void(HistoryData*)> callback) {
    if (Btn_Select)
        Btn_Select->onClick.AddListener([this, callback] { callback(this); });
}

void UIHistory::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    txtMode = c.Get<engine::ui::Text>("Title", "txtMode");
    btnBack = c.Get<engine::ui::Button>("btnBack", "btnBack");
    historyRoot = c.Child("Rows", "historyRoot");
    historyTemplate = c.Child("Rows/Row", "historyTemplate");
    autoTemplate = c.Child("Auto", "autoTemplate");
    levelTemplate = c.Child("Level", "levelTemplate");
    if (btnBack)
        btnBack->onClick.AddListener([this] { OnBackClick(); });
    // Comes after the lookups above, as the rows are built from the templates they find.
    InitHistory();
}

// Numbered slots already in histories are kept and only missing ones are made. A row's position in
// the list is its slot index, so rows must be added in ascending order.
void UIHistory::InitHistory() {
    auto select = [this](HistoryData* data) { OnClickSelect(data); };
    AutoHistory = std::make_shared<HistoryData>(autoTemplate.get(), GameRecordManager::autoRecordIndex);
    AutoHistory->AddClickEvent(select);
    LevelHistory =
        std::make_shared<HistoryData>(levelTemplate.get(), GameRecordManager::levelBeginRecordIndex);
    LevelHistory->AddClickEvent(select);
    constexpr int kRows = 10;
    constexpr float kRowStep = 58;
    // Rows from this position on are new in this call; the ones before it have their listener
    // already.
    const int made = histories.Count();
    for (int index = 0; index < kRows; ++index) {
        if (GetHistory(index))
            continue;
        // Row 0 is the template itself and the later rows are copies of it under historyRoot. Row
        // 3, for instance, is placed 174 units (3 x 58) below the first.
        engine::GameObject* row = historyTemplate.get();
        if (row && index > 0) {
            row = engine::CloneUnder(historyTemplate.get(), historyRoot ? historyRoot->transform() : nullptr);
            // Each copy one row below the one before it.
            if (auto* rect = engine::ui::RectTransform::Of(row))
                if (auto* first = engine::ui::RectTransform::Of(historyTemplate.get()))
                    rect->anchoredPosition = first->anchoredPosition - engine::Vector2{0, kRowStep * index};
        }
        // Added even when the row is null, so that the slots after it keep their index.
        histories.Add(std::make_shared<HistoryData>(row, index));
    }
    // The rows are copies of the first one, and a copy takes its button's listeners along: the clicks
    // are joined once every copy is made, so each row answers for itself alone.
    for (int index = made; index < histories.Count(); ++index)
        histories[index]->AddClickEvent(select);
}

// Changes only the mode and the title and leaves the rows' contents alone. OnClickSelect reads the
// mode at the second click to choose between saving and loading.
void UIHistory::SetMode(HistoryMode mode) {
    m_mode = mode;
    PanelKit::SetText(txtMode.get(), mode == HistoryMode::HM_Save ? "保存记录" : "读取记录");
}

void UIHistory::SetHistoryMode(HistoryMode mode) {
    SetMode(mode);
    RefreshAllHistory();
}

// Slot 0 starts out selected, so the very first click on it already asks to save or load, while
// another row needs one click to be selected first.
void UIHistory::Enter() {
    selectHistory = GetHistory(0);
    if (selectHistory)
        selectHistory->SetSelect(true);
    UIPanel::Enter();
}

// Enter overwrites selectHistory without unmarking the old row, so the marker has to be cleared
// here or two rows could look selected at the next showing.
void UIHistory::Exit() {
    if (selectHistory)
        selectHistory->SetSelect(false);
    selectHistory = nullptr;
    UIPanel::Exit();
}

// Covers the numbered slots only. The auto and level-begin indexes lie outside the list and give
// null, so those rows are reached through AutoHistory and LevelHistory.
HistoryData* UIHistory::GetHistory(int index) const {
    if (index < 0 || index >= histories.Count())
        return nullptr;
    return histories[index].get();
}

void UIHistory::RefreshAllHistory() {
    GameRecordManager* records = GameRecordManager::Instance();
    if (!records || !records->GameRecordGlobalInfo)
        return;
    const auto& info = *records->GameRecordGlobalInfo;
    // Both special rows are used without a null test, so Bind must have run before the first
    // refresh.
    AutoHistory->SetData(info.autoRecordViewData);
    LevelHistory->SetData(info.levelBeginRecordViewData);
    // Records past the last row are dropped by the range check in GetHistory; rows past the last
    // record keep what they show.
    for (int i = 0; i < static_cast<int>(info.recordViewDatas.size()); ++i)
        RefreshHistoryIndex(i, info.recordViewDatas[i]);
}

void UIHistory::RefreshHistoryIndex(int index, const std::shared_ptr<GameRecordViewData>& info) {
    if (HistoryData* row = GetHistory(index))
        row->SetData(info);
}

void UIHistory::OnBackClick() {
    if (UISystem* ui = Game::UI())
        ui->Pop<UIHistory>();
}

void UIHistory::OnClickSelect(HistoryData* data) {
    if (!data)
        return;
    // The row already selected was clicked again. The question is asked in a task because a click
    // listener cannot await the message box.
    if (data == selectHistory) {
        if (m_mode == HistoryMode::HM_Save)
            StartTask([this] { return DetermineSelectSave(); });
        else
            StartTask([this] { return DetermineSelectLoad(); });
        return;
    }
    if (selectHistory)
        selectHistory->SetSelect(false);
    selectHistory = data;
    data->SetSelect(true);
}

namespace {

// Asks in the message box; `yes` runs once, on its yes. Without the panel system the question is
// logged and nothing is done, so no record is written or read without the player's yes.
engine::Task<void> Ask(std::string question, std::function<void()> yes) {
    UISystem* ui = Game::UI();
    if (!ui) {
        engine::Log::Info("温馨提示: " + question);
        co_return;
    }
    UIMsgBox* box = co_await ui->Push<UIMsgBox>();
    if (!box) {
        engine::Log::Warning("UIHistory: no message box for \"" + question + "\"");
        co_return;
    }
    const std::optional<std::string> title = "温馨提示";
    box->SetBox(question, title);
    // Ask ends here without waiting for the answer. The box runs yes later, so yes must own what
    // it uses and hold no reference to the caller's locals.
    box->SetEvent(std::move(yes), nullptr);
}

}  // namespace

// Asks before writing to the selected slot. The auto and level-begin rows cannot be written by
// hand, so a second click on them in save mode ends without a question.
engine::Task<void> UIHistory::DetermineSelectSave() {
    // Taken now, so the slot written is the one the player was asked about even if the selection
    // changes later.
    const int index = selectHistory ? selectHistory->MainIndex : -1;
    if (index < 0 || index == GameRecordManager::autoRecordIndex ||
        index == GameRecordManager::levelBeginRecordIndex)
        co_return;
    GameRecordManager* records = GameRecordManager::Instance();
    // Every argument of an awaited call is a named local: g++ 12 can destroy a temporary of a co_await
    // expression twice (docs/decisions.md).
    std::string question = "存档管理未能正常初始化！";
    // Stays empty when there is no manager: the box then only reports that, with nothing to carry
    // out.
    std::function<void()> yes;
    if (records) {
        question = records->HasRecord(index) ? "已经有存档信息！是否覆盖？" : "确定使用当前位置存档？";
        // The Ref is tested when the answer comes, since the screen may be gone by then.
        yes = [self = engine::Ref<UIHistory>(this), index] {
            if (self)
                self->SaveData(index);
        };
    }
    co_await Ask(std::move(question), std::move(yes));
}

// Unlike saving, loading also accepts the auto and level-begin rows; only a missing selection,
// index -1, is turned away at once.
engine::Task<void> UIHistory::DetermineSelectLoad() {
    const int index = selectHistory ? selectHistory->MainIndex : -1;
    if (index < 0)
        co_return;
    GameRecordManager* records = GameRecordManager::Instance();
    std::string question = "存档管理未能正常初始化！";
    std::function<void()> yes;
    if (records) {
        const auto& info = records->GameRecordGlobalInfo;
        // The two special records have no numbered slot, so their view data in the global info
        // tells whether they exist; HasRecord answers for the others. A row without a record ends
        // with no question.
        const bool has = index == GameRecordManager::autoRecordIndex ? info && info->autoRecordViewData
                         : index == GameRecordManager::levelBeginRecordIndex
                             ? info && info->levelBeginRecordViewData
                             : records->HasRecord(index);
        if (!has)
            co_return;
        question = "是否读取该存档？";
        yes = [self = engine::Ref<UIHistory>(this), index] {
            if (self)
                self->LoadData(index);
        };
    }
    co_await Ask(std::move(question), std::move(yes));
}

void UIHistory::SaveData(int index) {
    GameRecordManager* records = GameRecordManager::Instance();
    if (!records)
        return;
    const engine::Ref<UIHistory> self = this;
    records->SaveData(index, [self, index](bool ok) {
        engine::Log::Info(fmt::format("SaveData.......index:{0}", index));
        // Looked up again rather than captured, because the callback may run after SaveData has
        // returned; the screen is tested for the same reason.
        GameRecordManager* records = GameRecordManager::Instance();
        if (!self || !records)
            return;
        if (ok) {
            if (records->NowGameRecordData)
                self->RefreshHistoryIndex(index, records->NowGameRecordData->viewData);
            return;
        }
        // What the files hold, not what was meant to be written.
        if (records->GameRecordGlobalInfo && index >= 0 &&
            index < static_cast<int>(records->GameRecordGlobalInfo->recordViewDatas.size()))
            self->RefreshHistoryIndex(index, records->GameRecordGlobalInfo->recordViewDatas[index]);
        PanelKit::Toast("存档失败！");
    });
}

void UIHistory::LoadData(int index) {
    GameRecordManager* records = GameRecordManager::Instance();
    if (!records)
        return;
    const engine::Ref<UIHistory> self = this;
    // Read first: only a record that read closes the screen and leaves the title.
    records->LoadRecord(index, [self](bool ok) {
        if (!self)
            return;
        if (!ok) {
            PanelKit::Toast("读取存档失败！");
            return;
        }
        // The screen is closed and the title actor hidden before the fight is entered, so neither
        // is left over it.
        if (UISystem* ui = Game::UI())
            ui->Pop<UIHistory>();
        if (StartBG* bg = StartBG::Instance())
            bg->ShowStartActor(false);
        // Entering the fight has to outlast this screen, which was just popped, so the task is
        // started under an empty cancellation token and not through the screen's StartTask.
        engine::TokenScope unbound{engine::CancellationToken{}};
        engine::Start(self->EnterReady(), "UIHistory.EnterReady");
    });
}

// Uses only singletons and globals and no member of the screen, which LoadData has already popped;
// keep it that way. The level and the flag are set before the first await, so they are in place
// when the fight starts.
engine::Task<void> UIHistory::EnterReady() {
    GameRecordManager* records = GameRecordManager::Instance();
    if (records && records->NowGameRecordData)
        GameGloble::NextLevel = records->NowGameRecordData->GetLevelFileName().value_or("");
    GameGloble::LoadFromRecordFlag = true;
    SceneSystem* scene = Game::Scene();
    engine::Ref<GameFight> fight = GameFight::Instance();
    // If the fight scene is already up, its fight is run again in place; otherwise the game
    // changes to that scene.
    if (scene && scene->_Style == "Fight" && fight)
        co_await fight->Run({});
    else
        co_await Game::Enter("Fight", true);
}
