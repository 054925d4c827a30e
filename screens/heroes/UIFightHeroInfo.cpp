/*
 * Shows one hero record over three tabs and turns clicks into record changes or further panels.
 * Bind comes first: it finds the widgets, builds the bar groups and attaches the handlers. Both
 * CheckActor overloads store a list and a position and then call SetHeroInfo, which copies the
 * record into fields and writes them to the widgets. Step, UpdataWeapon and OnUnloadClick go
 * through SetHeroInfo too, so it is the one place where the shown hero is replaced. Handlers that
 * open another panel start a task that fills it after the push.
 */
#include "screens/heroes/UIFightHeroInfo.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "battle/GameFight.h"
#include "data/GameConst.h"
#include "data/GameGloble.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/UnitTables.h"
#include "engine/async/Scheduler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "presentation/AudioGloble.h"
#include "screens/heroes/UIFightHeroTransfer.h"
#include "screens/heroes/UIFightRepair.h"
#include "screens/heroes/UIFightReplace.h"
#include "ui/ItemIcons.h"
#include "ui/PanelKit.h"
#include "ui/UIHeadManager.h"
#include "ui/UIUtils.h"
#include "units/ActorConfig.h"
#include "units/EquipmentData.h"
#include "units/GameActor.h"
#include "units/PassiveSkillManager.h"
#include "units/WeaponBase.h"

namespace TavrelFrame::UI {

namespace {

// The replacement screen, once it is open, lists the bag's items for the slot.
engine::Task<void> OpenReplace(std::shared_ptr<ActorData> hero, GameItemType type) {
    UISystem* ui = Game::UI();
    if (!ui)
        co_return;
    // The coroutine's own shared_ptr keeps the record alive across this wait, even if the details
    // panel has moved on to another hero by then.
    UIFightReplace* replace = co_await ui->Push<UIFightReplace>();
    if (replace && hero)
        replace->SetEquite(hero, type);
}

}  // namespace

// The order matters: bars are collected before Initialize indexes them by key, and the handlers
// are attached last, so nothing the setup does to a toggle or button reaches them.
void UIFightHeroInfo::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    btnBack = c.Get<engine::ui::Button>("Back", "btnBack");
    heroTransfer = c.Child("TransferMark", "heroTransfer");
    btnTransfer = c.Get<engine::ui::Button>("Transfer", "btnTransfer");
    imageHead = c.Get<engine::ui::Image>("Head", "imageHead");
    textName = c.Get<engine::ui::Text>("Name", "textName");
    textType = c.Get<engine::ui::Text>("Type", "textType");
    textLevel = c.Get<engine::ui::Text>("Level", "textLevel");
    textPower = c.Get<engine::ui::Text>("Values/Power", "textPower");
    textPDefense = c.Get<engine::ui::Text>("Values/PDefense", "textPDefense");
    textMDefense = c.Get<engine::ui::Text>("Values/MDefense", "textMDefense");
    textHit = c.Get<engine::ui::Text>("Values/Hit", "textHit");
    textCrit = c.Get<engine::ui::Text>("Values/Crit", "textCrit");
    textAvoid = c.Get<engine::ui::Text>("Values/Avoid", "textAvoid");
    toggleAttribute = c.Get<engine::ui::Toggle>("Tabs/Attribute", "toggleAttribute");
    toggleEquipment = c.Get<engine::ui::Toggle>("Tabs/Equipment", "toggleEquipment");
    toggleProficiency = c.Get<engine::ui::Toggle>("Tabs/Proficiency", "toggleProficiency");
    // One group: switching a tab on switches the other two off, so one page shows at a time.
    UIUtils::GroupToggles(c.Child("Tabs", "tabs"));
    rootAttribute = c.Child("PageAttribute", "rootAttribute");
    rootEquipment = c.Child("PageEquipment", "rootEquipment");
    rootProficiency = c.Child("PageProficiency", "rootProficiency");
    imageKind = c.Get<engine::ui::Image>("PageAttribute/Kind", "imageKind");
    textState = c.Get<engine::ui::Text>("PageAttribute/State", "textState");
    mSkillTips = c.Get<engine::ui::Text>("PageAttribute/SkillTips", "mSkillTips");
    arrowView = c.Child("Arrows", "arrowView");
    Btn_ArrowLeft = c.Get<engine::ui::Button>("Arrows/Left", "Btn_ArrowLeft");
    Btn_ArrowRight = c.Get<engine::ui::Button>("Arrows/Right", "Btn_ArrowRight");

    // A toggle's position in this list is also the index of its skill in mSkils. Children without
    // a Toggle take no position: for toggle, label, toggle the indexes are 0 and 1.
    mToggle_Skills.clear();
    if (engine::GameObject* skills = c.Child("PageAttribute/Skills", "mToggle_Skills")) {
        auto* group = skills->GetComponent<engine::ui::ToggleGroup>();
        for (engine::Transform* child : skills->transform()->children()) {
            if (auto* toggle = child->gameObject()->GetComponent<engine::ui::Toggle>()) {
                if (group)
                    toggle->SetGroup(group);
                mToggle_Skills.push_back(toggle);
            }
        }
    }

    engine::GameObject* points = c.Child("PageAttribute/HeroPoints", "HeroPoints");
    HeroPoints.Collect(points, c.file(), true);
    // Has to be set before BindHandle below, which wires the relays collected above to this
    // description and hides it.
    HeroPoints.mMsgDesc = c.Get<UIMsgDesc>("MsgDesc", "mMsgDesc");
    HeroProficiencys.Collect(c.Child("PageProficiency/HeroProficiencys", "HeroProficiencys"), c.file());

    // The panel starts with the first tab chosen and its pages hidden; Enter then shows the chosen
    // page through SyncTabs.
    toggleFlag = 0;
    PanelKit::SetActive(rootAttribute.get(), false);
    PanelKit::SetActive(rootEquipment.get(), false);
    PanelKit::SetActive(rootProficiency.get(), false);
    HeroPoints.Initialize();
    HeroPoints.BindHandle();
    HeroProficiencys.Initialize();
    heroWeapon.Bind(c, "PageEquipment/Weapon");
    heroArmor.Bind(c, "PageEquipment/Armor");
    heroTreasure.Bind(c, "PageEquipment/Treasure");
    ItemIcons::RegisterAll();
    for (UIHeroEquite* slot : {&heroWeapon, &heroArmor, &heroTreasure})
        slot->CheckEquiteType();

    if (btnBack)
        btnBack->onClick.AddListener([this] { OnBackClick(); });
    if (btnTransfer)
        btnTransfer->onClick.AddListener([this] { OnTransferClick(); });
    for (std::size_t i = 0; i < mToggle_Skills.size(); ++i) {
        // Captured by value so that each handler keeps its own number; the loop counter no longer
        // exists when a toggle changes.
        const int index = static_cast<int>(i);
        mToggle_Skills[i]->onValueChanged.AddListener([this, index](bool on) { LookSkill(on, index); });
    }
    if (toggleAttribute)
        toggleAttribute->onValueChanged.AddListener([this](bool on) { OnAttributeChanged(on); });
    if (toggleEquipment)
        toggleEquipment->onValueChanged.AddListener([this](bool on) { OnEquipmentChanged(on); });
    if (toggleProficiency)
        toggleProficiency->onValueChanged.AddListener([this](bool on) { OnProficiencyChanged(on); });
    // The three slots share one set of handlers. A slot passes itself to the callback, and its
    // EquiteType tells the handler which item is meant.
    for (UIHeroEquite* slot : {&heroWeapon, &heroArmor, &heroTreasure}) {
        slot->SetListener_Icon();
        slot->AddListener_Replace([this](UIHeroEquite* e) { OnReplaceClick(e->EquiteType); });
        slot->AddListener_Consolidate([this](UIHeroEquite* e) { OnConsolidateClick(e->EquiteType); });
        slot->AddListener_Repair([this](UIHeroEquite* e) { OnRepairClick(e->EquiteType); });
        slot->AddListener_Unload([this](UIHeroEquite* e) { OnUnloadClick(e->EquiteType); });
    }
    if (Btn_ArrowLeft)
        Btn_ArrowLeft->onClick.AddListener([this] { OnClick_Left(); });
    if (Btn_ArrowRight)
        Btn_ArrowRight->onClick.AddListener([this] { OnClick_Right(); });
}

// The tabs are set before the base class enters the panel, so its part already meets the right
// page.
void UIFightHeroInfo::Enter() {
    SyncTabs();
    UIPanel::Enter();
}

// Hides the arrows so that the next opening shows them only if CheckActor or ShowArrowView asks;
// SetHeroInfo alone leaves them as they are. toggleFlag is kept, which is how the tab is
// remembered.
void UIFightHeroInfo::Exit() {
    PanelKit::SetActive(arrowView.get(), false);
    UIPanel::Exit();
}

// Puts toggles and pages in line with toggleFlag: with 1, the equipment toggle is on and its page
// active, and the other two are off. The toggles are set without notifying, so the change handlers
// do not run and the pages are switched here instead.
void UIFightHeroInfo::SyncTabs() {
    const std::array<engine::ui::Toggle*, 3> toggles{toggleAttribute.get(), toggleEquipment.get(),
                                                     toggleProficiency.get()};
    const std::array<engine::GameObject*, 3> roots{rootAttribute.get(), rootEquipment.get(),
                                                   rootProficiency.get()};
    for (int i = 0; i < 3; ++i) {
        if (toggles[i])
            toggles[i]->SetIsOnWithoutNotify(i == toggleFlag);
        PanelKit::SetActive(roots[i], i == toggleFlag);
    }
}

// A null record leaves the current hero on screen. Passing heroData itself is allowed and is how a
// changed record is redrawn: the parameter is a separate shared_ptr, so moving from it does not
// empty the member.
void UIFightHeroInfo::SetHeroInfo(std::shared_ptr<ActorData> data) {
    if (!data)
        return;
    heroData = std::move(data);
    const ActorData& d = *heroData;
    heroID = d.actorID;
    HeroName = d.actorName;
    HeroType = d.professionID;
    HeroLevel = d.actorLevel;
    HeroExp = d.actorEXP;
    // The cap is the constant 100, not a value of the record, so 35 experience is handed to the
    // bar as 35 of 100.
    HeroExpMax = 100;
    HeroHP = d.actorHP;
    HeroHPMax = d.actorMaxHP;
    IsTransfer = d.CanChangeProfession();
    HeroPower = d.ATK();
    HeroPDefense = d.GetPhysicalDEF(false);
    HeroMDefense = d.GetMagicDEF(false);
    // The casts cut any fraction instead of rounding: a rate of 87.9 is shown as 87.
    HeroHit = static_cast<int>(d.GetHitRate(false));
    HeroCrit = static_cast<int>(d.Critical());
    HeroAvoid = static_cast<int>(d.GetFlee(false));

    // Reads the camp from heroData, so it has to follow the assignment above.
    CheckHeroTransfer(IsTransfer);
    std::string head;
    std::string name;
    if (UIHeadManager::GetHead(heroID, HeadSize::Small, head, name)) {
        if (imageHead)
            imageHead->sprite = head;
        PanelKit::SetText(textName.get(), name);
    }
    const TbProfessionData* profession = GameGloble::professions.Find(HeroType);
    // A profession without a row is shown as unknown rather than blank.
    PanelKit::SetText(textType.get(), profession ? profession->name : std::string("职业未知"));
    // Level 12 under a limit of 50 reads "Lv.12/50".
    PanelKit::SetText(textLevel.get(),
                      fmt::format("Lv.{0}/{1}", HeroLevel, ActorConfig::Instance()->actorLevelMax));
    PanelKit::SetText(textPower.get(), fmt::format("{0}", HeroPower));
    PanelKit::SetText(textPDefense.get(), fmt::format("{0}", HeroPDefense));
    PanelKit::SetText(textMDefense.get(), fmt::format("{0}", HeroMDefense));
    PanelKit::SetText(textHit.get(), fmt::format("{0}", HeroHit));
    PanelKit::SetText(textCrit.get(), fmt::format("{0}", HeroCrit));
    PanelKit::SetText(textAvoid.get(), fmt::format("{0}", HeroAvoid));

    // Must come before FillBars, which takes its values from the fields written here and not from
    // the record.
    ReadBases(d);
    HeroStates = d.actorStates;
    HeroKind = d.CurActorATR;
    FillBars();
    CheckHeroState(HeroStates);
    CheckHeroKind(HeroKind);
    CheckHeroSkills(d);

    // The record must carry a proficiency object, since it is dereferenced here. The table below
    // only points into it and is used up within this call.
    const WeaponProficiency& p = *d.weaponProficiency;
    const std::array<std::pair<HeroProficiency, const WeaponProficiencyInfo*>, 8> natures{
        {{HeroProficiency::W_Qie, &p.QieDuan},
         {HeroProficiency::W_Ci, &p.TuCi},
         {HeroProficiency::W_Ji, &p.DaJi},
         {HeroProficiency::W_Guan, &p.GuanChuan},
         {HeroProficiency::M_Zhou, &p.Zhou},
         {HeroProficiency::M_Ji, &p.Ji},
         {HeroProficiency::M_Fu, &p.Fu},
         {HeroProficiency::M_Shu, &p.Shu}}};
    // A proficiency without a bar in the layout is passed over. The value is set against 100 and
    // the level becomes a rank text: value 40 at Level_B1 is passed as 40, 100, "B+".
    for (const auto& [key, info] : natures)
        if (UIBaseBar* bar = HeroProficiencys.GetBar(key))
            bar->SetDirectNum_Rank(info->Value, 100, CheckHeroProficiency(info->Level));

    // 0 stands for a hero without a weapon.
    HeroWeaponID = d.Weapon ? d.Weapon->WeaponID : 0;
    for (UIHeroEquite* slot : {&heroWeapon, &heroArmor, &heroTreasure})
        slot->SetEquiteInfo(d);
}

// Needs heroData and the fields of the same record, so it is called from SetHeroInfo once they are
// read. Experience and HP are set apart from the loop because Bases does not list them and they
// take no offsets.
void UIFightHeroInfo::FillBars() {
    const ActorData& d = *heroData;
    if (UIBaseBar* bar = HeroPoints.GetBar(HeroPoint::Exp))
        bar->SetDirectNum(HeroExp, HeroExpMax);
    if (UIBaseBar* bar = HeroPoints.GetBar(HeroPoint::HP))
        bar->SetDirectNum(HeroHP, HeroHPMax);
    for (const Base& base : Bases()) {
        UIBaseBar* bar = HeroPoints.GetBar(base.key);
        if (!bar)
            continue;
        // Filled by GetATROffset through references. Declaring them inside the loop starts them at
        // 0 for each attribute, so nothing carries over from the one before.
        int stateOffset = 0;
        int otherOffsetSum = 0;
        d.GetATROffset(base.point, stateOffset, otherOffsetSum);
        bar->SetDirectNum_HideMax_RangOrAdd(base.value, base.max, stateOffset, otherOffsetSum);
    }
}

// Opens the screen on a record within a list. A null record empties the list and sets the position
// to -1, which turns Step off, while the shown hero stays.
void UIFightHeroInfo::CheckActor(const std::vector<std::shared_ptr<ActorData>>& datas,
                                 std::shared_ptr<ActorData> data) {
    isRecord = true;
    mDatas.clear();
    mCurIndex = -1;
    if (!data)
        return;
    mDatas = datas;
    // Records are matched by actorID, so another object for the same hero is found too: with ids
    // 7, 9, 12 and a record of id 9 the position is 1. What is shown is still the record passed
    // in, not the list's entry.
    auto it = std::find_if(mDatas.begin(), mDatas.end(), [&](const std::shared_ptr<ActorData>& d) {
        return d && d->actorID == data->actorID;
    });
    mCurIndex = it == mDatas.end() ? -1 : static_cast<int>(it - mDatas.begin());
    SetHeroInfo(std::move(data));
    // A record that is not in the list is shown without arrows, as there is no position to step
    // from.
    ShowArrowView(mCurIndex >= 0);
}

// The counterpart for battle units. It clears isRecord, which makes Step read mActors instead of
// mDatas, and it matches by object identity, not by id.
void UIFightHeroInfo::CheckActor(const std::vector<engine::Ref<GameActor>>& actors, GameActor* actor) {
    isRecord = false;
    mActors.clear();
    mCurIndex = -1;
    if (!actor)
        return;
    mActors = actors;
    auto it = std::find_if(mActors.begin(), mActors.end(),
                           [&](const engine::Ref<GameActor>& a) { return a.get() == actor; });
    mCurIndex = it == mActors.end() ? -1 : static_cast<int>(it - mActors.begin());
    SetHeroInfo(actor->OwnActorData());
    ShowArrowView(mCurIndex >= 0);
}

void UIFightHeroInfo::ShowArrowView(bool state) {
    PanelKit::SetActive(arrowView.get(), state);
}

// Writes into the shared record, so other holders of it see the new weapon as well. A null weapon
// takes the current one away. The whole screen is redrawn because the combat values are read from
// the record again.
void UIFightHeroInfo::UpdataWeapon(std::shared_ptr<WeaponBase> weapon) {
    if (!heroData)
        return;
    heroData->Weapon = std::move(weapon);
    SetHeroInfo(heroData);
}

void UIFightHeroInfo::OnBackClick() {
    if (UISystem* ui = Game::UI())
        ui->Pop<UIFightHeroInfo>();
}

void UIFightHeroInfo::OnReplaceClick(GameItemType type) {
    if (heroData)
        engine::Start(OpenReplace(heroData, type), "UIFightHeroInfo.OnReplaceClick");
}

// ---- workshop ----

namespace {

engine::Task<void> OpenTransfer(std::shared_ptr<ActorData> hero) {
    UISystem* ui = Game::UI();
    // hero is not tested here because OnTransferClick starts the task only with a record.
    UIFightHeroTransfer* panel = ui ? co_await ui->Push<UIFightHeroTransfer>() : nullptr;
    if (panel)
        panel->SetHeroTransfer(hero);
}

engine::Task<void> OpenWorkshop(std::shared_ptr<ActorData> hero, UIFightRepair::WayType way) {
    UISystem* ui = Game::UI();
    UIFightRepair* panel = ui ? co_await ui->Push<UIFightRepair>() : nullptr;
    if (panel)
        panel->SetWayInfo(hero, way);
}

}  // namespace

void UIFightHeroInfo::OnTransferClick() {
    if (heroData)
        engine::Start(OpenTransfer(heroData), "UIFightHeroInfo.OnTransferClick");
}

// The slot type is ignored, since growth is checked on the hero's weapon alone; without a weapon
// nothing opens.
void UIFightHeroInfo::OnConsolidateClick(GameItemType) {
    if (!heroData || !heroData->Weapon)
        return;
    // None is never passed on: the two cases that go on set a real way, and the default returns. A
    // weapon ready to intensify opens Consolidate, one ready to smelt opens Compose.
    UIFightRepair::WayType way = UIFightRepair::WayType::None;
    switch (heroData->Weapon->CheckLevelUpState(heroData->actorID)) {
        case WeaponLevelUpState::CanIntensify:
            way = UIFightRepair::WayType::Consolidate;
            break;
        case WeaponLevelUpState::CanSmelt:
            way = UIFightRepair::WayType::Compose;
            break;
        default:
            engine::Log::Info(
                fmt::format("UIFightHeroInfo.OnConsolidateClick: hero {0}'s weapon cannot grow", heroID));
            return;
    }
    engine::Start(OpenWorkshop(heroData, way), "UIFightHeroInfo.OnConsolidateClick");
}

// Needs only a record: the slot type is unused and the workshop opens even for a hero without a
// weapon.
void UIFightHeroInfo::OnRepairClick(GameItemType) {
    if (heroData)
        engine::Start(OpenWorkshop(heroData, UIFightRepair::WayType::Repair),
                      "UIFightHeroInfo.OnRepairClick");
}

void UIFightHeroInfo::OnUnloadClick(GameItemType type) {
    if (!heroData)
        return;
    // The record is changed before the redraw below. Only treasure and armour are taken off here;
    // a weapon type leaves the record as it is.
    if (type == GameItemType::Treasure)
        heroData->UnloadTreasure();
    else if (type == GameItemType::Equipment)
        heroData->UnloadEquipment();
    AudioGloble::PlayWeaponReplace();
    for (UIHeroEquite* slot : {&heroWeapon, &heroArmor, &heroTreasure})
        if (slot->EquiteType == type)
            slot->SetEquiteInfo(*heroData);
    // A full redraw, since attribute offsets and combat values are read from the record and may
    // differ without the item.
    SetHeroInfo(heroData);
}

void UIFightHeroInfo::OnClick_Left() {
    Step(-1);
}

void UIFightHeroInfo::OnClick_Right() {
    Step(1);
}

// Moves the position by delta and wraps at both ends. Position -1 means the shown hero is not in
// the list, and the test for an empty list also keeps the modulo from dividing by zero.
void UIFightHeroInfo::Step(int delta) {
    if (mCurIndex == -1)
        return;
    const int count = isRecord ? static_cast<int>(mDatas.size()) : static_cast<int>(mActors.size());
    if (count == 0)
        return;
    // In C++ the remainder of a negative number is not positive, so count is added before the
    // second modulo. With 3 entries, left from 0 gives (-1 + 3) % 3 = 2, and right from 2 gives 0.
    mCurIndex = ((mCurIndex + delta) % count + count) % count;
    const auto at = static_cast<std::size_t>(mCurIndex);
    if (isRecord) {
        // An empty entry moves the position but not the screen, so the next click carries on past
        // it.
        if (mDatas[at])
            SetHeroInfo(mDatas[at]);
        return;
    }
    GameActor* unit = mActors[at].get();
    if (!unit)
        return;
    // Only units of our camp are shown in place. Records are not tested for their camp, because
    // that branch has returned already.
    if (unit->OwnActorData()->actorGroupType == ActorGroupType::Our) {
        SetHeroInfo(unit->OwnActorData());
        return;
    }
    // Another camp: the controller closes the screen, moves the camera there and reopens it on the unit.
    if (GameFight* fight = GameFight::Instance())
        fight->ChangerActorInfo(mActors, unit);
}

// The flag is written only when the tab goes on; going off just hides the page. The result is
// therefore the same whether the group reports the old tab or the new one first. The two handlers
// below work alike.
void UIFightHeroInfo::OnAttributeChanged(bool value) {
    if (value)
        toggleFlag = 0;
    PanelKit::SetActive(rootAttribute.get(), value);
}

void UIFightHeroInfo::OnEquipmentChanged(bool value) {
    if (value)
        toggleFlag = 1;
    PanelKit::SetActive(rootEquipment.get(), value);
}

void UIFightHeroInfo::OnProficiencyChanged(bool value) {
    if (value)
        toggleFlag = 2;
    PanelKit::SetActive(rootProficiency.get(), value);
}

// Toggles going off are ignored, as the one going on writes the text. An index without a skill
// leaves just the heading: with two skills, index 2 shows no description.
void UIFightHeroInfo::LookSkill(bool state, int index) {
    if (!state)
        return;
    std::string text = "技能描述：\n";
    if (index >= 0 && index < static_cast<int>(mSkils.size()) && mSkils[static_cast<std::size_t>(index)])
        text += mSkils[static_cast<std::size_t>(index)]->describe;
    PanelKit::SetText(mSkillTips.get(), std::move(text));
}

// The mark needs both a possible change and our camp. The button is visible for our heroes in any
// case but can be pressed only when state is true, so our hero who cannot change yet shows a
// button without a mark.
void UIFightHeroInfo::CheckHeroTransfer(bool state) {
    const bool our = heroData && heroData->actorGroupType == ActorGroupType::Our;
    PanelKit::SetActive(heroTransfer.get(), state && our);
    if (btnTransfer) {
        btnTransfer->interactable = state;
        btnTransfer->gameObject()->SetActive(our);
    }
}

void UIFightHeroInfo::CheckHeroState(const std::map<ActorState, std::shared_ptr<ActorStateInfo>>& states) {
    const std::vector<std::string>& names = GameConst::ActorStateNames;
    std::string text;
    // The map iterates in key order, so the names follow the order of the state values. The comma
    // goes in front of a name only if text is already there: two named states give "A,B", and none
    // gives an empty text.
    for (const auto& [state, info] : states) {
        // The state's value is the index into the name list. As an unsigned number, a negative
        // value becomes very large and is caught by the range check.
        const auto index = static_cast<std::size_t>(state);
        if (index >= names.size() || names[index].empty()) {
            engine::Log::Warning(fmt::format(
                "UIFightHeroInfo.CheckHeroState: state {0} has no name (skipped)", static_cast<int>(state)));
            continue;
        }
        if (!text.empty())
            text += ",";
        text += names[index];
    }
    PanelKit::SetText(textState.get(), fmt::format("{0}", text));
}

void UIFightHeroInfo::CheckHeroKind(ActorATR kind) {
    if (imageKind) {
        // No element, no icon: an empty place rather than a blank square.
        imageKind->sprite = UIHeadManager::GetWuXing(kind);
        imageKind->setEnabled(!imageKind->sprite.empty());
    }
}

// Replaces mSkils before the toggles are labelled, because LookSkill later uses the toggle's index
// on the same list. With five toggles and three skills, toggles 3 and 4 are hidden; skills beyond
// the last toggle are not listed.
void UIFightHeroInfo::CheckHeroSkills(const ActorData& data) {
    mSkils = PassiveSkillManager::GetAllOwnSkillData(data);
    for (std::size_t i = 0; i < mToggle_Skills.size(); ++i) {
        engine::ui::Toggle* toggle = mToggle_Skills[i].get();
        const bool shown = i < mSkils.size() && mSkils[i];
        toggle->gameObject()->SetActive(shown);
        if (!shown)
            continue;
        if (engine::Transform* label = toggle->transform()->Find("Label"))
            if (auto* text = label->gameObject()->GetComponent<engine::ui::Text>())
                text->text = mSkils[i]->name;
    }
    // The first toggle is switched on silently and LookSkill is called directly. Relying on the
    // change event would leave the previous hero's description in place whenever that toggle was
    // already on.
    if (!mToggle_Skills.empty())
        mToggle_Skills[0]->SetIsOnWithoutNotify(true);
    LookSkill(true, 0);
}

// Turns a level into the rank text shown on a proficiency bar; the 1 in Level_B1 and Level_A1
// becomes a plus sign. A level not listed gives an empty text.
std::string UIFightHeroInfo::CheckHeroProficiency(WeaponProficiencyLevel rank) {
    switch (rank) {
        case WeaponProficiencyLevel::Level_B:
            return "B";
        case WeaponProficiencyLevel::Level_B1:
            return "B+";
        case WeaponProficiencyLevel::Level_A:
            return "A";
        case WeaponProficiencyLevel::Level_A1:
            return "A+";
        case WeaponProficiencyLevel::LevelS:
            return "S";
        case WeaponProficiencyLevel::LevelSS:
            return "SS";
        case WeaponProficiencyLevel::LevelSSS:
            return "SSS";
        default:
            return {};
    }
}

}  // namespace TavrelFrame::UI
