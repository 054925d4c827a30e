/*
 * Fills a side panel from the appointed adviser's record and turns clicks into battle events. Each
 * Enter rereads ArmyAdviserSystem through CheckAdviser, which sorts the usable stratagems into two
 * lists; the kind tab then picks the list that RefreshSkills lays over a pool of reused entries. A
 * chosen entry goes out as an event, while the round box works the other way: an event brings the
 * limits and a callback, the buttons and the typed text adjust mRoundNum, and confirming hands
 * that number to the callback. Bind has to come first, since it finds the widgets and measures the
 * panel for SetRoundPos.
 */
#include "screens/ready/UIFightAdviser.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "battle/ArmyAdviserSystem.h"
#include "battle/BattleEvents.h"
#include "battle/MyEventSystem.h"
#include "data/GameRecordManager.h"
#include "data/MapTables.h"
#include "engine/ui/Layout.h"
#include "framework/DescFlag.h"
#include "framework/Game.h"
#include "framework/LogUtils.h"
#include "framework/UISystem.h"
#include "presentation/AudioGloble.h"
#include "screens/UIAreaMove.h"
#include "screens/ready/UIFightCounsellor.h"
#include "screens/ready/UIFightReady.h"
#include "ui/PanelKit.h"
#include "ui/UIAutoText.h"
#include "ui/UIHeadManager.h"
#include "units/ActorData.h"

namespace TavrelFrame::UI {

namespace {

// Enter registers under these keys and RemoveHandlers names the same owner and key with a null
// handler, so both sides have to use the same constants or a handler would stay behind.
constexpr const char* kSpChangeKey = "OnSpChange";
constexpr const char* kRoundSetKey = "ShowAdviser_RountView";

// Compares row addresses, not ids, and keeps the order of first appearance. The linear search is
// enough for the handful of rows an adviser has.
void AddOnce(std::vector<const TbArmyAdviserPlotData*>& list, const TbArmyAdviserPlotData* plot) {
    if (std::find(list.begin(), list.end(), plot) == list.end())
        list.push_back(plot);
}

void SetEdgePan(bool on) {
    if (UIAreaMove::Instance)
        UIAreaMove::Instance->isCanMove = on;
}

}  // namespace

// ---- list entry ----

UIFightAdviser::SkillItem::SkillItem(int index, engine::GameObject* obj) : mIndex(index), mObj(obj) {
    // The index becomes part of the object's name. The layout's own template is entry 0 and so
    // gets renamed too, which is harmless to the lookup because Bind has already found it by its
    // path.
    if (obj)
        obj->setName("Skill_" + std::to_string(index));
    mBtn = obj ? obj->GetComponent<engine::ui::Button>() : nullptr;
    engine::Transform* select = obj ? obj->transform()->Find("Select") : nullptr;
    mSelect = select ? select->gameObject() : nullptr;
    mName = PanelKit::Get<engine::ui::Text>(obj, "Box/Name");
    mNeed = PanelKit::Get<engine::ui::Text>(obj, "Box/Need");
}

// A null row only clears mData: the old name and cost stay on the entry, and OnSelectSkill then
// ignores a click on it.
void UIFightAdviser::SkillItem::SetData(const TbArmyAdviserPlotData* plot) {
    mData = plot;
    if (!plot)
        return;
    SetName(plot->name);
    SetNeed(plot->SP);
}

void UIFightAdviser::SkillItem::SetName(const std::string& name) {
    PanelKit::SetText(mName.get(), name);
}

void UIFightAdviser::SkillItem::SetNeed(int need) {
    PanelKit::SetText(mNeed.get(), fmt::format("SP {0}", need));
}

void UIFightAdviser::SkillItem::SetSelect(bool selected) {
    if (mSelect)
        mSelect->SetActive(selected);
}

void UIFightAdviser::SkillItem::SetActive(bool active) {
    if (mObj)
        mObj->SetActive(active);
}

void UIFightAdviser::SkillItem::SetInteractable(bool interactable) {
    if (mBtn)
        mBtn->interactable = interactable;
}

void UIFightAdviser::SkillItem::SetListener(std::function<void()> callback) {
    if (!mBtn)
        return;
    // RefreshSkills sets the listener again on every refill. Without this removal one click would
    // run the callback once for each refill so far.
    mBtn->onClick.RemoveAllListeners();
    mBtn->onClick.AddListener(std::move(callback));
}

// ---- panel ----

UIFightAdviser::~UIFightAdviser() {
    // A panel destroyed while entered must not leave its handlers on the bus.
    RemoveHandlers();
}

void UIFightAdviser::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    mHead = c.Get<engine::ui::Image>("Side/Head", "mHead");
    // The sprite set in the layout serves as the empty portrait, so it is kept before CheckAdviser
    // can overwrite it.
    mHeadNone = mHead ? mHead->sprite : std::string();
    mName = c.Get<engine::ui::Text>("Side/Name", "mName");
    mText_SP = c.Get<engine::ui::Text>("Side/SP", "mText_SP");
    mText_Score = c.Get<engine::ui::Text>("Side/Score", "mText_Score");
    mBtn_Back = c.Get<engine::ui::Button>("Side/btnBack", "mBtn_Back");
    mExplain = c.Get<UIAutoText>("Side/Explain", "mExplain");
    mFlags = c.Get<UIFightCounsellor_Flag>("Side/Flags", "mFlags");
    mSkillView = c.Child("Side/Skills", "mSkillView");
    mSkillItem = c.Child("Side/Skills/Skill", "mSkillItem");
    mRoundView = c.Get<engine::ui::RectTransform>("Round", "mRoundView");
    mRoundInput = c.Get<engine::ui::InputField>("Round/Input", "mRoundInput");
    mBtn_Del = c.Get<engine::ui::Button>("Round/btnDel", "mBtn_Del");
    mBtn_Add = c.Get<engine::ui::Button>("Round/btnAdd", "mBtn_Add");
    mBtn_Ok = c.Get<engine::ui::Button>("Round/btnOk", "mBtn_Ok");
    mBtn_No = c.Get<engine::ui::Button>("Round/btnNo", "mBtn_No");
    if (mExplain)
        mExplain->Validate();
    if (mFlags)
        mFlags->SelectEvent = [this](CounsellorFlag flag) { OnChangeFlag(flag); };
    // OnBack is a coroutine that awaits the next panel, which a plain click handler cannot do, so
    // it is started as a named task.
    if (mBtn_Back)
        mBtn_Back->onClick.AddListener(
            [this] { StartTask([this] { return OnBack(); }, "UIFightAdviser.OnBack"); });
    mMainRectTran = engine::ui::RectTransform::Of(gameObject());
    if (mMainRectTran) {
        // Measured once, at binding. SetRoundPos uses half of this size as the distance from the
        // panel's centre to its edges.
        const engine::ui::Rect r = mMainRectTran->rect();
        mMainSize = {r.width, r.height};
    }
    if (mRoundInput)
        mRoundInput->onValueChanged.AddListener([this](std::string text) { OnChangeRound(text); });
    if (mBtn_Add)
        mBtn_Add->onClick.AddListener([this] { OnClickRound_Add(); });
    if (mBtn_Del)
        mBtn_Del->onClick.AddListener([this] { OnClickRound_Del(); });
    if (mBtn_Ok)
        mBtn_Ok->onClick.AddListener([this] { OnClickRound_Yes(); });
    if (mBtn_No)
        mBtn_No->onClick.AddListener([this] { OnClickRound_No(); });
    HideRoundView();
}

void UIFightAdviser::Enter() {
    // Texts, portrait and entries are filled before the base class enters the panel, so an earlier
    // adviser's data is already replaced by then.
    CheckAdviser();
    UIPanel::Enter();
    SetEdgePan(true);
    MyEventSystem::RegisterEventHandle(typeid(Event_AdviserSpChange),
                                       {this, kSpChangeKey, [this](const EventBase*) { OnSpChange(); }});
    MyEventSystem::RegisterEventHandle(
        typeid(Event_AdviserUIShowRoundSet),
        {this, kRoundSetKey, [this](const EventBase* e) { ShowAdviser_RountView(e); }});
}

void UIFightAdviser::Exit() {
    UIPanel::Exit();
    SetEdgePan(false);
    HideRoundView();
    RemoveHandlers();
}

// Runs from both Exit and the destructor, so after a normal exit it comes a second time with
// nothing left to remove.
void UIFightAdviser::RemoveHandlers() {
    MyEventSystem::RemoveEventHandle(typeid(Event_AdviserSpChange), {this, kSpChangeKey, nullptr});
    MyEventSystem::RemoveEventHandle(typeid(Event_AdviserUIShowRoundSet), {this, kRoundSetKey, nullptr});
}

// Rebuilds the whole side panel from the current record. Without an appointed adviser the defaults
// stand: the vacancy texts, "0/0" points, the layout's portrait and two empty lists.
void UIFightAdviser::CheckAdviser() {
    mHeroPlots.clear();
    mHeroTraps.clear();
    std::string name = "空缺";
    std::string title = "无";
    int sp = 0;
    int spMax = 0;
    ArmyAdviserSystem* adviser = ArmyAdviserSystem::Instance();
    // The record exists from the new game on; before an appointment its points mean nothing.
    const ArmyAdviserData* data =
        adviser && adviser->HasArmyAdviser() ? adviser->NowArmyAdviserData.get() : nullptr;
    if (data) {
        sp = data->SP;
        spMax = data->SPMax;
        // The points come from the record and the name and title from the table, so an adviser
        // without a table row still shows its points beside the placeholder texts.
        if (const TbArmyAdviserActorData* row = ArmyAdviserSystem::FindActorData(data->actorID)) {
            name = row->name;
            title = DescFlag::Get(row->title);
        }
        // An unknown id costs only its own entry. For the ids 5, 9, 5, where 9 has no row, the log
        // names position 1 of 3 and id 9, and stratagem 5 is listed once.
        const int count = static_cast<int>(data->canUsePlots.size());
        for (int i = 0; i < count; ++i) {
            const int id = data->canUsePlots[i];
            const TbArmyAdviserPlotData* plot = ArmyAdviserSystem::FindPlotData(id);
            if (!plot) {
                LogUtils::Error(fmt::format("军师任命角色计策数量：{0}/{1}获取计策失败：{2}", i, count, id));
                continue;
            }
            // A row of any other type goes into neither list and is not shown.
            if (plot->type == ArmyAdviserPlotType::Trap)
                AddOnce(mHeroTraps, plot);
            else if (plot->type == ArmyAdviserPlotType::Plan)
                AddOnce(mHeroPlots, plot);
        }
    }
    if (mHead) {
        // Goes back to the empty portrait first; otherwise the previous adviser's face would stay
        // when the hero is not found in the records.
        mHead->sprite = mHeadNone;
        GameRecordManager* records = GameRecordManager::Instance();
        std::shared_ptr<ActorData> hero =
            records && data ? records->FindOwnActorData(data->actorID) : nullptr;
        if (hero) {
            const ::TbActorData* row = hero->TbActorData();
            mHead->sprite = UIHeadManager::GetHead(row ? row->iconName : std::string(), HeadSize::Small);
        }
    }
    PanelKit::SetText(mName.get(), name);
    PanelKit::SetText(mText_SP.get(), fmt::format("{0}/{1}", sp, spMax));
    PanelKit::SetText(mText_Score.get(), title);
    // The selection is dropped here, before the refill, so OnChangeFlag below finds none and goes
    // straight to the entries.
    if (mSelect)
        mSelect->SetSelect(false);
    mSelect = nullptr;
    SetExplain("");
    // Refills for the kind the tabs hold now, so reopening the panel does not jump back to another
    // kind. Without the tab component the plans are shown.
    OnChangeFlag(mFlags ? mFlags->mKey : CounsellorFlag::Plot);
}

void UIFightAdviser::OnChangeFlag(CounsellorFlag flag) {
    // The entries are reused for the other list. A selection kept across the switch would mark an
    // entry that now carries a different stratagem, under the old description.
    if (mSelect) {
        mSelect->SetSelect(false);
        mSelect = nullptr;
        SetExplain("");
    }
    RefreshSkills(flag == CounsellorFlag::Trap ? &mHeroTraps : &mHeroPlots);
}

void UIFightAdviser::RefreshSkills(const std::vector<const TbArmyAdviserPlotData*>* list) {
    if (!list)
        return;
    // The template itself becomes entry 0, so the first stratagem needs no clone. It is hidden at
    // once and shown again below only if the list has something for it.
    if (mSkills.empty() && mSkillItem) {
        auto first = std::make_shared<SkillItem>(0, mSkillItem.get());
        first->SetActive(false);
        mSkills.push_back(std::move(first));
    }
    if (!mSkillItem) {
        LogUtils::Error("选择军师界面----英雄计谋模板丢失！");
        return;
    }
    // The pool grows to the longest list seen and does not shrink here. With one entry and a list
    // of three, entries 1 and 2 are cloned; a later list of two reuses 0 and 1 and hides 2.
    while (mSkills.size() < list->size()) {
        const int index = static_cast<int>(mSkills.size());
        engine::GameObject* obj = engine::CloneUnder(mSkillItem.get(), mSkillItem->transform()->parent());
        mSkills.push_back(std::make_shared<SkillItem>(index, obj));
    }
    for (std::size_t i = 0; i < mSkills.size(); ++i) {
        SkillItem* item = mSkills[i].get();
        if (i < list->size()) {
            item->SetSelect(false);
            // The raw pointer stays valid when mSkills grows, because the vector moves the shared
            // pointers and not the entries they own.
            item->SetListener([this, item] { OnSelectSkill(item); });
            item->SetData((*list)[i]);
            item->SetInteractable(true);
            item->SetActive(true);
        } else {
            item->SetActive(false);
        }
    }
    // The number of active entries has just changed, so the layout is recomputed now instead of
    // showing the old spacing.
    if (mSkillView)
        engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(mSkillView.get()));
}

// The old mark is cleared before the new one is set, so a click on the entry already selected
// leaves it marked and raises the event again.
void UIFightAdviser::OnSelectSkill(SkillItem* item) {
    if (mSelect)
        mSelect->SetSelect(false);
    mSelect = item;
    if (!item || !item->mData)
        return;
    SetExplain(item->mData->info);
    item->SetSelect(true);
    Event_AdviserSelectPlot select;
    select.PlotData = item->mData;
    MyEventSystem::DoEvent(select);
}

// Rewrites only the points text, from the record and not from the event, so the list and the
// selected stratagem survive a change of points.
void UIFightAdviser::OnSpChange() {
    ArmyAdviserSystem* adviser = ArmyAdviserSystem::Instance();
    if (adviser && adviser->HasArmyAdviser()) {
        const ArmyAdviserData& data = *adviser->NowArmyAdviserData;
        PanelKit::SetText(mText_SP.get(), fmt::format("{0}/{1}", data.SP, data.SPMax));
    }
}

void UIFightAdviser::SetExplain(const std::string& text) {
    if (mExplain)
        mExplain->SetMsg(text);
}

// ---- round box ----

void UIFightAdviser::ShowAdviser_RountView(const EventBase* event) {
    // The cast gives null for a null event or one of another type, and the request is then
    // ignored.
    if (const auto* ask = dynamic_cast<const Event_AdviserUIShowRoundSet*>(event))
        ShowRoundView(ask->Now, ask->Max, ask->CallBack);
}

void UIFightAdviser::ShowRoundView(int num, int max, std::function<void(int)> callback) {
    if (max < mRoundMin) {
        // A level of a single round would give a box whose largest round lies below its smallest.
        LogUtils::Warning(
            fmt::format("UIFightAdviser: the level's largest round is {0}; the round box goes up to {1}", max,
                        mRoundMin));
        max = mRoundMin;
    }
    if (mRoundView)
        mRoundView->gameObject()->SetActive(true);
    mRoundMax = max;
    // std::clamp needs a low bound that is not above the high one, which raising max above
    // guarantees. With a largest round of 5, a request for 7 opens at 5 and a request for 1 opens
    // at 2.
    mRoundNum = std::clamp(num, mRoundMin, mRoundMax);
    mRoundCall = std::move(callback);
    SetRoundText();
}

// Only the object is hidden. The round, its limits and the callback stay until the next
// ShowRoundView replaces them.
void UIFightAdviser::HideRoundView() {
    if (mRoundView)
        mRoundView->gameObject()->SetActive(false);
}

bool UIFightAdviser::RoundViewShown() const {
    return mRoundView && mRoundView->gameObject()->activeSelf();
}

// Should setText report back through onValueChanged, OnChangeRound finds text that already matches
// the round and writes nothing, so the two cannot loop.
void UIFightAdviser::SetRoundText() {
    if (mRoundInput)
        mRoundInput->setText(std::to_string(mRoundNum));
}

void UIFightAdviser::OnClickRound_Add() {
    // Steps first and then steps back if that went too far: with a largest round of 5, a press at
    // 5 gives 6, which returns to 5 with a toast.
    if (++mRoundNum > mRoundMax) {
        mRoundNum = mRoundMax;
        PanelKit::Toast("已经达到回合上限");
    }
    SetRoundText();
}

void UIFightAdviser::OnClickRound_Del() {
    if (--mRoundNum < mRoundMin) {
        mRoundNum = mRoundMin;
        PanelKit::Toast("已经达到回合下限");
    }
    SetRoundText();
}

// Accepts the text only if all of it parses as an int. Empty text, "3a" or a number too large for
// an int leaves mRoundNum at the last accepted round. With a largest round of 12, "40" becomes 12
// with a toast, and "007" is taken as 7 and rewritten as "7".
void UIFightAdviser::OnChangeRound(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return;
    if (value > mRoundMax) {
        value = mRoundMax;
        PanelKit::Toast(fmt::format("当前回合上限：{0}", mRoundMax));
    } else if (value < mRoundMin) {
        value = mRoundMin;
        PanelKit::Toast(fmt::format("当前回合下限：{0}", mRoundMin));
    }
    mRoundNum = value;
    // The typed text is rewritten whenever it is not the round it stands for, so the box never shows
    // a refused value.
    if (text != std::to_string(value))
        SetRoundText();
}

void UIFightAdviser::OnClickRound_Yes() {
    if (!mRoundCall) {
        LogUtils::Warning("设置回合事件丢失");
        return;
    }
    LogUtils::Log(fmt::format("设置回合:{0}/{1}", mRoundNum, mRoundMax));
    // Calls a copy, so a callback that leads to mRoundCall being replaced does not destroy the
    // function while it is still running.
    std::function<void(int)> call = mRoundCall;
    call(mRoundNum);
    HideRoundView();
}

// Cancelling does not run the callback, so whoever asked for a round gets no number.
void UIFightAdviser::OnClickRound_No() {
    HideRoundView();
}

// Places the round box beside a point given from the panel's centre, treating x as the box's left
// edge and y as its top.
void UIFightAdviser::SetRoundPos(engine::Vector3 point) {
    if (!mRoundView)
        return;
    // The rebuild comes first so that the size read next matches the box's current content.
    engine::ui::Layout::RebuildNow(mRoundView.get());
    const engine::ui::Rect r = mRoundView->rect();
    float x = point.x;
    float y = point.y;
    // With a panel 1920 wide and a box 300 wide, x = 800 would reach 1100, past the edge at 960,
    // so the box goes to the left at 800 - 100 - 300 = 400. At x = 100 it simply moves right to
    // 200.
    if (x > 0 && x + r.width > mMainSize.x / 2)
        x = x - 100 - r.width;
    else
        x = x + 100;
    // With a panel 1080 high and a box 200 high, y = -400 would reach down to -600, below -540, so
    // the box is lifted by its height to -200.
    if (y < 0 && y - r.height < -mMainSize.y / 2)
        y = y + r.height;
    mRoundView->anchoredPosition = {x, y};
}

engine::Task<void> UIFightAdviser::OnBack() {
    UISystem* ui = Game::UI();
    if (!ui)
        co_return;
    AudioGloble::PlayViewClose();
    // The order matters: this panel leaves, the map menu is awaited, and only then is the event
    // raised, so its handlers run with the menu already pushed. Nothing after the pop touches a
    // member of this panel.
    ui->Pop<UIFightAdviser>();
    co_await ui->Push<UIFightMap>();
    Event_AdviserUIBack back;
    MyEventSystem::DoEvent(back);
}

}  // namespace TavrelFrame::UI
