/*
 * Plays one side's units in list order. A delayed coroutine step takes the next unit and RunUnit
 * picks its target or path, queues the closing action on the engine's ActionQueue, then starts the
 * move or attack whose callback drains that queue. AIActionFinish ends the chain, sets the run
 * state and tells the fight or the engine. Skipped units schedule the next step themselves, while
 * a unit that acted leaves the loop halted until StartAI is called. The run state and the epoch
 * counter decide whether a waiting step may still proceed.
 */
#include "battle/AIManager.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "battle/GameFight.h"
#include "battle/TargetSortNode.h"
#include "engine/async/Scheduler.h"
#include "framework/LogUtils.h"
#include "presentation/CameraControler.h"
#include "units/AreaManager.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace {

// Pause before the next unit when the current one passes without acting.
constexpr float kNextUnitWait = 0.1f;

// The table follows the enum's numeric order, so value 1 gives "ZDCJ"; a value outside it is
// printed as its number, which keeps the warning log usable.
std::string AITypeName(ActorAIActionType type) {
    static const char* const names[] = {"None", "ZDCJ", "BDCJ", "FSCJ", "JSFJ", "ZDHF", "ZDLS", "YXCT"};
    const int value = static_cast<int>(type);
    if (value >= 0 && value < static_cast<int>(std::size(names)))
        return names[value];
    return std::to_string(value);
}

// Yields 0 for a null actor or one without data, so log calls need no check of their own.
int ActorIdOf(const GameActor* actor) {
    return actor && actor->OwnActorData() ? actor->OwnActorData()->actorID : 0;
}

// A unit without a table row counts as worth 0.
int WorthOf(const GameActor& actor) {
    const TbActorData* row = actor.OwnTbActorData();
    return row ? row->worth : 0;
}

// A treasure chest is fair game for the Enemy side only.
bool SkipChest(const GameActor& actor, const GameActor& candidate) {
    const TbActorData* row = candidate.OwnTbActorData();
    return row && row->country == static_cast<int>(ActorCountry::BaoXiang) &&
           actor.Camp() != ActorGroupType::Enemy;
}

// An AITargetActor of 0 or less means no preference, so no candidate matches.
bool IsPreferredTarget(const GameActor& actor, const GameActor& candidate) {
    return actor.AITargetActor() > 0 && candidate.Guid() == actor.AITargetActor();
}

GameActor* ActorOf(engine::GameObject* obj) {
    return obj ? obj->GetComponent<GameActor>() : nullptr;
}

void LookAt(const GameActor& actor, float igoneDis) {
    if (CameraControler* camera = CameraControler::Instance())
        camera->LookAtTarget(actor.transform()->position(), igoneDis);
}

void HideAreas() {
    if (AreaManager* areas = AreaManager::Instance()) {
        areas->HideMoveArea();
        areas->HideAttackArea();
    }
}

}  // namespace

// ---- control ----

void AIManager::RunActorsAI(ActorGroupType, ActorList* actorList, bool nowStart) {
    // A null or empty list leaves the previous list, index and state untouched.
    if (!actorList || actorList->empty())
        return;
    // A step still waiting from an earlier run wakes with an outdated epoch and quits, so two
    // chains cannot walk the list at once.
    ++epoch_;
    // The list is borrowed, not copied; it has to outlive the run or be dropped through
    // ForgetEngine.
    nowAIList_ = actorList;
    NowAIActorIndex = 0;
    if (nowStart) {
        runState_ = AIRunState::Run;
        DoAILogicAsync(1);
    } else {
        runState_ = AIRunState::Stop;
    }
}

// Resumes at the current index rather than from the start. While the state is already Run it
// schedules nothing but still returns true, so repeated calls do not start a second chain.
bool AIManager::StartAI(float delayTime) {
    if (!nowAIList_ || nowAIList_->empty())
        return false;
    if (runState_ != AIRunState::Run) {
        runState_ = AIRunState::Run;
        DoAILogicAsync(delayTime);
    }
    return true;
}

// Keeps the list and index, so a later StartAI goes on with the next unit.
void AIManager::StopAI() {
    ++epoch_;
    runState_ = AIRunState::Stop;
}

void AIManager::EndAI() {
    ++epoch_;
    runState_ = AIRunState::Idle;
}

// ---- the engine it plays for ----

void AIManager::UseEngine(GameEngine* engine) {
    engine_ = engine;
}

// Drops the raw pointers into an engine. Lists are matched by address, and the run is ended first
// so a pending step cannot continue on a forgotten list.
void AIManager::ForgetEngine(const GameEngine* engine) {
    if (!engine)
        return;
    for (const ActorList* list : {&engine->OurActors, &engine->FriendActors, &engine->EnemyActors})
        if (nowAIList_ == list) {
            EndAI();
            nowAIList_ = nullptr;
            NowAIActorIndex = 0;
        }
    if (engine_ == engine)
        engine_ = nullptr;
}

// Without an engine set through UseEngine, the singleton is dereferenced, so it has to exist by
// then.
GameEngine& AIManager::Engine() const {
    return engine_ ? *engine_ : *GameEngine::Instance();
}

// ---- the unit loop ----

void AIManager::DoAILogicAsync(float waitTime) {
    engine::Start(DoAILogicStep(waitTime, epoch_), "AIManager.DoAILogicAsync");
}

// The epoch is passed by value and so keeps the number from scheduling time, to be compared after
// the wait.
engine::Task<void> AIManager::DoAILogicStep(float waitTime, unsigned epoch) {
    co_await engine::Delay(waitTime);
    if (epoch != epoch_ || runState_ != AIRunState::Run)
        co_return;
    // Reached when the last units were all skipped; the finish is still reported, otherwise the
    // side's turn would never end.
    if (!nowAIList_ || NowAIActorIndex >= static_cast<int>(nowAIList_->size())) {
        runState_ = AIRunState::Idle;
        AIActionFinish();
        co_return;
    }
    GameActor* unit = (*nowAIList_)[NowAIActorIndex].get();
    // Advanced before the unit acts. With three units, the last one raises the index to 3, and
    // AIActionFinish then sees 3 >= 3 and sets Idle.
    NowAIActorIndex += 1;
    if (!unit || unit->ActorDieFlag() || unit->AIType() == ActorAIActionType::None || !unit->CanOperate()) {
        DoAILogicAsync(kNextUnitWait);
        co_return;
    }
    // The queue size before the unit acts marks which entries are its own.
    Guarded(ActorIdOf(unit), Engine().ActionQueue.size(), [this, unit] { RunUnit(unit); });
}

// Runs the body and, on a std::exception, removes what it queued and finishes the unit so the turn
// goes on. If the queue held 2 entries at the mark and the body added 1 before throwing, it is cut
// back to 2.
void AIManager::Guarded(int actorID, std::size_t queueMark, const Action& body) {
    try {
        body();
    } catch (const std::exception& ex) {
        LogUtils::Error(fmt::format("[Exception]DoAILogicAsync ex:{0} Actor:{1}", ex.what(), actorID));
        std::vector<GameEngine::NamedAction>& queue = Engine().ActionQueue;
        if (queue.size() > queueMark)
            queue.resize(queueMark);
        AIActionFinish();
    }
}

// The id is read now, so the log can name the unit later without touching it; the queue mark is
// taken only when the action runs.
AIManager::Action AIManager::GuardedAction(GameActor* unit, Action body) {
    return [this, actorID = ActorIdOf(unit), body = std::move(body)] {
        Guarded(actorID, Engine().ActionQueue.size(), body);
    };
}

void AIManager::RunUnit(GameActor* unit) {
    // Using the item takes the place of the unit's move and attack.
    if (CheckEatMedicine(unit)) {
        unit->ActorRoundEndLogic();
        return;
    }
    GameEngine& engine = Engine();
    engine.SelectedActor = unit;
    const Action next = [this] { Engine().DoActionQueue(); };
    GamePos movePos;
    GameActor* target = nullptr;
    switch (unit->AIType()) {
        case ActorAIActionType::BDCJ:
            // This type never acts here; the turn passes straight on.
            DoAILogicAsync(kNextUnitWait);
            return;
        case ActorAIActionType::FSCJ:
            if (FindMovePosAndTarget(unit, movePos, target)) {
                // Queued before the move, because AIMove calls back at once when the unit already
                // stands on the cell, and the queue must hold the attack by then.
                PushAttack(unit, target);
                AIMove(unit, movePos, next);
            } else {
                DoAILogicAsync(kNextUnitWait);
            }
            return;
        // Attacks from the present cell without moving.
        case ActorAIActionType::JSFJ:
            if (FindTargetActor(unit, target)) {
                PushFinish(unit);
                AIAttack(unit, target, next);
            } else {
                DoAILogicAsync(kNextUnitWait);
            }
            return;
        case ActorAIActionType::YXCT:
            DoYXCT(unit);
            return;
        // These three attack when a target is within reach of a move, otherwise walk towards a
        // goal, and pass if neither works.
        case ActorAIActionType::ZDCJ:
        case ActorAIActionType::ZDHF:
        case ActorAIActionType::ZDLS: {
            std::optional<MovePath<GamePos>> path;
            if (FindMovePosAndTarget(unit, movePos, target)) {
                PushAttack(unit, target);
                AIMove(unit, movePos, next);
            } else if (FindMovePath_ChuJi(unit, path)) {
                PushFinish(unit);
                AIMove(unit, std::move(*path), next);
            } else {
                DoAILogicAsync(kNextUnitWait);
            }
            return;
        }
        default:
            LogUtils::Warning(fmt::format("Now Actor AIType Error. Actor:{0} AIType:{1}", ActorIdOf(unit),
                                          AITypeName(unit->AIType())));
            DoAILogicAsync(kNextUnitWait);
            return;
    }
}

// Tries three plans in order: attack the actor standing on AITargetPos, walk towards that cell and
// attack what the path search reports, then attack whatever is in reach. If none works, the next
// unit is scheduled.
void AIManager::DoYXCT(GameActor* unit) {
    GameActor* goal = ActorOf(MapNodeManager::FindMapNodeActorObj(unit->AITargetPos()));
    if (goal && unit->CanAttackTarget(*goal) && MoveToTargetAndAttack(unit, goal))
        return;

    std::optional<MovePath<GamePos>> path;
    engine::GameObject* targetObj = nullptr;
    if (FindNearestTargetMovePath(unit, unit->AITargetPos(), path, targetObj)) {
        // The callbacks run after the move, so they hold Refs and test them instead of relying on
        // raw pointers.
        const engine::Ref<GameActor> self(unit);
        const engine::Ref<GameActor> target(ActorOf(targetObj));
        PushFinish(unit);
        // Once on its goal cell the unit switches to JSFJ and from then on attacks without moving.
        // Draining the queue afterwards runs the finish pushed above.
        Action arrived = [this, self] {
            if (self && self->MapPos() == self->AITargetPos())
                self->ChangeAIType(ActorAIActionType::JSFJ, {0, 0}, 0);
            Engine().DoActionQueue();
        };
        // Whether the target can be attacked is tested again here, after the walk; if not, the
        // chain skips to arrived.
        Action attack = GuardedAction(unit, [this, self, target, arrived] {
            if (self && target && self->CanAttackTarget(*target))
                AIAttack(self.get(), target.get(), arrived);
            else
                arrived();
        });
        if (path->Count() > 0)
            AIMove(unit, std::move(*path), attack);
        else
            attack();
        return;
    }

    GamePos movePos;
    GameActor* target = nullptr;
    if (FindMovePosAndTarget(unit, movePos, target)) {
        PushAttack(unit, target);
        AIMove(unit, movePos, [this] { Engine().DoActionQueue(); });
    } else {
        DoAILogicAsync(kNextUnitWait);
    }
}

// ---- rules ----

bool AIManager::CheckEatMedicine(GameActor* actor) {
    const GameItem item = actor->WuZi();
    if (item.Id == 0 || item.Count < 1)
        return false;
    const ActorData& data = *actor->OwnActorData();
    // The zero check comes first to avoid dividing by zero. 49 of 100 HP gives 0.49 and uses the
    // item; 50 of 100 gives 0.5 and does not.
    if (data.ActorMaxHP() <= 0 ||
        static_cast<float>(data.ActorHP()) / static_cast<float>(data.ActorMaxHP()) >= 0.5f)
        return false;
    LookAt(*actor, -1);
    Engine().ActorUseProp(actor, item.Id, false);
    // Leaves Run so that a later StartAI schedules the next unit instead of being ignored.
    runState_ = AIRunState::Stop;
    return true;
}

// Picks a cell to move to and a target to hit from it. On false, target is null and movePos is
// unchanged.
bool AIManager::FindMovePosAndTarget(GameActor* actor, GamePos& movePos, GameActor*& target) {
    target = nullptr;
    if (!actor->OwnActorData()->Weapon)
        return false;
    const std::optional<std::vector<GamePos>> moveArea = MapNodeManager::GetMoveArea(actor, true);
    if (!moveArea)
        return false;
    const std::vector<TargetListNode> candidates =
        MapNodeManager::GetMoveAreaTargetList(*moveArea, actor->GetAttackRange(), actor->Camp(), true);
    std::vector<TargetSortNode> ranked;
    for (const TargetListNode& entry : candidates) {
        GameActor* candidate = ActorOf(entry.Actor.get());
        if (!candidate || candidate->ActorDieFlag() || SkipChest(*actor, *candidate))
            continue;
        // The preferred target wins at once, whatever the others score.
        if (IsPreferredTarget(*actor, *candidate)) {
            movePos = entry.MovePos;
            target = candidate;
            return true;
        }
        // A MoveValue of 3 and a worth of 10 score 13; TargetSortNode::CompareTo decides which
        // scores come first.
        ranked.emplace_back(candidate, entry.MovePos, entry.MoveValue + WorthOf(*candidate));
    }
    if (ranked.empty())
        return false;
    // Stable, so equal scores keep the target list's order and a replay picks the same unit.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const TargetSortNode& a, const TargetSortNode& b) { return a.CompareTo(b) < 0; });
    movePos = ranked.front().MovePos;
    target = ranked.front().Actor.get();
    return true;
}

bool AIManager::FindTargetActor(GameActor* actor, GameActor*& target) {
    target = nullptr;
    const auto cells = actor->GetActorAttackRangeByPos(actor->transform()->position(), false);
    if (!cells)
        return false;
    // The strict comparison against 0 passes over enemies worth nothing and keeps the first of
    // equals: worths 5, 8, 8 select the second unit.
    int bestWorth = 0;
    for (const engine::Vector3Int& cell : *cells) {
        GameActor* candidate = ActorOf(MapNodeManager::FindMapNodeActorObj(GamePos{cell.x, cell.z}));
        if (!candidate || candidate->ActorDieFlag() || SkipChest(*actor, *candidate))
            continue;
        if (IsPreferredTarget(*actor, *candidate)) {
            target = candidate;
            return true;
        }
        if (GameGloble::IsEnemy(actor->Camp(), candidate->Camp()) && WorthOf(*candidate) > bestWorth) {
            target = candidate;
            bestWorth = WorthOf(*candidate);
        }
    }
    return target != nullptr;
}

// The goal is the preferred actor, else the main enemy, else the first living OurActors unit that
// is not a scene object. On failure outPath is emptied, so no partial path reaches the caller.
bool AIManager::FindMovePath_ChuJi(GameActor* actor, std::optional<MovePath<GamePos>>& outPath) {
    GameEngine& engine = Engine();
    GameActor* goal = actor->AITargetActor() > 0 ? engine.FindActor(actor->AITargetActor()) : nullptr;
    if (!goal)
        goal = engine.GetMainEnemy(*actor);
    if (!goal)
        for (GameActor* our : GameEngine::Living(engine.OurActors))
            if (!our->ActorDieFlag() && !our->IsSceneObj()) {
                goal = our;
                break;
            }
    if (goal && FindNearestTargetMovePath(actor, goal->MapPos(), outPath))
        return true;
    outPath.reset();
    return false;
}

bool AIManager::FindNearestTargetMovePath(GameActor* actor, GamePos target,
                                          std::optional<MovePath<GamePos>>& outPath) {
    return MapNodeManager::GetMovePath_ToNearestEnd(actor->MapPos(), target, actor->GetMoveValue(true),
                                                    actor->ArmClass(), actor->Camp(), outPath,
                                                    actor->OwnActorData()->IsAnyWayOnlyNeedOneMove());
}

// Also reports a target found by the search. An unarmed unit passes a null range; otherwise the
// pointer refers to a local that lives only until this call returns.
bool AIManager::FindNearestTargetMovePath(GameActor* actor, GamePos target,
                                          std::optional<MovePath<GamePos>>& outPath,
                                          engine::GameObject*& outTarget) {
    const std::vector<GamePos> range = actor->GetAttackRange();
    return MapNodeManager::GetMovePath_ToNearestEnd(
        actor->MapPos(), target, actor->GetMoveValue(true), actor->ArmClass(), actor->Camp(),
        actor->OwnActorData()->Weapon ? &range : nullptr, outPath, outTarget,
        actor->OwnActorData()->IsAnyWayOnlyNeedOneMove());
}

// Succeeds only if this very target can be hit after a move. Nothing is queued before that is
// known, so a false result leaves the caller free to try another plan.
bool AIManager::MoveToTargetAndAttack(GameActor* actor, GameActor* target) {
    const std::optional<std::vector<GamePos>> moveArea = MapNodeManager::GetMoveArea(actor, true);
    if (!moveArea)
        return false;
    const std::vector<TargetListNode> candidates =
        MapNodeManager::GetMoveAreaTargetList(*moveArea, actor->GetAttackRange(), actor->Camp(), true);
    const auto found = std::find_if(
        candidates.begin(), candidates.end(),
        [target](const TargetListNode& entry) { return entry.Actor.get() == target->gameObject(); });
    if (found == candidates.end())
        return false;
    PushAttack(actor, target);
    AIMove(actor, found->MovePos, [this] { Engine().DoActionQueue(); });
    return true;
}

// ---- actions ----

void AIManager::AIMove(GameActor* actor, GamePos targetPos, Action callBack) {
    // A unit gone before its move cannot walk; its chain goes on instead of stalling.
    if (!actor || actor->MapPos() == targetPos) {
        if (callBack)
            callBack();
        return;
    }
    LookAt(*actor, 3);
    HideAreas();
    Engine().ActorMove(actor, MapItemManager::GetLandPos(targetPos), true, std::move(callBack));
}

// An empty path runs the callback immediately, before this call returns.
void AIManager::AIMove(GameActor* actor, MovePath<GamePos> path, Action callBack) {
    if (!actor || path.Count() < 1) {
        if (callBack)
            callBack();
        return;
    }
    LookAt(*actor, 3);
    HideAreas();
    Engine().ActorMove(actor, std::move(path), true, std::move(callBack));
}

void AIManager::AIAttack(GameActor* actor, GameActor* targetActor, Action callBack) {
    // The engine refuses an exchange without an attacker, which would stall the side's turn.
    if (!actor || !targetActor) {
        if (callBack)
            callBack();
        return;
    }
    LookAt(*actor, 3);
    Engine().ActorAttack(actor, targetActor, std::move(callBack));
}

void AIManager::AIActionFinish() {
    // The state is set before the fight or engine is told, because a StartAI made during that call
    // would be ignored while it is still Run.
    const bool exhausted = nowAIList_ && NowAIActorIndex >= static_cast<int>(nowAIList_->size());
    runState_ = exhausted ? AIRunState::Idle : AIRunState::Stop;
    if (GameFight* fight = GameFight::Instance())
        fight->SelectActorFinishOperate();
    else
        Engine().OnSelectedActorFinishOperate();
}

// Queues the attack with the finish as its callback. The Refs are resolved when the action runs,
// and if either is null AIAttack goes directly to the finish.
void AIManager::PushAttack(GameActor* unit, GameActor* target) {
    const engine::Ref<GameActor> self(unit);
    const engine::Ref<GameActor> other(target);
    Engine().PushAction(
        GuardedAction(
            unit, [this, self, other] { AIAttack(self.get(), other.get(), [this] { AIActionFinish(); }); }),
        "AIManager.AIAttack");
}

// For chains whose attack is optional or started separately; the finish waits in the queue until
// the move or attack callback drains it.
void AIManager::PushFinish(GameActor* unit) {
    Engine().PushAction(GuardedAction(unit, [this] { AIActionFinish(); }), "AIManager.AIActionFinish");
}
