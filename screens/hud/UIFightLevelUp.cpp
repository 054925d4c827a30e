/*
 * Applies a unit's experience gain while showing it, in a coroutine that Show starts. ShowAsync
 * alternates rule steps, which change the unit's data, with waits for the bars and the flash, and
 * the bars get their start values before they play. The unit is held by an engine::Ref and tested
 * again after the fill and after the flash, since it can be gone by then. Early ends go through
 * Close with the callback; a completed level gain parks it in CallBack for the next touch.
 */
#include "screens/hud/UIFightLevelUp.h"

#include <fmt/format.h>

#include "data/GameGloble.h"
#include "data/UnitTables.h"
#include "engine/async/Scheduler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "ui/UIHeadManager.h"
#include "units/ActorData.h"
#include "units/GameActor.h"

namespace TavrelFrame::UI {

void UIFightLevelUp::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    ObjLevelUp = c.Child("Flash", "ObjLevelUp");
    HeroHead = c.Get<engine::ui::Image>("Head", "HeroHead");
    mHeroLV = c.Get<engine::ui::Text>("Level", "mHeroLV");
    mHeroProfession = c.Get<engine::ui::Text>("Profession", "mHeroProfession");
    mHeroExp = c.Get<UIBaseBar>("Exp", "mHeroExp");
    mOthersTran = c.Child("Others", "mOthersTran");
    if (mHeroExp)
        mAddExpSource = mHeroExp->gameObject()->GetComponent<engine::AudioSource>();
    mHeroOthers.Collect(mOthersTran.get(), c.file());
    mHeroOthers.Initialize();
    if (ObjLevelUp)
        ObjLevelUp->SetActive(false);
    if (mHeroExp)
        mHeroExp->gameObject()->SetActive(false);
}

void UIFightLevelUp::Show(GameActor* actor, std::function<void()> callBack) {
    // With CallBack empty, OnPointerDown ignores touches until ShowAsync stores the new one as its
    // last step.
    CallBack = nullptr;
    if (!actor) {
        // Nothing to show: the engine's chain goes on at once.
        Close(std::move(callBack));
        return;
    }
    StartTask([this, ref = engine::Ref<GameActor>(actor),
               callBack = std::move(callBack)] { return ShowAsync(ref, callBack); },
              "UIFightLevelUp.Show");
}

engine::Task<void> UIFightLevelUp::ShowAsync(engine::Ref<GameActor> actor, std::function<void()> callBack) {
    // Worked out before ApplyGain changes the experience, so the bar can start from the old value.
    const ActorLevelUp::ExpGain gain = ActorLevelUp::ComputeGain(*actor);
    const ActorData& data = *actor->OwnActorData();
    if (mHeroExp)
        mHeroExp->gameObject()->SetActive(true);
    if (gain.need > 0) {
        SetHeroLevel(data.actorLevel);
        SetHeroProfession(data.professionID);
        // The portrait belongs with the level and the profession: a fill without a level gain would
        // otherwise show the template's blank or the last unit that gained one.
        SetHeroHead(*actor);
        if (mHeroExp) {
            mHeroExp->SetAddValue(gain.add);
            mHeroExp->SetInfo(data.actorEXP, 100, gain.need, false);
        }
        if (mOthersTran)
            mOthersTran->SetActive(false);
        // With a level the first argument is 0 and the flash follows directly; without one, 1.5 is
        // the pause before the popup closes.
        if (mHeroExp)
            co_await mHeroExp->Play(gain.isUp ? 0.0f : 1.5f, audioTime, [this](bool on) { AddExpAudio(on); });
        if (!actor) {
            Close(std::move(callBack));
            co_return;
        }
    }
    // Reached also when need is 0 and the fill was skipped.
    ActorLevelUp::ApplyGain(*actor);
    if (!gain.isUp) {
        if (mHeroExp)
            mHeroExp->gameObject()->SetActive(false);
        Close(std::move(callBack));
        co_return;
    }
    // The level and its attribute gains enter the unit's data before the flash, so the wait below
    // delays their display, not their effect.
    ActorLevelUp::LevelUp(*actor);
    for (HeroPoint point : ActorLevelUp::kLevelUpPoints)
        SetHeroPoint(point, actor.get());
    co_await ShowUpEffect();
    if (!actor) {
        Close(std::move(callBack));
        co_return;
    }
    engine::Task<bool> expPlay;
    if (mHeroExp) {
        // The bar starts again from 0 with the remainder: for a unit at 90 with need 10 and
        // surplus 15, the first fill covers 90 to 100 and this one 0 to 15.
        mHeroExp->SetInfo(0, 100, gain.surplus, false);
        expPlay = mHeroExp->Play(0, audioTime, [this](bool on) { AddExpAudio(on); });
    }
    SetHeroHead(*actor);
    if (mOthersTran)
        mOthersTran->SetActive(true);
    engine::Task<bool> othersPlay = mHeroOthers.Play();
    // Without an experience bar expPlay stays empty and must not be awaited.
    if (expPlay.Valid())
        co_await expPlay;
    co_await othersPlay;
    CallBack = std::move(callBack);
}

engine::Task<bool> UIFightLevelUp::ShowUpEffect() {
    if (ObjLevelUp)
        ObjLevelUp->SetActive(true);
    co_await engine::Delay(2);
    if (ObjLevelUp)
        ObjLevelUp->SetActive(false);
    co_return true;
}

void UIFightLevelUp::SetHeroLevel(int level) {
    if (mHeroLV)
        mHeroLV->text = fmt::format("LV {0}", level);
}

void UIFightLevelUp::SetHeroHead(GameActor& actor) {
    if (!HeroHead)
        return;
    const TbActorData* row = actor.OwnTbActorData();
    HeroHead->sprite = UIHeadManager::GetHead(row ? row->iconName : std::string(), HeadSize::Big);
}

void UIFightLevelUp::SetHeroProfession(int professionID) {
    mProfessionData = GameGloble::professions.Find(professionID);
    if (mHeroProfession)
        mHeroProfession->text = mProfessionData ? mProfessionData->name : std::string("未知");
}

// Changes the unit's data whatever its side, but prepares a bar for our side alone. The bar is
// counted up later, by mHeroOthers.Play().
void UIFightLevelUp::SetHeroPoint(HeroPoint point, GameActor* actor) {
    if (!actor)
        return;
    const ActorLevelUp::PointGain gain = ActorLevelUp::ApplyPoint(*actor, point);
    if (actor->OwnActorData()->actorGroupType != ActorGroupType::Our)
        return;
    if (UIBaseBar* bar = mHeroOthers.GetBar(point))
        bar->SetInfo(gain.old, gain.cap, gain.add, true);
}

void UIFightLevelUp::AddExpAudio(bool state) {
    if (!mAddExpSource)
        return;
    if (state) {
        mAddExpSource->loop = true;
        // The pitch follows the time scale, so the looped sound speeds up with the game.
        mAddExpSource->pitch = engine::Time::timeScale();
        mAddExpSource->Play();
    } else {
        mAddExpSource->Stop();
    }
}

void UIFightLevelUp::OnPointerDown(const engine::ui::PointerEventData&) {
    if (!CallBack)
        return;
    Close(std::move(CallBack));
}

// The callback is held by value, so it outlives the clearing of CallBack and the pop. It runs
// last, when it may open another screen or call Show again.
void UIFightLevelUp::Close(std::function<void()> callBack) {
    CallBack = nullptr;
    if (UISystem* ui = Game::UI())
        ui->Pop<UIFightLevelUp>();
    if (callBack)
        callBack();
}

}  // namespace TavrelFrame::UI
