// The level script's commands (action nodes), its branches (logic nodes) and the presentation the
// chain waits on.
#include "battle/ArmyAdviserSystem.h"
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "data/AchievementManager.h"
#include "data/GameRecordManager.h"
#include "data/GameStat.h"
#include "engine/async/Post.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Random.h"
#include "engine/reflect/Describe.h"
#include "framework/LogUtils.h"
#include "level/GL_Const.h"
#include "level/GL_Nodes.h"
#include "level/GL_TrapManager.h"
#include "level/GL_TriggerManager.h"
#include "level/GameLevel.h"
#include "level/GameStory.h"
#include "level/StoryManager.h"
#include "level/TalkWindow.h"
#include "level/TaskSystem.h"
#include "presentation/CameraControler.h"
#include "presentation/EffectManager.h"
#include "presentation/OperateHelper.h"
#include "units/ActorController.h"
#include "units/ActorData.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace {

// The shared pointer keeps the window alive while the call runs. If Open yields no window, the
// call is skipped.
engine::Task<void> WithTalkAsync(std::function<void(ITalkWindow&)> call) {
    if (std::shared_ptr<ITalkWindow> window = co_await TalkWindow::Open())
        call(*window);
}

// Starts the task without waiting for it, so the call may run after the caller has returned.
// Lambdas handed in here must therefore capture their texts and callbacks by value, not by
// reference to locals.
void WithTalk(std::function<void(ITalkWindow&)> call, const char* name) {
    engine::Start(WithTalkAsync(std::move(call)), name);
}

// Gives the level's counters, or null when any link from the record manager down is missing. The
// pointer reaches into the current record, so use it at once and do not keep it across a change of
// record. NumberSet writes through it and Judge reads through it.
std::vector<int>* LevelNumbers() {
    GameRecordManager* records = GameRecordManager::Instance();
    if (!records || !records->NowGameRecordData || !records->NowGameRecordData->levelData)
        return nullptr;
    auto& numbers = records->NowGameRecordData->levelData->Numbers;
    return numbers ? &*numbers : nullptr;
}

}  // namespace

// ---- actions ----

bool GameEngine::DoLevelAction(GL_Action* action) {
    // A null action counts as done. Below, true means there is nothing to wait for. False means
    // that the step to the next node comes later, mostly through the callback next, or that the
    // battle or level is ending and no step is set up here.
    if (!action)
        return true;
    auto next = [this] { DoNextNode(); };
    switch (action->ActionType) {
        case GL_ActionType::ActorCtr:
            return DoActorCtr(*action);
        case GL_ActionType::Award: {
            // Awards are gathered first and shown together. With three Award nodes in a row and
            // then a Sleep, the first two only add to the list and return true; the third finds no
            // award after it and shows all three in one window.
            TempAwardList.push_back(GameAward{action->AwardType, action->AwardId, action->AwardValue});
            std::shared_ptr<GL_ObjectBase> first = NowLevel ? NowLevel->GetNextNode(*action, 0) : nullptr;
            // Before an end, story, logic or award node the list is left as it is and the chain
            // goes on, so the window does not break into a running scene. The gathered awards stay
            // in TempAwardList for a later step to give.
            if (first && (first->IsEnd() || first->IsStory() || first->IsLogic() || first->IsAward()))
                return true;
            // The list is passed by value, so the window has its own copy and the callback can
            // empty the original. The awards are given before DoNextNode, so a following node,
            // such as a gold judgement, already counts them.
            PlayHintAwards(TempAwardList, [this] {
                GiveAllTempAward();
                DoNextNode();
            });
            return false;
        }
        case GL_ActionType::Sleep:
            DelayDoAction(action->SleepTime, next);
            return false;
        case GL_ActionType::GameOver:
            GameOver();
            return false;
        case GL_ActionType::GameEnd:
            GameEnd();
            return false;
        case GL_ActionType::LevelEnd:
            LevelWin(action->NextLevel);
            return false;
        case GL_ActionType::AllEnemiesChangeAI:
        case GL_ActionType::AllFriendsChangeAI: {
            const bool enemies = action->ActionType == GL_ActionType::AllEnemiesChangeAI;
            // Each camp is pointed at the main actor of the side it fights: enemies at ours,
            // friends at the enemy's. Without level init data the target stays 0.
            int target = 0;
            if (NowLevel && NowLevel->Init)
                target = enemies ? NowLevel->Init->OurMainActorGuid : NowLevel->Init->EnemyMainActorGuid;
            for (GameActor* unit : Living(enemies ? EnemyActors : FriendActors))
                unit->ChangeAIType(action->AIType, GamePos(action->TargetPos), target);
            return true;
        }
        case GL_ActionType::AllFriendsMutiny:
            AllFriendsMutiny();
            return true;
        case GL_ActionType::CloseTrigger:
            // An unknown trigger is passed over and the chain goes on. A known one is already
            // disabled when OnCloseTrigger hears of it.
            if (triggerManager) {
                if (std::shared_ptr<GL_Trigger> trigger = triggerManager->Find(action->TargetGuid)) {
                    trigger->Enabled = false;
                    OnCloseTrigger(trigger.get());
                }
            }
            return true;
        case GL_ActionType::OpLimit:
            OpLimitType = action->OpLimit;
            return true;
        case GL_ActionType::MoveLimit:
            MoveLimit = true;
            MoveLimitPos = GamePos(action->TargetPos);
            return true;
        case GL_ActionType::DecGold:
            // The script gives the amount to take as a positive number, so it is negated: Gold 50
            // becomes a change of -50.
            if (GameRecordManager* records = GameRecordManager::Instance())
                records->ChangeGold(-action->Gold);
            return true;
        case GL_ActionType::GetAchievement:
            if (AchievementManager* achievements = AchievementManager::Instance())
                achievements->UnlockAchievement(action->AchievementId);
            return true;
        case GL_ActionType::NumberSet:
            // The index is zero-based and checked at both ends: with five counters, 0 to 4 are
            // written, while -1 and 5 only log a warning. The chain goes on either way, so a bad
            // index does not stall the level.
            if (std::vector<int>* numbers = LevelNumbers();
                numbers && action->NumberIndex >= 0 &&
                action->NumberIndex < static_cast<int>(numbers->size())) {
                int& value = (*numbers)[action->NumberIndex];
                if (action->SetType == NumberSetType::Init)
                    value = action->SetValue;
                else if (action->SetType == NumberSetType::Add)
                    value += action->SetValue;
                else if (action->SetType == NumberSetType::Dec)
                    value -= action->SetValue;
            } else {
                LogUtils::Warning("NumberSet: no counter " + std::to_string(action->NumberIndex) +
                                  ". Level:" + (NowLevel ? NowLevel->FileName : std::string()) +
                                  " Guid:" + std::to_string(action->Guid));
            }
            return true;
        case GL_ActionType::TaskChange:
            return DoTaskChange(*action);
        case GL_ActionType::HeroChange:
            DoHeroChange(*action);
            return true;
        case GL_ActionType::ActorState: {
            // The callback captures this local by reference and the result is read right after the
            // loop, so SetActorState has to report before it returns. One unit that took the state
            // is enough to make the chain wait.
            bool took = false;
            for (GameActor* unit : ActionTargets(*action)) {
                unit->SetActorState(action->ActorState, 0, [&took](bool ok) { took = took || ok; });
            }
            // With no target, or with no unit taking the state, there is nothing to look at, so
            // the one-second pause is left out.
            if (!took)
                return true;
            DelayDoAction(1000, next);
            return false;
        }
        case GL_ActionType::PlayAudio:
            PlayLevelAudio(action->AudioFile, action->AudioType == GL_AudioType::BGM);
            return true;
        case GL_ActionType::PlayEffect:
            if (EffectManager* effects = EffectManager::Instance())
                effects->PlayEffect(action->EffectName, nullptr,
                                    MapItemManager::GetLandPos(GamePos(action->TargetPos)),
                                    action->Loop ? 0 : 2000);
            return true;
        case GL_ActionType::ShowImage:
            ShowIamge(action->ImageName, next);
            return false;
        case GL_ActionType::ShowLeaveArea:
            if (OperateHelper* helper = OperateHelper::Instance())
                helper->ShowLeaveArea(MapItemManager::GetLandPos(GamePos(action->TargetPos)));
            return true;
        case GL_ActionType::HideLeaveArea:
            if (OperateHelper* helper = OperateHelper::Instance())
                helper->HideLeaveArea();
            return true;
        case GL_ActionType::ShowFightArea:
            if (OperateHelper* helper = OperateHelper::Instance())
                helper->ShowFightArea(MapItemManager::GetLandPos(GamePos(action->TargetPos)));
            return true;
        case GL_ActionType::HideFightArea:
            if (OperateHelper* helper = OperateHelper::Instance())
                helper->HideFightArea();
            return true;
        case GL_ActionType::DoTrap:
            DoTrapAction(*action);
            return true;
        default:
            break;
    }
    // An unknown type is logged and counted as done, so the chain moves past it instead of
    // stopping.
    LogUtils::Warning("DoAction Unknow Type:" + std::string(engine::reflect::EnumName(action->ActionType)));
    return true;
}

bool GameEngine::DoActorCtr(GL_Action& action) {
    // A script can name a unit that has already fallen. The command is then dropped with a warning
    // and the chain goes on, with the same meaning of true and false as in DoLevelAction.
    GameActor* unit = FindActor(action.ActorGuid);
    if (!unit) {
        LogUtils::Warning("Not find actor on DoAcion. Guid:" + std::to_string(action.ActorGuid));
        return true;
    }
    auto next = [this] { DoNextNode(); };
    switch (action.ActorCtrType) {
        case GL_ActorCtrType::Move:
            if (CameraControler* camera = CameraControler::Instance())
                camera->ForlowObject(unit->gameObject(), 3.5f);
            // The move is not handed next, so stepping on after the walk is left to ActorCtrMove.
            // The camera is set to follow before the unit starts.
            ActorCtrMove(unit, GamePos(action.TargetPos), true);
            return false;
        case GL_ActorCtrType::Attack:
            // ActorAttack returns true when the fight has started and will call next at its end,
            // which here means wait, hence the negation. If a unit is missing it returns false
            // without calling next, and the chain must go on at once.
            return !ActorAttack(action.ActorGuid, action.TargetGuid, action.FixedDamage, next);
        case GL_ActorCtrType::Retreat: {
            // The camp is read before the retreat, because the unit may no longer be usable
            // afterwards, and CheckCampFallen needs to know which side has just lost one.
            const ActorGroupType camp = unit->Camp();
            ActorRetreat(action.ActorGuid, false);
            CheckCampFallen(camp);
            DelayDoAction(1500, next);
            return false;
        }
        case GL_ActorCtrType::UseItem:
            ActorUseProp(unit, action.ItemId, true);
            DelayDoAction(1000, next);
            return false;
        case GL_ActorCtrType::ChangeCamp:
            ActorChangeCamp(action.ActorGuid, action.ActorCamp);
            DelayDoAction(500, next);
            return false;
        case GL_ActorCtrType::ChangeAI:
            unit->ChangeAIType(action.AIType, GamePos(action.TargetPos), action.TargetGuid);
            return true;
        case GL_ActorCtrType::EndAction:
            unit->ActorRoundEndLogic();
            return true;
        case GL_ActorCtrType::Show: {
            ActorController* body = unit->MyController();
            if (!body)
                return true;
            // A target of (0,0) means that the unit appears where it already stands, so that cell
            // cannot be given as a place to show it.
            if (action.TargetPos != engine::Vector2Int{0, 0})
                body->SetActorPosition(MapItemManager::GetLandPos(GamePos(action.TargetPos)));
            body->SetDir(action.Dir);
            // The unit stops being hidden and is registered before the blend begins, so it already
            // counts as present while it fades in. The chain goes on when BlendIn calls next.
            unit->OwnActorData()->IsHide = false;
            AddActorCallBack(unit, true);
            if (DebugLogic)
                LogUtils::Log("DoLevelAction AddActorCallBack name:" + unit->OwnActorData()->ActorName());
            body->BlendIn(next);
            return false;
        }
        case GL_ActorCtrType::Hide: {
            ActorController* body = unit->MyController();
            if (!body)
                return true;
            // The cell and the health bar are given up before the fade starts, so the cell is free
            // while the body is still fading out. Without a body none of this is done and the
            // chain goes on.
            MapNodeManager::RemoveMapNodeActorInfo(unit->gameObject());
            UIHelthbarManager().Remove(unit->gameObject());
            body->BlendOut(0, next);
            unit->OwnActorData()->IsHide = true;
            return false;
        }
        case GL_ActorCtrType::Dir:
            // The pause follows even when the unit has no body to turn, so the script keeps its
            // timing. Anim below works the same way.
            if (ActorController* body = unit->MyController())
                body->SetDir(action.Dir);
            DelayDoAction(500, next);
            return false;
        case GL_ActorCtrType::Anim:
            if (ActorController* body = unit->MyController())
                body->PlayAnim(action.AnimName);
            DelayDoAction(1000, next);
            return false;
        default:
            return true;
    }
}

// Collects whole camps first and filters them afterwards. The result is a vector of its own, so
// callers can change units without walking the camp lists at the same time.
std::vector<GameActor*> GameEngine::ActionTargets(const GL_Action& action) {
    std::vector<GameActor*> units;
    auto add = [&units](const ActorList& list) {
        for (GameActor* unit : Living(list))
            units.push_back(unit);
    };
    // Set by the Area kinds only. For AreaOurAndFriend with four of ours and two friends, six
    // units are gathered and those standing outside action.Area are then removed. A unit named by
    // guid is taken wherever it stands.
    bool inArea = false;
    switch (action.TargetType) {
        case GL_ActionTargetType::Actor:
            if (GameActor* unit = FindActor(action.TargetGuid))
                units.push_back(unit);
            break;
        case GL_ActionTargetType::Area:
            add(OurActors);
            add(EnemyActors);
            add(FriendActors);
            inArea = true;
            break;
        case GL_ActionTargetType::AreaEnemy:
            add(EnemyActors);
            inArea = true;
            break;
        case GL_ActionTargetType::AreaOur:
            add(OurActors);
            inArea = true;
            break;
        case GL_ActionTargetType::AreaFriend:
            add(FriendActors);
            inArea = true;
            break;
        case GL_ActionTargetType::AreaOurAndFriend:
            add(OurActors);
            add(FriendActors);
            inArea = true;
            break;
        case GL_ActionTargetType::AllEnemy:
            add(EnemyActors);
            break;
        case GL_ActionTargetType::AllOur:
            add(OurActors);
            break;
        case GL_ActionTargetType::AllFriend:
            add(FriendActors);
            break;
        case GL_ActionTargetType::AllOutAndFriend:
            add(OurActors);
            add(FriendActors);
            break;
        default:
            LogUtils::Warning("未知的目标类型：" + std::to_string(static_cast<int>(action.TargetType)));
            // An empty result is harmless to both callers: ActorState sees that nothing took
            // effect, and DoTrapAction loops over nothing.
            return {};
    }
    if (inArea)
        std::erase_if(units, [&](GameActor* unit) {
            return !action.Area.CheckPosInArea(unit->MapPos().GetVector2Int());
        });
    // Scene objects are dropped last and for each target kind, so even one named directly by its
    // guid is not affected.
    std::erase_if(units, [](GameActor* unit) { return unit->IsSceneObj(); });
    return units;
}

void GameEngine::DoTrapAction(const GL_Action& action) {
    // The trap is looked up once by type and level and then applied to each target. If there is
    // none, the warning names the level and the node, and the action still counts as done for
    // DoLevelAction.
    std::shared_ptr<GL_Trap> trap =
        trapManager ? trapManager->GetTrap(action.TrapType, action.TrapLevel) : nullptr;
    if (!trap) {
        LogUtils::Warning("DoTrap: no trap " + std::string(engine::reflect::EnumName(action.TrapType)) +
                          " of level " + std::to_string(action.TrapLevel) +
                          ". Level:" + (NowLevel ? NowLevel->FileName : std::string()) +
                          " Guid:" + std::to_string(action.Guid));
        return;
    }
    // The script's form: no avoidance test, and the action stack is left alone.
    for (GameActor* unit : ActionTargets(action))
        DoTrap(trap, ToLevelUnit(*unit), nullptr);
}

// Returns false only when the task really changed state, because only then is a narrator line
// shown whose end carries the chain on. Every other way out returns true and the chain steps on at
// once.
bool GameEngine::DoTaskChange(GL_Action& action) {
    std::shared_ptr<GL_Task> task;
    if (NowLevel) {
        // The search does not stop at the first hit, so if two tasks share a guid the last one
        // counts.
        for (const auto& candidate : NowLevel->Tasks)
            if (candidate && candidate->Guid == action.TargetGuid)
                task = candidate;
    }
    if (!task) {
        LogUtils::Error("找不到任务：" + std::to_string(action.TargetGuid));
        return true;
    }
    if (!taskSystem)
        return true;
    // A type outside the name table leaves the prefix empty instead of reading past the table. A
    // negative type is caught by the same test, since the cast turns it into a very large number.
    const std::size_t typeIndex = static_cast<std::size_t>(task->Type);
    // The task text goes inside the talk window's colour mark: a type called Main and a text Hold
    // give "Main：[C=red,Hold]". Finish, Failed and Change add their action name behind it, while
    // Take adds nothing.
    std::string text =
        (typeIndex < GL_Const::TaskTypeNames.size() ? GL_Const::TaskTypeNames[typeIndex] : "") + "：[C=red," +
        task->Text + "]";
    bool changed = false;
    switch (action.TaskAction) {
        case TaskAction::Take:
            changed = taskSystem->Logic_TakeTask(action.TargetGuid);
            break;
        case TaskAction::Finish:
            changed = taskSystem->Logic_TaskToFinish(action.TargetGuid);
            text += " " + GL_Const::TaskActionNames[1];
            // Only a real change is counted in the statistics, so a repeated Finish node adds
            // nothing. NowLevel cannot be null here, since the task was found in it.
            if (changed) {
                if (GameStat* stat = GameStat::Instance())
                    stat->AddFinishTaskData(NowLevel->Name, action.TargetGuid);
            }
            break;
        case TaskAction::Failed:
            changed = taskSystem->Logic_TaskToFailed(action.TargetGuid);
            text += " " + GL_Const::TaskActionNames[2];
            break;
        case TaskAction::Change:
            changed = taskSystem->Logic_TaskToChange(action.TargetGuid);
            text += " " + GL_Const::TaskActionNames[3];
            break;
        default:
            return true;
    }
    // A task that was not moved to the new state gets no sound, narrator line or hint.
    if (!changed)
        return true;
    PlayLevelAudio("Story_TiShi", false);
    // The hint list uses other colour tags than the talk window, so the text is rewritten:
    // "[C=red,Hold]" becomes "<color=red>Hold</color>". Each ']' turns into a closing tag, so task
    // texts should hold no bracket of their own. Copying byte by byte keeps Chinese text whole,
    // because no byte of a multi-byte UTF-8 character equals '[' or ']'.
    std::string hint;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 7, "[C=red,") == 0) {
            hint += "<color=red>";
            i += 7;
        } else if (text[i] == ']') {
            hint += "</color>";
            ++i;
        } else {
            hint += text[i++];
        }
    }
    // The narrator gets the text in its own markup, the hint list the rewritten one. The chain
    // waits for the narrator only.
    ShowNarrator(text, NarratorPos::Center, [this] { DoNextNode(); });
    UIFight().AddHintInfo(hint);
    return false;
}

void GameEngine::DoHeroChange(const GL_Action& action) {
    GameRecordManager* records = GameRecordManager::Instance();
    switch (action.HC_Type) {
        case HeroChangeType::Join: {
            if (!records)
                return;
            // The hero is built completely, level and job first and then gear, before being added
            // to the record, so the record does not receive a half-equipped hero.
            auto hero = std::make_shared<ActorData>();
            hero->Init(action.HeroId, action.JoinLevel, ActorGroupType::Our,
                       action.JobLevel == GL_ActorJobLevel::High);
            hero->SetWeapon(action.WeaponId, action.WeaponLevel);
            hero->SetEquipment(action.EquipId, action.EquipLevel);
            hero->SetTreasure(action.TreasureId);
            records->AddOwnHero(hero);
            if (DebugLogic)
                LogUtils::Log("name:" + hero->ActorName() + " Join");
            return;
        }
        case HeroChangeType::Leave:
            // The hero stays in the record and is only flagged as gone, which is what Judge tests
            // for HaveActor. Equipment and treasure are taken off him; the weapon is not touched
            // here.
            if (std::shared_ptr<ActorData> hero =
                    records ? records->FindOwnActorData(action.HeroId) : nullptr) {
                hero->isLeave = true;
                hero->UnloadEquipment();
                hero->UnloadTreasure();
                if (DebugLogic)
                    LogUtils::Log("name:" + hero->ActorName() + " leave");
            }
            // The adviser leaves with his hero, whether or not the hero is ours.
            if (ArmyAdviserData& adviser = *ArmyAdviserSystem::Instance()->NowArmyAdviserData;
                adviser.actorID == action.HeroId)
                adviser.actorID = 0;
            return;
        case HeroChangeType::Back:
            // Only the flag is cleared. Equipment and treasure unloaded at Leave are not put back
            // on.
            if (std::shared_ptr<ActorData> hero =
                    records ? records->FindOwnActorData(action.HeroId) : nullptr) {
                hero->isLeave = false;
                if (DebugLogic)
                    LogUtils::Log("name:" + hero->ActorName() + " Back");
            }
            return;
    }
}

void GameEngine::GiveAllTempAward() {
    for (const GameAward& award : TempAwardList) {
        if (GameRecordManager* records = GameRecordManager::Instance())
            records->AddAward(award);
        // An award without a known name still gets its line, with nothing between the colour tags.
        // The count is added from 1 upwards: 3 gives "x3", while 0 shows the name alone.
        std::string line =
            "获得：<color=green>" + GameGloble::GetAwardName(award.Type, award.Id).value_or("") + "</color>";
        if (award.Count >= 1)
            line += "x" + std::to_string(award.Count);
        UIFight().AddHintInfo(line);
    }
    // Emptied once all are given, so the next batch does not hand out the same awards again.
    TempAwardList.clear();
}

// ---- logic ----

bool GameEngine::DoLevelLogic(GL_Logic* logic) {
    // Past this test each branch chooses the following node itself and passes it to DoLevelNode,
    // or, for Options, leaves that to the player's answer. True is returned in every case, so it
    // does not tell which way the chain went.
    if (!logic || !NowLevel)
        return true;
    // A branch that names no item ends the chain, with the place in the level named.
    auto endBranch = [this, logic](const std::string& why) {
        LogUtils::Warning("DoLevelLogic: " + why + ". Level:" + NowLevel->FileName +
                          " Guid:" + std::to_string(logic->Guid));
        DoLevelNode(nullptr);
    };
    // Every choice made by index goes through this bounds check, so a logic node with too few
    // items ends the chain with a warning. A NextNode that is not in the level hands DoLevelNode a
    // null, which ends it as well.
    auto runItem = [this, logic, endBranch](std::size_t index) {
        if (index >= logic->Items.size()) {
            endBranch("no item " + std::to_string(index) + " of " + std::to_string(logic->Items.size()));
            return;
        }
        DoLevelNode(NowLevel->GetLevelNode(logic->Items[index].NextNode).get());
    };
    switch (logic->LogicType) {
        case GL_LogicType::Options: {
            // A question may have fewer than three items. The missing ones are passed on as empty
            // texts, so Items is not read past its end.
            auto text = [logic](std::size_t i) {
                return i < logic->Items.size() ? logic->Items[i].Value : "";
            };
            // An answer that arrives after the chain left the question answers nothing.
            PlayTalkOptions(logic->Text, text(0), text(1), text(2), [this, logic](int order) {
                if (NowLevelNode == logic)
                    OnSelectOption(order);
            });
            return true;
        }
        case GL_LogicType::Random: {
            // The item values are weights in ten-thousandths, added up until the sum reaches the
            // roll. With 3000, 5000 and 2000, a roll of 3000 takes the first item, and 6500 takes
            // the second, as 3000 is too small and 8000 is enough. Weights that total 6000 choose
            // nothing for 6500, and the chain ends. A value that does not start with a number
            // counts as 0.
            const int r = engine::Random::Range(0, 10000);
            int sum = 0;
            for (std::size_t i = 0; i < logic->Items.size(); ++i) {
                sum += std::atoi(logic->Items[i].Value.c_str());
                if (sum >= r) {
                    runItem(i);
                    return true;
                }
            }
            endBranch("the weights choose no item for " + std::to_string(r));
            return true;
        }
        case GL_LogicType::Judge:
            // The first item is the way taken when the judgement holds, the second when it does
            // not.
            runItem(Judge(*logic) ? 0 : 1);
            return true;
        case GL_LogicType::Difficulty: {
            // The difficulty serves directly as item index: 0 takes the first item, 2 the third.
            // With only two items, difficulty 2 passes this test and is stopped by the check in
            // runItem.
            const int difficulty = static_cast<int>(GameGloble::gameDifficulty);
            if (difficulty < 0 || difficulty > 2) {
                endBranch("difficulty " + std::to_string(difficulty) + " is none of the three");
                return true;
            }
            runItem(static_cast<std::size_t>(difficulty));
            return true;
        }
    }
    endBranch("unknown logic type " + std::to_string(static_cast<int>(logic->LogicType)));
    return true;
}

// Missing data does not give the same answer everywhere. Without a record the gold and death
// counts hold, while an unknown hero, trigger or counter fails. The answer decides which item
// DoLevelLogic runs.
bool GameEngine::Judge(const GL_Logic& logic) const {
    GameRecordManager* records = GameRecordManager::Instance();
    std::shared_ptr<GameRecordData> record = records ? records->NowGameRecordData : nullptr;
    // A plain pointer is enough, because the shared record above keeps the level data alive until
    // the method returns.
    const LevelRecordData* level = record ? record->levelData.get() : nullptr;
    const int value = logic.JudgeValue;
    switch (logic.JudgeType) {
        case GL_JudgeType::ActorLife:
            return FindActor(value) != nullptr;
        case GL_JudgeType::HaveActor: {
            std::shared_ptr<ActorData> hero = records ? records->FindOwnActorData(value) : nullptr;
            return hero && !hero->isLeave;
        }
        case GL_JudgeType::TriggerEnabled: {
            std::shared_ptr<GL_Trigger> trigger = triggerManager ? triggerManager->Find(value) : nullptr;
            return trigger && trigger->Enabled;
        }
        case GL_JudgeType::GoldGreater:
            // The Greater judgements include equality: with a value of 100, exactly 100 gold
            // already holds.
            return !record || record->gold >= value;
        case GL_JudgeType::OurDeadGreater:
            return !level || level->OurDeadCount >= value;
        case GL_JudgeType::FriendDeadGreater:
            return !level || level->FriendDeadCount >= value;
        case GL_JudgeType::KillEnemiesGreater:
            return !level || level->EnemyDeadCount >= value;
        case GL_JudgeType::HaveTask: {
            std::shared_ptr<GameTask> task = taskSystem ? taskSystem->Find(value) : nullptr;
            return !task || task->State != TaskState::Idle;
        }
        case GL_JudgeType::FinishedTask: {
            std::shared_ptr<GameTask> task = taskSystem ? taskSystem->Find(value) : nullptr;
            return !task || task->State != TaskState::Finish;
        }
        case GL_JudgeType::GlobalNumbersGreater: {
            const std::vector<int>* numbers = LevelNumbers();
            const int index = logic.JudgeNumberIndex;
            // The same index range as in NumberSet. A bad index judges false, so the chain takes
            // the second item after the warning.
            if (!numbers || index < 0 || index >= static_cast<int>(numbers->size())) {
                LogUtils::Warning("[Error] 逻辑判断时全局计数的索引越界. GUID:" + std::to_string(logic.Guid) +
                                  " Index:" + std::to_string(index));
                return false;
            }
            return (*numbers)[index] >= value;
        }
        default:
            return true;
    }
}

void GameEngine::OnSelectOption(int opOrder) {
    // Answers are numbered from 1, so answer 2 reads Items[1] or the second link. The current node
    // decides how it is read: a logic node has its answers in Items, an options node in its
    // LinkNext.
    if (!NowLevelNode || !NowLevel)
        return;
    if (NowLevelNode->ItemType() == GL_ItemType::Logic) {
        auto* logic = static_cast<GL_Logic*>(NowLevelNode);
        // A stray answer leaves the question open.
        if (opOrder < 1 || opOrder > static_cast<int>(logic->Items.size())) {
            LogUtils::Warning("OnSelectOption: no answer " + std::to_string(opOrder) +
                              ". Level:" + NowLevel->FileName + " Guid:" + std::to_string(logic->Guid));
            return;
        }
        std::shared_ptr<GL_ObjectBase> next = NowLevel->GetLevelNode(logic->Items[opOrder - 1].NextNode);
        // The talk window stays open when the next node is a story, logic or award, so it does not
        // close and reopen between a question and what follows. An award that needs its own window
        // hides the talk in PlayHintAwards.
        if (!next || !(next->IsStory() || next->IsLogic() || next->IsAward()))
            PlayTalkHide();
        DoLevelNode(next.get());
    } else if (NowLevelNode->ItemType() == GL_ItemType::Options) {
        if (opOrder < 1 || opOrder > static_cast<int>(NowLevelNode->LinkNext.size())) {
            LogUtils::Warning("Error Option Order:" + std::to_string(opOrder));
            return;
        }
        DoLevelNode(NowLevel->GetNextNode(*NowLevelNode, opOrder - 1).get());
    }
}

// ---- presentation the chain waits on ----

void GameEngine::PlayTalkShow() {
    // Skipping is allowed for stories only. The window keeps the handler it was last given, which
    // is why narrator lines and questions replace it with null.
    WithTalk([](ITalkWindow& window) { window.SetSkip([] { StoryManager::Skip(); }); },
             "GameEngine.PlayTalkShow");
}

void GameEngine::PlayTalkHide() {
    // Closing goes straight to TalkWindow, since WithTalk would first open a window just to close
    // it.
    TalkWindow::Close();
}

void GameEngine::PlayStory(const std::string& fileName, Action onFinish) {
    // The name becomes part of an asset key: only a bare name may be looked up.
    if (fileName.empty() || fileName.find_first_of("/\\") != std::string::npos ||
        fileName.find("..") != std::string::npos) {
        LogUtils::Error("PlayStory: story name \"" + fileName +
                        "\" is not a bare name. Level:" + (NowLevel ? NowLevel->FileName : std::string()) +
                        " Guid:" + std::to_string(NowLevelNode ? NowLevelNode->Guid : 0));
        // A refused name still finishes, so the node waiting for the story goes on without it.
        // Names such as "a/b" or "a..b" are refused.
        if (onFinish)
            onFinish();
        return;
    }
    StoryManager::Play(fileName, std::move(onFinish));
}

void GameEngine::ActorTalk(int actorId, const std::string& words, HeadShowPos pos, Action onFinish) {
    std::string head;
    std::string name;
    // Head and name are looked up before the window opens, and the lambda takes copies of them
    // because it may run after this method has returned.
    TalkWindow::GetHead(actorId, head, name);
    WithTalk([head, name, pos, words, onFinish = std::move(onFinish)](
                 ITalkWindow& window) { window.ActorTalkOnce(head, name, pos, words, onFinish); },
             "GameEngine.ActorTalk");
}

void GameEngine::ShowNarrator(const std::string& words, NarratorPos pos, Action) {
    WithTalk(
        [this, words, pos](ITalkWindow& window) {
            // Takes away a skip handler left by an earlier story, so a skip cannot reach
            // StoryManager while the narrator line is up. The line's own callback then steps the
            // chain.
            window.SetSkip(nullptr);
            window.Narrator(pos, words, [this] { DoNextNode(); });
        },
        "GameEngine.ShowNarrator");
}

void GameEngine::PlayTalkOptions(const std::string& text, const std::string& op1, const std::string& op2,
                                 const std::string& op3, std::function<void(int)> onSelect) {
    WithTalk(
        [text, op1, op2, op3, onSelect = std::move(onSelect)](ITalkWindow& window) {
            // A question has no skip, because the chain can go on only with an answer.
            window.SetSkip(nullptr);
            window.ShowOptions(text, op1, op2, op3, onSelect);
        },
        "GameEngine.PlayTalkOptions");
}

void GameEngine::PlayHintAwards(std::vector<GameAward> awards, Action callBack) {
    PlayTalkHide();
    // The award window is hidden before the callback runs. The other way round, a next node that
    // shows awards of its own would have its new window closed at once.
    auto onClose = [callBack] {
        ::UIFightAwards().Hide();
        if (callBack)
            callBack();
    };
    if (!::UIFightAwards().ShowHint(awards, onClose)) {
        LogUtils::Warning("PlayHintAwards: the award window has no card; " + std::to_string(awards.size()) +
                          " awards go on without it");
        // If no card can be shown, nobody will close the window, so the same closing step is
        // posted instead. Waiting for the next frame matters: called directly, it would run
        // DoNextNode inside DoLevelAction, before that has returned false to say that the chain
        // waits.
        engine::PostNextFrame(onClose, "GameEngine.Later");
    }
}

void GameEngine::ShowIamge(const std::string& imageName, Action callBack) {
    TalkWindow::ShowImage(imageName, std::move(callBack));
}

void GameEngine::ShowCopyList(std::function<void(int)> callBack) {
    ::UIFightCopy().SetData(NowLevel ? NowLevel->Copys : std::vector<std::shared_ptr<GL_Copy>>{},
                            std::move(callBack));
}

void GameEngine::HideCopyList() {
    ::UIFightCopy().Hide();
}

void GameEngine::OnSelectCopy(int guid) {
    if (!NowLevel)
        return;
    // As with tasks, the last entry wins when two share a guid. An unknown guid returns before
    // HideCopyList, so the list stays open for another choice.
    std::shared_ptr<GL_Copy> copy;
    for (const auto& candidate : NowLevel->Copys) {
        if (candidate && candidate->Guid == guid)
            copy = candidate;
    }
    if (!copy)
        return;
    HideCopyList();
    // An enabled SelectCopy trigger aimed at this copy takes precedence over simply changing the
    // level: the level's own script then decides what happens.
    if (triggerManager) {
        for (const auto& trigger : triggerManager->FindAll()) {
            if (trigger && trigger->Enabled && trigger->Type == GL_TriggerType::SelectCopy &&
                trigger->TargetGuid == copy->Guid) {
                // Only the first match fires. Returning right away also means that the loop does
                // not go on over triggers which the fired one may have changed.
                DoTrigger(trigger.get(), false);
                return;
            }
        }
    }
    if (GameFight* fight = GameFight::Instance())
        fight->ChangeGameLevel(copy->File);
    else
        LogUtils::Warning("OnSelectCopy: no battle controller to change level to " + copy->File);
}
