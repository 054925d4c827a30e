// A unit's HP changes with their event and floating number, taking damage and dying once, and the
// passive-skill hooks that follow a damaging blow (heal, status on the enemy, gold) and a kill (the
// extra action).
#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "data/GameRecordManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "units/ActorController.h"
#include "units/ActorHelp.h"
#include "units/GameActor.h"
#include "units/IActorEngine.h"
#include "units/IActorFeedback.h"
#include "units/PassiveSkillManager.h"

namespace {

// Used for both gains and losses, so the two kinds of floating number appear with the same delay.
constexpr float kNumberDelay = 0.1f;
constexpr int kEffectMs = 2000;
// Kills give at most this many extra actions in one round.
constexpr int kKillAgainMax = 2;

}  // namespace

// ---- HP changes ----

void GameActor::ChangeHP(int value) {
    // The value is signed: positive heals, negative hurts. Reaching zero has no consequence here,
    // so a caller that can kill must test ActorDieFlag afterwards and call ActorDead, as HitDamage
    // does.
    if (!ownActorData_)
        return;
    ownActorData_->ChangeHP(value);
    OnHpChange.Invoke(ownActorData_->HPRemainRatio());
}

// Like ChangeHP, this reports the new ratio but does not handle a death.
void GameActor::ChangeHPToTargetValue(int value) {
    if (!ownActorData_)
        return;
    ownActorData_->ChangeHPToTargetValue(value);
    OnHpChange.Invoke(ownActorData_->HPRemainRatio());
}

void GameActor::RecoverToMaxHP() {
    if (!ownActorData_)
        return;
    ownActorData_->RecoverToMaxHP();
    OnHpChange.Invoke(ownActorData_->HPRemainRatio());
}

// The critical and poisoning flags matter only for a loss; a gain ignores them. The position is
// read at the call, so the number belongs to where the unit stood at that moment.
void GameActor::ShowChangeHPAnim(bool addFlag, int value, bool critical, bool poisoning) {
    const engine::Vector3 pos = transform()->position();
    if (addFlag)
        ActorHelp::ShowAddHPNumAnim(value, pos, kNumberDelay);
    else
        ActorHelp::ShowReduceHPNumAnim(value, critical, pos, kNumberDelay, poisoning);
}

// ---- damage and death ----

void GameActor::HitDamage(int damage, GameActor* attacker, bool critical) {
    // A unit dies once: a trap or a rebound on a corpse changes and shows nothing.
    if (ActorDieFlag())
        return;
    // Damage arrives as a positive amount and is negated for ChangeHP, while the floating number
    // gets it unsigned.
    ChangeHP(-damage);
    ShowChangeHPAnim(false, damage, critical, false);
    // The flag was false on entry, so finding it set now means this very blow killed the unit, and
    // ActorDead runs once.
    if (ActorDieFlag())
        ActorDead(attacker);
}

// Expects the caller to have made sure that the unit has just died, as it has no guard of its own
// against a second run. HitDamage and StateZhongDuLogic both return early on a corpse for that
// reason.
void GameActor::ActorDead(GameActor* attacker) {
    if (myController_) {
        myController_->PlayAnim("Dead");
        // The controller finds its collider when it first runs; a unit dying before that still has it.
        engine::Collider* hit = myController_->Collider();
        if (!hit)
            hit = gameObject()->GetComponent<engine::CapsuleCollider>();
        if (hit)
            hit->setEnabled(false);
        myController_->BlendOut(2, nullptr);
    }
    // The events are emptied only after ChangeHP has sent the last ratio, so listeners see the
    // final HP and hear nothing afterwards.
    OnHpChange = {};
    OnExpChange = {};
    OnLevelChange = {};
    OnWeaponDurableChange = {};
    // The engine is told last, when the collider and the events of this unit are already dealt
    // with.
    IActorEngine::ActorDie(this, attacker);
}

// ---- passive hooks after a damaging blow ----

void GameActor::PassiveSkillAddHPWhenAttack(int damage, bool activeAttackFlag) {
    if (damage <= 0 || !ownActorData_)
        return;
    // The heal is worked out from the damage dealt, so a blow that did no damage returns above
    // without asking the skills.
    const int heal = PassiveSkillManager::GetHPOffsetSum(*ownActorData_, SkillChangeHPWay::EnemyDamage,
                                                         damage, activeAttackFlag);
    if (heal <= 0)
        return;
    ChangeHP(heal);
    ShowChangeHPAnim(true, heal, false, false);
}

void GameActor::PassiveSkillChangeActorState(GameActor* targetActor, bool activeAttackFlag) {
    // A target killed by the blow gets no status.
    if (!targetActor || targetActor->ActorDieFlag() || !ownActorData_)
        return;
    const ActorState state =
        PassiveSkillManager::GetState(*ownActorData_, SkillStateType::Enemy, activeAttackFlag);
    // The giver is passed as 0, so if this status is poison and later kills, StateZhongDuLogic
    // looks up guid 0 and not this unit.
    if (state != ActorState::None)
        targetActor->SetActorState(state, 0, nullptr);
}

void GameActor::PassiveSkillGetGold(GameActor* targetActor, int damage, bool activeAttackFlag) {
    if (damage <= 0 || !targetActor || !ownActorData_)
        return;
    // Our units earn gold from whatever they damage; an enemy unit takes it only when it hits one
    // of ours. All other pairings end here.
    const bool our = Camp() == ActorGroupType::Our;
    const bool enemyOnOur = Camp() == ActorGroupType::Enemy && targetActor->Camp() == ActorGroupType::Our;
    if (!our && !enemyOnOur)
        return;
    int gold = PassiveSkillManager::GetGoldSum(*ownActorData_, SkillGetGoldType::DamageEnemy, damage,
                                               activeAttackFlag);
    if (gold <= 0)
        return;
    GameRecordManager* manager = GameRecordManager::Instance();
    if (enemyOnOur) {
        // Without a manager or a loaded record the gold held counts as 0, so nothing can be taken.
        const int held = manager && manager->NowGameRecordData ? manager->NowGameRecordData->gold : 0;
        // The loss is capped so that the player's gold cannot fall below zero: a skill sum of 50
        // against 30 held gives -30. With 0 held the result is 0, and then the effect still plays
        // but no message appears.
        gold = -std::min(gold, held);
    }
    if (manager)
        manager->ChangeGold(gold);
    IActorFeedback::TimedEffect("Effect_Gold", targetActor->gameObject(), {0, 0.5f, 0}, kEffectMs);
    ShowChangeGoldMsg(gold);
}

void GameActor::ShowChangeGoldMsg(int gold) {
    // The sign chooses the wording, so the loss is printed without its minus; 0 shows nothing.
    if (gold > 0)
        IActorFeedback::HintInfo(fmt::format("获得：<color=green>金钱</color>x{0}", gold));
    else if (gold < 0)
        IActorFeedback::HintInfo(fmt::format("扣除：<color=green>金钱</color>x{0}", std::abs(gold)));
}

// ---- the extra action from kills ----

void GameActor::CheckSkillWhenKillEnemy(bool activeAttackFlag) {
    // Called from ActorRoundEndLogic after a kill. It gives the unit another action if the limit,
    // the kill condition and the skill check all allow it.
    if (!ownActorData_)
        return;
    ActorData& data = *ownActorData_;
    const int round = IActorEngine::Rounds();
    // ActorRoundEndLogic compares the same round field, so setting it here also rules out the
    // plain extra action there for the rest of this round, even when no skill fires below.
    if (data.lastTriggerSkillActionAgainRound != round) {
        data.lastTriggerSkillActionAgainRound = round;
        data.nowRoundActionAgainTriggerSum = 0;
    }
    if (data.nowRoundActionAgainTriggerSum >= kKillAgainMax ||
        !PassiveSkillManager::ContainKillEnemyCondition(data) ||
        !PassiveSkillManager::CanUseOtherTypeSkill(data, SkillOtherType::ActionAgain, activeAttackFlag, true))
        return;
    // Counted before the action is handed out, so with a limit of 2 a count of 1 still passes and
    // becomes 2, and the next attempt is refused.
    ++data.nowRoundActionAgainTriggerSum;
    ActorRoundAgainLogic();
    IActorFeedback::TimedEffect("Effect_Attack_HuoLi", gameObject(), {}, kEffectMs);
}
