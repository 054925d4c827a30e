/*
 * Drives the order of play. Pending actions wait on a stack, and DoActionQueue runs one per call;
 * once the stack is empty it gives control to the player or the AI, or passes the turn on through
 * ChangeOperateGroup. The turn goes from our side to friends to enemies, and the round number
 * rises when it returns to ours. A change of side first clears out dead units, then runs each
 * unit's round-begin logic. OnRoundChange may run a round trigger first, and otherwise leads to
 * StartSidePlay.
 */
#include <fmt/format.h>

#include "battle/AIManager.h"
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "data/GameRecordManager.h"
#include "level/GL_Const.h"
#include "level/GL_TriggerManager.h"

#include "battle/GameFight.h"
#include "data/GameGloble.h"
#include "data/SDKStats.h"
#include "data/TbLevelList.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Time.h"
#include "framework/GameSettings.h"
#include "framework/LogUtils.h"
#include "presentation/CameraControler.h"
#include "presentation/GameCursor.h"
#include "units/ActorController.h"
#include "units/ActorManager.h"
#include "units/GameActor.h"

namespace {

// Our units count whatever their AI type, since the player moves them. A unit of another side with
// AI type None would not move by itself, so it does not keep its side's turn open.
bool ActsThisTurn(const GameActor& actor, bool ourSide) {
    if (actor.ActorDieFlag() || actor.IsSceneObj())
        return false;
    return ourSide || actor.AIType() != ActorAIActionType::None;
}

}  // namespace

// The last action pushed runs first: after pushing A and then B, B runs before A. Steps meant to
// run in sequence are therefore pushed in reverse.
void GameEngine::PushAction(Action action, std::string name) {
    if (DebugLogic)
        LogUtils::Log("[Logic] Push Action : " + name);
    ActionQueue.push_back({std::move(action), std::move(name)});
}

// Advances the battle by one step. An action has to see to it that this is called again when it is
// done, or the battle stands still.
void GameEngine::DoActionQueue() {
    if (GameState == ::GameState::End)
        return;
    if (!ActionQueue.empty()) {
        // The entry leaves the stack before it runs, because the action may push others or call
        // back into this method. Popping afterwards could remove the wrong entry.
        NamedAction top = std::move(ActionQueue.back());
        ActionQueue.pop_back();
        if (DebugLogic)
            LogUtils::Log("[Logic] Do Action : " + top.name);
        if (top.action)
            top.action();
        return;
    }
    PlayTalkHide();
    UIFight().ShowHintInfo();
    // The player keeps control unless automatic round change is on and none of our units can still
    // operate; in that case the turn moves on below.
    if (NowOpGroup == ActorGroupType::Our) {
        if (!GameSettings::AutoChangeRound() || !OurActorsFinishAll()) {
            GameState = ::GameState::Playing;
            if (GameFight* fight = GameFight::Instance())
                fight->StartOperate();
            return;
        }
    }
    AIManager* ai = AIManager::Instance();
    if (ai->RunState() != AIRunState::Idle) {
        // A script chain is running; its end calls DoActionQueue again.
        if (GameState != ::GameState::Playing)
            return;
        // When StartAI returns true the AI has taken over and the side goes on; when it returns
        // false the turn passes to the next side.
        if (ai->StartAI(0.1f))
            return;
    }
    ChangeOperateGroup();
}

// Hands the turn to the next side. Outside the Playing state it does nothing, so a finished battle
// does not move on.
void GameEngine::ChangeOperateGroup() {
    if (GameState != ::GameState::Playing)
        return;
    // Called before anything changes, so the listener still sees the old side, round and lists.
    if (OnSideChange)
        OnSideChange(*this);
    // DoActionQueue arrives here with an empty stack; for other callers this drops what the old
    // side left pending.
    ActionQueue.clear();
    // NowOpActors still points at the side that is ending; the switch below moves it on.
    if (NowOpActors)
        for (GameActor* actor : Living(*NowOpActors))
            if (actor->ActorOPTypeInfo() == ActorOPType::FinishAll && actor->MyController())
                actor->MyController()->Color();

    // Runs from the back so that erasing an entry does not shift those still to be visited. The
    // index is signed so that it can fall to -1 and end the loop.
    for (int i = static_cast<int>(AllActors.size()) - 1; i >= 0; --i) {
        GameActor* actor = AllActors[i].get();
        if (actor && !actor->ActorDieFlag())
            continue;
        AllActors.erase(AllActors.begin() + i);
        if (!actor)
            continue;
        if (ActorList* list = ListOf(actor->OwnActorData()->actorGroupType))
            std::erase(*list, engine::Ref<GameActor>(actor));
        UIHelthbarManager().Remove(actor->gameObject());
        // Goes last because the camp, the game object and the guid are read from the unit in the
        // steps before.
        actorManager->Remove(actor->Guid(), true);
    }
    // A unit that is already gone cannot tell its camp, so empty references are swept from all
    // three camp lists.
    for (ActorList* list : {&OurActors, &FriendActors, &EnemyActors})
        std::erase(*list, engine::Ref<GameActor>());

    switch (NowOpGroup) {
        // None is the state before the first turn, so a battle opens with our side: a round count
        // of 0 becomes 1.
        case ActorGroupType::None:
        case ActorGroupType::Enemy:
            NowOpGroup = ActorGroupType::Our;
            NowRounds += 1;
            NowOpActors = &OurActors;
            if (OpLimitType == GL_OpLimitType::CantCancel)
                OpLimitType = GL_OpLimitType::None;
            StatLevelAndRound();
            break;
        case ActorGroupType::Our:
            NowOpGroup = ActorGroupType::Friend;
            NowOpActors = &FriendActors;
            if (GameFight* fight = GameFight::Instance())
                fight->StopOperate();
            break;
        case ActorGroupType::Friend:
            NowOpGroup = ActorGroupType::Enemy;
            NowOpActors = &EnemyActors;
            break;
        default:
            return;
    }

    const bool ourSide = NowOpGroup == ActorGroupType::Our;
    int canAct = 0;
    for (GameActor* actor : Living(*NowOpActors)) {
        // Runs before the check below, so a unit that dies of its round-begin logic no longer
        // counts as able to act.
        actor->ActorRoundBeginLogic();
        if (ActsThisTurn(*actor, ourSide))
            ++canAct;
    }
    // A side on which nobody can act is skipped by calling this method again. With no friends and
    // no enemies able to act, the turn runs through both and stops at our side, where the same
    // condition ends the game.
    if (canAct <= 0) {
        if (ourSide)
            GameOver();
        else
            ChangeOperateGroup();
        return;
    }

    AIManager* ai = AIManager::Instance();
    if (ourSide) {
        ai->EndAI();
    } else {
        // The AI gets its engine and its units here, but its play is started later by
        // StartSidePlay, after the round display.
        ai->UseEngine(this);
        ai->RunActorsAI(NowOpGroup, NowOpActors, false);
    }

    if (ourSide) {
        UIFight().AddHintInfo(fmt::format("<color=white>第{0}回合</color>", NowRounds));
        // The player's speed comes back before the passes, so their waits are not divided by 3.
        if (GameSettings::AddSpeedOnOtherRound())
            GameSettings::UpdateSpeed();
        engine::Start(DoMapNodeChangeHP(), "GameEngine.DoMapNodeChangeHP");
    } else {
        PlayFightRound(NowOpGroup, [this] { OnRoundChange(); });
        // The factor stays until our next turn, where UpdateSpeed puts the player's speed back
        // under the same setting.
        if (GameSettings::AddSpeedOnOtherRound())
            engine::Time::setTimeScale(3);
    }
}

void GameEngine::OnRoundChange() {
    PlayTalkHide();
    UIFight().ShowHintInfo();
    // A round trigger runs its chain first; the side's play begins once the chain has ended and the
    // stack has run empty, without a camera move.
    if (triggerManager && (triggerManager->MonitorType() & GL_Const::TriggerMonitor_EnterRound) != 0) {
        if (std::shared_ptr<GL_Trigger> trigger = triggerManager->OnRoundChange(NowRounds, NowOpGroup)) {
            if (NowOpGroup == ActorGroupType::Our) {
                // Pushed before the trigger starts, so whatever its chain pushes lies above and
                // runs first. The record is then refreshed with the trigger's results in it, and
                // the action calls DoActionQueue itself to keep play moving.
                PushAction(
                    [this] {
                        if (GameRecordManager* records = GameRecordManager::Instance())
                            records->RefreshAutoRecordData();
                        DoActionQueue();
                    },
                    "RefreshAutoRecordData");
            }
            DoTrigger(trigger.get(), true);
            return;
        }
    }
    // Without a trigger the record is refreshed at once, and just on our turn, so it holds the
    // start of a round and not the middle of one.
    if (NowOpGroup == ActorGroupType::Our)
        if (GameRecordManager* records = GameRecordManager::Instance())
            records->RefreshAutoRecordData();

    CameraControler* camera = CameraControler::Instance();
    if (GameSettings::AutoLookMainActor() && camera && NowOpActors) {
        GameActor* main = nullptr;
        if (!NowOpActors->empty()) {
            if (NowOpGroup == ActorGroupType::Enemy && levelFacts.EnemyMainActorGuid >= 1)
                main = FindActor(levelFacts.EnemyMainActorGuid);
            else if (NowOpGroup == ActorGroupType::Our && levelFacts.OurMainActorGuid >= 1)
                main = FindActor(levelFacts.OurMainActorGuid);
        }
        // Friends have no main unit here, and a main unit may be dead or unset; the camera then
        // goes to the first living unit that is not a scene object.
        if (!main || main->ActorDieFlag()) {
            main = nullptr;
            for (GameActor* actor : Living(*NowOpActors))
                if (!actor->IsSceneObj() && !actor->ActorDieFlag()) {
                    main = actor;
                    break;
                }
        }
        if (main) {
            GameCursor::Show(main->MapPos(), false);
            // Play starts from the callback at the end of the camera move, so neither the player
            // nor the AI acts while the view is still travelling.
            camera->AutoMoveTo(main->transform()->position(), 1.5f, [this] { StartSidePlay(); });
            return;
        }
    }
    StartSidePlay();
}

void GameEngine::StartSidePlay() {
    if (NowOpGroup == ActorGroupType::Our) {
        if (GameFight* fight = GameFight::Instance())
            fight->StartOperate();
        return;
    }
    AIManager::Instance()->StartAI(1);
}

// The round-end logic needs the unit, so the selection is dropped after it. Without a selected
// unit the queue is still advanced, which keeps the turn from stalling.
void GameEngine::OnSelectedActorFinishOperate() {
    if (SelectedActor) {
        SelectedActor->ActorRoundEndLogic();
        SelectedActor = nullptr;
        OpLimitType = GL_OpLimitType::None;
    }
    DoActionQueue();
}

// Also true when our list is empty.
bool GameEngine::OurActorsFinishAll() const {
    for (GameActor* actor : Living(OurActors))
        if (actor->CanOperate())
            return false;
    return true;
}

void GameEngine::PlayFightRound(ActorGroupType groupType, Action callBack) {
    engine::Start(PlayFightRoundAsync(groupType, std::move(callBack)), "GameEngine.PlayFightRound");
}

// The parameters are taken by value because the coroutine outlives the call that started it.
engine::Task<void> GameEngine::PlayFightRoundAsync(ActorGroupType groupType, Action callBack) {
    co_await UIFightAnim().ShowRoundAsync(groupType);
    if (callBack)
        callBack();
}

// Reporting must not stop the turn change that calls it, so exceptions are logged and swallowed.
// Without a level row nothing is reported.
void GameEngine::StatLevelAndRound() {
    try {
        if (const TbLevelListItem* row = GameGloble::GetTbLevelListItem())
            SDKStats::LevelRoundChange(row->ID, NowRounds);
    } catch (const std::exception& ex) {
        LogUtils::Error(std::string("[Exception]StatLevelAndRound ex:") + ex.what());
    }
}
