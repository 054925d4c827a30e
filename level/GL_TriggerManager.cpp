/*
 * Turns each battle event into at most one trigger: a matcher hands FirstEnabled its test and gets
 * back the first enabled trigger that passes. Matchers change nothing, so a returned trigger stays
 * enabled and can match again until it is removed or disabled. Enabled is the state that ties the
 * parts together: Remove clears it across a group, the matchers skip triggers without it, and
 * UpdateMonitorType builds the mask from it. Remove does not recompute the mask itself; that
 * happens in the next Update or direct UpdateMonitorType call.
 */
#include "level/GL_TriggerManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "level/GL_Const.h"
#include "level/LevelBattle.h"

namespace {

// EnterMap and EnterArea share one bit because OnActorMoveEnd tests both. A kind without a case,
// such as SelectCopy, adds nothing to the mask.
int MonitorBit(GL_TriggerType type) {
    switch (type) {
        case GL_TriggerType::EnterMap:
        case GL_TriggerType::EnterArea:
            return GL_Const::TriggerMonitor_ActorMove;
        case GL_TriggerType::AttackSomeone:
            return GL_Const::TriggerMonitor_ActorAttack;
        case GL_TriggerType::PeopleDie:
            return GL_Const::TriggerMonitor_ActorDie;
        case GL_TriggerType::Meet:
            return GL_Const::TriggerMonitor_ActorMeet;
        case GL_TriggerType::EnterRound:
            return GL_Const::TriggerMonitor_EnterRound;
        case GL_TriggerType::SearchPoint:
            return GL_Const::TriggerMonitor_SearchPoint;
        case GL_TriggerType::DestroyPoint:
            return GL_Const::TriggerMonitor_DestroyPoint;
        case GL_TriggerType::Talk:
            return GL_Const::TriggerMonitor_Talk;
        case GL_TriggerType::EnemyAllDie:
            return GL_Const::TriggerMonitor_EnemyAllDie;
        case GL_TriggerType::OurAllDie:
            return GL_Const::TriggerMonitor_OurAllDie;
        case GL_TriggerType::FriendAllDie:
            return GL_Const::TriggerMonitor_FriendAllDie;
        default:
            return 0;
    }
}

bool Contains(const std::vector<int>& list, int guid) {
    return std::find(list.begin(), list.end(), guid) != list.end();
}

// One unit's conditions where each set condition must hold (Meet, AttackSomeone).
bool PassesAll(const LevelUnit& unit, int limitActor, const std::vector<int>& limitActors,
               ActorGroupType limitCamp) {
    // An id of 0 or less, an empty list and camp None each mean no limit. Set limits add up: id 5
    // with list {5, 7} admits only unit 5, and id 5 with list {7, 8} admits nobody.
    return (limitActor <= 0 || unit.Guid == limitActor) &&
           (limitActors.empty() || Contains(limitActors, unit.Guid)) &&
           (limitCamp == ActorGroupType::None || unit.Camp == limitCamp);
}

}  // namespace

template <class Pred>
std::shared_ptr<GL_Trigger> GL_TriggerManager::FirstEnabled(Pred&& pred) const {
    std::shared_ptr<GL_Trigger> found;
    // ForEach runs on to the end of the table, but once found is set the short circuit keeps pred
    // from being called again.
    Items.ForEach([&](int, const std::shared_ptr<GL_Trigger>& trigger) {
        if (!found && trigger->Enabled && pred(*trigger))
            found = trigger;
    });
    return found;
}

void GL_TriggerManager::Remove(int id, bool destroy) {
    // The group has to be read while the entry is still in the table. With triggers 1 and 2 in
    // group 4 and trigger 3 in group 0, removing 1 disables 2 and leaves 3 alone. An unknown id
    // skips this step.
    if (const std::shared_ptr<GL_Trigger>* fired = Items.Find(id); fired && (*fired)->GroupId > 0) {
        const int group = (*fired)->GroupId;
        Items.ForEach([&](int guid, const std::shared_ptr<GL_Trigger>& other) {
            if (guid == id || !other->Enabled || other->GroupId != group)
                return;
            other->Enabled = false;
            if (ILevelBattle::Get().DebugLogic())
                engine::Log::Info(fmt::format("[Logic] 关闭同组({0})触发器:{1}", group, other->Guid));
        });
    }
    BaseManager::Remove(id, destroy);
}

void GL_TriggerManager::UpdateMonitorType() {
    // Starting from zero drops the bit of a kind whose last enabled trigger has gone.
    monitorType_ = 0;
    Items.ForEach([&](int, const std::shared_ptr<GL_Trigger>& trigger) {
        if (!trigger->Enabled)
            return;
        monitorType_ |= MonitorBit(trigger->Type);
        // OnRoundChange compares camps exactly, so None would not match a round of Our. A round
        // trigger enabled later gets this default only at the next pass, which must therefore come
        // before its round is tested.
        if (trigger->Type == GL_TriggerType::EnterRound && trigger->LimitCamp == ActorGroupType::None)
            trigger->LimitCamp = ActorGroupType::Our;
    });
}

std::vector<TriggerRecordData> GL_TriggerManager::GetAllTriggerRecordData() const {
    std::vector<TriggerRecordData> rows;
    Items.ForEach([&](int, const std::shared_ptr<GL_Trigger>& trigger) {
        rows.push_back({trigger->Guid, trigger->Enabled});
    });
    return rows;
}

std::shared_ptr<GL_Trigger> GL_TriggerManager::OnActorMoveEnd(const LevelUnit& actor) const {
    // A filled LimitActors replaces LimitActor instead of adding to it: with LimitActor 5 and list
    // {7, 8}, unit 7 passes and unit 5 does not. PassesAll would refuse both.
    return FirstEnabled([&](const GL_Trigger& t) {
        if (t.Type != GL_TriggerType::EnterMap && t.Type != GL_TriggerType::EnterArea)
            return false;
        // The list is read only when a single unit is named at all.
        if (t.LimitActor >= 1 &&
            !(t.LimitActors.empty() ? actor.Guid == t.LimitActor : Contains(t.LimitActors, actor.Guid)))
            return false;
        if (t.LimitCamp == ActorGroupType::OurAndFriend) {
            if (actor.Camp != ActorGroupType::Our && actor.Camp != ActorGroupType::Friend)
                return false;
        } else if (t.LimitCamp != ActorGroupType::None && t.LimitCamp != actor.Camp) {
            return false;
        }
        // EnterMap compares whole cells, while EnterArea below works on the unit's exact position.
        if (t.Type == GL_TriggerType::EnterMap)
            return actor.Cell() == GamePos(t.Pos);
        // The four sizes are distances from Pos, not corners.
        const float x = actor.Position.x, z = actor.Position.z;
        // Pos.y is measured against world z, and all four edges are inclusive. Pos (10, 4) with
        // Left 2, Right 3, Down 1 and Up 1 covers x from 8 to 13 and z from 3 to 5.
        return static_cast<float>(t.Pos.x - t.Size.Left) <= x &&
               x <= static_cast<float>(t.Pos.x + t.Size.Right) &&
               static_cast<float>(t.Pos.y - t.Size.Down) <= z && z <= static_cast<float>(t.Pos.y + t.Size.Up);
    });
}

std::shared_ptr<GL_Trigger> GL_TriggerManager::OnMoveEnd_Meet(const LevelUnit* actor,
                                                              std::span<const LevelUnit> neighbours) const {
    if (!actor || actor->IsDead)
        return nullptr;
    // FirstEnabled cannot be broken off from inside the test, so this flag makes every later
    // trigger refuse. A live neighbour listed before the defeated one can still match first.
    bool stopped = false;
    return FirstEnabled([&](const GL_Trigger& t) {
        if (stopped || t.Type != GL_TriggerType::Meet)
            return false;
        for (const LevelUnit& other : neighbours) {
            // Kept as the game has it: a defeated neighbour ends the whole search.
            if (other.IsDead) {
                stopped = true;
                return false;
            }
            // Both orders are tried because either party may be the one that moved: limits 3 and 8
            // match when unit 3 walks up to 8 and when 8 walks up to 3.
            const bool firstSecond = PassesAll(*actor, t.LimitActor, t.LimitActors, t.LimitCamp) &&
                                     PassesAll(other, t.LimitActor2, t.LimitActors2, t.LimitCamp2);
            const bool secondFirst = PassesAll(*actor, t.LimitActor2, t.LimitActors2, t.LimitCamp2) &&
                                     PassesAll(other, t.LimitActor, t.LimitActors, t.LimitCamp);
            if (firstSecond || secondFirst)
                return true;
        }
        return false;
    });
}

std::shared_ptr<GL_Trigger> GL_TriggerManager::OnAttackEnd(const LevelUnit& attacker,
                                                           const LevelUnit& target) const {
    // Roles are fixed here, unlike in Meet: with LimitActor 3 and LimitActor2 8, unit 3 attacking
    // 8 matches, but 8 attacking 3 does not.
    return FirstEnabled([&](const GL_Trigger& t) {
        return t.Type == GL_TriggerType::AttackSomeone &&
               PassesAll(attacker, t.LimitActor, t.LimitActors, t.LimitCamp) &&
               PassesAll(target, t.LimitActor2, t.LimitActors2, t.LimitCamp2);
    });
}

std::shared_ptr<GL_Trigger> GL_TriggerManager::OnActorDie(const LevelUnit& actor,
                                                          const LevelUnit* killer) const {
    return FirstEnabled([&](const GL_Trigger& t) {
        if (t.Type != GL_TriggerType::PeopleDie)
            return false;
        // The second set of limits describes the unit that died, the first set its killer.
        if (t.LimitActor2 >= 1 && actor.Guid != t.LimitActor2)
            return false;
        if (!t.LimitActors2.empty() && !Contains(t.LimitActors2, actor.Guid))
            return false;
        // With no killer, any limit on the killer fails the trigger, while a trigger that sets
        // none can still fire.
        if (t.LimitActor >= 1 && !(killer && killer->Guid == t.LimitActor))
            return false;
        if (!t.LimitActors.empty() && !(killer && Contains(t.LimitActors, killer->Guid)))
            return false;
        return t.LimitCamp == ActorGroupType::None || (killer && killer->Camp == t.LimitCamp);
    });
}

std::shared_ptr<GL_Trigger> GL_TriggerManager::OnRoundChange(int nowRound, ActorGroupType camp) const {
    return FirstEnabled([&](const GL_Trigger& t) {
        // The round must be equal, not merely reached: a trigger for round 5 does not match in
        // round 6.
        return t.Type == GL_TriggerType::EnterRound && t.LimitRound == nowRound && t.LimitCamp == camp;
    });
}

std::shared_ptr<GL_Trigger> GL_TriggerManager::OnActorTalk(const LevelUnit& actor,
                                                           const LevelUnit& target) const {
    return FirstEnabled([&](const GL_Trigger& t) {
        // The unit spoken to must always be the one named in LimitActor2; 0 is no wildcard there,
        // as it is for the speaker's LimitActor.
        return t.Type == GL_TriggerType::Talk && target.Guid == t.LimitActor2 &&
               (t.LimitActor <= 0 || actor.Guid == t.LimitActor);
    });
}

std::shared_ptr<GL_Trigger> GL_TriggerManager::OnActorSearchPoint(const LevelUnit& actor, GamePos pos) const {
    return FirstEnabled([&](const GL_Trigger& t) {
        // The searched cell comes from pos; the actor's own cell is not consulted.
        return t.Type == GL_TriggerType::SearchPoint && GamePos(t.Pos) == pos &&
               (t.LimitActor <= 0 || actor.Guid == t.LimitActor);
    });
}

std::shared_ptr<GL_Trigger> GL_TriggerManager::GetTriggerByType(GL_TriggerType tType) const {
    return FirstEnabled([&](const GL_Trigger& t) { return t.Type == tType; });
}

std::vector<LevelUnit> GL_TriggerManager::FindNeighbours(const LevelUnit& actor,
                                                         std::span<const LevelUnit> units) {
    std::vector<LevelUnit> near;
    for (const LevelUnit& unit : units) {
        // A side neighbour at distance 1.0 passes and a diagonal one at about 1.41 does not.
        // Height counts too: a side neighbour 0.5 higher is about 1.12 away and drops out. The
        // result holds copies, so later changes to the units do not reach it.
        if (engine::Vector3::Distance(unit.Position, actor.Position) < 1.1f)
            near.push_back(unit);
    }
    return near;
}
