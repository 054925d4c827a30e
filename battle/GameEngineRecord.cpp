// The battle state a save record keeps (the GetAll* rows) and the resume from it: the level's map
// from its file, everything else from the record, then play goes on in the ready phase or on our
// turn.
#include <fmt/format.h>

#include <algorithm>

#include "battle/ArmyAdviserSystem.h"
#include "battle/BattleMarkers.h"
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "battle/GoToFightSystem.h"
#include "data/GameGloble.h"
#include "data/GameRecordData.h"
#include "data/GameRecordManager.h"
#include "framework/LogUtils.h"
#include "level/GL_Const.h"
#include "level/GL_Nodes.h"
#include "level/GL_TrapManager.h"
#include "level/GL_TriggerManager.h"
#include "level/GameLevel.h"
#include "level/TaskSystem.h"
#include "presentation/CameraControler.h"
#include "presentation/GameCursor.h"
#include "presentation/OperateHelper.h"
#include "units/ActorController.h"
#include "units/ActorData.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"

namespace {

// Borrowed pointer: the manager owns the record, so it is null without a manager or a current
// record and may go stale once frames pass. Code that waits has to ask again afterwards, as
// LoadLevelFromRecord does.
GameRecordData* NowRecord() {
    GameRecordManager* records = GameRecordManager::Instance();
    return records ? records->NowGameRecordData.get() : nullptr;
}

// Turns rows held by value into rows held by shared pointer, the form the record lists use. The
// vector is taken by value so that each row can be moved into its own object; the order is kept.
template <class Row>
std::vector<std::shared_ptr<Row>> Shared(std::vector<Row> rows) {
    std::vector<std::shared_ptr<Row>> shared;
    shared.reserve(rows.size());
    for (Row& row : rows)
        shared.push_back(std::make_shared<Row>(std::move(row)));
    return shared;
}

// The HUD's log lines of the level's opening, in the order the Start chain writes them: its hints,
// through every branch it may take (each node once).
std::vector<std::string> OpeningHints(const GameLevel& level) {
    // Hints come out in visiting order, so the order of the walk below is the order of the log
    // lines.
    std::vector<std::string> hints;
    std::vector<int> seen;
    std::vector<std::shared_ptr<GL_ObjectBase>> todo;
    if (level.Start)
        todo.push_back(level.Start);
    // Depth-first walk on an explicit stack. The list of seen Guids drops a node reached by two
    // branches and also ends loops in the script; the cap stops the walk after 1000 different
    // nodes.
    while (!todo.empty() && seen.size() < 1000) {
        std::shared_ptr<GL_ObjectBase> node = todo.back();
        todo.pop_back();
        if (!node || std::find(seen.begin(), seen.end(), node->Guid) != seen.end())
            continue;
        seen.push_back(node->Guid);
        std::vector<int> next;
        switch (node->ItemType()) {
            // Either kind closes its branch: the node counts as seen, but its links are not
            // followed, so what a trigger would start later does not get into the opening's hints.
            case GL_ItemType::Trigger:
            case GL_ItemType::End:
                continue;
            // Only a HintInfo story gives a line. Other stories are passed through, because hints
            // may follow behind them.
            case GL_ItemType::Story: {
                const auto& story = static_cast<const GL_Story&>(*node);
                if (story.Type == GL_Story::StoryType::HintInfo)
                    hints.push_back(story.Words);
                next = node->LinkNext;
                break;
            }
            // Which item the script took is not known here, so the walk follows the next node of
            // each item.
            case GL_ItemType::Logic:
                for (const GL_Logic_Item& item : static_cast<const GL_Logic&>(*node).Items)
                    next.push_back(item.NextNode);
                break;
            default:
                next = node->LinkNext;
                break;
        }
        // The first link is taken first.
        for (auto it = next.rbegin(); it != next.rend(); ++it) {
            // Pushing backwards makes the stack pop forwards: links 4, 7, 9 go in as 9, 7, 4, so 4
            // comes out first and its own links are walked before 7 is popped. A link to a missing
            // node is dropped.
            std::shared_ptr<GL_ObjectBase> n = level.GetLevelNode(*it);
            if (n && n->ItemType() != GL_ItemType::Trigger)
                todo.push_back(n);
        }
    }
    return hints;
}

// A task's log line as its change writes it: its kind, its text in red, and its state once done.
std::string TaskLine(const GL_Task& task, TaskState state) {
    // The cast to an unsigned type lets one comparison cover both ends: a negative value becomes
    // huge and fails the size test just like one past the table. The line then starts with an
    // empty kind name.
    const auto type = static_cast<std::size_t>(task.Type);
    std::string line = (type < GL_Const::TaskTypeNames.size() ? GL_Const::TaskTypeNames[type] : "") +
                       "：<color=red>" + task.Text + "</color>";
    const auto index = static_cast<std::size_t>(state);
    // The state name is added for Finish and Failed alone; a task in another state shows only its
    // kind and text.
    if ((state == TaskState::Finish || state == TaskState::Failed) && index < GL_Const::TaskStateNames.size())
        line += " " + GL_Const::TaskStateNames[index];
    return line;
}

// The HUD's log on a resumed battle. The log is not in the record: the tasks given so far, the
// opening's hints and the round are written again as a straight start writes them, oldest first.
void RestoreBattleLog(const GameEngine& e) {
    // The old lines go first, so that lines left from an earlier battle do not mix with the
    // rebuilt ones.
    IUIFight& hud = UIFight();
    hud.ClearHintInfo();
    if (e.taskSystem) {
        // An Idle task has not been given yet, so it gets no line. LoadTaskFromRecord must have
        // set the states before this runs.
        for (const auto& task : e.taskSystem->FindAll()) {
            if (task && task->Data && task->State != TaskState::Idle)
                hud.AddHintInfo(TaskLine(*task->Data, task->State));
        }
    }
    if (e.NowLevel) {
        for (const std::string& hint : OpeningHints(*e.NowLevel))
            hud.AddHintInfo(hint);
    }
    // Reads NowRounds, which StartGameFromRecord sets before it calls here; with NowRounds at 3
    // the line reads 第3回合.
    hud.AddHintInfo(fmt::format("<color=white>第{0}回合</color>", e.NowRounds));
    // Loading the level hid the log; a straight start shows it again once its script has run.
    hud.ShowHintInfo();
}

}  // namespace

// ---- capture ----

std::vector<std::shared_ptr<GoToFightPosRecordData>> GameEngine::GetAllGoToFightPosRecordData() const {
    // The rows are new objects filled from the live slots, so slots added or removed after the
    // save do not change them.
    std::vector<std::shared_ptr<GoToFightPosRecordData>> rows;
    for (const std::shared_ptr<GoToFightPos>& slot : GoToFightSystem::PosList()) {
        auto row = std::make_shared<GoToFightPosRecordData>();
        row->Guid = slot->Guid;
        row->PosX = slot->Pos.x;
        row->PosY = slot->Pos.y;
        row->Dir = slot->Dir;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Without a manager the list is empty, and LoadAllTriggerDataFromRecord takes an empty list as a
// reason to leave the triggers as they are.
std::vector<TriggerRecordData> GameEngine::GetAllTriggerRecordData() const {
    return triggerManager ? triggerManager->GetAllTriggerRecordData() : std::vector<TriggerRecordData>{};
}

// An empty result has the same meaning as for triggers: LoadAllTrapDataFromRecord then returns
// before it clears anything.
std::vector<std::shared_ptr<TrapRecordData>> GameEngine::GetAllTrapRecordData() const {
    return trapManager ? Shared(trapManager->GetAllTrapRecordData())
                       : std::vector<std::shared_ptr<TrapRecordData>>{};
}

std::vector<std::shared_ptr<TrapRecordDataInReady>> GameEngine::GetAllTrapRecordDataInReady() const {
    std::vector<std::shared_ptr<TrapRecordDataInReady>> rows;
    for (const AdviserTrapInfo& info : _lstAdviserTraps) {
        auto row = std::make_shared<TrapRecordDataInReady>();
        // Only the plot ID and the cell are saved. On resume the trap prototype, the map cell row
        // and the marker are looked up or built again from these, so the ID has to stay valid in
        // the plot table.
        row->TrapID = info.APData ? info.APData->plotID : 0;
        row->PosX = info.Pos.X;
        row->PosY = info.Pos.Y;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::shared_ptr<AdviserPlanRecordData>> GameEngine::GetAllAdviserPlanRecordData() const {
    std::vector<std::shared_ptr<AdviserPlanRecordData>> rows;
    // Empty entries are left out. A plan's marker is not part of its row;
    // LoadAllAdviserPlanDataFromRecord makes a new one where the plan type needs it.
    for (const std::shared_ptr<AdviserPlan>& plan : _adviserPlans) {
        if (!plan)
            continue;
        auto row = std::make_shared<AdviserPlanRecordData>();
        row->Type = plan->Type;
        row->ActorGuid = plan->ActorGuid;
        row->ActorIndex = plan->ActorIndex;
        row->MapPosX = plan->MapPos.X;
        row->MapPosY = plan->MapPos.Y;
        row->RoundNum = plan->RoundNum;
        rows.push_back(std::move(row));
    }
    return rows;
}

// On resume only the Guid and the state are read from these rows; the task's text and kind come
// from the level again.
std::vector<std::shared_ptr<TaskRecordData>> GameEngine::GetAllTaskRecordData() const {
    return taskSystem ? Shared(taskSystem->GetAllTaskRecordData())
                      : std::vector<std::shared_ptr<TaskRecordData>>{};
}

// ---- resume ----

engine::Task<void> GameEngine::LoadLevelFromRecord(std::shared_ptr<GameLevel> gl) {
    // Rebuilds the battle in order of need: map, level facts, slots, units, adviser data,
    // triggers, traps, plans, tasks. The state is still Loading when this ends;
    // StartGameFromRecord has to follow to get play going.
    GameState = ::GameState::Loading;
    Clear(true);
    Init(false);
    GameRecordData* record = NowRecord();
    if (!gl || !record) {
        LogUtils::Error(fmt::format("LoadLevelFromRecord: no level or no current record (level {0})",
                                    gl ? gl->FileName : std::string("none")));
        co_return;
    }
    gl->UpdateGameInfo();
    co_await LoadMap(gl->Map);
    // The load may have taken frames; the current record is read afresh.
    record = NowRecord();
    if (!record) {
        LogUtils::Error("LoadLevelFromRecord: the current record went away during the map load");
        co_return;
    }
    // Must be set before ReadLevelFacts, which reads NowLevel, and before the triggers are loaded,
    // which look up their nodes in it.
    NowLevel = gl;
    GameGloble::NowLevel = gl;
    ReadLevelFacts();
    if (gl->IsFightOrCopy())
        UIHelthbarManager().Show();
    else
        UIHelthbarManager().Hide();
    // A record without view data counts as round 0, which StartGameFromRecord treats as the ready
    // phase.
    NowRounds = record->viewData ? record->viewData->levelRound : 0;
    LoadGTFActorList(record->readyGTFActorList);
    LoadAllGTFPos(record->readyGTFPosList);
    // Each entry is copied, so the live list and the record do not share the same objects.
    for (const std::shared_ptr<StoryFightPos>& entry : record->readyStoryFightPosList)
        if (entry)
            GoToFightSystem::StoryPosList().push_back(std::make_shared<StoryFightPos>(*entry));
    // Units have to be in place before the adviser plans load, because a plan's marker is hung on
    // the unit found by its Guid.
    LoadRecordActors(record->ourActors);
    LoadRecordActors(record->enemyActors);
    LoadRecordActors(record->friendActors);
    ArmyAdviserSystem::Instance()->InitFromRecord(record->armyAdviserData);
    LoadAllTriggerDataFromRecord(record->allTriggerRecordData);
    LoadAllTrapRecordDataInReadyFromRecord(record->allTrapRecordDataInReady);
    LoadAllTrapDataFromRecord(record->allTrapRecordData);
    LoadAllAdviserPlanDataFromRecord(record->allAdviserPlanRecordData);
    LoadTaskFromRecord(record->allTaskRecordData, *gl);
    // Without an Init node the position is (0,0), which OnLoadLevelFinish takes as no position, so
    // the camera is not moved to a cell.
    OnLoadLevelFinish(gl->Init ? gl->Init->CameraPos : engine::Vector2Int{});
}

void GameEngine::LoadGTFActorList(const std::vector<int>& readyGTFActorList) {
    for (int actorId : readyGTFActorList)
        GoToFightSystem::SetFight(actorId, true);
}

void GameEngine::LoadAllGTFPos(const std::vector<std::shared_ptr<GoToFightPosRecordData>>& allData) {
    for (const std::shared_ptr<GoToFightPosRecordData>& row : allData) {
        if (!row)
            continue;
        // The marker object is not saved; a new one is made from the same position and direction,
        // while the slot keeps its saved Guid.
        GoToFightSystem::AddFightPos(row->Guid, row->GetPos(), row->Dir,
                                     battle_markers::MakeSlotMarker(row->GetPos(), row->Dir));
    }
}

void GameEngine::LoadRecordActors(const std::vector<std::shared_ptr<ActorData>>& actorDatas) {
    // Units saved with no HP left are not brought back; an empty entry is skipped as well.
    for (const std::shared_ptr<ActorData>& data : actorDatas)
        if (data && data->actorHP > 0)
            AddActorFromRecord(data);
}

void GameEngine::LoadAllTriggerDataFromRecord(const std::vector<TriggerRecordData>& allTriggerData) {
    // No rows means the triggers stay untouched. This return has to come before the Clear below,
    // or an empty list would wipe them.
    if (allTriggerData.empty() || !NowLevel)
        return;
    triggerManager->Clear(false);
    for (const TriggerRecordData& row : allTriggerData) {
        std::shared_ptr<GL_ObjectBase> node = NowLevel->GetLevelNode(row.Guid);
        // The type is checked before the static cast below, which would not notice a node of
        // another kind under the same Guid.
        if (!node || node->ItemType() != GL_ItemType::Trigger) {
            LogUtils::Warning("找不到存档里记录的触发器！Guid:" + std::to_string(row.Guid));
            continue;
        }
        auto trigger = std::static_pointer_cast<GL_Trigger>(node);
        // The saved flag replaces the level's starting value, so a trigger that was switched on or
        // off during play stays that way. A trigger without a row is not added again after the
        // Clear.
        trigger->Enabled = row.Enabled;
        triggerManager->Add(trigger->Guid, trigger);
        if (trigger->Enabled)
            OnTriggerEnable(trigger.get());
    }
    triggerManager->Update();
}

void GameEngine::LoadAllTrapRecordDataInReadyFromRecord(
    const std::vector<std::shared_ptr<TrapRecordDataInReady>>& allTrapRecordData) {
    // A row that cannot be used is skipped alone: its SP is already spent in the saved adviser data,
    // and the rows after it are as good as before.
    for (const std::shared_ptr<TrapRecordDataInReady>& row : allTrapRecordData) {
        if (!row)
            continue;
        const TbArmyAdviserPlotData* plot = ArmyAdviserSystem::FindPlotData(row->TrapID);
        // The plot row gives type and level, and the trap manager gives the matching prototype.
        // Without a plot row or a manager the pointer is null and the row is skipped below.
        std::shared_ptr<GL_Trap> prototype =
            plot && trapManager ? trapManager->GetTrap(plot->TrapType, plot->TrapLevel) : nullptr;
        if (!prototype) {
            LogUtils::Warning(
                fmt::format("LoadAllTrapRecordDataInReadyFromRecord: plot {0} has no {1}, trap at "
                            "({2},{3}) skipped",
                            row->TrapID, plot ? "trap prototype" : "plot row", row->PosX, row->PosY));
            continue;
        }
        // The entry shares the manager's prototype rather than owning a trap of its own; only the
        // cell and the marker belong to this placement.
        AdviserTrapInfo info;
        info.Pos = GamePos(row->GetPos());
        info.Trap = prototype;
        info.Data = GameGloble::mapCells.Find(prototype->Id);
        info.APData = plot;
        info.Obj = MakeAdviserTrapMarker(MapItemManager::GetLandPos(info.Pos), info.Data);
        _lstAdviserTraps.push_back(std::move(info));
    }
}

void GameEngine::LoadAllTrapDataFromRecord(const std::vector<std::shared_ptr<TrapRecordData>>& allTrapData) {
    if (allTrapData.empty())
        return;
    trapManager->Clear(false);
    for (const std::shared_ptr<TrapRecordData>& row : allTrapData) {
        if (!row)
            continue;
        // The trap is built whole from the row, not from the level's node, so traps that the level
        // file does not hold, such as those with an adviser plot, come back too.
        auto trap = std::make_shared<GL_Trap>();
        trap->Guid = row->Guid;
        trap->Id = row->Id;
        trap->Enabled = row->Enabled;
        trap->Camp = row->Camp;
        trap->Effect = row->Effect;
        trap->Pos = row->GetPos();
        trap->AdviserPlotId = row->AdviserPlotId;
        trap->Level = row->Level;
        trap->Damage = row->Damage;
        // The last decimal digit of the cell row's Type becomes the trap type: 23 gives 3. Without
        // a cell row the type keeps its default.
        if (const TbMapCellData* cellRow = GameGloble::mapCells.Find(row->Id))
            trap->Type = static_cast<GL_TrapType>(cellRow->Type % 10);
        // Only a trap that came from an adviser plot has a marker on the map; for others
        // AdviserObj stays unset.
        if (trap->AdviserPlotId > 0)
            trap->AdviserObj = MakeAdviserTrapMarker(MapItemManager::GetLandPos(GamePos(trap->Pos)),
                                                     GameGloble::mapCells.Find(row->Id));
        if (!trapManager->Add(trap))
            LogUtils::Warning(
                fmt::format("LoadAllTrapDataFromRecord: trap Guid:{0} twice, the first kept", row->Guid));
    }
}

void GameEngine::LoadAllAdviserPlanDataFromRecord(
    const std::vector<std::shared_ptr<AdviserPlanRecordData>>& allPlanData) {
    for (const std::shared_ptr<AdviserPlanRecordData>& row : allPlanData) {
        if (!row)
            continue;
        auto plan = std::make_shared<AdviserPlan>();
        plan->Type = row->Type;
        plan->ActorGuid = row->ActorGuid;
        plan->MapPos = GamePos(row->GetMapPos());
        plan->RoundNum = row->RoundNum;
        plan->ActorIndex = row->ActorIndex;
        // The plan type doubles as the plot ID, so its number is the key into the plot table.
        const TbArmyAdviserPlotData* plot = ArmyAdviserSystem::FindPlotData(static_cast<int>(row->Type));
        if (ArmyAdviserSystem::NeedShowJiCeMarker(plan->Type)) {
            engine::GameObject* marker =
                plot ? MakeAdviserPlanMarker(MapItemManager::GetLandPos(plan->MapPos), plot->name, plan)
                     : nullptr;
            // A missing marker is only logged. The plan is still added below, so it is kept even
            // when nothing can be shown for it.
            if (marker) {
                // Hung on the unit at offset zero, the marker moves along with it. If no unit has
                // that Guid, the marker stays at the plan's own cell.
                if (GameActor* unit = FindActor(plan->ActorGuid)) {
                    marker->transform()->SetParent(unit->transform(), false);
                    marker->transform()->setLocalPosition({0, 0, 0});
                }
            } else {
                LogUtils::Error(
                    fmt::format("[Error]LoadAllAdviserPlanDataFromRecord Type:{0}, the marker template "
                                "JiCe or the plot row is missing",
                                static_cast<int>(row->Type)));
            }
        }
        _adviserPlans.push_back(std::move(plan));
    }
}

void GameEngine::LoadTaskFromRecord(const std::vector<std::shared_ptr<TaskRecordData>>& allTaskRecordData,
                                    const GameLevel& gl) {
    if (!taskSystem)
        taskSystem = std::make_shared<TaskSystem>();
    taskSystem->Clear(false);
    // The level decides which tasks exist and the record only their state: a task without a row
    // starts Idle, and a row without a matching task is ignored.
    for (const std::shared_ptr<GL_Task>& node : gl.Tasks) {
        if (!node)
            continue;
        TaskState state = TaskState::Idle;
        for (const std::shared_ptr<TaskRecordData>& row : allTaskRecordData) {
            // The first row with the Guid wins; later ones for the same task are not read.
            if (row && row->Guid == node->Guid) {
                state = row->State;
                break;
            }
        }
        if (std::shared_ptr<GameTask> task = taskSystem->AddTask(node))
            task->State = state;
    }
}

bool GameEngine::StartGameFromRecord(std::function<void(GameResult)> onGameEnd) {
    // LoadLevelFromRecord must have finished first, since it sets NowLevel. On a false return
    // nothing has been changed here and onGameEnd is not stored.
    GameRecordData* record = NowRecord();
    if (!NowLevel || !NowLevel->Init || !record) {
        LogUtils::Error(
            fmt::format("StartGameFromRecord NowLevel Is Null Or Init Null,NowOpGroup:{0},NowRounds:{1}",
                        static_cast<int>(NowOpGroup), NowRounds));
        return false;
    }
    NowOpGroup = record->actorGroupType;
    // The acting list follows from the group, so the group has to be set first.
    NowOpActors = ListOf(NowOpGroup);
    NowRounds = record->viewData ? record->viewData->levelRound : 0;
    MaxRounds = NowLevel->Init->MaxRound;
    if (record->viewData)
        GameGloble::gameDifficulty = record->viewData->gameDifficulty;
    // The manager needs no null test here: a record was found above, and NowRecord gets it only
    // through an existing manager.
    const std::string bgm = GameRecordManager::Instance()->LevelBGMFileName().value_or("");
    PlayLevelMusic(bgm);
    OnLevelEnd = std::move(onGameEnd);
    NowLevelNode = nullptr;
    // Round 0 means the battle had not begun, so the player returns to the ready screen. From
    // round 1 on, the log and the unit colours are restored before the round card plays, and
    // RecordStartOperate is the card's callback.
    if (NowRounds != 0) {
        RestoreBattleLog(*this);
        GrayFinishedOurActors();
        PlayFightRound(NowOpGroup, [this] { RecordStartOperate(); });
        if (record->nowLevelNodeGuid > 0)
            LogUtils::Warning(fmt::format("[Error]StartGameFromRecord NowLevelNode Is Null,LevelNodeGuid:{0}",
                                          record->nowLevelNodeGuid));
    } else {
        ShowReadyUI();
    }
    // The leave area is drawn on the map and is not rebuilt by the level load, so it is shown
    // again from the saved cell.
    if (record->leaveAreaShow) {
        if (OperateHelper* markers = OperateHelper::Instance())
            markers->ShowLeaveArea(MapItemManager::GetLandPos(record->leaveAreaPos));
    }
    // Cleared last, after the setup above has run with the flag still set.
    GameGloble::LoadFromRecordFlag = false;
    return true;
}

void GameEngine::GrayFinishedOurActors() {
    // The colour follows from the saved operation type: a unit that has finished its turn is
    // grayed, and any other gets its colour back. Units without a controller are passed over.
    for (GameActor* actor : Living(OurActors)) {
        ActorController* controller = actor->MyController();
        if (!controller)
            continue;
        if (actor->OwnActorData()->actorOPType == ActorOPType::FinishAll)
            controller->Gray();
        else
            controller->Color();
    }
}

void GameEngine::RecordStartOperate() {
    if (NowOpGroup != ActorGroupType::Our || Living(OurActors).empty()) {
        // A record is written only on our turn or before the first round; another side's turn is
        // handed to its own play rather than leaving the battle in Loading.
        if (NowOpGroup != ActorGroupType::Our && NowOpGroup != ActorGroupType::None) {
            LogUtils::Warning(fmt::format("RecordStartOperate: the record resumes on side {0}, not ours",
                                          static_cast<int>(NowOpGroup)));
            GameState = ::GameState::Playing;
            StartSidePlay();
        }
        return;
    }
    // The view starts on the main unit, or on the first living one if there is no main unit. The
    // list cannot be empty here, because the test above has already returned in that case.
    GameActor* actor = GetMainActor();
    if (!actor)
        actor = Living(OurActors).front();
    GameCursor::Show(actor->transform()->position(), false);
    engine::Ref<GameActor> keep(actor);
    // The steps that open our turn, kept together so that they run once the camera has arrived.
    // Until then the state is still Loading.
    auto arrive = [this] {
        LogUtils::Log("RecordStartOperate........");
        if (GameFight* fight = GameFight::Instance())
            fight->StartOperate();
        GameState = ::GameState::Playing;
    };
    // With a camera the turn opens at the end of its move, so this returns at once; without one
    // the same steps run directly below.
    if (CameraControler* camera = CameraControler::Instance()) {
        camera->AutoMoveTo(actor->transform()->position(), 1.5f, arrive);
        return;
    }
    arrive();
}
