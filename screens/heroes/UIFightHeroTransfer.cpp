/*
 * Runs the screen that moves a hero to a higher profession for gold and items. SetHeroTransfer
 * loads the hero, reads the cost, fills texts and bars and sets up the preview. The determine
 * button checks gold and items and opens a question box; its yes button starts DoTransfer, which
 * takes the items, changes the hero, pays the gold, plays the preview effect and then updates the
 * hero details screen and the unit in battle. The need_ fields set by CheckNeeds and the add_
 * fields set by DoTransfer carry results between these steps.
 */
#include "screens/heroes/UIFightHeroTransfer.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "battle/GameEngine.h"
#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "data/UnitTables.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "presentation/AudioGloble.h"
#include "screens/heroes/UIFightHeroInfo.h"
#include "ui/PanelKit.h"
#include "ui/UIMsgTips.h"
#include "units/ActorData.h"
#include "units/ActorTransfer.h"
#include "units/GameActor.h"

namespace TavrelFrame::UI {

namespace {

// Returns a plain pointer that the record manager keeps owning, or null when there is no manager
// or no loaded record. Callers ask for it each time instead of storing it.
GameRecordData* Record() {
    GameRecordManager* records = GameRecordManager::Instance();
    return records ? records->NowGameRecordData.get() : nullptr;
}

}  // namespace

// Reads the gold live, so a call after ChangeGold sees the new sum. Without a record it is 0,
// which fails the price check as long as NeedGold is above 0.
int UIFightHeroTransfer::MaxGold() {
    GameRecordData* record = Record();
    return record ? record->gold : 0;
}

void UIFightHeroTransfer::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    instance_ = this;
    textMoney = c.Get<engine::ui::Text>("Money", "textMoney");
    textName_Cur = c.Get<engine::ui::Text>("Profession/Cur", "textName_Cur");
    textName_Next = c.Get<engine::ui::Text>("Profession/Next", "textName_Next");
    arrow = c.Child("Profession/Arrow", "arrow");
    btnCancel = c.Get<engine::ui::Button>("BtnCancel", "btnCancel");
    btnDetermine = c.Get<engine::ui::Button>("BtnDetermine", "btnDetermine");
    need_Text = c.Get<engine::ui::Text>("Need", "need_Text");
    preview = c.Get<engine::ui::RawImage>("Preview", "preview");
    askDlgObj = c.Child("Ask", "askDlgObj");
    askMsg = c.Get<engine::ui::Text>("Ask/Msg", "askMsg");
    askYes = c.Get<engine::ui::Button>("Ask/Yes", "askYes");
    askNo = c.Get<engine::ui::Button>("Ask/No", "askNo");
    // The bars are collected before they are initialized. RefreshData and ShowGains later find
    // them by HeroPoint key and skip a missing one.
    heroPoint.Collect(c.Child("HeroPoints", "heroPoint"), c.file());
    heroPoint.Initialize();
    PanelKit::SetActive(askDlgObj.get(), false);
    if (btnDetermine)
        btnDetermine->onClick.AddListener([this] { OnDetermineClick(); });
    if (btnCancel)
        btnCancel->onClick.AddListener([this] { OnCancelClick(); });
    if (askYes)
        askYes->onClick.AddListener([this] { OnAskYes(); });
    if (askNo)
        askNo->onClick.AddListener([this] { OnAskNo(); });
}

void UIFightHeroTransfer::Enter() {
    PanelKit::SetActive(askDlgObj.get(), false);
    UIPanel::Enter();
}

// Closes a question left open, so it can't be answered for another hero later, and hides the
// preview actor, which belongs to ActorTransfer and not to this panel.
void UIFightHeroTransfer::Exit() {
    UIPanel::Exit();
    PanelKit::SetActive(askDlgObj.get(), false);
    if (ActorTransfer* transfer = ActorTransfer::Instance())
        transfer->ShowActor(false);
}

// Null data only closes the question box; the former hero stays loaded with his numbers. Otherwise
// the panel shares ownership of the actor, so a later change acts on the same object the caller
// holds.
void UIFightHeroTransfer::SetHeroTransfer(std::shared_ptr<ActorData> data) {
    PanelKit::SetActive(askDlgObj.get(), false);
    if (!data)
        return;
    heroData = std::move(data);
    SetMoney(MaxGold(), NeedGold);
    CheckNeeds(*heroData);
    RefreshData(*heroData);
    // DoTransfer hides this text after a change, so each newly loaded hero has to bring it back.
    PanelKit::SetActive(need_Text.get(), true);
    ActorTransfer* transfer = ActorTransfer::Instance();
    if (preview) {
        preview->renderTexture = transfer ? transfer->MainTexture() : nullptr;
        preview->gameObject()->SetActive(transfer != nullptr);
    }
    if (transfer) {
        // The flag is false while the hero has his present profession; ChangeShowActor passes true
        // once the change is made.
        transfer->ChangeActor(*heroData, false);
        transfer->ShowActor(true);
    }
}

// A need of 0 or less shows the gold alone. With gold 25000 and need 10000 the text reads
// 25000-10000G with the price in red; after payment DoTransfer passes 0 and it reads 15000G.
void UIFightHeroTransfer::SetMoney(int gold, int need) {
    PanelKit::SetText(textMoney.get(), need <= 0
                                           ? fmt::format("{0}G", gold)
                                           : fmt::format("{0}<color=#F60000>-{1}</color>G", gold, need));
}

void UIFightHeroTransfer::CheckNeeds(const ActorData& actor) {
    // Every hero starts from no requirement, so one hero's item never carries over to the next.
    need_ID = need_Num = need_Max = 0;
    need_Name.reset();
    PanelKit::SetText(need_Text.get(), std::string());
    // Without an entry the counts stay 0, so the test need_Max < need_Num is 0 < 0 and the item
    // check lets the hero through; DoTransfer then takes no items either.
    const std::optional<ChangeProfessionNeedPropInfo> info = actor.GetChangeProfessionNeedPropInfo();
    if (!info) {
        engine::Log::Warning(
            fmt::format("找不到转职需要的道具，角色:{0} 职业:{1}", actor.actorID, actor.professionID));
        return;
    }
    GameRecordData* record = Record();
    const int* held = record ? record->gameBag->Props.Find(info->propID) : nullptr;
    need_ID = info->propID;
    need_Num = info->count;
    // need_Max is the number held in the bag, not a limit. An item absent from the bag counts as
    // 0.
    need_Max = held ? *held : 0;
    const TbPropData* row = GameGloble::props.Find(need_ID);
    if (row)
        need_Name = row->name;
    // Green needs enough items and at least one held: 2 needed with 3 held gives a green 2 / 3,
    // while 2 needed with 1 held gives red.
    const char* color = need_Max < need_Num || need_Max < 1 ? "#F60000" : "#13FF02";
    PanelKit::SetText(need_Text.get(), fmt::format("{0} <color={1}>{2}</color> / {3}", need_Name.value_or(""),
                                                   color, need_Num, need_Max));
}

std::string UIFightHeroTransfer::ProfessionText(int professionID, int level) {
    const TbProfessionData* row = GameGloble::professions.Find(professionID);
    return row ? fmt::format("{0} Lv{1}", row->name, level) : fmt::format("职业未知 Lv{0}", level);
}

// Copies the hero's values into the panel and draws them. ReadBases has to come before the loop
// over Bases(), which reads what it stored. The next profession is shown at level 1, whatever
// level the hero has now.
void UIFightHeroTransfer::RefreshData(const ActorData& d) {
    heroID = d.actorID;
    HeroName = d.actorName;
    HeroType = d.professionID;
    const TbActorData* row = d.TbActorData();
    HeroNextType = row ? row->professionIDHigh : 0;
    HeroLevel = d.actorLevel;
    HeroHP = d.actorHP;
    HeroHPMax = d.actorMaxHP;
    ReadBases(d);

    // These four are hidden by DoTransfer after a change and must return for the next hero.
    PanelKit::SetActive(arrow.get(), true);
    PanelKit::SetActive(textName_Cur.get(), true);
    PanelKit::SetActive(textName_Next.get(), true);
    PanelKit::SetActive(btnDetermine.get(), true);
    PanelKit::SetText(textName_Cur.get(), ProfessionText(HeroType, HeroLevel));
    PanelKit::SetText(textName_Next.get(), ProfessionText(HeroNextType, 1));

    if (UIBaseBar* bar = heroPoint.GetBar(HeroPoint::HP))
        bar->SetDirectNum(HeroHP, HeroHPMax);
    for (const Base& base : Bases())
        if (UIBaseBar* bar = heroPoint.GetBar(base.key))
            bar->SetDirectNum(base.value, base.max);
    // Clears the gains that ShowGains left on the bars, which would otherwise appear beside the
    // new hero's values.
    for (const auto& tag : heroPoint.mArrys)
        if (tag.mBar)
            tag.mBar->SetAddValue(0);
}

// Only checks and asks; nothing is paid here. The gold is read live, but the held item count is
// the one CheckNeeds stored when the hero was loaded, so DoTransfer relies on RemoveProp for the
// final word.
void UIFightHeroTransfer::OnDetermineClick() {
    if (!Record())
        return;
    if (MaxGold() < NeedGold) {
        PanelKit::Toast("转职金币不足！");
        return;
    }
    if (need_Max < need_Num) {
        PanelKit::Toast("转职道具不足！");
        return;
    }
    PanelKit::SetText(askMsg.get(), "是否转职？");
    PanelKit::SetActive(askDlgObj.get(), true);
}

void UIFightHeroTransfer::OnCancelClick() {
    if (UISystem* ui = Game::UI())
        ui->Pop<UIFightHeroTransfer>();
}

void UIFightHeroTransfer::OnAskNo() {
    PanelKit::SetActive(askDlgObj.get(), false);
}

void UIFightHeroTransfer::OnAskYes() {
    engine::Start(DoTransfer(), "UIFightHeroTransfer.DoTransfer");
}

// Draws the add_ fields, so DoTransfer must fill them first. The bars keep the values set by
// RefreshData and only receive the gain next to them.
void UIFightHeroTransfer::ShowGains() {
    const std::array<std::pair<HeroPoint, int>, 11> gains{{{HeroPoint::HP, add_HP},
                                                           {HeroPoint::CE, add_CE},
                                                           {HeroPoint::INT, add_INT},
                                                           {HeroPoint::MP, add_MP},
                                                           {HeroPoint::AGI, add_AGI},
                                                           {HeroPoint::DEF, add_DEF},
                                                           {HeroPoint::TE, add_TE},
                                                           {HeroPoint::Spirit, add_Spirit},
                                                           {HeroPoint::Move, add_Move},
                                                           {HeroPoint::Leadership, add_Leadership},
                                                           {HeroPoint::Luck, add_Luck}}};
    for (const auto& [key, gain] : gains)
        if (UIBaseBar* bar = heroPoint.GetBar(key))
            bar->SetAddValue(gain);
}

// Every refusal returns before the gold is touched. The steps up to the first co_await run without
// a pause, so the hero, items and price change together as seen by other main thread code.
engine::Task<void> UIFightHeroTransfer::DoTransfer() {
    GameRecordManager* records = GameRecordManager::Instance();
    if (!records || !records->NowGameRecordData || !heroData)
        co_return;
    PanelKit::SetActive(askDlgObj.get(), false);
    // The checks of the confirm button again: the bag or the gold may have changed behind the box.
    if (MaxGold() < NeedGold) {
        PanelKit::Toast("转职金币不足！");
        co_return;
    }
    ActorData& hero = *heroData;
    // The gains are read while the hero still has the old profession, because ChangeProfession
    // below alters the actor they are asked of.
    add_HP = hero.GetChangeProfessionAddPoint(HeroPoint::HP);
    add_MP = hero.GetChangeProfessionAddPoint(HeroPoint::MP);
    add_CE = hero.GetChangeProfessionAddPoint(HeroPoint::CE);
    add_INT = hero.GetChangeProfessionAddPoint(HeroPoint::INT);
    add_AGI = hero.GetChangeProfessionAddPoint(HeroPoint::AGI);
    add_DEF = hero.GetChangeProfessionAddPoint(HeroPoint::DEF);
    add_TE = hero.GetChangeProfessionAddPoint(HeroPoint::TE);
    add_Spirit = hero.GetChangeProfessionAddPoint(HeroPoint::Spirit);
    add_Move = hero.GetChangeProfessionAddPoint(HeroPoint::Move);
    add_Leadership = hero.GetChangeProfessionAddPoint(HeroPoint::Leadership);
    add_Luck = hero.GetChangeProfessionAddPoint(HeroPoint::Luck);

    // The items first, so a change is never made without them; given back when the record refuses.
    const bool takesItems = need_Num >= 1;
    if (takesItems && !records->RemoveProp(need_ID, need_Num)) {
        PanelKit::Toast("转职道具不足！");
        co_return;
    }
    if (!hero.ChangeProfession()) {
        if (takesItems)
            records->AddProp(need_ID, need_Num);
        engine::Log::Warning(
            fmt::format("UIFightHeroTransfer.DoTransfer: hero {0} refused the change", heroID));
        co_return;
    }
    // The title now shows the new profession read back from the actor. Hiding the determine button
    // keeps a second change from being started until SetHeroTransfer loads a hero again.
    PanelKit::SetText(textName_Cur.get(), ProfessionText(hero.professionID, hero.actorLevel));
    PanelKit::SetActive(textName_Next.get(), false);
    PanelKit::SetActive(arrow.get(), false);
    PanelKit::SetActive(btnDetermine.get(), false);
    ShowGains();
    records->ChangeGold(-NeedGold);
    AudioGloble::PlayGold();
    SetMoney(MaxGold(), 0);
    PanelKit::SetActive(need_Text.get(), false);

    // SetHeroTransfer may replace heroData during the waits below. This copy keeps the changed
    // hero alive and makes the later steps update him and not the newcomer.
    const std::shared_ptr<ActorData> changed = heroData;
    co_await ChangeShowActor();

    if (UISystem* ui = Game::UI()) {
        UIFightHeroInfo* info = co_await ui->Get<UIFightHeroInfo>();
        if (info)
            info->SetHeroInfo(changed);
    }
    GameEngine* engineInstance = GameEngine::Instance();
    if (!engineInstance)
        co_return;
    // Looks for the hero's unit by row ID among our actors and stops at the first match. Empty
    // entries and units without a row are passed over.
    for (const engine::Ref<GameActor>& unit : engineInstance->OurActors) {
        const TbActorData* row = unit ? unit->OwnTbActorData() : nullptr;
        if (!row || row->ID != changed->actorID)
            continue;
        GameEngine::ChangeActorModel(unit.get(),
                                     GameEngine::FindActorModelID(*row, ActorGroupType::Our, true));
        // Started as a task of its own, so the level event below doesn't wait for the weapon to be
        // handled.
        engine::Start(unit->OnChangeWeapon(), "UIFightHeroTransfer.OnChangeWeapon");
        unit->OnLevelChange.Invoke(changed->actorLevel);
        break;
    }
}

// Swaps the preview model between two delays while the effect is on, then turns the effect off.
// ActorTransfer is fetched again after each delay because it may have gone in the meantime.
engine::Task<void> UIFightHeroTransfer::ChangeShowActor() {
    const std::shared_ptr<ActorData> hero = heroData;
    if (ActorTransfer* transfer = ActorTransfer::Instance())
        transfer->PlayEffect(true);
    co_await engine::Delay(1.5);
    if (ActorTransfer* transfer = ActorTransfer::Instance(); transfer && hero)
        transfer->ChangeActor(*hero, true);
    co_await engine::Delay(1.5);
    if (ActorTransfer* transfer = ActorTransfer::Instance())
        transfer->PlayEffect(false);
}

}  // namespace TavrelFrame::UI
