/*
 * Lets the player appoint one of the heroes going into battle as adviser. Enter shows the current
 * adviser, then RefreshHeros builds the candidate entries and selects the first, which fills the
 * details and the two stratagem lists. The tabs choose which list RefreshSkills shows. OnDesignate
 * passes the selected hero to ArmyAdviserSystem, moves the mark in the list, refreshes the header
 * and announces the change. mSelectHero ties these steps together: it decides whose details are
 * shown and who is appointed.
 */
#include "screens/ready/UIFightCounsellor.h"

#include <fmt/format.h>

#include "battle/ArmyAdviserSystem.h"
#include "battle/BattleEvents.h"
#include "battle/GameEngine.h"
#include "battle/GoToFightSystem.h"
#include "battle/MyEventSystem.h"
#include "data/GameRecordData.h"
#include "data/GameRecordManager.h"
#include "data/MapTables.h"
#include "engine/ui/Layout.h"
#include "framework/DescFlag.h"
#include "framework/Game.h"
#include "framework/LogUtils.h"
#include "framework/UISystem.h"
#include "screens/bars/UIBaseBar.h"
#include "ui/PanelKit.h"
#include "ui/UIHeadManager.h"
#include "units/ActorConfig.h"
#include "units/ActorData.h"

namespace TavrelFrame::UI {

namespace {

// The record's own heroes, in record order, who have not left and go into the coming battle.
std::vector<std::shared_ptr<ActorData>> Candidates(const GameRecordData& record) {
    std::vector<std::shared_ptr<ActorData>> list;
    GameEngine* eng = GameEngine::Instance();
    for (const auto& [id, hero] : record.ownActors) {
        if (!hero || hero->isLeave)
            continue;
        // Either source is enough: the engine's own check or GoToFightSystem. Without an engine
        // only the second one counts.
        if ((eng && eng->CheckOurActorGoToFight(hero->actorID)) || GoToFightSystem::IsFight(hero->actorID))
            list.push_back(hero);
    }
    return list;
}

// Entry 0 is the template itself and later ones are clones beside it. The template must not be
// null, which both callers check first.
engine::GameObject* EntryObject(engine::GameObject* templ, int index) {
    return index == 0 ? templ : engine::CloneUnder(templ, templ->transform()->parent());
}

}  // namespace

void UIFightCounsellor_Flag::OnSelect(CounsellorFlag type) {
    if (SelectEvent)
        SelectEvent(type);
}

// ---- candidate entry ----

UIFightCounsellor::HeroItem::HeroItem(int index, engine::GameObject* obj) : mObj(obj), mIndex(index) {
    if (obj)
        obj->setName("Hero_" + std::to_string(index));
    mBtn = obj ? obj->GetComponent<engine::ui::Button>() : nullptr;
    mSelect = PanelKit::Object(obj, "Select");
    mFlag = PanelKit::Object(obj, "Info/Flag");
    mHead = PanelKit::Get<engine::ui::Image>(obj, "Info/Head");
    mName = PanelKit::Get<engine::ui::Text>(obj, "Info/Name");
}

// The entry shares ownership of the hero, so the data outlives a rebuilt ActorList. A null hero
// clears mData but leaves the old name and portrait.
void UIFightCounsellor::HeroItem::SetData(std::shared_ptr<ActorData> data) {
    mData = std::move(data);
    if (!mData)
        return;
    SetName(mData->actorName);
    const ::TbActorData* row = mData->TbActorData();
    SetHead(UIHeadManager::GetHead(row ? row->iconName : std::string(), HeadSize::Small));
}

void UIFightCounsellor::HeroItem::SetName(const std::string& name) {
    PanelKit::SetText(mName.get(), name);
}

void UIFightCounsellor::HeroItem::SetHead(const std::string& sprite) {
    if (mHead)
        mHead->sprite = sprite;
}

void UIFightCounsellor::HeroItem::SetFlag(bool isAdviser) {
    if (mFlag)
        mFlag->SetActive(isAdviser);
}

void UIFightCounsellor::HeroItem::SetActive(bool active) {
    if (mObj)
        mObj->SetActive(active);
}

void UIFightCounsellor::HeroItem::SetSelect(bool selected) {
    if (mSelect)
        mSelect->SetActive(selected);
}

void UIFightCounsellor::HeroItem::SetListener(std::function<void()> callback) {
    if (!mBtn)
        return;
    // Replaces the earlier listener, so one click runs one callback however often this is called.
    mBtn->onClick.RemoveAllListeners();
    mBtn->onClick.AddListener(std::move(callback));
}

// ---- stratagem entry ----

UIFightCounsellor::SkillItem::SkillItem(int index, engine::GameObject* obj) : mObj(obj), mIndex(index) {
    if (obj)
        obj->setName("Skill_" + std::to_string(index));
    mName = PanelKit::Get<engine::ui::Text>(obj, "Name");
    mNeed = PanelKit::Get<engine::ui::Text>(obj, "Need");
}

void UIFightCounsellor::SkillItem::SetData(const TbArmyAdviserPlotData* plot) {
    mData = plot;
    if (!plot)
        return;
    SetName(plot->name);
    SetNeed(plot->SP);
}

void UIFightCounsellor::SkillItem::SetName(const std::string& name) {
    PanelKit::SetText(mName.get(), name);
}

void UIFightCounsellor::SkillItem::SetNeed(int need) {
    PanelKit::SetText(mNeed.get(), std::to_string(need));
}

void UIFightCounsellor::SkillItem::SetActive(bool active) {
    if (mObj)
        mObj->SetActive(active);
}

// ---- panel ----

void UIFightCounsellor::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    mText_Cur = c.Get<engine::ui::Text>("Cur/Name", "mText_Cur");
    mText_LV = c.Get<engine::ui::Text>("Cur/LV", "mText_LV");
    mText_SP = c.Get<engine::ui::Text>("Cur/SP", "mText_SP");
    mBar_Exp = c.Get<UIBaseBar>("Cur/Exp", "mBar_Exp");
    mText_Select = c.Get<engine::ui::Text>("Detail/Name", "mText_Select");
    mText_Grow = c.Get<engine::ui::Text>("Detail/Grow", "mText_Grow");
    mText_Score = c.Get<engine::ui::Text>("Detail/Score", "mText_Score");
    mBtn_Counsellor = c.Get<engine::ui::Button>("btnCounsellor", "mBtn_Counsellor");
    mBtn_Back = c.Get<engine::ui::Button>("btnBack", "mBtn_Back");
    mHeroRoot = c.Child("List/Content", "mHeroRoot");
    mHeroItem = c.Child("List/Content/Hero", "mHeroItem");
    mSkillView = c.Child("Detail/Skills", "mSkillView");
    mSkillItem = c.Child("Detail/Skills/Skill", "mSkillItem");
    mFlags = c.Get<UIFightCounsellor_Flag>("Detail/Flags", "mFlags");
    if (mFlags)
        mFlags->SelectEvent = [this](CounsellorFlag flag) { OnChangeFlag(flag); };
    if (mBtn_Counsellor)
        mBtn_Counsellor->onClick.AddListener([this] { OnDesignate(); });
    if (mBtn_Back)
        mBtn_Back->onClick.AddListener([] {
            if (UISystem* ui = Game::UI())
                ui->Pop<UIFightCounsellor>();
        });
}

// RefreshHeros ends by selecting the first candidate, so when there is one the panel enters with a
// hero already chosen.
void UIFightCounsellor::Enter() {
    RefreshArmyAdviser();
    RefreshHeros();
    UIPanel::Enter();
}

// Fills the header from the record, or with the vacancy text and zeros when nobody is appointed.
// Also called after an appointment, to show the new adviser.
void UIFightCounsellor::RefreshArmyAdviser() {
    std::string name = "空缺";
    int level = 0;
    int sp = 0;
    int exp = 0;
    // The record exists from the new game on; before an appointment its level and points mean nothing.
    ArmyAdviserSystem* adviser = ArmyAdviserSystem::Instance();
    if (adviser && adviser->HasArmyAdviser()) {
        const ArmyAdviserData* data = adviser->NowArmyAdviserData.get();
        if (const TbArmyAdviserActorData* row = ArmyAdviserSystem::FindActorData(data->actorID))
            name = row->name;
        level = data->level;
        // This header shows the largest number of points, not what is left of them.
        sp = data->SPMax;
        exp = data->exp;
    }
    PanelKit::SetText(mText_Cur.get(), name);
    PanelKit::SetText(mText_LV.get(), std::to_string(level));
    PanelKit::SetText(mText_SP.get(), std::to_string(sp));
    // Experience is drawn against a full bar of 100, so exp 40 fills it to two fifths.
    if (mBar_Exp)
        mBar_Exp->SetDirectNum(exp, 100);
}

void UIFightCounsellor::RefreshHeros() {
    GameRecordManager* records = GameRecordManager::Instance();
    if (!records || !records->NowGameRecordData)
        return;
    if (!mHeroItem) {
        LogUtils::Error("选择军师界面----英雄Item模板丢失！");
        return;
    }
    ActorList = Candidates(*records->NowGameRecordData);
    // Adds entries only when there are more candidates than ever before: after five, a list of
    // three reuses entries 0 to 2 and the loop below hides 3 and 4.
    while (heroList.size() < ActorList.size()) {
        const int index = static_cast<int>(heroList.size());
        auto item = std::make_shared<HeroItem>(index, EntryObject(mHeroItem.get(), index));
        HeroItem* raw = item.get();
        item->SetActive(true);
        item->SetSelect(false);
        // Set once for each entry, since the handler reads the hero from the entry at the moment
        // of the click and so follows later SetData calls. The entry is owned through a shared
        // pointer, so growth of heroList does not move it.
        item->SetListener([this, raw] { OnSelectHero(raw); });
        heroList.push_back(std::move(item));
    }
    ArmyAdviserSystem* adviser = ArmyAdviserSystem::Instance();
    const int adviserId = adviser ? adviser->GetActorID() : 0;
    for (std::size_t i = 0; i < heroList.size(); ++i) {
        HeroItem& item = *heroList[i];
        if (i < ActorList.size()) {
            item.SetFlag(ActorList[i]->actorID == adviserId);
            item.SetData(ActorList[i]);
            item.SetActive(true);
        } else {
            // A hidden entry keeps its last hero in mData; only its object is switched off.
            item.SetActive(false);
        }
    }
    if (mHeroRoot)
        engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(mHeroRoot.get()));
    if (ActorList.empty()) {
        // Nobody goes out: nothing is selected and nothing can be appointed.
        if (mSelectHero)
            mSelectHero->SetSelect(false);
        mSelectHero = nullptr;
        ClearDetails();
        return;
    }
    // Goes to the first candidate on each refresh, even if another one is the current adviser.
    OnSelectHero(heroList.front().get());
}

// Empties the detail side and turns off the appoint button, for an empty candidate list or a hero
// without an adviser row.
void UIFightCounsellor::ClearDetails() {
    PanelKit::SetText(mText_Select.get(), "");
    PanelKit::SetText(mText_Grow.get(), "");
    PanelKit::SetText(mText_Score.get(), "");
    mHeroPlots.clear();
    mHeroTraps.clear();
    // The list was emptied just above, so this hides each stratagem entry whichever tab is chosen.
    RefreshSkills(&mHeroPlots);
    if (mBtn_Counsellor)
        mBtn_Counsellor->interactable = false;
}

void UIFightCounsellor::OnSelectHero(HeroItem* item) {
    if (!item || !item->mData)
        return;
    if (mSelectHero)
        mSelectHero->SetSelect(false);
    // Set before the row lookup, so a hero without an adviser row is still marked as selected; its
    // details are empty and the button is off.
    mSelectHero = item;
    item->SetSelect(true);
    const TbArmyAdviserActorData* row = ArmyAdviserSystem::FindActorData(item->mData->actorID);
    if (!row) {
        // The previous candidate's details and stratagems would otherwise stay as if they were this
        // hero's, and appointing would hand the new adviser the old one's stratagems.
        ClearDetails();
        return;
    }
    PanelKit::SetText(mText_Select.get(), row->name);
    const ActorGrow* grow = ActorConfig::Instance()->FindArmyAdviserActorGrow(row->growLevel);
    PanelKit::SetText(mText_Grow.get(), grow ? grow->GetGrowRange() : std::string());
    PanelKit::SetText(mText_Score.get(), DescFlag::Get(row->title));
    // Both lists are rebuilt from the candidate's table row, not from the current adviser's
    // record, so the player sees what this hero would bring. Ids without a row and rows of another
    // type are skipped.
    mHeroPlots.clear();
    mHeroTraps.clear();
    for (int id : row->plots) {
        const TbArmyAdviserPlotData* plot = ArmyAdviserSystem::FindPlotData(id);
        if (!plot)
            continue;
        if (plot->type == ArmyAdviserPlotType::Plan)
            mHeroPlots.push_back(plot);
        else if (plot->type == ArmyAdviserPlotType::Trap)
            mHeroTraps.push_back(plot);
    }
    // An earlier candidate without a row may have turned the button off through ClearDetails.
    if (mBtn_Counsellor)
        mBtn_Counsellor->interactable = true;
    // Keeps the chosen tab while moving between candidates, so their plans or traps can be
    // compared directly.
    OnChangeFlag(mFlags ? mFlags->mKey : CounsellorFlag::Plot);
}

// Each kind other than Trap shows the plans.
void UIFightCounsellor::OnChangeFlag(CounsellorFlag flag) {
    RefreshSkills(flag == CounsellorFlag::Trap ? &mHeroTraps : &mHeroPlots);
}

void UIFightCounsellor::RefreshSkills(const std::vector<const TbArmyAdviserPlotData*>* list) {
    if (!list)
        return;
    if (!mSkillItem) {
        LogUtils::Error("选择军师界面----英雄计谋模板丢失！");
        return;
    }
    // Same reuse as for the candidates: the pool grows to the longest list and surplus entries are
    // hidden. A list of four followed by one of two leaves entries 2 and 3 switched off.
    while (mSkills.size() < list->size()) {
        const int index = static_cast<int>(mSkills.size());
        mSkills.push_back(std::make_shared<SkillItem>(index, EntryObject(mSkillItem.get(), index)));
    }
    for (std::size_t i = 0; i < mSkills.size(); ++i) {
        if (i < list->size()) {
            mSkills[i]->SetData((*list)[i]);
            mSkills[i]->SetActive(true);
        } else {
            mSkills[i]->SetActive(false);
        }
    }
    // Recomputed after entries were switched on or off, so the spacing fits the new number of
    // them.
    if (mSkillView)
        engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(mSkillView.get()));
}

// Does nothing without a selected hero or an adviser system. The order inside counts: the old mark
// is found through the old adviser id, so it has to be cleared before SetActorID.
void UIFightCounsellor::OnDesignate() {
    if (!mSelectHero || !mSelectHero->mData)
        return;
    ArmyAdviserSystem* adviser = ArmyAdviserSystem::Instance();
    if (!adviser)
        return;
    const ActorData& hero = *mSelectHero->mData;
    // The button is already off for such a hero; this check also covers a call that does not come
    // from the button.
    if (!ArmyAdviserSystem::FindActorData(hero.actorID)) {
        LogUtils::Warning(
            fmt::format("UIFightCounsellor.OnDesignate: hero {0} has no adviser row", hero.actorID));
        return;
    }
    if (adviser->HasArmyAdviser()) {
        // The search also runs over hidden entries, which may hold an outdated hero, but the
        // visible ones come first in heroList and are found first.
        for (const auto& item : heroList)
            if (item->mData && item->mData->actorID == adviser->GetActorID()) {
                item->SetFlag(false);
                break;
            }
    }
    // Comes after the clearing above, so appointing the current adviser again takes the mark away
    // and puts it back.
    mSelectHero->SetFlag(true);
    adviser->SetActorID(hero);
    // Reads the system's record, so it has to follow SetActorID. The event comes last, when the
    // system and this panel both already hold the new adviser.
    RefreshArmyAdviser();
    Event_AdviserChange change;
    MyEventSystem::DoEvent(change);
}

}  // namespace TavrelFrame::UI
