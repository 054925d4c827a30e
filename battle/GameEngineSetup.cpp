// Loading a battle map and a level into the engine, starting the level's script, and the two short
// presentation steps around it (the fade to black and the start card).
#include <fmt/format.h>

#include "battle/BattleMarkers.h"
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "battle/GoToFightSystem.h"
#include "data/DbMapData.h"
#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "engine/assets/Addressables.h"
#include "engine/async/Scheduler.h"
#include "framework/AALoader.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "framework/LogUtils.h"
#include "level/GL_Nodes.h"
#include "level/GL_TrapManager.h"
#include "level/GL_TriggerManager.h"
#include "level/GameLevel.h"
#include "level/TaskSystem.h"
#include "presentation/CameraControler.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

engine::Task<void> GameEngine::LoadMap(std::string mapName) {
    // A new object for each load, so nothing from the previous map remains. If the file cannot be
    // read, loading goes on with the empty map and only a warning is logged.
    MapData = std::make_shared<DbMapData>();
    MapData->Init();
    if (!MapData->Load("", mapName))
        LogUtils::Warning(
            fmt::format("LoadMap {0}: the map file was not read, the map stays empty", mapName));
    // A second owner for the length of this coroutine: the map stays alive across the wait even if
    // MapData is replaced or reset meanwhile.
    std::shared_ptr<DbMapData> map = MapData;
    // The item store gets its size before the item loads below add to it.
    MapItemManager::ResetSize(map->SizeWidth, 10, map->SizeHeight);
    std::vector<engine::Task<void>> loads;
    loads.reserve(map->lstItems().size());
    for (const DbMapItemData& item : map->lstItems())
        loads.push_back(LoadMapItem(item));
    // The items load side by side, and the steps after this run only when the last one is done.
    co_await engine::WhenAll(std::move(loads));
    MapNodeManager::Init(map->SizeWidth, map->SizeHeight, map->CellsData());
    MapItemManager::OptimizeItems(true);
    // The camera may move over the map's own area: a map 20 wide and 30 high gives (0,0) to
    // (20,30).
    if (CameraControler* camera = CameraControler::Instance())
        camera->ClampMoveArea({0, 0},
                              {static_cast<float>(map->SizeWidth), static_cast<float>(map->SizeHeight)});
}

// The item is taken by value, so the coroutine has its own copy while it waits. A missing row or
// asset ends only this item with a warning, so the rest of the map still loads.
engine::Task<void> GameEngine::LoadMapItem(DbMapItemData itemData) {
    const TbMapItemData* row = GameGloble::tbMapItems.Find(itemData.ItemID);
    if (!row) {
        LogUtils::Warning(fmt::format("Not found mapItem, ID:{0}", itemData.ItemID));
        co_return;
    }
    engine::ObjectTemplate* item = nullptr;
    try {
        // Built before the wait: g++ 12 miscompiles a conditional expression inside co_await.
        engine::Task<engine::ObjectTemplate*> load = MapItemTemplateSource
                                                         ? MapItemTemplateSource(row->AssetName)
                                                         : AALoader::LoadTemplate(row->AssetName);
        // A LoadError is turned into a null template and handled with the missing asset below;
        // other exceptions pass on to LoadMap.
        item = co_await load;
    } catch (const engine::LoadError&) {
        item = nullptr;
    }
    if (!item) {
        LogUtils::Warning(
            fmt::format("Not found mapItem`s asset, ID:{0} Asset:{1}", row->ID, row->AssetName));
        co_return;
    }
    MapItemManager::AddItem(
        item, row,
        {static_cast<float>(itemData.X), static_cast<float>(itemData.Y), static_cast<float>(itemData.Z)},
        itemData.Rotate);
}

engine::Task<void> GameEngine::LoadLevel(std::shared_ptr<GameLevel> gl) {
    GameState = ::GameState::Loading;
    if (!gl) {
        LogUtils::Warning("LoadLevel: no level");
        co_return;
    }
    gl->UpdateGameInfo();
    // A map that Clear took away loads again, even for a level on the same map.
    if (!MapData || !IsSameMap(gl->Map))
        co_await LoadMap(gl->Map);
    else
        MapNodeManager::ClearActors();
    // Set only after the map test above: IsSameMap compares with the level still in NowLevel, so
    // setting it earlier would make each map look the same as the last one.
    NowLevel = gl;
    GameGloble::NowLevel = gl;
    ReadLevelFacts();

    GameRecordManager* records = GameRecordManager::Instance();
    for (const std::shared_ptr<GL_Actor>& node : gl->Actors) {
        if (!node || !node->Init)
            continue;
        // The other camps come straight from the level. On our side ActorId 0 marks a slot to be
        // filled in the ready phase, and a positive ID names a fixed unit; a negative one adds
        // nothing.
        if (node->Camp != ActorGroupType::Our) {
            AddActor(node.get());
        } else if (node->ActorId == 0) {
            GoToFightSystem::AddFightPos(*node, battle_markers::MakeSlotMarker(node->Pos, node->Dir));
        } else if (node->ActorId > 0) {
            // A unit the player already owns is added by its ID through AddOurActor; otherwise the
            // level's own node supplies it.
            if (records && records->IsOwnActor(node->ActorId))
                AddOurActor(node->ActorId, node->Guid, MapItemManager::GetLandPos(GamePos(node->Pos)),
                            node->Dir);
            else
                AddActor(node.get());
        }
    }

    if (!triggerManager)
        triggerManager = std::make_shared<GL_TriggerManager>();
    triggerManager->Clear(false);
    for (const std::shared_ptr<GL_Trigger>& trigger : gl->Triggers) {
        if (!trigger)
            continue;
        // Init is the starting value and Enabled the running one. Copying it here undoes what an
        // earlier play of the same level object left behind.
        trigger->Enabled = trigger->Init;
        triggerManager->Add(trigger->Guid, trigger);
        if (trigger->Enabled)
            OnTriggerEnable(trigger.get());
    }
    triggerManager->Update();

    // Init runs only when the manager is created; later levels keep the manager and just clear its
    // traps.
    if (!trapManager) {
        trapManager = std::make_shared<GL_TrapManager>();
        trapManager->Init();
    }
    trapManager->Clear(false);
    for (const std::shared_ptr<GL_Trap>& trap : gl->Traps) {
        if (!trap)
            continue;
        trap->Enabled = trap->Init;
        // A trap without a side counts as the enemy's.
        if (trap->Camp == ActorGroupType::None)
            trap->Camp = ActorGroupType::Enemy;
        if (const TbMapCellData* cell = GameGloble::mapCells.Find(trap->Id)) {
            trap->Effect = cell->AssetName;
        } else {
            // Such a trap still springs and hurts; it only has no effect to show.
            trap->Effect.clear();
            LogUtils::Warning(
                fmt::format("LoadLevel trap Guid:{0}: no map cell row {1}, no effect", trap->Guid, trap->Id));
        }
        trapManager->Add(trap);
    }

    if (!taskSystem)
        taskSystem = std::make_shared<TaskSystem>();
    taskSystem->Clear(false);
    for (const std::shared_ptr<GL_Task>& task : gl->Tasks)
        if (task)
            taskSystem->AddTask(task);

    OnLoadLevelFinish(gl->Init ? gl->Init->CameraPos : engine::Vector2Int{});
}

void GameEngine::ReadLevelFacts() {
    // Reset first, so that a level without an Init node does not keep the main unit Guids of the
    // previous one.
    levelFacts = LevelFacts{};
    if (!NowLevel)
        return;
    if (NowLevel->Init) {
        levelFacts.OurMainActorGuid = NowLevel->Init->OurMainActorGuid;
        levelFacts.EnemyMainActorGuid = NowLevel->Init->EnemyMainActorGuid;
    }
    levelFacts.IsFight = NowLevel->Type == GL_Type::Fight;
    levelFacts.IsFightOrCopy = NowLevel->IsFightOrCopy();
}

// Common end of LoadLevel and LoadLevelFromRecord.
void GameEngine::OnLoadLevelFinish(engine::Vector2Int cameraPos) {
    if (CameraControler* camera = CameraControler::Instance()) {
        camera->ResetRotate();
        // Only (0,0) means that no position was given; (0,5) still moves the camera.
        if (cameraPos.x != 0 || cameraPos.y != 0)
            camera->LookAtTarget(MapItemManager::GetLandPos(GamePos(cameraPos)), -1);
    }
    if (GameFight* fight = GameFight::Instance())
        fight->GameOpType(GameOperateType::Idle);
    UIFight().HideAll();
}

bool GameEngine::IsSameMap(const std::string& newLevelName) const {
    // Compares map names, not level names, so two levels on one map match. Without a current level
    // the answer is false.
    return NowLevel && NowLevel->Map == newLevelName;
}

bool GameEngine::StartGame(std::function<void(GameResult)> onGameEnd) {
    // A running battle is not started over: the call is refused, and the running battle keeps its
    // own end callback.
    if (!NowLevel || !NowLevel->Init || GameState == ::GameState::Playing) {
        LogUtils::Warning(fmt::format("StartGame refused: level {0}, state {1}",
                                      NowLevel ? NowLevel->FileName : std::string("none"),
                                      static_cast<int>(GameState)));
        return false;
    }
    NowOpActors = nullptr;
    // State, round and callback are set before the first script node runs, because that node may
    // already use them.
    GameState = ::GameState::Playing;
    NowOpGroup = ActorGroupType::None;
    NowRounds = 0;
    MaxRounds = NowLevel->Init->MaxRound;
    PlayLevelMusic(NowLevel->Init->BGM_File);
    OnLevelEnd = std::move(onGameEnd);
    // Play begins at the first link behind the Start node. Without a Start node DoLevelNode gets
    // null.
    if (NowLevel->Start)
        DoLevelNode(NowLevel->GetNextNode(*NowLevel->Start, 0).get());
    else
        DoLevelNode(nullptr);
    StatsBeginLevel();
    return true;
}

void GameEngine::PlayFightBlack(UISceneChange::Type, Action callBack) {
    // Returns at once; the callback runs when the fade is over. The coroutine owns the callback,
    // so the caller need not keep it alive.
    engine::Start(PlayFightBlackAsync(std::move(callBack)), "GameEngine.PlayFightBlack");
}

engine::Task<void> GameEngine::PlayFightBlackAsync(Action callBack) {
    co_await UIFightAnim().ShowBlackAsync(UISceneChange::Type::BlendToBlack);
    if (callBack)
        callBack();
}

void GameEngine::PlayFightStart(std::string ourName, std::string enemyName, Action callBack) {
    // The names are moved into the coroutine, which outlives this call.
    engine::Start(PlayFightStartAsync(std::move(ourName), std::move(enemyName), std::move(callBack)),
                  "GameEngine.PlayFightStart");
}

engine::Task<void> GameEngine::PlayFightStartAsync(std::string ourName, std::string enemyName,
                                                   Action callBack) {
    co_await UIFightAnim().ShowStartAsync(std::move(ourName), std::move(enemyName));
    if (callBack)
        callBack();
}

void GameEngine::PlayReadyBgm(bool start) {
    AudioSystem* audio = Game::Audio();
    const GL_Ready* ready = NowLevel ? NowLevel->Ready.get() : nullptr;
    if (!audio || !ready)
        return;
    // With no ready music, entering the phase silences what was playing, and leaving it does
    // nothing, as there is no track of its own to stop.
    if (ready->BGM.empty()) {
        if (start)
            audio->BGMStop();
    } else if (start) {
        audio->BGMAsync(ready->BGM);
    } else {
        audio->BGMStop();
    }
}

void GameEngine::PlayLevelMusic(const std::string& name) {
    AudioSystem* audio = Game::Audio();
    if (!audio)
        return;
    // An empty name means silence, so the previous track does not run on into the level.
    if (name.empty())
        audio->BGMStop();
    else
        audio->BGMAsync(name);
}
