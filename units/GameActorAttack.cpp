// A unit's blows: the blow task and the scripted blow, the resolution of one blow (hit, block,
// damage, critical, passive bonus), the defender's reaction, support blows and heals, the splash and
// weapon wear.
#include <algorithm>

#include <fmt/format.h>

#include "data/NoticeMsg.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "units/ActorConfig.h"
#include "units/ActorController.h"
#include "units/ActorHelp.h"
#include "units/GameActor.h"
#include "units/IActorFeedback.h"
#include "units/MapNodeManager.h"
#include "units/PassiveSkillManager.h"
#include "units/WeaponController.h"

namespace {

// Seconds from the start of the swing to its effect. Both blow tasks wait this long, so HP changes
// after the attack animation has begun.
constexpr double kBlowWindUp = 0.6;
constexpr double kBlowRecover = 1.0;
constexpr double kHealWait = 1.0;
// A heal this large restores full HP and shows what was missing.
constexpr int kFullHeal = 9999;

// Gates the repair tip and weapon wear, which leave the other camps untouched.
bool IsOur(const ActorData& data) {
    return data.actorGroupType == ActorGroupType::Our;
}

// Null when the unit has no weapon, so callers must test the row before reading it.
const TbWeaponData* WeaponRow(const ActorData& data) {
    return data.Weapon ? data.Weapon->WeaponDataInfo() : nullptr;
}

// A blow on or by a dead unit, or on none, ends at once (none is logged).
bool BlowStarts(const char* operation, const GameActor& self, const GameActor* target) {
    if (!target) {
        engine::Log::Error(fmt::format("[Error]{0} {1} target null", operation,
                                       self.OwnActorData() ? self.OwnActorData()->actorName : std::string()));
        return false;
    }
    return !self.ActorDieFlag() && !target->ActorDieFlag();
}

}  // namespace

// ---- the blow tasks ----

engine::Task<void> GameActor::AttackLogicAsync(GameActor* targetActor, std::function<void()> callBack,
                                               bool activeAttackFlag) {
    // The lambda captures by reference, so it works because StartTask calls it before this
    // function returns. It builds a static coroutine whose parameters are copied into its frame:
    // the Refs notice a destroyed unit, where a member coroutine would keep a bare this pointer
    // across the waits.
    return StartTask(
        [&] {
            return AttackLogicTask(engine::Ref<GameActor>(this), engine::Ref<GameActor>(targetActor),
                                   std::move(callBack), activeAttackFlag);
        },
        "AttackLogicAsync");
}

engine::Task<void> GameActor::Attack(GameActor* targetActor, int fixedDamage,
                                     std::function<void()> callBack) {
    return StartTask(
        [&] {
            return AttackTask(engine::Ref<GameActor>(this), engine::Ref<GameActor>(targetActor), fixedDamage,
                              std::move(callBack));
        },
        "Attack");
}

// Expects a target that BlowStarts has already accepted, since the pointer is used unchecked. The
// whole function runs before the first wait, so the animation and the wind-up delay start
// together.
void GameActor::BeginBlow(GameActor* targetActor) {
    // Set ahead of the controller test, so a unit without a controller still remembers whom it
    // struck.
    LastAttackTarget = targetActor;
    if (!myController_)
        return;
    // A unit with base move 0 keeps its facing; BeAttacked applies the same test before it turns
    // the defender.
    if (ownActorData_->actorBaseMove > 0)
        myController_->SetDirByPos(targetActor->transform()->position());
    myController_->PlayAnim("Attack");
    if (Game::WeaponController* weapon = myController_->WeaponCtr())
        weapon->OnAttack(targetActor->gameObject());
    IActorFeedback::Get().PlayAttackEffect(gameObject(), targetActor->gameObject());
}

engine::Task<void> GameActor::AttackLogicTask(engine::Ref<GameActor> self, engine::Ref<GameActor> target,
                                              std::function<void()> callBack, bool activeAttackFlag) {
    // A refused blow still calls back, because whoever waits for the end of the exchange would
    // otherwise hang.
    if (!BlowStarts("AttackLogicAsync", *self, target.get())) {
        if (callBack)
            callBack();
        co_return;
    }
    self->BeginBlow(target.get());
    co_await engine::Delay(kBlowWindUp);
    // The target can be destroyed during the wind-up. The blow and its splash are then skipped,
    // but the recovery wait and the callback still follow, so the exchange goes on.
    if (target) {
        self->DoAttack(target.get(), 1.0f, activeAttackFlag);
        // Runs whatever the main blow did: a miss or a block on the target does not hold back the
        // splash. It comes second so that the main target is resolved before its neighbours.
        self->CheckRangeAttack(target.get(), activeAttackFlag);
    }
    co_await engine::Delay(kBlowRecover);
    if (callBack)
        callBack();
}

engine::Task<void> GameActor::AttackTask(engine::Ref<GameActor> self, engine::Ref<GameActor> target,
                                         int fixedDamage, std::function<void()> callBack) {
    if (!BlowStarts("Attack", *self, target.get())) {
        if (callBack)
            callBack();
        co_return;
    }
    self->BeginBlow(target.get());
    co_await engine::Delay(kBlowWindUp);
    if (target) {
        // The sign of fixedDamage picks the outcome: 0 gives Miss, -1 gives GeDang, 25 gives
        // Damaged with 25. The negative number is passed on too, but the GeDang branch in
        // BeAttacked does not read it.
        const ActorBeAttackedState state = fixedDamage == 0  ? ActorBeAttackedState::Miss
                                           : fixedDamage < 0 ? ActorBeAttackedState::GeDang
                                                             : ActorBeAttackedState::Damaged;
        // Goes straight to the defender's side and past DoAttack, so the attacker gains no
        // experience here, its weapon does not wear and there is no splash. The defender's passive
        // reduction and rebound still apply.
        target->BeAttacked(state, self.get(), fixedDamage);
    }
    co_await engine::Delay(kBlowRecover);
    if (callBack)
        callBack();
}

// ---- one resolved blow ----

void GameActor::DoAttack(GameActor* targetActor, float offset, bool activeAttackFlag) {
    // The helpers below use the target and both records without testing them, so this check has to
    // stay in front.
    if (!targetActor || !ownActorData_ || !targetActor->ownActorData_)
        return;
    ActorData& self = *ownActorData_;
    const ActorConfig& config = *ActorConfig::Instance();
    // Stands before the hit roll, so a missed blow trains proficiency as well. Weapon experience
    // comes after the roll and needs a hit.
    AttackAddWeaponProficiency();
    if (!CheckAttackHit(targetActor)) {
        TempAddEXP(config.attackMissOrNoExp, false, false);
        targetActor->BeAttacked(ActorBeAttackedState::Miss, this, 0);
        // A miss costs no durability. This call just reports the present value and, for our side,
        // repeats the low-durability tip.
        CheckWeaponDurabilityAsync();
        return;
    }
    AttackAddWeaponExp(activeAttackFlag);
    CheckWeaponExp();
    // Support weapons leave here, after the hit roll but before the block roll, so a heal can miss
    // but cannot be blocked.
    if (self.Weapon && self.Weapon->TargetIsOurOrFriend()) {
        AttackToOurOrFriend(targetActor);
        UseWeaponDurability();
        return;
    }
    if (targetActor->CanGeDang(self)) {
        TempAddEXP(config.attackMissOrNoExp, false, false);
        targetActor->BeAttacked(ActorBeAttackedState::GeDang, this, 0);
        engine::Log::Info(fmt::format("[Log]Attack MyName:{0},TargetName:{1},被格挡 ；damage 0",
                                      self.actorName, targetActor->ownActorData_->actorName));
        UseWeaponDurability();
        return;
    }
    int damage = GetAttackDamage(targetActor, true, false);
    // Attack minus defence may be negative, for example 80 - 95 = -15. Everything from 0 down
    // becomes NoDamage, so no negative amount reaches the defender from here.
    if (damage <= 0) {
        TempAddEXP(config.attackMissOrNoExp, false, false);
        targetActor->BeAttacked(ActorBeAttackedState::NoDamage, this, 0);
    } else {
        const std::string& targetName = targetActor->ownActorData_->actorName;
        engine::Log::Info(fmt::format("{0}Attack {1},damage:{2}", self.actorName, targetName, damage));
        IActorFeedback::Get().PlayAttackHitEffect(gameObject(), targetActor->gameObject());
        // Percent becomes hundredths of a percent: a critical rate of 12.5 gives 1250, so a
        // randomValue of 1250 is critical and 1251 is not. A rate of 0 can't succeed, because the
        // draw has 1 added.
        const int criticalValue = static_cast<int>(GetAttackCritical(targetActor, true) * 100.0f);
        const int randomValue = engine::Random::Range(0, 10000) + 1;
        ActorBeAttackedState state = ActorBeAttackedState::Damaged;
        if (randomValue <= criticalValue) {
            damage *= config.GetCriticalAdd(self);
            state = ActorBeAttackedState::DamagedWithCritical;
        }
        attackPerOffset = offset;
        // The factor is applied after the critical and the fraction is dropped: 37 at 0.5 gives
        // 18.
        damage = static_cast<int>(static_cast<float>(damage) * offset);
        // The bonus is worked out from the damage already scaled, so a splash blow passes its
        // reduced figure to the skills and not the full one.
        const int bonus =
            PassiveSkillManager::GetDamageOffsetSum(self, SkillDamageWayType::AddToEnemy, true, damage);
        // This is the amount handed to the defender, before the defender takes off its own
        // reduction. The HP and gold skills below work from it, not from the HP really lost.
        const int dealt = damage + bonus;
        const bool dead = targetActor->BeAttacked(state, this, dealt);
        // Needs the result of BeAttacked, since the experience depends on whether this blow
        // killed.
        ValidAttackGetExp(targetActor, dead);
        PassiveSkillAddHPWhenAttack(dealt, activeAttackFlag);
        PassiveSkillChangeActorState(targetActor, activeAttackFlag);
        PassiveSkillGetGold(targetActor, dealt, activeAttackFlag);
        engine::Log::Info(
            fmt::format("{0}Attack {1},criticalValue:{2},randomValue:{3},beAttackedState:{4},"
                        "damage:{5},passiveSkillDamageOffset:{6},targetDieFlag:{7}",
                        self.actorName, targetName, criticalValue, randomValue,
                        engine::reflect::EnumName(state), dealt, bonus, dead));
    }
    const TbWeaponData* row = WeaponRow(self);
    // Reached after damage and after NoDamage, while a miss, a block and a support blow have
    // returned earlier. It must follow BeAttacked, which wakes a sleeper: set before it, a fresh
    // ShuiMian would be removed by the same blow.
    if (row && row->stateValue > 0 && !targetActor->ActorDieFlag())
        targetActor->SetActorState(static_cast<ActorState>(row->stateValue), self.ActorGuid, nullptr);
    UseWeaponDurability();
}

bool GameActor::CheckAttackHit(const GameActor* targetActor) const {
    // Scene objects are hit without a draw, so their blows take nothing from the random sequence
    // at this step.
    if (targetActor->IsSceneObj())
        return true;
    // A rate of 82.5 becomes 8250: a draw that comes to 8250 after adding 1 hits, 8251 misses. At
    // 10000 or more the blow lands with no draw, and at 0 or below it cannot land.
    const int value = static_cast<int>(GetAttackHitRate(targetActor, true) * 100.0f);
    if (value > 9999)
        return true;
    return engine::Random::Range(0, 10000) + 1 <= value;
}

float GameActor::GetAttackHitRate(const GameActor* targetActor, bool isFight) const {
    if (!ownActorData_)
        return 0;
    // A support weapon uses the unit's own hit rate and ignores the target's flee, as the receiver
    // is not trying to dodge.
    if (ownActorData_->Weapon && ownActorData_->Weapon->TargetIsOurOrFriend())
        return ownActorData_->GetHitRate(isFight);
    // May be negative when flee exceeds the hit rate; CheckAttackHit then treats it as a sure
    // miss. Without a target nothing is subtracted.
    return GetOwnHitRate(targetActor, isFight) - (targetActor ? targetActor->GetOwnFlee(isFight) : 0.0f);
}

bool GameActor::CanGeDang(const ActorData& attackerData) const {
    // Drawn before the record is tested, so each call uses up one random number. The comparison is
    // strict: a rate of 30 blocks on 29.9 but not on 30, and a rate of 1 or less blocks nothing.
    const float draw = engine::Random::Range(1.0f, 100.0f);
    return ownActorData_ && draw < ownActorData_->GeDangRate(attackerData);
}

int GameActor::GetAttackDamage(const GameActor* targetActor, bool isFight, bool activeAttackFlag) const {
    if (!targetActor)
        return 0;
    return GetOwnATK(targetActor, isFight, activeAttackFlag) - targetActor->GetDEFBeAttacked(this, isFight);
}

float GameActor::GetAttackCritical(const GameActor* targetActor, bool isFight) const {
    if (!ownActorData_ || !targetActor || !targetActor->ownActorData_)
        return 0;
    const ActorData& self = *ownActorData_;
    float critical = self.Critical() - targetActor->ownActorData_->GetCriticalFlee(isFight);
    // The skill bonus counts in a real fight alone and is cut to a whole number. It is based on
    // the full critical value, not on what is left after the target's flee: 20 - 8 with a bonus of
    // 3.9 gives 12 + 3 = 15.
    if (isFight) {
        critical += static_cast<float>(static_cast<int>(PassiveSkillManager::GetAttributeOffsetSum(
            self, SkillSpecialAttributeID::Critical, self.Critical(), false)));
    }
    return critical > 0 ? critical : 0;
}

// ---- the defender ----

bool GameActor::BeAttacked(ActorBeAttackedState state, GameActor* attacker, int damage) {
    // Answers true without any reaction, so a unit that is already dead gives no effects,
    // experience or rebound.
    if (ActorDieFlag())
        return true;
    // Also runs for a miss: being attacked is enough to change the AI, while waking up and turning
    // need a blow that connects.
    BeAttackedChangeAI();
    if (state != ActorBeAttackedState::Miss) {
        if (InTargetState(ActorState::ShuiMian))
            RemoveAndCheckActorState(ActorState::ShuiMian);
        if (ownActorData_->actorBaseMove > 0 && attacker)
            TurnToTargetAsync(attacker->transform(), 0);
    }
    const ActorConfig& config = *ActorConfig::Instance();
    IActorFeedback& feedback = IActorFeedback::Get();
    int exp = 0;
    switch (state) {
        case ActorBeAttackedState::Damaged:
        case ActorBeAttackedState::DamagedWithCritical: {
            exp = config.beAttackedExp;
            // Rebound and reduction are both taken from the incoming damage before HP changes.
            // With damage 20, a reduction of 25 leaves 0, yet the rebound is still reckoned from
            // 20.
            const int rebound = PassiveSkillManager::GetDamageOffsetSum(
                *ownActorData_, SkillDamageWayType::ReboundDamage, false, damage);
            const int reduce = PassiveSkillManager::GetDamageOffsetSum(
                *ownActorData_, SkillDamageWayType::ReduceFromEnemy, false, damage);
            // A reduction larger than the blow stops it; it never heals.
            HitDamage(std::max(damage - reduce, 0), attacker,
                      state == ActorBeAttackedState::DamagedWithCritical);
            // A defender killed by the blow returns nothing. The rebound calls HitDamage directly
            // instead of BeAttacked, so it cannot set off the attacker's own rebound and bounce
            // back and forth.
            if (rebound > 0 && !ActorDieFlag() && attacker)
                attacker->HitDamage(rebound, this, false);
            break;
        }
        case ActorBeAttackedState::NoDamage:
            feedback.PlayWuShangEffect(gameObject());
            exp = config.beAttackedMissOrNoDamageExp;
            break;
        case ActorBeAttackedState::GeDang:
            feedback.PlayGeDangEffect(gameObject());
            exp = config.beAttackedMissOrNoDamageExp;
            break;
        case ActorBeAttackedState::Miss:
            feedback.PlayMissEffect(gameObject());
            exp = config.beAttackedMissOrNoDamageExp;
            break;
    }
    // Tested again because HitDamage may have killed the unit; the dead gain no experience for
    // themselves or their armour.
    if (!ActorDieFlag()) {
        TempAddEXP(exp, false, false);
        BeAttackedAddEquipmentExp();
    }
    return ActorDieFlag();
}

// ---- support blows and heals ----

void GameActor::AttackToOurOrFriend(GameActor* targetActor) {
    const ActorData& self = *ownActorData_;
    const std::shared_ptr<WeaponBase>& weapon = self.Weapon;
    // Healing wins over a status, so a weapon capable of both just heals. Both records must exist,
    // which DoAttack has checked.
    if (weapon && weapon->CanAddHP()) {
        ChangeActorHPByShu(targetActor, nullptr);
    } else if (weapon && weapon->CanChangeState()) {
        targetActor->SetActorState(static_cast<ActorState>(weapon->WeaponDataInfo()->stateValue),
                                   self.ActorGuid, nullptr);
    } else {
        const TbWeaponData* row = WeaponRow(self);
        engine::Log::Error(
            fmt::format("[Error]AttackToOurOrFriend {0} attack {1},changeHPWay:{2},stateValue:{3},"
                        "Weapon:{4},Name:{5}",
                        self.actorName, targetActor->ownActorData_->actorName,
                        row ? static_cast<int>(row->changeHPWay) : 0, row ? row->stateValue : 0,
                        row ? row->ID : 0, row ? row->Name : std::string()));
        return;
    }
    // Granted at once, without waiting for the heal task to finish or for SetActorState to accept
    // the status.
    FuZhuAddExp();
}

void GameActor::ChangeActorHPByShu(GameActor* targetActor, ResultCallback callBack) {
    const TbWeaponData* row = ownActorData_ ? WeaponRow(*ownActorData_) : nullptr;
    if (row && targetActor && !targetActor->ActorDieFlag()) {
        // Each way either hands the callback on and returns, or leaves it unmoved for the final
        // callBack(false), so it is passed along or called once on every path.
        switch (row->changeHPWay) {
            case WeaponChangeHPType::ChangeTo:
                ChangeActorHPToTargetValue(targetActor, row->changeHPValue, std::move(callBack));
                return;
            case WeaponChangeHPType::Add:
                // The returned task is not awaited; the callback reports the end of the heal about
                // a second later, whereas ChangeTo reports before this function returns.
                RecoverActorHPAsync(targetActor, row->changeHPValue, std::move(callBack));
                return;
            case WeaponChangeHPType::Reduce:
                // Changes no HP; a caller that waits still hears that nothing was done.
                if (callBack)
                    callBack(false);
                return;
            default:
                break;
        }
    }
    if (callBack)
        callBack(false);
}

void GameActor::ChangeActorHPToTargetValue(GameActor* targetActor, int HPValue, ResultCallback callBack) {
    targetActor->ChangeHPToTargetValue(HPValue);
    engine::Log::Info(fmt::format("{0},for target:{1},ChangeActorHPToTargetValue,{2}",
                                  ownActorData_->actorName, targetActor->ownActorData_->actorName, HPValue));
    if (callBack)
        callBack(true);
}

engine::Task<void> GameActor::RecoverActorHPAsync(GameActor* targetActor, int HPValue,
                                                  ResultCallback callBack) {
    return StartTask(
        [&] {
            return RecoverActorHPTask(engine::Ref<GameActor>(this), engine::Ref<GameActor>(targetActor),
                                      HPValue, std::move(callBack));
        },
        "RecoverActorHPAsync");
}

engine::Task<void> GameActor::RecoverActorHPTask(engine::Ref<GameActor> self, engine::Ref<GameActor> target,
                                                 int HPValue, ResultCallback callBack) {
    if (!target || HPValue <= 0) {
        engine::Log::Error(fmt::format("[Error]RecoverActorHP targetActor:{0},HPValue:{1}",
                                       target ? target->ownActorData_->actorName : std::string(), HPValue));
        if (callBack)
            callBack(false);
        co_return;
    }
    const ActorData& healer = *self->ownActorData_;
    const SkillChangeHPWay way =
        target.get() == self.get() ? SkillChangeHPWay::Oneself : SkillChangeHPWay::Other;
    // The bonuses count towards the full-heal limit: HPValue 100 with a skill bonus of 10 and 15
    // from GetMPForFight gives 125, an ordinary heal, while 9990 with the same bonuses gives 10015
    // and fills HP.
    const int amount = HPValue + PassiveSkillManager::GetHPOffsetSum(healer, way, HPValue, true) +
                       healer.GetMPForFight(true);
    int shown = amount;
    if (amount >= kFullHeal) {
        // Read before RecoverToMaxHP, because afterwards nothing is missing and the number shown
        // would be 0.
        shown = target->ownActorData_->LosingHP();
        target->RecoverToMaxHP();
    } else {
        target->ChangeHP(amount);
    }
    engine::Log::Info(fmt::format("{0},for target:{1},RecoverActorHP,{2}", healer.actorName,
                                  target->ownActorData_->actorName, amount));
    target->ShowChangeHPAnim(true, shown, false, false);
    // HP has already changed by now; the wait merely delays the callback so that the number can be
    // seen. The target is not touched after it.
    co_await engine::Delay(kHealWait);
    if (callBack)
        callBack(true);
}

// ---- splash ----

void GameActor::CheckRangeAttack(GameActor* targetActor, bool activeAttackFlag) {
    // A unit without a weapon has no splash.
    if (!targetActor || !ownActorData_ || !ownActorData_->Weapon)
        return;
    std::vector<GamePos> cells;
    ActorHelp::CheckWeaponAttackRange(this, MapPos(), targetActor->MapPos(), cells);
    for (GamePos cell : cells) {
        // A rebound can kill the attacker; a dead unit strikes no more.
        if (ActorDieFlag())
            return;
        engine::GameObject* obj = MapNodeManager::FindMapNodeActorObj(cell);
        GameActor* unit = obj ? obj->GetComponent<GameActor>() : nullptr;
        // Camps are compared with the target's, not the attacker's. A blow on an enemy therefore
        // spreads to the units on its side and spares ours beside it, and a support blow on a
        // friend spreads to friends.
        if (!unit || unit->ActorDieFlag() || GameGloble::IsEnemy(targetActor->Camp(), unit->Camp()))
            continue;
        // A complete blow with its own hit, block and critical rolls, experience and wear: for our
        // side, a main blow and two splash blows that all connect cost three durability.
        DoAttack(unit, 0.5f, activeAttackFlag);
    }
}

// ---- weapon wear ----

void GameActor::UseWeaponDurability() {
    // Wear is limited here and not in AttackUseWeaponDurability, which takes off one point for
    // whichever unit it is called on.
    if (ownActorData_ && IsOur(*ownActorData_) && !ownActorData_->IsSummonChild())
        AttackUseWeaponDurability();
}

void GameActor::AttackUseWeaponDurability() {
    if (ownActorData_ && ownActorData_->Weapon)
        ownActorData_->Weapon->ChangeWeaponDurability(-1);
}

void GameActor::CheckWeaponDurabilityAsync() {
    if (!ownActorData_ || !ownActorData_->Weapon)
        return;
    const WeaponBase& weapon = *ownActorData_->Weapon;
    if (IsOur(*ownActorData_) && weapon.WeaponDurability <= 5) {
        IActorFeedback::Msg(fmt::format(fmt::runtime(NoticeMsg::MsgWeaponNeedRepair),
                                        ownActorData_->actorName, weapon.WeaponName()));
    }
    // Listeners are told for every camp and at any durability; the tip above is what is limited to
    // our side.
    OnWeaponDurableChange.Invoke(weapon.WeaponDurability);
}

// ---- facing ----

engine::Task<void> GameActor::TurnToTargetAsync(engine::Transform* targetTran, float waitTime) {
    return StartTask(
        [&] {
            return TurnToTargetTask(engine::Ref<GameActor>(this), engine::Ref<engine::Transform>(targetTran),
                                    waitTime);
        },
        "TurnToTargetAsync");
}

engine::Task<void> GameActor::TurnToTargetTask(engine::Ref<GameActor> self,
                                               engine::Ref<engine::Transform> target, float waitTime) {
    co_await engine::Delay(waitTime);
    // Both Refs are tested after the wait, since the unit or the transform it should face may have
    // been destroyed meanwhile.
    if (self && self->myController_ && target)
        self->myController_->LookAtTarget(target.get());
}
