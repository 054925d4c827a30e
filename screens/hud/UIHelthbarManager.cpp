/*
 * Creates, places and removes the bars that float over units. The manager clones an inactive
 * template for each Add, attaches a UIHelthbar to the copy and keeps a handle to it in
 * uiHelthbars; later calls find the bar by its unit object. A bar projects its unit's position
 * onto the UI in its own Update, while the manager's Update drops entries whose unit or bar is
 * gone.
 */
#include "screens/hud/UIHelthbarManager.h"

#include <algorithm>

#include "data/GameConst.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "ui/PanelKit.h"

namespace TavrelFrame::UI {

void UIHelthbar::Awake() {
    engine::GameObject* go = gameObject();
    Helth = PanelKit::Get<engine::ui::Image>(go, "Helth_bg/Helth");
    Exp = PanelKit::Get<engine::ui::Slider>(go, "Helth_bg/Exp");
    txtLevel = PanelKit::Get<engine::ui::Text>(go, "Level_bg/Level");
    levelPlate = PanelKit::Get<engine::ui::Image>(go, "Level_bg");
    Weapon = PanelKit::Get<engine::ui::Image>(go, "Tips/Weapon");
    Dun = PanelKit::Get<engine::ui::Image>(go, "Tips/Dun");
    // Both tips start hidden; SetWeaponDurable and SetEnemyAttackPower bring them up when there is
    // something to tell.
    PanelKit::SetActive(Weapon.get(), false);
    PanelKit::SetActive(Dun.get(), false);
}

void UIHelthbar::Init(engine::GameObject* obj, const std::string& img, int level, float hpRate) {
    bindObj_ = obj;
    // bound_ stays true after the unit object is destroyed and bindObj_ reads null. The manager
    // tells a lost unit from a bar that had none by this pair.
    bound_ = obj != nullptr;
    if (Helth)
        Helth->sprite = img;
    SetLevel(level);
    SetHp(hpRate);
    PanelKit::SetActive(Exp.get(), false);
}

void UIHelthbar::SetHp(float hpRate) {
    if (Helth)
        Helth->fillAmount = std::clamp(hpRate, 0.0f, 1.0f);
}

void UIHelthbar::SetExp(float expRate) {
    if (!Exp)
        return;
    if (!Exp->gameObject()->activeSelf())
        Exp->gameObject()->SetActive(true);
    // Sets the slider without raising its change event, as this is display and not input.
    Exp->SetValueWithoutNotify(std::clamp(expRate, 0.0f, 1.0f));
}

void UIHelthbar::SetLevel(int level) {
    if (txtLevel)
        txtLevel->text = std::to_string(level);
}

void UIHelthbar::SetWeaponDurable(int value) {
    if (!Weapon)
        return;
    // Shown from 5 down: 6 hides the icon, 5 to 1 are yellow, 0 is red.
    PanelKit::SetActive(Weapon.get(), value <= 5);
    if (value <= 5)
        Weapon->color = value == 0 ? HudColors::Red : HudColors::Yellow;
}

void UIHelthbar::SetEnemyAttackPower(int value) {
    if (!Dun)
        return;
    PanelKit::SetActive(Dun.get(), true);
    // 399 is white, 400 to 599 yellow, 600 and above red.
    Dun->color = value < 400 ? HudColors::White : value < 600 ? HudColors::Yellow : HudColors::Red;
}

void UIHelthbar::OnChangeCamp(const std::string& sprite, ActorGroupType camp) {
    if (Helth)
        Helth->sprite = sprite;
    ShowCamp(camp);
    // A unit that joins our side loses the shield. One that leaves it shows the shield in its last
    // colour until SetEnemyAttackPower sets another.
    PanelKit::SetActive(Dun.get(), camp != ActorGroupType::Our);
}

void UIHelthbar::ShowCamp(ActorGroupType camp) {
    if (levelPlate)
        levelPlate->color = HudColors::PlateOf(camp);
}

void UIHelthbar::Update() {
    if (!bindObj_)
        return;
    UISystem* ui = Game::UI();
    auto* rect = engine::ui::RectTransform::Of(gameObject());
    if (!ui || !rect)
        return;
    const engine::Vector2 point =
        ui->WorldToUIPoint(bindObj_->transform()->position() + GameConst::HelthHeight);
    rect->anchoredPosition = point;
}

void UIHelthbarManager::Bind(const engine::ui::BindContext& c) {
    bar = c.Child("Bar", "bar");
    if (bar)
        bar->SetActive(false);
}

const std::string& UIHelthbarManager::SpriteOf(ActorGroupType camp) const {
    return camp == ActorGroupType::Enemy ? spriteRed : spriteGreen;
}

UIHelthbar* UIHelthbarManager::Add(engine::GameObject* actorObj, ActorGroupType camp, int level,
                                   float hpRate) {
    // Gives null while the manager is hidden or the template is missing, so callers must test the
    // result.
    if (!gameObject()->activeSelf() || !bar)
        return nullptr;
    engine::GameObject* copy = engine::CloneUnder(bar.get(), transform());
    copy->setName("Bar");
    copy->SetActive(true);
    // The component goes on the active copy, not on the template. Init relies on the references
    // that Awake looks up.
    auto* helthbar = copy->AddComponent<UIHelthbar>();
    helthbar->Init(actorObj, SpriteOf(camp), level, hpRate);
    helthbar->ShowCamp(camp);
    uiHelthbars.emplace_back(helthbar);
    return helthbar;
}

UIHelthbar* UIHelthbarManager::Find(engine::GameObject* bindObj) const {
    // Without this test, null would match a bar whose unit has been destroyed, since its bindObj()
    // is null too.
    if (!bindObj)
        return nullptr;
    for (const auto& helthbar : uiHelthbars)
        if (helthbar && helthbar->bindObj() == bindObj)
            return helthbar.get();
    return nullptr;
}

void UIHelthbarManager::Remove(engine::GameObject* bindObj) {
    UIHelthbar* found = Find(bindObj);
    if (!found)
        return;
    // The handle is compared and erased while the bar still exists; the object is destroyed
    // afterwards.
    std::erase(uiHelthbars, engine::Ref<UIHelthbar>(found));
    engine::Destroy(found->gameObject());
}

void UIHelthbarManager::Clear() {
    for (const auto& helthbar : uiHelthbars)
        if (helthbar)
            engine::Destroy(helthbar->gameObject());
    uiHelthbars.clear();
}

void UIHelthbarManager::OnActorChangeCamp(engine::GameObject* actorObj, ActorGroupType camp) {
    if (UIHelthbar* found = Find(actorObj))
        found->OnChangeCamp(SpriteOf(camp), camp);
}

void UIHelthbarManager::Show() {
    gameObject()->SetActive(true);
}

void UIHelthbarManager::Hide() {
    gameObject()->SetActive(false);
}

void UIHelthbarManager::Update() {
    // A unit object destroyed without a Remove takes its bar with it.
    for (auto it = uiHelthbars.begin(); it != uiHelthbars.end();) {
        // The handle is tested before it is followed. Erasing yields the next entry, so the
        // iterator advances by itself only when the entry is kept.
        if (*it && (*it)->Bound() && !(*it)->bindObj()) {
            engine::Destroy((*it)->gameObject());
            it = uiHelthbars.erase(it);
        } else if (!*it) {
            it = uiHelthbars.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace TavrelFrame::UI
