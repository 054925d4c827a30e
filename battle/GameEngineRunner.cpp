// not yet complete: the level runner writes these bodies in level/ and deletes this file's; until
// then a node of null ends the chain, the end of a chain is as specified, an arrival clears the move
// limit, refreshes the cell and springs nothing, and the rest do nothing.
#include <fmt/format.h>

#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "engine/async/Scheduler.h"
#include "framework/LogUtils.h"
#include "level/GL_Nodes.h"
#include "units/GameActor.h"
#include "units/MapNodeManager.h"

namespace {

engine::Task<void> DelayThen(int msTime, std::function<void()> action) {
    co_await engine::Delay(msTime / 1000.0);
    if (action)
        action();
}

}  // namespace

bool GameEngine::DoLevelNode(GL_ObjectBase* node) {
    if (node)
        return false;
    OnLevelLogicEnd();
    GameFight* fight = GameFight::Instance();
    UIFight().SetBtnsVisible(fight && fight->GameOpType() == GameOperateType::Idle, false);
    return false;
}

void GameEngine::DoNextNode() {}

void GameEngine::OnLevelLogicEnd() {
    if (GameState == ::GameState::Story || GameState == ::GameState::Ready)
        GameState = ::GameState::Playing;
    // not yet complete: the battle start card comes with the battle set-up; until then the first turn
    // begins at once.
    if (NowOpGroup == ActorGroupType::None)
        ChangeOperateGroup();
    else
        DoActionQueue();
}

void GameEngine::DoTrigger(GL_Trigger*, bool) {}
void GameEngine::OnTriggerEnable(GL_Trigger*) {}
void GameEngine::OnCloseTrigger(GL_Trigger*) {}

void GameEngine::DelayDoAction(int msTime, Action action) {
    if (msTime <= 0) {
        if (action)
            action();
        return;
    }
    engine::Start(DelayThen(msTime, std::move(action)), "GameEngine.DelayDoAction");
}

bool GameEngine::OnActorMoveEnd(engine::GameObject* actorObj) {
    MoveLimit = false;
    if (GameActor* actor = actorObj ? actorObj->GetComponent<GameActor>() : nullptr)
        MapNodeManager::RefreshMapNodeActorInfo(actor->MapPos(), actorObj, actor->Camp());
    return false;
}

void GameEngine::OnAttackEnd(GameActor*, GameActor*) {}
void GameEngine::OnActorDie(GameActor*, GameActor*) {}
bool GameEngine::OnActorTalk(Action) {
    return false;
}
bool GameEngine::OnActorSearchPoint(Action) {
    return false;
}
bool GameEngine::CheckSelectedActorTalkFlag() {
    return false;
}
bool GameEngine::CheckSelectedActorCanSearchPoint() {
    return false;
}
void GameEngine::SetActorCanTalk(int, int) {}
void GameEngine::PlayTalkHide() {}
void GameEngine::GiveAllTempAward() {}

// not yet complete: the ready phase and the adviser come with the battle set-up; until then there is
// nothing to clear and no plan to run.
void GameEngine::ClearReadyActors() {
    _readyActors.clear();
    _readyShowPos.clear();
}

void GameEngine::Adviser_ClearAll() {
    _lstAdviserTraps.clear();
    _adviserPlans.clear();
}

engine::Task<void> GameEngine::DoAdviserPlanAsync() {
    co_return;
}

// not yet complete: the trap routine (its effect, the avoidance test, the damage) comes with the
// battle set-up; until then a sprung trap logs one line and changes nothing.
void GameEngine::DoTrap(const std::shared_ptr<GL_Trap>& trap, const LevelUnit& actor) {
    LogUtils::Warning(fmt::format("DoTrap Guid:{0} on unit Guid:{1}: no trap routine yet",
                                  trap ? trap->Guid : 0, actor.Guid));
}
