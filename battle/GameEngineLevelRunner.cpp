// The level runner: walks the level's node graph during a battle (one node at a time, each continuing
// the chain at once or from a completion callback), and the unit hooks that start trigger chains.
#include <optional>
#include <span>

#include "battle/AIManager.h"
#include "battle/BattleMarkers.h"
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "battle/GoToFightSystem.h"
#include "data/AuxLists.h"
#include "data/GameRecordManager.h"
#include "data/GameStat.h"
#include "engine/async/Scheduler.h"
#include "engine/reflect/Describe.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "framework/LogUtils.h"
#include "level/GL_Const.h"
#include "level/GL_Nodes.h"
#include "level/GL_TrapManager.h"
#include "level/GL_TriggerManager.h"
#include "level/GameLevel.h"
#include "level/LevelUnit.h"
#include "presentation/CameraControler.h"
#include "presentation/GameCursor.h"
#include "units/ActorData.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace {

// The action is taken by value so that the coroutine frame owns it through the wait; a reference
// would dangle once the caller returned.
engine::Task<void> DelayThen(double seconds, std::function<void()> action) {
    co_await engine::Delay(seconds);
    if (action)
        action();
}

}  // namespace

// Takes a snapshot of the unit for the trigger and trap checks. Later changes to the actor do not
// reach it, so it is built right where a check needs it.
LevelUnit GameEngine::ToLevelUnit(const GameActor& actor) {
    LevelUnit unit;
    unit.Guid = actor.Guid();
    unit.Camp = actor.Camp();
    // The height it stands at, so a neighbour a block up or down is too far to meet.
    unit.Position = MapItemManager::GetLandPos(actor.MapPos());
    unit.IsDead = actor.ActorDieFlag();
    unit.HeroId = actor.ActorId();
    return unit;
}

namespace {

// A null table answers false, so callers may use the table without another null check once this
// returns true.
bool HasBit(const std::shared_ptr<GL_TriggerManager>& table, int bit) {
    return table && (table->MonitorType() & bit) != 0;
}

}  // namespace

// Runs one node and returns true if its type has a case in the switch. A null node ends the chain
// and returns false, as do the depth limit and a type without a case. Each case must either go on
// to a next node, end the chain, or hand over to something that will; otherwise the battle stays
// in Story.
bool GameEngine::DoLevelNode(GL_ObjectBase* node) {
    if (!node) {
        OnLevelLogicEnd();
        GameFight* fight = GameFight::Instance();
        UIFight().SetBtnsVisible(fight && fight->GameOpType() == GameOperateType::Idle, false);
        return false;
    }
    // Nodes that continue at once recurse; a cycle of them would never yield.
    if (chainDepth_ >= kMaxChainDepth) {
        LogUtils::Error("DoLevelNode: " + std::to_string(kMaxChainDepth) +
                        " nodes ran without a wait; the chain stops. Level:" +
                        (NowLevel ? NowLevel->FileName : "") + " Guid:" + std::to_string(node->Guid));
        OnLevelLogicEnd();
        return false;
    }
    // A guard object undoes the count on every return path of the switch. If node A continues at
    // once into B, the count is 2 while B runs and falls back to 0 when both have returned. A node
    // resumed later from a timer starts on a fresh stack, so waits keep long chains under the
    // limit.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(chainDepth_);
    // Only the first node of a chain gets here with another state; it stops the AI and hides the
    // fight UI once. OnLevelLogicEnd later takes the state out of Story.
    if (GameState != ::GameState::Story) {
        GameState = ::GameState::Story;
        AIManager::Instance()->StopAI();
        UIFight().HideAll();
    }
    if (!node->IsStory() && !node->IsLogic() && !node->IsAward())
        PlayTalkHide();
    // Must be set before the switch, because DoNextNode finds the following node through
    // NowLevelNode and some cases call it before they return.
    NowLevelNode = node;
    switch (node->ItemType()) {
        case GL_ItemType::End:
            // The chain is not ended through OnLevelLogicEnd here: LevelWin moves the state to
            // End, and play must not resume.
            LevelWin(static_cast<GL_End*>(node)->NextLevel);
            return true;
        case GL_ItemType::Actor:
            DoActorNode(*static_cast<GL_Actor*>(node));
            return true;
        case GL_ItemType::Story:
            DoStoryNode(*static_cast<GL_Story*>(node));
            return true;
        case GL_ItemType::Trigger: {
            // Arms the trigger and ends the chain; what follows the trigger runs later through
            // DoTrigger. DoNextNode arms linked triggers itself, so this case serves a trigger
            // reached another way, for example as the node that follows a fired trigger.
            auto* trigger = static_cast<GL_Trigger*>(node);
            trigger->Enabled = true;
            OnTriggerEnable(trigger);
            if (triggerManager)
                triggerManager->Update();
            OnLevelLogicEnd();
            return true;
        }
        case GL_ItemType::Trap:
            if (trapManager) {
                // The flag is set on the trap object held by the manager, found by Guid. If there
                // is none, the chain still goes on.
                if (std::shared_ptr<GL_Trap> trap = trapManager->Find(node->Guid))
                    trap->Enabled = true;
            }
            DoNextNode();
            return true;
        case GL_ItemType::CameraCtr:
            DoCameraNode(*static_cast<GL_CameraCtr*>(node));
            return true;
        case GL_ItemType::Action:
            // A false result means the chain is not continued from here, so DoLevelAction answers
            // true only when the next node may run at once.
            if (DoLevelAction(static_cast<GL_Action*>(node)))
                DoNextNode();
            return true;
        case GL_ItemType::Logic:
            // No DoNextNode follows: which way the chain goes on is left to DoLevelLogic.
            DoLevelLogic(static_cast<GL_Logic*>(node));
            return true;
        case GL_ItemType::Copy:
            static_cast<GL_Copy*>(node)->Enabled = true;
            DoNextNode();
            return true;
        case GL_ItemType::Options:
            // Choices are offered through logic nodes; a bare options node only ends the chain.
            LogUtils::Warning("Unknow level node. Type:Options Level:" +
                              (NowLevel ? NowLevel->FileName : "") + " Guid:" + std::to_string(node->Guid));
            OnLevelLogicEnd();
            return true;
        case GL_ItemType::Ready:
            // The chain pauses here, with neither DoNextNode nor OnLevelLogicEnd called.
            ShowReadyUI();
            // The level-begin record holds the phase's starting state.
            if (GameRecordManager* records = GameRecordManager::Instance())
                records->RefreshLevelBeginRecordData();
            return true;
        default:
            break;
    }
    // A node that is not run would leave the engine in Story; ending the chain hands the battle back.
    LogUtils::Warning("Unknow level node. Type:" + std::string(engine::reflect::EnumName(node->ItemType())) +
                      " Level:" + (NowLevel ? NowLevel->FileName : "") +
                      " Guid:" + std::to_string(node->Guid));
    OnLevelLogicEnd();
    return false;
}

// Places a unit for the node and continues the chain on every path. Units of other camps come
// straight from the node; ours are resolved to a hero first, from the node's own ActorId or from
// the chosen fighters.
void GameEngine::DoActorNode(GL_Actor& node) {
    GameRecordManager* records = GameRecordManager::Instance();
    if (node.Camp != ActorGroupType::Our || !records) {
        AddActor(&node);
        DoNextNode();
        return;
    }
    int heroId = node.ActorId;
    // An ActorId below 1 marks an open slot. With no fighters chosen, the slot is only registered
    // with a marker and flagged as planned; otherwise the next fighter is taken for this node's
    // Guid.
    if (heroId < 1) {
        if (GoToFightSystem::ActorCount() < 1) {
            GoToFightSystem::AddFightPos(node, battle_markers::MakeSlotMarker(node.Pos, node.Dir));
            node.IsPlan = true;
            DoNextNode();
            return;
        }
        heroId = GoToFightSystem::TakeActor(node.Guid);
    } else if (NowLevel && NowLevel->Type == GL_Type::Fight && !records->IsOwnActor(node.ActorId)) {
        // In a Fight level, a named hero the player does not own is built from the node's level
        // and gear and added to the records before AddOurActor is asked for that id.
        auto hero = std::make_shared<ActorData>();
        hero->Init(node.ActorId, node.GetLevel(GameGloble::gameDifficulty), ActorGroupType::Our,
                   node.JobLevel == GL_ActorJobLevel::High);
        hero->SetWeapon(node.Weapon.Id, node.Weapon.Level);
        hero->SetEquipment(node.Equipment.Id, node.Equipment.Level);
        hero->SetTreasure(node.Treasure.Id);
        records->AddOwnHero(hero);
    }
    // The unit may end up beside node.Pos instead of on it, so its height is read from the cell
    // actually found.
    const GamePos cell = MapNodeManager::TryGetAroundIdlePos(GamePos(node.Pos));
    if (GameActor* unit = AddOurActor(heroId, node.Guid, MapItemManager::GetLandPos(cell), node.Dir)) {
        unit->SetActorOPTypeInfo(ActorOPType::Waiting);
        Adviser_AttachPlanMarkers(*unit);
    }
    DoNextNode();
}

// Points the cursor and camera at a unit or a cell, waits SleepTime, then continues the chain. A
// missing unit skips the node together with its wait.
void GameEngine::DoCameraNode(GL_CameraCtr& node) {
    engine::Vector3 target;
    if (node.CtrType == GL_CameraCtrType::MoveToActor) {
        GameActor* unit = FindActor(node.ActorGuid);
        if (!unit) {
            DoNextNode();
            return;
        }
        target = unit->transform()->position();
    } else if (node.CtrType == GL_CameraCtrType::Move) {
        target = MapItemManager::GetLandPos(GamePos(node.Pos));
    } else {
        // Other camera kinds are not run; the chain ends rather than leave the battle in Story.
        LogUtils::Warning("DoCameraNode: camera kind " +
                          std::string(engine::reflect::EnumName(node.CtrType)) + " is not run. Level:" +
                          (NowLevel ? NowLevel->FileName : "") + " Guid:" + std::to_string(node.Guid));
        OnLevelLogicEnd();
        return;
    }
    // Copied to a local so that the callbacks below do not need the node to read it.
    const int sleep = node.SleepTime;
    CameraControler* camera = CameraControler::Instance();
    GameCursor::Show(target, false);
    // With a speed above 0 the wait starts when the camera arrives, not when it sets off.
    // Otherwise the camera is set on the target directly and the wait starts now, as it does when
    // there is no camera.
    if (camera && node.Speed > 0) {
        camera->AutoMoveTo(target, node.Speed,
                           [this, sleep] { DelayDoAction(sleep, [this] { DoNextNode(); }); });
        return;
    }
    if (camera)
        camera->LookAtTarget(target, -1);
    DelayDoAction(sleep, [this] { DoNextNode(); });
}

// Shows a talk, narration or hint. The waiting kinds pass DoNextNode as their completion callback;
// if that callback were lost, the chain would stop and the battle would stay in Story.
void GameEngine::DoStoryNode(GL_Story& story) {
    PlayTalkShow();
    switch (story.Type) {
        case GL_Story::StoryType::FromFile:
            PlayStory(story.FileName, [this] { DoNextNode(); });
            return;
        case GL_Story::StoryType::ActorTalk:
            ActorTalk(story.ActorId, story.Words, story.HeadPos, [this] { DoNextNode(); });
            return;
        case GL_Story::StoryType::Narrator:
            ShowNarrator(story.Words, story.NarratorPos, [this] { DoNextNode(); });
            return;
        case GL_Story::StoryType::HintInfo:
            // A hint does not hold the chain: the next node runs while the hint is being shown.
            UIFight().AddHintInfo(story.Words);
            DoNextNode();
            return;
    }
    // Reached only when the stored value matches no enumerator handled above; the chain is ended
    // so that play can resume.
    LogUtils::Warning("DoStoryNode: story type " + std::to_string(static_cast<int>(story.Type)) +
                      " is none of the four. Level:" + (NowLevel ? NowLevel->FileName : "") +
                      " Guid:" + std::to_string(story.Guid));
    OnLevelLogicEnd();
}

// Continues from NowLevelNode. Linked triggers are armed on the spot and do not take the chain's
// turn; of the other links, the last one found is run. With links to trigger 5, story 8 and action
// 9, trigger 5 is armed and action 9 runs. With no such link, the null node ends the chain.
void GameEngine::DoNextNode() {
    GL_ObjectBase* now = NowLevelNode;
    if (!now || !NowLevel) {
        DoLevelNode(nullptr);
        return;
    }
    std::shared_ptr<GL_ObjectBase> next;
    for (int guid : now->LinkNext) {
        std::shared_ptr<GL_ObjectBase> linked = NowLevel->GetLevelNode(guid);
        if (!linked)
            continue;
        // The flag is set before Update so that the table sees the trigger as enabled when it
        // refreshes.
        if (linked->ItemType() == GL_ItemType::Trigger) {
            auto* trigger = static_cast<GL_Trigger*>(linked.get());
            trigger->Enabled = true;
            OnTriggerEnable(trigger);
            if (triggerManager)
                triggerManager->Update();
        } else {
            next = linked;
        }
    }
    // Decides whether the talk box stays open between nodes. It has to be closed here when nothing
    // follows, because DoLevelNode returns for a null node before it reaches its own hide call.
    if (now->ItemType() == GL_ItemType::Story || now->ItemType() == GL_ItemType::Options) {
        if (!next) {
            PlayTalkHide();
        } else if (next->IsAward()) {
            // An award between two talks must not make the box flicker, so the node after the
            // award decides.
            std::shared_ptr<GL_ObjectBase> afterAward = NowLevel->GetNextNode(*next, 0);
            if (!afterAward || !afterAward->IsStory())
                PlayTalkHide();
        } else if (!next->IsStory()) {
            PlayTalkHide();
        }
    } else if (now->ItemType() == GL_ItemType::Action) {
        const GL_ActionType kind = static_cast<GL_Action*>(now)->ActionType;
        if ((kind == GL_ActionType::TaskChange || kind == GL_ActionType::GetAchievement ||
             kind == GL_ActionType::NumberSet) &&
            !(next && next->IsStory()))
            PlayTalkHide();
    }
    // Collected awards are held back until the chain ends or reaches a Ready node. They are given
    // before that node runs, so the level-begin record it refreshes is taken after them. The
    // lambda holds next as a shared pointer, which keeps the node alive until the card is done.
    if ((!next || next->ItemType() == GL_ItemType::Ready) && !TempAwardList.empty()) {
        PlayHintAwards(TempAwardList, [this, next] {
            GiveAllTempAward();
            DoLevelNode(next.get());
        });
        return;
    }
    DoLevelNode(next.get());
}

// Hands control back after a chain. A big-map level shows its copy list; in a battle with an
// acting camp the action queue goes on; with no acting camp yet, the battle is opened.
void GameEngine::OnLevelLogicEnd() {
    // NowLevelNode keeps the last node run: a save records it, and its resume reports the chain it
    // does not take up again.
    if (NowLevel && NowLevel->Type == GL_Type::BigMap) {
        // A big-map level offers its copies instead of play.
        if (GameFight* fight = GameFight::Instance())
            fight->GameOpType(GameOperateType::None);
        ShowCopyList([this](int guid) { OnSelectCopy(guid); });
        return;
    }
    // Other states are left alone. In particular End stays End, so a chain that finishes after the
    // level was decided does not set the state back to Playing.
    if (GameState == ::GameState::Story || GameState == ::GameState::Ready)
        GameState = ::GameState::Playing;
    // A camp is already acting, so this chain interrupted a turn. Draining the queue resumes it,
    // including any onFinish queued by OnActorTalk or OnActorSearchPoint.
    if (NowOpGroup != ActorGroupType::None) {
        DoActionQueue();
        return;
    }
    // The first chain's end opens the battle: the start card, then the first round (once, however
    // often a chain ends while the card shows).
    if (fightStartShowing_)
        return;
    // Set before the card is shown, so the order stays right even if the card calls back at once.
    // The callback clears it before the first camp is chosen.
    fightStartShowing_ = true;
    const GL_Init* init = NowLevel ? NowLevel->Init.get() : nullptr;
    PlayFightStart(init ? init->OurCampName : "我军", init ? init->EnemyCampName : "敌军", [this] {
        fightStartShowing_ = false;
        ChangeOperateGroup();
    });
}

// Jumps to the level's End node without running what lies between. If the level has no End node,
// the null node only ends the current chain.
void GameEngine::FinishNowLevel() {
    if (NowLevel)
        DoLevelNode(NowLevel->End.get());
}

// Fires a trigger by running the node linked behind it; the trigger itself never becomes
// NowLevelNode. With nothing linked, the chain ends at once.
void GameEngine::DoTrigger(GL_Trigger* trigger, bool remove) {
    if (!trigger || !NowLevel)
        return;
    // The table may hold the last reference: keep the node for its link.
    std::shared_ptr<GL_ObjectBase> keep = NowLevel->GetLevelNode(trigger->Guid);
    // Removal comes before the chain runs, so the trigger cannot fire again from something its own
    // chain does. Passing remove as false leaves it in the table.
    if (remove && triggerManager) {
        triggerManager->Remove(trigger->Guid, true);
        triggerManager->Update();
    }
    DoLevelNode(NowLevel->GetNextNode(*trigger, 0).get());
}

// Does the extra work for trigger types that the player acts on: a search point becomes
// searchable, and a talk trigger marks its unit as ready to talk. Other types need nothing beyond
// the Enabled flag set by the caller.
void GameEngine::OnTriggerEnable(GL_Trigger* trigger) {
    if (!trigger)
        return;
    if (DebugLogic)
        LogUtils::Log("[Logic] 开启触发器:" + std::to_string(trigger->Guid));
    if (trigger->Type == GL_TriggerType::SearchPoint) {
        // An entry with the same Guid is overwritten, so enabling trigger 12 twice still leaves
        // one point for it.
        SearchPoint point{GamePos(trigger->Pos), trigger->LimitActor};
        for (auto& [guid, open] : CanSearchPoints) {
            if (guid == trigger->Guid) {
                open = point;
                return;
            }
        }
        CanSearchPoints.emplace_back(trigger->Guid, point);
    } else if (trigger->Type == GL_TriggerType::Talk) {
        // The order matters: LimitActor2 is the unit to be spoken to, LimitActor the one allowed
        // to speak, with 0 for anyone.
        SetActorCanTalk(trigger->LimitActor2, trigger->LimitActor);
    }
}

void GameEngine::OnCloseTrigger(GL_Trigger* trigger) {
    if (!trigger)
        return;
    if (DebugLogic)
        LogUtils::Log("[Logic] 关闭触发器:" + std::to_string(trigger->Guid));
    if (trigger->Type != GL_TriggerType::SearchPoint)
        return;
    std::erase_if(CanSearchPoints, [&](const auto& entry) { return entry.first == trigger->Guid; });
}

// Runs the action after msTime milliseconds. A value of 0 or less runs it before this call
// returns, so a node chain then grows deeper instead of starting on a fresh stack. The
// floating-point division keeps fractions: 250 becomes 0.25 seconds.
void GameEngine::DelayDoAction(int msTime, Action action) {
    if (msTime <= 0) {
        if (action)
            action();
        return;
    }
    // Delay divides by the time scale current when the wait begins.
    engine::Start(DelayThen(msTime / 1000.0, std::move(action)), "GameEngine.DelayDoAction");
}

void GameEngine::PlayLevelAudio(const std::string& name, bool bgm) {
    AudioSystem* audio = Game::Audio();
    if (!audio)
        return;
    if (bgm)
        audio->BGMAsync(name);
    else
        audio->SoundAsync(name, 0);
}

// ---- unit hooks ----

void GameEngine::PushTrigger(std::shared_ptr<GL_Trigger> trigger, ActorGroupType camp) {
    // The trigger is queued rather than fired in the middle of a move, attack or death, so the
    // calling hook finishes first. The lambda shares ownership, which keeps the trigger alive
    // until its turn. It is fired with remove set, so it leaves the table. The pointer must not be
    // null, as the label reads its Guid.
    PushAction(
        [this, trigger, camp] {
            // A chain started by our own unit's action cannot be taken back, so cancelling is
            // barred just before it runs.
            if (camp == ActorGroupType::Our)
                OpLimitType = GL_OpLimitType::CantCancel;
            DoTrigger(trigger.get(), true);
        },
        "DoTrigger:" + std::to_string(trigger->Guid));
}

// Settles a finished move: updates the map cell, applies the cell's state, then checks move
// triggers, meet triggers and traps. The return value comes from the trap check alone; queued
// triggers do not change it.
bool GameEngine::OnActorMoveEnd(engine::GameObject* actorObj) {
    GameActor* actor = actorObj ? actorObj->GetComponent<GameActor>() : nullptr;
    if (!actor)
        return false;
    MoveLimit = false;
    MapNodeManager::RefreshMapNodeActorInfo(actor->MapPos(), actorObj, actor->Camp());
    if (MapNode* cell = MapNodeManager::GetNode(actor->MapPos())) {
        // A stateValue above 0 is the ActorState given to a unit that stops here. For our units
        // this also bars cancelling, since the move has already had an effect.
        if (cell->CellData && cell->CellData->stateValue > 0) {
            actor->SetActorState(static_cast<ActorState>(cell->CellData->stateValue), 0, nullptr);
            if (actor->Camp() == ActorGroupType::Our)
                OpLimitType = GL_OpLimitType::CantCancel;
        }
    }
    // Taken after the cell's state was applied, so the checks below see the unit as that left it.
    const LevelUnit unit = ToLevelUnit(*actor);
    if (HasBit(triggerManager, GL_Const::TriggerMonitor_ActorMove)) {
        if (std::shared_ptr<GL_Trigger> trigger = triggerManager->OnActorMoveEnd(unit))
            PushTrigger(trigger, actor->Camp());
    }
    // Checked apart from the move trigger, so one move can queue both.
    if (HasBit(triggerManager, GL_Const::TriggerMonitor_ActorMeet)) {
        std::vector<LevelUnit> all;
        for (GameActor* other : Living(AllActors))
            all.push_back(ToLevelUnit(*other));
        const std::vector<LevelUnit> near = GL_TriggerManager::FindNeighbours(unit, all);
        if (std::shared_ptr<GL_Trigger> trigger = triggerManager->OnMoveEnd_Meet(&unit, near))
            PushTrigger(trigger, actor->Camp());
    }
    return trapManager && trapManager->OnActorMoveEnd(unit);
}

// Queues the trigger matching this attack, if any. The camp passed on is None, so the cancel limit
// stays as it is.
void GameEngine::OnAttackEnd(GameActor* attacker, GameActor* target) {
    if (!attacker || !target || !HasBit(triggerManager, GL_Const::TriggerMonitor_ActorAttack))
        return;
    if (std::shared_ptr<GL_Trigger> trigger =
            triggerManager->OnAttackEnd(ToLevelUnit(*attacker), ToLevelUnit(*target)))
        PushTrigger(trigger, ActorGroupType::None);
}

// Queues the camp's all-dead trigger once no fighting unit of that camp is left. Camps without a
// row in the table are ignored.
void GameEngine::CheckCampFallen(ActorGroupType camp) {
    struct CampCheck {
        ActorGroupType camp;
        ActorList* list;
        int bit;
        GL_TriggerType type;
    };
    const CampCheck checks[] = {
        {ActorGroupType::Enemy, &EnemyActors, GL_Const::TriggerMonitor_EnemyAllDie,
         GL_TriggerType::EnemyAllDie},
        {ActorGroupType::Our, &OurActors, GL_Const::TriggerMonitor_OurAllDie, GL_TriggerType::OurAllDie},
        {ActorGroupType::Friend, &FriendActors, GL_Const::TriggerMonitor_FriendAllDie,
         GL_TriggerType::FriendAllDie},
    };
    for (const CampCheck& check : checks) {
        if (camp != check.camp || !HasBit(triggerManager, check.bit))
            continue;
        bool anyAlive = false;
        // A unit flagged as dying may still be in the list, and scene objects are not fighters, so
        // neither counts as alive. A camp with one flagged unit and one scene object left has
        // therefore fallen.
        for (GameActor* other : Living(*check.list))
            anyAlive = anyAlive || (!other->ActorDieFlag() && !other->IsSceneObj());
        if (!anyAlive) {
            if (std::shared_ptr<GL_Trigger> trigger = triggerManager->GetTriggerByType(check.type))
                PushTrigger(trigger, ActorGroupType::None);
        }
    }
}

// Takes a dead unit off the map, counts it, and queues what follows from the death. Defeat,
// triggers and last words go through the action queue, so none of them starts while this method is
// still working.
void GameEngine::OnActorDie(GameActor* actor, GameActor* killer) {
    if (!actor)
        return;
    MapNodeManager::RemoveMapNodeActorInfo(actor->gameObject());
    UIHelthbarManager().Remove(actor->gameObject());
    if (const TbActorData* row = actor->OwnTbActorData(); row && !row->DeadAudio.empty())
        PlayLevelAudio(row->DeadAudio, false);
    // Scene objects are left out of the level's death counts, which are kept per camp.
    if (GameRecordManager* records = GameRecordManager::Instance(); records && !actor->IsSceneObj()) {
        if (records->NowGameRecordData && records->NowGameRecordData->levelData) {
            LevelRecordData& level = *records->NowGameRecordData->levelData;
            switch (actor->Camp()) {
                case ActorGroupType::Enemy:
                    ++level.EnemyDeadCount;
                    break;
                case ActorGroupType::Friend:
                    ++level.FriendDeadCount;
                    break;
                case ActorGroupType::Our:
                    ++level.OurDeadCount;
                    break;
                default:
                    break;
            }
        }
    }
    if (GameStat* stat = GameStat::Instance()) {
        if (actor->Camp() == ActorGroupType::Enemy && !actor->IsSceneObj())
            stat->AddDefeatEnemyCount(1);
        // Chests are counted whatever their camp, and separately from defeated enemies.
        if (actor->OwnActorData() && actor->OwnActorData()->IsChest())
            stat->AddOpenChestCount(1);
    }
    // 0 stands for a level without a main unit, and then no single death of ours ends the battle.
    // Otherwise the death of the unit with this Guid queues the defeat.
    const int mainGuid = NowLevel && NowLevel->Init ? NowLevel->Init->OurMainActorGuid : 0;
    if (mainGuid > 0 && actor->Guid() == mainGuid)
        PushAction([this] { GameOver(); }, "GameOver");
    CheckCampFallen(actor->Camp());
    if (HasBit(triggerManager, GL_Const::TriggerMonitor_ActorDie)) {
        const LevelUnit dead = ToLevelUnit(*actor);
        // The killer is optional, for instance when no unit caused the death. The pointer handed
        // to the trigger check refers to this local and is valid only during that call.
        std::optional<LevelUnit> by;
        if (killer)
            by = ToLevelUnit(*killer);
        if (std::shared_ptr<GL_Trigger> trigger = triggerManager->OnActorDie(dead, by ? &*by : nullptr))
            PushTrigger(trigger, ActorGroupType::None);
    }
    // Words written on the unit's level node win; the general ones for its actor id are used only
    // when those are empty.
    std::string lastWords;
    if (NowLevel) {
        if (std::shared_ptr<GL_Actor> node = NowLevel->GetActor(actor->Guid()))
            lastWords = node->LastWords;
    }
    if (lastWords.empty())
        lastWords = DataHelper::GetActorLastWords(actor->ActorId());
    if (!lastWords.empty()) {
        // The id is copied so that the queued talk does not need the actor object, which may be
        // gone by then.
        const int heroId = actor->ActorId();
        PushAction(
            [this, heroId, lastWords] {
                if (GameFight* fight = GameFight::Instance())
                    fight->StopOperate();
                // This talk belongs to the queue and not to a node chain, so it finishes with
                // DoActionQueue instead of DoNextNode.
                ActorTalk(heroId, lastWords, HeadShowPos::Right, [this] { DoActionQueue(); });
            },
            "ActorTalk");
    }
}

// Starts the talk trigger between the selected unit and the one found by
// CheckSelectedActorTalkFlag. On false nothing was started and onFinish is not called, so the
// caller has to go on by itself.
bool GameEngine::OnActorTalk(Action onFinish) {
    if (!SelectedActor || !CanTalkActor || !HasBit(triggerManager, GL_Const::TriggerMonitor_Talk))
        return false;
    std::shared_ptr<GL_Trigger> trigger =
        triggerManager->OnActorTalk(ToLevelUnit(*SelectedActor), ToLevelUnit(*CanTalkActor));
    if (!trigger)
        return false;
    // Queued before the trigger fires: a chain that runs without waiting can end inside DoTrigger
    // and drain the queue there, and onFinish must already be in it.
    PushAction(std::move(onFinish), "OnActorTalkEnd");
    // Cleared before the chain runs, because the chain may enable another talk trigger for the
    // same unit, and clearing afterwards would undo that.
    CanTalkActor->CanTalk = false;
    CanTalkActor = nullptr;
    DoTrigger(trigger.get(), true);
    return true;
}

// Works like OnActorTalk for the cell under the selected unit, with onFinish queued ahead of the
// chain for the same reason.
bool GameEngine::OnActorSearchPoint(Action onFinish) {
    if (!SelectedActor || !HasBit(triggerManager, GL_Const::TriggerMonitor_SearchPoint))
        return false;
    std::shared_ptr<GL_Trigger> trigger =
        triggerManager->OnActorSearchPoint(ToLevelUnit(*SelectedActor), SelectedActor->MapPos());
    if (!trigger)
        return false;
    PushAction(std::move(onFinish), "OnActorSearchPointEnd");
    // The point goes before the chain starts, so the cell is no longer offered for searching while
    // it runs.
    std::erase_if(CanSearchPoints, [&](const auto& entry) { return entry.first == trigger->Guid; });
    DoTrigger(trigger.get(), true);
    return true;
}

// Looks for a neighbour the selected unit may talk to and stores the first match in CanTalkActor,
// which OnActorTalk needs.
bool GameEngine::CheckSelectedActorTalkFlag() {
    if (!SelectedActor)
        return false;
    std::optional<std::vector<engine::GameObject*>> around;
    if (!MapNodeManager::FindAroundActors(SelectedActor->MapPos(), around) || !around)
        return false;
    for (engine::GameObject* obj : *around) {
        GameActor* other = obj ? obj->GetComponent<GameActor>() : nullptr;
        // A limit of 0 lets any unit talk; a limit of 7 admits only the unit with Guid 7.
        if (other && other->CanTalk &&
            (other->CanTalkActor == 0 || other->CanTalkActor == SelectedActor->Guid())) {
            CanTalkActor = other;
            return true;
        }
    }
    return false;
}

// Tells whether the selected unit stands exactly on an open search point it may use. It changes
// nothing; OnActorSearchPoint does the search.
bool GameEngine::CheckSelectedActorCanSearchPoint() {
    if (!SelectedActor)
        return false;
    for (const auto& [guid, point] : CanSearchPoints) {
        if ((point.LimitActor == 0 || point.LimitActor == SelectedActor->Guid()) &&
            point.Pos == SelectedActor->MapPos())
            return true;
    }
    return false;
}

// Marks the first unit with this Guid as ready to talk. If it is not among the living units, only
// a warning is logged.
void GameEngine::SetActorCanTalk(int actorGUID, int limitActor) {
    for (GameActor* actor : Living(AllActors)) {
        if (actor->Guid() == actorGUID) {
            actor->CanTalkActor = limitActor;
            actor->CanTalk = true;
            return;
        }
    }
    LogUtils::Warning("Not find can talk actor. GUID:" + std::to_string(actorGUID));
}
