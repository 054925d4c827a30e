// A unit's status changes (one status at a time: the replacement rule, removal, the round-begin tick,
// poison, the player's tips and the effect object over the unit), its part of round begin, round end
// and the extra action, and medicines used in battle.
#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "data/GameConst.h"
#include "data/NoticeMsg.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "units/ActorController.h"
#include "units/ActorHelp.h"
#include "units/GameActor.h"
#include "units/IActorEngine.h"
#include "units/IActorFeedback.h"
#include "units/PassiveSkillManager.h"

namespace {

constexpr int kNoticeEffectMs = 2000;

// Ties a status to the name of the effect that ShowStateEffectTask plays for it.
struct StateEffect {
    ActorState state;
    const char* name;
};
// The effect shown for a status, in the order the statuses are looked for.
constexpr std::array<StateEffect, 12> kStateEffects = {{
    {ActorState::XingFen, "Effect_State_XingFen"},
    {ActorState::ZhongDu, "Effect_State_DuQi"},
    {ActorState::ShuiMian, "Effect_State_ShuiMian"},
    {ActorState::YiXin, "Effect_State_YiXin"},
    {ActorState::ChenMo, "Effect_State_ChenMo"},
    {ActorState::MaBi, "Effect_State_MaBi"},
    {ActorState::KuangLuan, "Effect_State_KuangLuan"},
    {ActorState::HunLuan, "Effect_State_HunLuan"},
    {ActorState::ZhuanZhu, "Effect_State_ZhuanZhu"},
    {ActorState::ZuZhou, "Effect_State_ZuZhou"},
    {ActorState::BingDong, "Effect_State_BingDong"},
    {ActorState::FenNu, "Effect_State_FenNu"},
}};

// A status outside the name table, negative values included because of the unsigned cast, gives an
// empty name instead of reading past the end.
std::string StateName(ActorState state) {
    const auto index = static_cast<std::size_t>(state);
    return index < GameConst::ActorStateNames.size() ? GameConst::ActorStateNames[index] : std::string();
}

}  // namespace

// ---- putting a status on ----

void GameActor::SetActorState(ActorState targetState, int giverGuid, ResultCallback callBack) {
    // Scene objects take no status. Each refusal reports false through the callback, so a waiting
    // caller is not left without an answer.
    if (!ownActorData_ || IsSceneObj()) {
        if (callBack)
            callBack(false);
        return;
    }
    const TbActorStateData* row = GameGloble::GetActorStateData(targetState);
    if (!row) {
        engine::Log::Error(fmt::format("[Error]SetActorState {0} state:{1} has no row",
                                       ownActorData_->actorName, static_cast<int>(targetState)));
        if (callBack)
            callBack(false);
        return;
    }
    const ActorData& data = *ownActorData_;
    auto info = std::make_shared<ActorStateInfo>();
    info->stateGiverGuid = giverGuid;
    info->stateRoundCount = row->roundCount;
    // ZhengChang is the normal condition: it carries no attribute offsets, and the round-begin
    // tick skips it, so its count is not run down.
    if (targetState != ActorState::ZhengChang) {
        // One less is stored because the tick removes a status when it finds the count at 0. A row
        // with 3 rounds stores 2, the next two round begins lower it to 1 and 0, and the third
        // removes it.
        info->stateRoundCount = row->roundCount - 1;
        // The offsets are taken from the base attributes as they are now and stored with the
        // status.
        info->offsetCE = GetOffsetValue(row->offsetCE, data.actorBaseCE);
        info->offsetMP = GetOffsetValue(row->offsetMP, data.actorBaseMP);
        info->offsetINT = GetOffsetValue(row->offsetINT, data.actorBaseINT);
        info->offsetSpirit = GetOffsetValue(row->offsetSpirit, data.actorBaseSpirit);
        info->offsetDEF = GetOffsetValue(row->offsetDEF, data.actorBaseDEF);
        info->offsetAGI = GetOffsetValue(row->offsetAGI, data.actorBaseAGI);
        info->offsetLeadership = GetOffsetValue(row->offsetLeadership, data.actorBaseLeadership);
        info->offsetLuck = GetOffsetValue(row->offsetLuck, data.actorBaseLuck);
    }
    // Fresh poison hurts at once. Poisoning a unit that is already poisoned only renews the status
    // without an extra hit; the check has to come before AddActorState, which would make it true
    // for both cases.
    if (targetState == ActorState::ZhongDu && !InTargetState(ActorState::ZhongDu))
        StateZhongDuLogic(*row, giverGuid);
    // Must run before AddActorState, because the tip depends on the statuses the unit still holds.
    CheckStateChangeForNotice(targetState);
    AddActorState(targetState, std::move(info));
    if (callBack)
        callBack(true);
}

// Reached through SetActorState, which has already checked ownActorData_. ZhengChang gives way to
// two statuses and otherwise clears the rest; any other status replaces whatever was there.
void GameActor::AddActorState(ActorState state, std::shared_ptr<ActorStateInfo> info) {
    auto& states = ownActorData_->actorStates;
    if (state == ActorState::ZhengChang) {
        // A normalising effect does not end XingFen or ZhuanZhu.
        if (InTargetState(ActorState::XingFen)) {
            // The new ZhengChang entry is dropped in this case, and the kept status goes on with
            // its remaining rounds.
            DoOnlyRetainState(ActorState::XingFen);
        } else if (InTargetState(ActorState::ZhuanZhu)) {
            DoOnlyRetainState(ActorState::ZhuanZhu);
        } else if (InTargetState(ActorState::ZhengChang) || states.empty()) {
            states.clear();
            states[ActorState::ZhengChang] = std::move(info);
        } else {
            // The keys are copied first because the removals below erase from the map while it
            // would be walked. ZhengChang is not yet among them, so it survives the loop.
            std::vector<ActorState> present;
            for (const auto& [s, _] : states)
                present.push_back(s);
            // Inserted before the old statuses go, so the map does not become empty. Otherwise
            // RemoveAndCheckActorState would call SetActorState again from inside this change and
            // show a second tip.
            states[ActorState::ZhengChang] = std::move(info);
            for (ActorState s : present)
                RemoveAndCheckActorState(s);
        }
    } else {
        std::vector<ActorState> present;
        for (const auto& [s, _] : states)
            present.push_back(s);
        // The plain removal is meant here: the checking one would put ZhengChang back, with its
        // tip, as soon as the map ran empty, just before the new status arrives.
        for (ActorState s : present)
            RemoveActorState(s);
        states[state] = std::move(info);
    }
    ShowStateEffect();
}

// ---- removal ----

void GameActor::RemoveActorState(ActorState state) {
    // A status the unit does not hold erases nothing, and then its effect is left alone too.
    if (!ownActorData_ || ownActorData_->actorStates.erase(state) == 0)
        return;
    RecoverEffect(state);
}

// For a status that ends without a successor: when the last one goes, the unit returns to
// ZhengChang, so the map is not left empty.
void GameActor::RemoveAndCheckActorState(ActorState state) {
    RemoveActorState(state);
    if (ownActorData_ && ownActorData_->actorStates.empty()) {
        SetActorState(ActorState::ZhengChang, 0, nullptr);
        // Shown here because SetActorState stays silent in this case: CheckStateChangeForNotice
        // finds the map empty and skips the tip.
        ShowZhengChengNotice();
    }
}

void GameActor::DoOnlyRetainState(ActorState state) {
    if (!ownActorData_)
        return;
    auto& states = ownActorData_->actorStates;
    const auto it = states.find(state);
    if (it == states.end())
        return;
    // The info is copied out first, since clearing the map ends the life of the iterator. The same
    // object goes back in, so its round count is kept.
    std::shared_ptr<ActorStateInfo> info = it->second;
    states.clear();
    states[state] = std::move(info);
}

void GameActor::RecoverEffect(ActorState state) {
    const auto it = stateEffectObjs.find(state);
    if (it == stateEffectObjs.end())
        return;
    // The stored reference may be empty by now, in which case there is nothing to hand back; the
    // entry is erased either way so that the effect can be made again later.
    if (it->second)
        IActorFeedback::Get().RecoverEffect(it->second.get());
    stateEffectObjs.erase(it);
}

// ---- round-begin tick and poison ----

void GameActor::CheckActorStateRoundBegin() {
    if (!ownActorData_ || ownActorData_->actorStates.empty())
        return;
    // Expired statuses are collected and removed after the walk, because a removal can put
    // ZhengChang on and thus change the unit's statuses.
    std::vector<ActorState> removal;
    // A snapshot: a poison hit that kills must not disturb the walk.
    const auto states = ownActorData_->actorStates;
    for (const auto& [state, info] : states) {
        if (state == ActorState::ZhengChang || !info)
            continue;
        if (info->stateRoundCount > 0) {
            // Poison hurts only while rounds are left. A row with 3 rounds hits once when it is
            // put on and at the next two round begins, three times in all; the round begin that
            // removes it does not hurt.
            if (state == ActorState::ZhongDu) {
                if (const TbActorStateData* row = GameGloble::GetActorStateData(ActorState::ZhongDu))
                    StateZhongDuLogic(*row, info->stateGiverGuid);
            }
            // The snapshot copies the map but shares the info objects, so this lowers the unit's
            // real count.
            --info->stateRoundCount;
        } else if (std::find(removal.begin(), removal.end(), state) == removal.end()) {
            removal.push_back(state);
        }
    }
    if (removal.empty())
        return;
    for (ActorState state : removal)
        RemoveAndCheckActorState(state);
    // Runs only when something was removed, to show the effect of a status that is still held.
    ShowStateEffect();
}

void GameActor::StateZhongDuLogic(const TbActorStateData& stateData, int stateGiverGuid) {
    // A unit dies once: poison on a corpse changes and shows nothing.
    if (!ownActorData_ || ActorDieFlag())
        return;
    // The amount is based on maximum HP, not on what is left, and goes to ChangeHP with its sign
    // unchanged, unlike in HitDamage.
    const int amount = GetOffsetValue(stateData.offsetHP, ownActorData_->actorMaxHP);
    ChangeHP(amount);
    ShowChangeHPAnim(false, amount, false, true);
    // The giver is kept as a guid and looked up only now, since it may have left the battle
    // between the poisoning and this death.
    if (ActorDieFlag())
        ActorDead(IActorEngine::Find(stateGiverGuid));
}

// ---- the player's tips and the effect objects ----

void GameActor::CheckStateChangeForNotice(ActorState newState) {
    // Tips are for the player, so status changes on units of other sides stay silent.
    if (!ownActorData_ || ownActorData_->actorGroupType != ActorGroupType::Our)
        return;
    switch (newState) {
        case ActorState::None:
        case ActorState::XingFen:
        case ActorState::ZhuanZhu:
            return;
        case ActorState::ZhengChang:
            // Repeats the conditions of AddActorState: the tip appears only if ZhengChang will
            // really replace something, not when the unit is already normal or keeps XingFen or
            // ZhuanZhu.
            if (!ownActorData_->actorStates.empty() && !InTargetState(ActorState::ZhengChang) &&
                !InTargetState(ActorState::XingFen) && !InTargetState(ActorState::ZhuanZhu))
                ShowZhengChengNotice();
            return;
        default:
            IActorFeedback::Msg(fmt::format(fmt::runtime(NoticeMsg::MsgActorStateUnnormal),
                                            ownActorData_->actorName, StateName(newState)));
            return;
    }
}

void GameActor::ShowZhengChengNotice() {
    IActorFeedback::Msg(fmt::format(fmt::runtime(NoticeMsg::MsgActorStateNormal),
                                    ownActorData_ ? ownActorData_->actorName : std::string()));
    IActorFeedback::TimedEffect("Effect_Attack_HuiFuShu", gameObject(), {}, kNoticeEffectMs);
}

// The task gets a Ref instead of a bare this, so that after its wait it can tell whether the unit
// still exists.
engine::Task<void> GameActor::ShowStateEffect() {
    return StartTask([this] { return ShowStateEffectTask(engine::Ref<GameActor>(this)); }, "ShowStateEffect");
}

engine::Task<void> GameActor::ShowStateEffectTask(engine::Ref<GameActor> self) {
    const StateEffect* chosen = nullptr;
    // The first held status in table order wins, so the order of kStateEffects decides which
    // effect is shown if several were held.
    for (const StateEffect& entry : kStateEffects) {
        if (self->InTargetState(entry.state)) {
            chosen = &entry;
            break;
        }
    }
    // An effect that is already stored is not made twice, which makes repeated calls harmless.
    // ZhengChang is not in the table, so a normal unit ends here.
    if (!chosen || self->stateEffectObjs.contains(chosen->state))
        co_return;
    const ActorArmClass arm = self->ArmClass();
    // Two arm classes carry the effect higher, at 1.5 instead of 1.0.
    const float height = arm == ActorArmClass::QB || arm == ActorArmClass::ZC ? 1.5f : 1.0f;
    // The task can be suspended here, so what was checked above may no longer hold afterwards. The
    // pointer chosen stays valid, as it points into a constant table.
    engine::GameObject* obj =
        co_await IActorFeedback::Get().PlayEffect(chosen->name, self->gameObject(), {0, height, 0}, 0);
    if (!obj)
        co_return;
    // The status may have gone, or a second call stored its object, while this one was made: the
    // map keeps the first object of a status that is still held, and the rest go back to the pool.
    if (!self || !self->InTargetState(chosen->state) || self->stateEffectObjs.contains(chosen->state)) {
        IActorFeedback::Get().RecoverEffect(obj);
        co_return;
    }
    self->stateEffectObjs[chosen->state] = obj;
}

// ---- round logic ----

void GameActor::ActorRoundBeginLogic() {
    // Resets the action state, the last target and the distance moved. Statuses are not ticked
    // here; CheckActorStateRoundBegin does that.
    if (!ownActorData_)
        return;
    ownActorData_->actorOPType = ActorOPType::Waiting;
    LastAttackTarget = nullptr;
    ownActorData_->moveDis = 0;
}

// Puts the unit back to Waiting for another action. It leaves moveDis alone, which
// ActorRoundEndLogic clears after calling it.
void GameActor::ActorRoundAgainLogic() {
    if (!ownActorData_)
        return;
    ownActorData_->actorOPType = ActorOPType::Waiting;
    LastAttackTarget = nullptr;
    if (myController_)
        myController_->Color();
}

void GameActor::ActorRoundEndLogic() {
    if (!ownActorData_)
        return;
    ActorData& data = *ownActorData_;
    // Set first, because an extra action granted below puts the type back to Waiting; done later,
    // this would cancel it.
    SetActorOPTypeInfo(ActorOPType::FinishAll);
    const int round = IActorEngine::Rounds();
    // The plain extra action is tried before the one from kills, and at most one of the two is
    // given per call. Recording the round keeps the plain one from being granted again in the same
    // round.
    if (data.lastTriggerSkillActionAgainRound != round &&
        PassiveSkillManager::CanUseOtherTypeSkill(data, SkillOtherType::ActionAgain, false, false)) {
        data.lastTriggerSkillActionAgainRound = round;
        ActorRoundAgainLogic();
        IActorFeedback::TimedEffect("Effect_Attack_HuoLi", gameObject(), {}, kNoticeEffectMs);
    } else if (data.nowRoundHasKillEnemy) {
        CheckSkillWhenKillEnemy(true);
    }
    // Both are cleared at the end, after the kill flag has been read, so an extra action starts
    // with no distance and no kill from the one before.
    data.moveDis = 0;
    data.nowRoundHasKillEnemy = false;
}

void GameActor::SetMoveDis(int dis) {
    if (ownActorData_)
        ownActorData_->moveDis = dis;
}

// ---- medicines ----

void GameActor::EatMedicine(int id) {
    // The row is looked up before the unit's data, so an unknown id is logged even for a unit
    // without data.
    const TbMedicineData* row = GameGloble::medicines.Find(id);
    if (!row) {
        engine::Log::Error(fmt::format("[Error]EatMedicine medicine:{0} has no row", id));
        return;
    }
    if (!ownActorData_)
        return;
    ActorData& data = *ownActorData_;
    if (row->medicineType == MedicineType::HuiFu) {
        int heal = 0;
        // Mode 2 is a percentage of maximum HP in whole numbers: 30 with a maximum of 255 gives
        // 7650 / 100 = 76. Mode 1 is a flat amount, and any other mode heals nothing.
        if (row->changeHPMode == 2 && row->HPOffset > 0)
            heal = row->HPOffset * data.actorMaxHP / 100;
        else if (row->changeHPMode == 1 && row->HPOffset > 0)
            heal = row->HPOffset;
        if (heal > 0) {
            // The skill bonus is worked out from the medicine's own heal and added to it, so a
            // medicine that heals nothing gets no bonus.
            heal += PassiveSkillManager::GetHPOffsetSum(data, SkillChangeHPWay::Oneself, heal, true);
            ChangeHP(heal);
            ShowChangeHPAnim(true, heal, false, false);
        }
        // Removal takes precedence: if a row lists statuses to remove, its addStates are ignored.
        if (!row->removeStates.empty()) {
            for (int state : row->removeStates)
                RemoveAndCheckActorState(static_cast<ActorState>(state));
        } else {
            for (int state : row->addStates)
                SetActorState(static_cast<ActorState>(state), 0, nullptr);
        }
    } else if (row->medicineType == MedicineType::NengLi) {
        // The callback handles what the player sees for each gain. It captures data by reference
        // and a bare this, so both must outlive the call that runs it.
        data.ApplyAttributeGains(*row, [this, &data](HeroPoint point, int value) {
            if (point == HeroPoint::HP) {
                // ApplyAttributeGains works on the data and bypasses ChangeHP, so the HP event has
                // to be raised here.
                OnHpChange.Invoke(data.HPRemainRatio());
                ShowChangeHPAnim(true, value, false, false);
            } else {
                // The tip names the table's amount, also when the cap took part of it.
                ActorHelp::ShowATRAddMsg(data.actorName, point, value);
            }
        });
    }
}
