/*
 * Works out how an operation's experience moves a unit's bar and writes the result into the unit's
 * own data. The functions share no state of their own: the caller carries isUp from ComputeGain
 * past ApplyGain, which resets the gain it was computed from. LevelUp and the ApplyPoint calls
 * follow only when isUp is true.
 */
#include "battle/ActorLevelUp.h"

#include "units/ActorData.h"
#include "units/GameActor.h"

namespace ActorLevelUp {

// Reaching max exactly already counts as up: 80 + 20 of 100 gives need 20 and surplus 0, and 80 +
// 35 gives need 20 and surplus 15.
bool CheckIsUp(int num, int max, int add, int& need, int& surplus) {
    if (num + add < max) {
        need = add;
        surplus = 0;
        return false;
    }
    need = max - num;
    surplus = num + add - max;
    return true;
}

ExpGain ComputeGain(GameActor& actor) {
    // Both refreshes must run before OperationAddEXP is read below, since they set it.
    actor.RefreshExpByDifficulty();
    actor.RefreshExpByPassiveSkill();
    const ActorData& data = *actor.OwnActorData();
    ExpGain gain;
    gain.add = data.OperationAddEXP;
    gain.isUp = CheckIsUp(data.actorEXP, 100, gain.add, gain.need, gain.surplus);
    return gain;
}

void ApplyGain(GameActor& actor) {
    actor.DoAddEXP();
}

void LevelUp(GameActor& actor) {
    actor.DoLevelUp();
}

PointGain ApplyPoint(GameActor& actor, HeroPoint point) {
    ActorData& data = *actor.OwnActorData();
    PointGain gain;
    // Each case records the old value and cap before its ChangeBase call, so the result shows the
    // attribute before the raise. The cap is only reported; the gain is not cut to it here.
    gain.add = actor.GetLevelUpAddPoint(point);
    switch (point) {
        case HeroPoint::HP:
            gain = {data.actorHP, data.HPMax(), gain.add};
            actor.ChangeBaseHP(gain.add);
            break;
        case HeroPoint::CE:
            gain = {data.actorBaseCE, data.CEBaseMax(), gain.add};
            actor.ChangeBaseCE(gain.add);
            break;
        case HeroPoint::DEF:
            gain = {data.actorBaseDEF, data.DEFBaseMax(), gain.add};
            actor.ChangeBaseDEF(gain.add);
            break;
        case HeroPoint::INT:
            gain = {data.actorBaseINT, data.INTBaseMax(), gain.add};
            actor.ChangeBaseINT(gain.add);
            break;
        case HeroPoint::TE:
            gain = {data.actorBaseTE, data.TEBaseMax(), gain.add};
            actor.ChangeBaseTE(gain.add);
            break;
        case HeroPoint::MP:
            gain = {data.actorBaseMP, data.MPBaseMax(), gain.add};
            actor.ChangeBaseMP(gain.add);
            break;
        case HeroPoint::Spirit:
            gain = {data.actorBaseSpirit, data.SpiritBaseMax(), gain.add};
            actor.ChangeBaseSpirit(gain.add);
            break;
        case HeroPoint::AGI:
            gain = {data.actorBaseAGI, data.AGIBaseMax(), gain.add};
            actor.ChangeBaseAGI(gain.add);
            break;
        case HeroPoint::Luck:
            gain = {data.actorBaseLuck, data.LuckBaseMax(), gain.add};
            actor.ChangeBaseLuck(gain.add);
            break;
        case HeroPoint::Leadership:
            gain = {data.actorBaseLeadership, data.LeadershipBaseMax(), gain.add};
            actor.ChangeBaseLeadership(gain.add);
            break;
        case HeroPoint::Move:
            gain = {data.actorBaseMove, data.MoveBaseMax(), gain.add};
            actor.ChangeBaseMove(gain.add);
            break;
        default:
            // A point without a case changes nothing, so the fetched gain is dropped and zeros are
            // returned.
            gain = {};
            break;
    }
    return gain;
}

void ApplyAll(GameActor& actor) {
    const ExpGain gain = ComputeGain(actor);
    ApplyGain(actor);
    if (!gain.isUp)
        return;
    LevelUp(actor);
    for (HeroPoint point : kLevelUpPoints)
        ApplyPoint(actor, point);
}

}  // namespace ActorLevelUp
