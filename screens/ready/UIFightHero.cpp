/*
 * Fills a pooled list of heroes and lets the player move the selected one in or out of the coming
 * sortie. Enter rebuilds the list from the current record, each entry's button leads to
 * OnSelectHeroBtnClick, and the detail buttons then act on nowSelected, so a selection has to come
 * before them. The roster is kept by GoToFightSystem and its limit comes from GameEngine; the
 * marks, caption and count here are just a view of it and must be refreshed after each change.
 */
#include "screens/ready/UIFightHero.h"

#include <fmt/format.h>

#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "battle/GoToFightSystem.h"
#include "data/GameGloble.h"
#include "data/GameRecordData.h"
#include "data/GameRecordManager.h"
#include "engine/ui/Layout.h"
#include "framework/Game.h"
#include "framework/LogUtils.h"
#include "framework/UISystem.h"
#include "screens/ready/UIFightProp.h"
#include "ui/PanelKit.h"
#include "ui/UIHeadManager.h"
#include "units/ActorData.h"

namespace TavrelFrame::UI {

namespace {

// The pointers are shared with the record, so whatever another screen changes through them, such
// as attributes raised by a medicine, reaches the record's own hero. RebuildList and OnLookClick
// both use this filter, which keeps the details screen on the same heroes as the list. Without a
// current record the result is empty.
std::vector<std::shared_ptr<ActorData>> PresentHeroes() {
    std::vector<std::shared_ptr<ActorData>> list;
    GameRecordManager* records = GameRecordManager::Instance();
    if (!records || !records->NowGameRecordData)
        return list;
    for (const auto& [id, hero] : records->NowGameRecordData->ownActors)
        if (hero && !hero->isLeave)
            list.push_back(hero);
    return list;
}

void SetFill(engine::ui::Image* bar, float amount) {
    if (bar)
        bar->fillAmount = amount;
}

// Must is tested before the roster, so a hero the engine forces to fight counts as Must whatever
// IsFight says. Without an engine nobody is forced and the roster alone decides.
GoToFightType TypeOf(int actorId) {
    GameEngine* eng = GameEngine::Instance();
    if (eng && eng->CheckOurActorGoToFight(actorId))
        return GoToFightType::Must;
    return GoToFightSystem::IsFight(actorId) ? GoToFightType::Fight : GoToFightType::Idle;
}

}  // namespace

// The setters test each reference before using it, so an entry that lacks one of these children
// still works without that part.
HeroItem::HeroItem(int index, engine::GameObject* obj) : obj(obj), index(index) {
    if (obj)
        obj->setName("Hero_" + std::to_string(index));
    objSelect = PanelKit::Object(obj, "Select");
    objKeep = PanelKit::Object(obj, "Keep");
    imageHead = PanelKit::Get<engine::ui::Image>(obj, "Head_BG/Head");
    btnClick = PanelKit::Get<engine::ui::Button>(obj, "Frame");
    objFight = PanelKit::Object(obj, "Frame/Fight");
    textName = PanelKit::Get<engine::ui::Text>(obj, "Frame/Name");
    ImageProperty = PanelKit::Get<engine::ui::Image>(obj, "Frame/Property");
}

// The two marks are independent: Must lights both Keep and Fight, Fight lights the second alone,
// and Idle clears both.
void HeroItem::SetFight(GoToFightType type) {
    if (objKeep)
        objKeep->SetActive(type == GoToFightType::Must);
    if (objFight)
        objFight->SetActive(type != GoToFightType::Idle);
}

// A null actor leaves the entry as it was, old data included; hiding an unused entry is the
// caller's job through SetActive.
void HeroItem::SetData(std::shared_ptr<ActorData> actor, GoToFightType type) {
    if (!actor)
        return;
    data = std::move(actor);
    SetFight(type);
    if (textName)
        textName->text = data->actorName;
    if (imageHead) {
        // A hero without a table row still gets a lookup, with an empty icon name, instead of a
        // null dereference.
        const ::TbActorData* row = data->TbActorData();
        imageHead->sprite = UIHeadManager::GetHead(row ? row->iconName : std::string(), HeadSize::Big);
    }
    if (ImageProperty) {
        // No element, no icon: an empty place rather than a blank square.
        ImageProperty->sprite = UIHeadManager::GetWuXing(data->CurActorATR);
        ImageProperty->setEnabled(!ImageProperty->sprite.empty());
    }
}

void HeroItem::SetActive(bool active) {
    if (obj)
        obj->SetActive(active);
}

void HeroItem::SetSelect(bool selected) {
    if (objSelect)
        objSelect->SetActive(selected);
}

// Earlier listeners go first, so an entry has one click handler however often this is called.
void HeroItem::SetListener(std::function<void()> callback) {
    if (!btnClick)
        return;
    btnClick->onClick.RemoveAllListeners();
    btnClick->onClick.AddListener(std::move(callback));
}

// The button listeners are added without removing earlier ones, so binding the same widgets twice
// would run OnFightClick twice per click, and the second toggle would undo the first.
void UIFightHero::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    btnBack = c.Get<engine::ui::Button>("btnBack", "btnBack");
    btnFight = c.Get<engine::ui::Button>("Detail/btnFight", "btnFight");
    btnLook = c.Get<engine::ui::Button>("Detail/btnLook", "btnLook");
    btnProp = c.Get<engine::ui::Button>("Detail/btnProp", "btnProp");
    textFight = c.Get<engine::ui::Text>("Detail/btnFight/Text", "textFight");
    scrollRectHero = c.Get<engine::ui::ScrollRect>("List", "scrollRectHero");
    rectTranArrow = c.Get<engine::ui::RectTransform>("Arrow", "rectTranArrow");
    heroTemplate = c.Child("List/Content/Hero", "heroTemplate");
    textName = c.Get<engine::ui::Text>("Detail/Name", "textName");
    textType = c.Get<engine::ui::Text>("Detail/Type", "textType");
    textLevel = c.Get<engine::ui::Text>("Detail/Level", "textLevel");
    textExp = c.Get<engine::ui::Text>("Detail/Exp/Value", "textExp");
    textHP = c.Get<engine::ui::Text>("Detail/HP/Value", "textHP");
    textPower = c.Get<engine::ui::Text>("Detail/Power/Value", "textPower");
    textMove = c.Get<engine::ui::Text>("Detail/Move/Value", "textMove");
    barExp = c.Get<engine::ui::Image>("Detail/Exp/Bar/Fill", "barExp");
    barHP = c.Get<engine::ui::Image>("Detail/HP/Bar/Fill", "barHP");
    barPower = c.Get<engine::ui::Image>("Detail/Power/Bar/Fill", "barPower");
    barMove = c.Get<engine::ui::Image>("Detail/Move/Bar/Fill", "barMove");
    textPeople = c.Get<engine::ui::Text>("People", "textPeople");
    if (btnBack)
        btnBack->onClick.AddListener([this] {
            if (UISystem* ui = Game::UI())
                ui->Pop<UIFightHero>();
        });
    if (btnFight)
        btnFight->onClick.AddListener([this] { OnFightClick(); });
    if (btnLook)
        btnLook->onClick.AddListener(
            [this] { StartTask([this] { return OnLookClick(); }, "UIFightHero.OnLookClick"); });
    if (btnProp)
        btnProp->onClick.AddListener(
            [this] { StartTask([this] { return OnPropClick(); }, "UIFightHero.OnPropClick"); });
    if (scrollRectHero)
        scrollRectHero->onValueChanged.AddListener([this](engine::Vector2 p) { OnScrollRectChanged(p); });
}

void UIFightHero::Enter() {
    RebuildList();
    UIPanel::Enter();
}

void UIFightHero::RebuildList() {
    GameRecordManager* records = GameRecordManager::Instance();
    if (!records || !records->NowGameRecordData)
        return;
    if (!heroTemplate) {
        LogUtils::Error("选择英雄界面----英雄Item模板丢失！");
        return;
    }
    ActorList = PresentHeroes();
    // The pool grows to the number of heroes and does not shrink. Entry 0 takes over the template
    // object itself and later ones are clones beside it, so the template must stay alive as long
    // as the list.
    while (heroList.size() < ActorList.size()) {
        const int index = static_cast<int>(heroList.size());
        engine::GameObject* obj =
            index == 0 ? heroTemplate.get()
                       : engine::CloneUnder(heroTemplate.get(), heroTemplate->transform()->parent());
        auto item = std::make_shared<HeroItem>(index, obj);
        // The raw pointer in the listener stays valid when heroList grows, because the vector
        // moves the shared pointers and not the items they own.
        HeroItem* raw = item.get();
        item->SetActive(true);
        item->SetSelect(false);
        item->SetListener([this, raw] { OnSelectHeroBtnClick(raw); });
        heroList.push_back(std::move(item));
    }
    // Entries beyond the current heroes are hidden, not destroyed: with 5 entries from an earlier
    // visit and 3 heroes now, entries 0 to 2 are refilled and 3 and 4 switched off.
    for (std::size_t i = 0; i < heroList.size(); ++i) {
        if (i < ActorList.size()) {
            heroList[i]->SetData(ActorList[i], TypeOf(ActorList[i]->actorID));
            heroList[i]->SetActive(true);
        } else {
            heroList[i]->SetActive(false);
        }
    }
    // The layout is rebuilt after the active flags are set, so that it reflects the entries now
    // shown.
    if (engine::Transform* content = heroTemplate->transform()->parent())
        engine::ui::Layout::RebuildNow(engine::ui::RectTransform::Of(content->gameObject()));
    UpdatePeople();
    if (!heroList.empty())
        OnSelectHeroBtnClick(heroList.front().get());
    if (rectTranArrow)
        rectTranArrow->gameObject()->SetActive(heroList.size() > 8);
}

void UIFightHero::UpdatePeople() {
    GameEngine* eng = GameEngine::Instance();
    if (textPeople && eng)
        textPeople->text = fmt::format("可出战武将{0}/{1}", eng->GetGtfCount(), eng->GetCanGtfCount());
}

// The caption names what the next click will do, not the present state: a hero in the sortie gets
// the text for standing down.
void UIFightHero::SetCaption(bool inSortie) {
    PanelKit::SetText(textFight.get(), inSortie ? "休战" : "出战");
}

// Moves the highlight and fills the details from the hero's current values. The old entry is
// cleared only when it differs from the new one, and nowSelected is set before the null checks, so
// passing null also drops the selection.
void UIFightHero::OnSelectHeroBtnClick(HeroItem* item) {
    if (nowSelected && nowSelected != item)
        nowSelected->SetSelect(false);
    nowSelected = item;
    if (!item)
        return;
    item->SetSelect(true);
    const ActorData* hero = item->data.get();
    if (!hero)
        return;
    PanelKit::SetText(textName.get(), hero->actorName);
    const TbProfessionData* profession = GameGloble::professions.Find(hero->professionID);
    PanelKit::SetText(textType.get(), profession ? profession->name : std::string());
    PanelKit::SetText(textLevel.get(), fmt::format("Lv.{0}", hero->ActorLevel()));
    PanelKit::SetText(textExp.get(), fmt::format("{0}", hero->actorEXP));
    PanelKit::SetText(textHP.get(), fmt::format("{0}", hero->actorHP));
    PanelKit::SetText(textPower.get(), fmt::format("{0}", hero->ATK()));
    PanelKit::SetText(textMove.get(), fmt::format("{0}", hero->GetMove()));
    const int hpMax = hero->HPMax();
    const int moveMax = hero->MoveBaseMax();
    // Experience fills its bar out of 100, so 45 gives 0.45, and attack out of 255, so 51 gives
    // 0.2. Health and movement use the hero's own maximum; the cast avoids integer division (60 of
    // 80 gives 0.75, not 0), and a maximum of 0 gives an empty bar.
    SetFill(barExp.get(), hero->actorEXP / 100.0f);
    SetFill(barHP.get(), hpMax > 0 ? static_cast<float>(hero->actorHP) / hpMax : 0);
    SetFill(barPower.get(), hero->ATK() / 255.0f);
    SetFill(barMove.get(), moveMax > 0 ? static_cast<float>(hero->GetMove()) / moveMax : 0);
    // A forced hero gets a fixed caption and must return here, or SetCaption would overwrite it
    // with a toggle text. OnFightClick checks for Must again, since the button can still be
    // clicked.
    if (TypeOf(hero->actorID) == GoToFightType::Must) {
        PanelKit::SetText(textFight.get(), "强制");
        return;
    }
    SetCaption(GoToFightSystem::IsFight(hero->actorID));
    if (btnFight)
        btnFight->interactable = true;
}

void UIFightHero::OnFightClick() {
    if (!nowSelected) {
        PanelKit::Toast("未选中角色，无法获取角色信息！");
        return;
    }
    if (!nowSelected->data) {
        PanelKit::Toast("角色信息丢失！");
        return;
    }
    const int id = nowSelected->data->actorID;
    GameEngine* eng = GameEngine::Instance();
    if (TypeOf(id) == GoToFightType::Must) {
        PanelKit::Toast("角色必须出战！");
        return;
    }
    // Leaving the sortie is tested first and needs no free place. Joining needs the count below
    // the limit: at 3 of 4 a hero is added, at 4 of 4 the click ends in a toast, as it also does
    // when there is no engine.
    if (GoToFightSystem::IsFight(id)) {
        GoToFightSystem::SetFight(id, false);
        nowSelected->SetFight(GoToFightType::Idle);
    } else if (eng && eng->GetGtfCount() < eng->GetCanGtfCount()) {
        GoToFightSystem::SetFight(id, true);
        nowSelected->SetFight(GoToFightType::Fight);
    } else {
        PanelKit::Toast("出战角色已达上限！");
        return;
    }
    // Only a real change gets this far, since each refusal returned above; the count and caption
    // are read back from the roster after it was altered.
    UpdatePeople();
    SetCaption(GoToFightSystem::IsFight(id));
}

engine::Task<void> UIFightHero::OnLookClick() {
    GameRecordManager* records = GameRecordManager::Instance();
    if (!nowSelected || !nowSelected->data || !records || !records->NowGameRecordData)
        co_return;
    // The whole army present, so the details screen's arrows page through every hero from here.
    UIFightHeroInfo().CheckActor(PresentHeroes(), nowSelected->data);
}

engine::Task<void> UIFightHero::OnPropClick() {
    if (!nowSelected || !nowSelected->data)
        co_return;
    // The hero is copied before the await, because the selection may change while the panel is
    // being pushed; the shared pointer also keeps the hero alive meanwhile.
    std::shared_ptr<ActorData> hero = nowSelected->data;
    UISystem* ui = Game::UI();
    UIFightProp* panel = ui ? co_await ui->Push<UIFightProp>() : nullptr;
    // SetActor has to follow the push, since UIFightProp::Enter clears its target. Push may yield
    // no panel.
    if (panel)
        panel->SetActor(hero);
}

void UIFightHero::OnScrollRectChanged(engine::Vector2 position) {
    if (!rectTranArrow)
        return;
    rectTranArrow->transform()->setLocalPosition(position.y == 1 ? vectorEnd : engine::Vector3{});
}

}  // namespace TavrelFrame::UI
