/*
 * Keeps the engine's unit lists and the lookups over them, and connects the engine to code that
 * sees it through narrow interfaces. The constructor builds an adapter for each interface, holding
 * a reference back to the engine; Init installs them together with two event handlers, and the
 * destructor uninstalls them. Clear takes the handlers off and empties the battle's state but
 * leaves the adapters installed. FindActor, the live counts and the save adapter read the lists
 * through Living, which skips entries whose unit is gone.
 */
#include <algorithm>
#include <chrono>
#include <typeindex>

#include "battle/AIManager.h"
#include "battle/ArmyAdviserSystem.h"
#include "battle/BattleMarkers.h"
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GoToFightSystem.h"
#include "battle/MyEventSystem.h"
#include "data/BattleStateSource.h"
#include "data/GameGloble.h"
#include "data/GameRecordData.h"
#include "data/GameRecordManager.h"
#include "framework/MT19937.h"
#include "framework/RunReset.h"
#include "level/GL_Nodes.h"
#include "level/GL_TrapManager.h"
#include "level/GL_TriggerManager.h"
#include "level/TaskSystem.h"
#include "presentation/OperateHelper.h"
#include "units/ActorController.h"
#include "units/ActorManager.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace {

// The unit rules' view of the engine.
class EngineActorView : public IActorEngine {
  public:
    explicit EngineActorView(GameEngine& engine) : engine_(engine) {}
    int NowRounds() const override { return engine_.NowRounds; }
    // Living drops entries whose unit is gone, not units with the die flag set, so a rule that
    // needs fighting units has to test the flag itself.
    std::vector<GameActor*> OurActors() const override { return GameEngine::Living(engine_.OurActors); }
    int FindActorModelID(const TbActorData& heroRow, ActorGroupType camp, bool high) const override {
        return GameEngine::FindActorModelID(heroRow, camp, high);
    }
    GameActor* FindActor(int guid) const override { return engine_.FindActor(guid); }
    void OnActorDie(GameActor* unit, GameActor* attacker) override { engine_.OnActorDie(unit, attacker); }
    // Read from levelFacts on each call, so a main enemy set after Init is still seen.
    int EnemyMainActorGuid() const override { return engine_.levelFacts.EnemyMainActorGuid; }

  private:
    GameEngine& engine_;
};

// The level tables' view of the engine (the engine's static DebugLogic flag keeps its name, so the
// engine cannot implement the interface itself).
class EngineLevelView : public ILevelBattle {
  public:
    explicit EngineLevelView(GameEngine& engine) : engine_(engine) {}
    void DoTrap(const std::shared_ptr<GL_Trap>& trap, const LevelUnit& actor) override {
        engine_.DoTrap(trap, actor);
    }
    bool DebugLogic() const override { return GameEngine::DebugLogic; }

  private:
    GameEngine& engine_;
};

// What a save reads of the running battle.
class EngineStateSource : public BattleStateSource {
  public:
    explicit EngineStateSource(GameEngine& engine) : engine_(engine) {}
    int NowRounds() const override { return engine_.NowRounds; }
    ActorGroupType NowOpGroup() const override { return engine_.NowOpGroup; }
    GameState NowGameState() const override { return engine_.GameState; }
    // Zero stands for having no current level node.
    int NowLevelNodeGuid() const override { return engine_.NowLevelNode ? engine_.NowLevelNode->Guid : 0; }
    // Gathers one camp's unit data for a save. The returned pointers share the units' own data, so
    // the save must write them out before the battle changes them further.
    std::vector<std::shared_ptr<ActorData>> CampActorDatas(ActorGroupType group) override {
        std::vector<std::shared_ptr<ActorData>> datas;
        const GameEngine::ActorList* list = engine_.ListOf(group);
        // A group without a list, such as None, gives an empty result.
        if (!list)
            return datas;
        for (GameActor* actor : GameEngine::Living(*list)) {
            // The map view's units stand for the roster, which the record keeps on its own; saved as
            // units they would come back beside the heroes the view puts on the slots again.
            const auto& ready = engine_.ReadyActors();
            if (std::any_of(ready.begin(), ready.end(),
                            [actor](const auto& entry) { return entry.first.get() == actor; }))
                continue;
            // The save reads the data object and not the unit, so the current cell and facing are
            // written into it first. A unit without a controller keeps the facing stored earlier.
            actor->OwnActorData()->ActorPosition = actor->MapPos();
            if (actor->MyController())
                actor->OwnActorData()->Dir = actor->MyController()->OwnActorDir();
            datas.push_back(actor->OwnActorData());
        }
        return datas;
    }
    // Overwrites the record's lists with the battle's present state. Whatever is not refreshed
    // here goes into the save as the record last held it.
    void RefreshRecordLists(GameRecordData& record) override {
        record.allTriggerRecordData = engine_.GetAllTriggerRecordData();
        record.allTrapRecordData = engine_.GetAllTrapRecordData();
        record.allTrapRecordDataInReady = engine_.GetAllTrapRecordDataInReady();
        record.allAdviserPlanRecordData = engine_.GetAllAdviserPlanRecordData();
        record.allTaskRecordData = engine_.GetAllTaskRecordData();
        record.armyAdviserData = ArmyAdviserSystem::Instance()->NowArmyAdviserData;
        // Without an OperateHelper the four marker fields keep their earlier values.
        if (OperateHelper* markers = OperateHelper::Instance()) {
            engine::Vector3 at;
            // Both queries fill the same variable, so each position has to be read before the next
            // query runs. A marker that is not shown stores a default position, which keeps an old
            // cell out of the record.
            record.leaveAreaShow = markers->IsLeaveAreaShow(at);
            record.leaveAreaPos = record.leaveAreaShow ? GamePos(at) : GamePos();
            record.fightAreaShow = markers->IsFightAreaShow(at);
            record.fightAreaPos = record.fightAreaShow ? GamePos(at) : GamePos();
        }
        record.readyGTFActorList = GoToFightSystem::ActorList();
        record.readyGTFPosList = engine_.GetAllGoToFightPosRecordData();
        // Entries are copied one by one into new objects, so later changes to the live story
        // positions do not reach the record. Without the clear, each refresh would append the same
        // entries again.
        record.readyStoryFightPosList.clear();
        for (const std::shared_ptr<StoryFightPos>& entry : GoToFightSystem::StoryPosList())
            record.readyStoryFightPosList.push_back(std::make_shared<StoryFightPos>(*entry));
    }
    void ResetAdviser() override { ArmyAdviserSystem::Instance()->Reset(); }

  private:
    GameEngine& engine_;
};

// Gives the millisecond part of the clock, from 0 to 999: a time of 1234567 ms gives 567.
std::uint32_t LocalMillisecond() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() %
                                      1000);
}

// Init registers and Clear removes with the same key strings; if the two differed, the removal
// would name another handler than the one registered.
const char* kChangeItemKey = "EventHandle_OnSelectedActorChangeItem";
const char* kWeaponSmeltKey = "EventHandle_OnWeaponSmelt";

// Units marked dead can stay in the lists until the side changes, so they are filtered here by
// flag. Scene objects stand in the lists too but do not count as fighters.
int LiveCount(const GameEngine::ActorList& list) {
    int count = 0;
    for (GameActor* actor : GameEngine::Living(list))
        if (!actor->ActorDieFlag() && !actor->IsSceneObj())
            ++count;
    return count;
}

// Null when there is no manager, no record or no level data. The pointer is borrowed from the
// record and must not be kept after the record is replaced.
LevelRecordData* NowLevelRecord() {
    GameRecordManager* manager = GameRecordManager::Instance();
    if (!manager || !manager->NowGameRecordData)
        return nullptr;
    return manager->NowGameRecordData->levelData.get();
}

// The engine lives for the process; a new run has no map loaded (its grid is reset with the run).
[[maybe_unused]] const bool kResetRegistered =
    RunReset::Add([] { GameEngine::Instance()->NowLevel = nullptr; });

}  // namespace

// The adapters receive a reference to an engine still under construction; they just store it and
// call nothing through it at this point.
GameEngine::GameEngine()
    : actorManager(std::make_shared<ActorManager>()),
      actorView_(std::make_unique<EngineActorView>(*this)),
      levelView_(std::make_unique<EngineLevelView>(*this)),
      stateSource_(std::make_unique<EngineStateSource>(*this)) {}

// The adapters are members and are destroyed after this body has run, so they are uninstalled
// first. Otherwise the interfaces would go on pointing at freed objects.
GameEngine::~GameEngine() {
    AIManager::Instance()->ForgetEngine(this);
    IActorEngine::Uninstall(actorView_.get());
    ILevelBattle::Uninstall(levelView_.get());
    BattleStateSource::Uninstall(stateSource_.get());
}

engine::GameObject* GameEngine::SelectedActorObj() const {
    return SelectedActor ? SelectedActor->gameObject() : nullptr;
}

int GameEngine::OurActorLiveCount() const {
    return LiveCount(OurActors);
}

int GameEngine::EnemyActorLiveCount() const {
    return LiveCount(EnemyActors);
}

// The count comes from the level record because ChangeOperateGroup takes dead units out of the
// lists. It is 0 while no level record exists.
int GameEngine::OurActorDieCount() const {
    LevelRecordData* level = NowLevelRecord();
    return level ? level->OurDeadCount : 0;
}

int GameEngine::EnemyActorDieCount() const {
    LevelRecordData* level = NowLevelRecord();
    return level ? level->EnemyDeadCount : 0;
}

// Prepares a battle or, with editor set, a map being edited. The trigger, trap and task managers
// are created when missing and then reused, since Clear empties them or leaves them alone but does
// not drop them.
void GameEngine::Init(bool editor) {
    // A SeedSource takes the place of the clock, so a fixed one makes the random numbers
    // repeatable.
    MT19937::Init(SeedSource ? SeedSource() : LocalMillisecond());
    MapItemManager::Init(editor);
    actorManager->Init();
    battle_markers::Register();
    if (!triggerManager)
        triggerManager = std::make_shared<GL_TriggerManager>();
    if (!trapManager)
        trapManager = std::make_shared<GL_TrapManager>();
    // The trap prototypes are what the battle springs; an editor only places traps.
    if (!editor)
        trapManager->Init();
    if (!taskSystem)
        taskSystem = std::make_shared<TaskSystem>();
    IActorEngine::Install(actorView_.get());
    ILevelBattle::Install(levelView_.get());
    BattleStateSource::Install(stateSource_.get());
    // The callback captures this engine, so the registration has to be undone by Clear, which
    // names the same owner and key.
    MyEventSystem::RegisterEventHandle(
        typeid(Event_SelectedActorChangeItem),
        {this, kChangeItemKey, [this](const EventBase* e) { EventHandle_OnSelectedActorChangeItem(e); }});
    MyEventSystem::RegisterEventHandle(
        typeid(Event_WeaponSmelt),
        {this, kWeaponSmeltKey, [this](const EventBase* e) { EventHandle_OnWeaponSmelt(e); }});
}

// Ends a battle. With clearMap false the map items and MapData stay, so a following level on the
// same map can go on using them.
void GameEngine::Clear(bool clearMap) {
    MyEventSystem::RemoveEventHandle(typeid(Event_SelectedActorChangeItem), {this, kChangeItemKey, nullptr});
    MyEventSystem::RemoveEventHandle(typeid(Event_WeaponSmelt), {this, kWeaponSmeltKey, nullptr});
    // The lists, the queue and the selected units are emptied before the actor manager is cleared
    // below, so none of them still refers to a unit when it goes.
    AllActors.clear();
    OurActors.clear();
    FriendActors.clear();
    EnemyActors.clear();
    GoToFightSystem::Clear();
    CanSearchPoints.clear();
    TempAwardList.clear();
    ActionQueue.clear();
    ClearReadyActors();
    Adviser_ClearAll();
    SelectedActor = nullptr;
    CanTalkActor = nullptr;
    if (clearMap) {
        MapItemManager::Clear();
        // The engine outlives its battles: with the map gone, no later level may count as on the same
        // map and keep a grid whose cells point into terrain rows that may have been loaded again.
        MapData = nullptr;
    }
    actorManager->Clear(true);
    if (triggerManager)
        triggerManager->Clear(false);
    if (trapManager)
        trapManager->Clear(true);
    UIHelthbarManager().Clear();
}

// Returns a snapshot, so a caller may add to or erase from the list while looping. The raw
// pointers hold nothing alive and should not be kept beyond the loop.
std::vector<GameActor*> GameEngine::Living(const ActorList& list) {
    std::vector<GameActor*> living;
    living.reserve(list.size());
    for (const engine::Ref<GameActor>& actor : list)
        if (actor)
            living.push_back(actor.get());
    return living;
}

// Null for a group that has no list, so callers have to test the result.
GameEngine::ActorList* GameEngine::ListOf(ActorGroupType camp) {
    switch (camp) {
        case ActorGroupType::Our:
            return &OurActors;
        case ActorGroupType::Friend:
            return &FriendActors;
        case ActorGroupType::Enemy:
            return &EnemyActors;
        default:
            return nullptr;
    }
}

// A unit marked dead is not found even while it is still listed, so for callers a dying unit
// counts as absent.
GameActor* GameEngine::FindActor(int guid) const {
    for (GameActor* actor : Living(AllActors))
        if (actor->Guid() == guid && !actor->ActorDieFlag())
            return actor;
    return nullptr;
}

GameActor* GameEngine::GetMainActor() const {
    return FindActor(levelFacts.OurMainActorGuid);
}

// For an enemy this is our main unit; for our units and friends alike it is the enemy's. The
// result is null once that unit is dead.
GameActor* GameEngine::GetMainEnemy(const GameActor& actor) const {
    return actor.Camp() == ActorGroupType::Enemy ? FindActor(levelFacts.OurMainActorGuid)
                                                 : FindActor(levelFacts.EnemyMainActorGuid);
}

// Asks the map node and not the unit lists, so it finds just those units entered on the map. An
// unknown cell and an empty one both give null.
GameActor* GameEngine::GetActorOnMapPos(GamePos cell) const {
    MapNode* node = MapNodeManager::GetNode(cell);
    if (!node || !node->Actor)
        return nullptr;
    return node->Actor->GetComponent<GameActor>();
}

// Picks the model for a camp and job level. Our units use the base model; the other camps use
// their own column when it holds 1 or more. With modelID 100, an enemy column of 205 gives 205 and
// one of 0 gives 100. A high job falls back to modelIDHigh, not to the normal enemy or friend
// model.
int GameEngine::FindActorModelID(const TbActorData& tbActorData, ActorGroupType camp, bool isHighLvJob) {
    const int baseId = isHighLvJob ? tbActorData.modelIDHigh : tbActorData.modelID;
    int campId = 0;
    if (camp == ActorGroupType::Enemy)
        campId = isHighLvJob ? tbActorData.modelIDHighEnemy : tbActorData.modelIDEnemy;
    else if (camp == ActorGroupType::Friend)
        campId = isHighLvJob ? tbActorData.modelIDHighFriend : tbActorData.modelIDFriend;
    return campId >= 1 ? campId : baseId;
}
