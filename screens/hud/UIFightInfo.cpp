/*
 * Fills the HUD's three hover widgets from game data and shows them by activating their objects.
 * The terrain panel is written once per Show. The unit panel also subscribes to its unit's HP
 * event, so every way of leaving that unit goes through Unfollow. The forecast computes its
 * figures when shown and counts its showings, which lets a delayed hide recognise that a later
 * Show has taken over.
 */
#include "screens/hud/UIFightInfo.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/MapTables.h"
#include "data/UnitTables.h"
#include "engine/async/Scheduler.h"
#include "engine/core/GameObject.h"
#include "screens/hud/UIHelthbarManager.h"
#include "ui/PanelKit.h"
#include "ui/UIHeadManager.h"
#include "units/ActorData.h"
#include "units/ActorHelp.h"
#include "units/GameActor.h"

namespace TavrelFrame::UI {

namespace {

// Only positive values need a sign added: 15 gives "+15%", 0 gives "0%", and -10 brings its own
// minus and gives "-10%".
std::string Percent(int offset) {
    return offset > 0 ? fmt::format("+{0}%", offset) : fmt::format("{0}%", offset);
}

// Any state other than the two named ones falls to the default text, so the result is never null.
const char* RestrainText(RestrainState state) {
    switch (state) {
        case RestrainState::Restrain:
            return "克制";
        case RestrainState::BeRestrained:
            return "被克制";
        default:
            return "无";
    }
}

}  // namespace

void UIMapInfo::Bind(const engine::ui::BindContext& c) {
    objCellType = c.Child("CellType", "objCellType");
    objAddValue1 = c.Child("AddValue1", "objAddValue1");
    objAddValue2 = c.Child("AddValue2", "objAddValue2");
    objAddValue3 = c.Child("AddValue3", "objAddValue3");
    txtCellType = c.Get<engine::ui::Text>("CellType/Text", "txtCellType");
    txtAddValue1 = c.Get<engine::ui::Text>("AddValue1/Text", "txtAddValue1");
    txtAddValue2 = c.Get<engine::ui::Text>("AddValue2/Text", "txtAddValue2");
    txtAddValue3 = c.Get<engine::ui::Text>("AddValue3/Text", "txtAddValue3");
    Hide();
}

void UIMapInfo::Show(const TbMapCellData& data, int x, int y) {
    PanelKit::SetText(txtCellType.get(), data.Name);
    PanelKit::SetText(txtAddValue1.get(), Percent(data.DEFOffset));
    PanelKit::SetText(txtAddValue2.get(), Percent(data.fleeOffset));
    PanelKit::SetText(txtAddValue3.get(), fmt::format("({0}, {1})", x, y));
    gameObject()->SetActive(true);
}

void UIMapInfo::Hide() {
    gameObject()->SetActive(false);
}

void UIHeroHP::Bind(const engine::ui::BindContext& c) {
    imgFace = c.Get<engine::ui::Image>("Face", "imgFace");
    imgHP = c.Get<engine::ui::Image>("HP_bg/HP", "imgHP");
    imgIcon = c.Get<engine::ui::Image>("Icon", "imgIcon");
    txtName = c.Get<engine::ui::Text>("Name", "txtName");
    txtLevel = c.Get<engine::ui::Text>("Level", "txtLevel");
    txtExp = c.Get<engine::ui::Text>("Exp", "txtExp");
    txtHP = c.Get<engine::ui::Text>("HPText", "txtHP");
    Hide();
}

// The listener must be removed before nowActor_ is cleared, because the actor is needed to reach
// its event. A listener_ of 0 means not subscribed, and calling this with no unit followed does
// nothing harmful.
void UIHeroHP::Unfollow() {
    if (nowActor_ && listener_)
        nowActor_->OnHpChange.Remove(listener_);
    listener_ = 0;
    nowActor_ = nullptr;
}

void UIHeroHP::ShowInfo(GameActor* actor) {
    // The cursor may report the same unit repeatedly; returning here avoids a second subscription,
    // and the listener keeps the HP current. Hide forgets the unit, so showing it again afterwards
    // refills the whole panel.
    if (!actor || actor == nowActor_.get())
        return;
    Unfollow();
    nowActor_ = actor;
    // The callback is stored in the actor's event, so it holds a checked reference to the panel
    // instead of a bare this.
    const engine::Ref<UIHeroHP> self = this;
    listener_ = actor->OnHpChange.Add([self](float rate) {
        if (self)
            self->OnHpChange(rate);
    });
    const ActorData& data = *actor->OwnActorData();
    if (imgIcon) {
        // A unit of no element has no icon: its place stays empty instead of a blank square.
        imgIcon->sprite = UIHeadManager::GetWuXing(data.CurActorATR);
        imgIcon->setEnabled(!imgIcon->sprite.empty());
    }
    if (imgFace) {
        // A unit without a table row asks for the head picture with an empty name instead of
        // reading through null.
        const TbActorData* row = actor->OwnTbActorData();
        imgFace->sprite = UIHeadManager::GetHead(row ? row->iconName : std::string(), HeadSize::Small);
    }
    PanelKit::SetText(txtName.get(), data.actorName);
    PanelKit::SetText(txtLevel.get(), fmt::format("LV  {0}", data.actorLevel));
    PanelKit::SetText(txtExp.get(), fmt::format("Exp  {0}", data.actorEXP));
    PanelKit::SetText(txtHP.get(), fmt::format("HP  {0}/{1}", data.actorHP, data.actorMaxHP));
    if (imgHP) {
        // The cast makes the division fractional: 30 of 120 gives 0.25, where whole numbers would
        // give 0. A maximum of zero or less gives an empty bar and avoids dividing by zero, and
        // the clamp keeps HP above the maximum from overfilling it.
        imgHP->fillAmount = data.actorMaxHP > 0
                                ? std::clamp(static_cast<float>(data.actorHP) / data.actorMaxHP, 0.0f, 1.0f)
                                : 0;
        if (UIHelthbarManager* bars = UIHelthbarManager::Instance())
            imgHP->sprite = bars->SpriteOf(data.actorGroupType);
    }
    gameObject()->SetActive(true);
}

// The text is read from the unit's data and the bar from the rate passed with the event, so
// whoever raises the event must have updated the HP first.
void UIHeroHP::OnHpChange(float hpRate) {
    if (nowActor_) {
        const ActorData& data = *nowActor_->OwnActorData();
        PanelKit::SetText(txtHP.get(), fmt::format("HP  {0}/{1}", data.actorHP, data.actorMaxHP));
    }
    if (imgHP)
        imgHP->fillAmount = std::clamp(hpRate, 0.0f, 1.0f);
}

void UIHeroHP::Hide() {
    Unfollow();
    gameObject()->SetActive(false);
}

// Without this the unit's event would keep a listener for a panel that no longer exists.
void UIHeroHP::OnDestroy() {
    Unfollow();
}

void UIFightInfo::Bind(const engine::ui::BindContext& c) {
    TxtShangHai = c.Get<engine::ui::Text>("ShangHai/Text", "TxtShangHai");
    TxtMingZhong = c.Get<engine::ui::Text>("MingZhong/Text", "TxtMingZhong");
    TxtBaoJi = c.Get<engine::ui::Text>("BaoJi/Text", "TxtBaoJi");
    TxtZhuiJi = c.Get<engine::ui::Text>("ZhuiJi/Text", "TxtZhuiJi");
    TxtFanJi = c.Get<engine::ui::Text>("FanJi/Text", "TxtFanJi");
    TxtWuQi = c.Get<engine::ui::Text>("WuQi/Text", "TxtWuQi");
    TxtWuXing = c.Get<engine::ui::Text>("WuXing/Text", "TxtWuXing");
    Hide();
}

bool UIFightInfo::IsShowing() const {
    return gameObject()->activeSelf();
}

void UIFightInfo::Show(GameActor* actor, GameActor* target) {
    // Counted before anything else, even when a unit is missing, so every call makes the hide of
    // an earlier flash out of date.
    ++showCount_;
    nowTarget_ = target;
    gameObject()->SetActive(true);
    // With either unit missing the panel is still shown, but its texts stay as they were.
    if (!actor || !target)
        return;
    PanelKit::SetText(TxtShangHai.get(), fmt::format("{0}", actor->GetAttackDamage(target, false, false)));
    // The hit and critical values are printed as they come, with one decimal, so they are expected
    // on a scale of 100: 87.5 reads "87.5%".
    PanelKit::SetText(TxtMingZhong.get(), fmt::format("{0:.1f}%", actor->GetAttackHitRate(target, false)));
    PanelKit::SetText(TxtBaoJi.get(), fmt::format("{0:.1f}%", actor->GetAttackCritical(target, false)));
    PanelKit::SetText(TxtZhuiJi.get(),
                      ActorHelp::CanAttackAgain(actor, target, false, false) ? "x 1" : "None");
    // The counter-attack is the same damage calculation with the roles swapped; a target that
    // cannot strike back shows 0.
    PanelKit::SetText(TxtFanJi.get(), ActorHelp::CanAttackBack(actor, target)
                                          ? fmt::format("{0}", target->GetAttackDamage(actor, false, false))
                                          : std::string("0"));
    PanelKit::SetText(TxtWuQi.get(), RestrainText(actor->CheckWeaponRestrainInfo(target)));
    PanelKit::SetText(TxtWuXing.get(), RestrainText(actor->CheckActorRestrainInfo(target)));
}

void UIFightInfo::ShowOnce(GameActor* actor, GameActor* target, int keepTime) {
    Show(actor, target);
    // The number of this showing is remembered for the delayed hide. If it is 5 and another Show
    // raises the counter to 6 during the wait, HideAfter finds 6 and leaves the panel alone.
    const int shown = showCount_;
    StartTask([this, shown, keepTime] { return HideAfter(shown, keepTime); }, "UIFightInfo.ShowOnce");
}

engine::Task<void> UIFightInfo::HideAfter(int shown, int keepTime) {
    // Dividing by 1000.0 keeps fractions of a second: 1500 gives 1.5, where a whole-number
    // division would give 1.
    co_await engine::DelayRealtime(keepTime / 1000.0);
    // A Show after the flash owns the panel now.
    if (showCount_ == shown)
        Hide();
}

// The counter is not touched here, so a flash that ends after the panel was already hidden just
// hides it again, with no effect.
void UIFightInfo::Hide() {
    nowTarget_ = nullptr;
    gameObject()->SetActive(false);
}

}  // namespace TavrelFrame::UI
