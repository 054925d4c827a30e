// GameEngine: the battle engine, one object for the whole run (Singleton). It holds what a battle
// needs while it lasts: the state, the map and the level, the units by side, the selected unit, the
// limits, the collected awards, the stack of pending actions and the side and round in turn. The
// battle controller, the computer side, the level runner, the screens and the save code read its
// fields directly and call its operations; the unit rules reach it through IActorEngine, the level's
// tables through ILevelBattle and the saves through BattleStateSource, all three installed by Init.
//
// Promises: side lists hold handles of battle units (a destroyed unit counts as none), every unit of a
// side list is also in AllActors, NowOpActors is one of the side lists or null, never a copy. Every
// timed step ends through the action stack (PushAction, DoActionQueue); DoActionQueue takes the top
// entry off before it runs it, so an entry may push and call DoActionQueue again. Waits are
// engine::Delay of seconds divided by the time scale. Refused operations log one line and change
// nothing. Main thread only.
//
// Files: GameEngineState.cpp (construction, Init, Clear, queries), GameEngineTurns.cpp (stack, sides,
// rounds), GameEngineRoundStart.cpp (round-start passes), GameEngineLevelEnd.cpp (level end, cards,
// menus), GameEngineUnits.cpp (creation and placement), GameEngineUnitActions.cpp (retreat, medicine,
// camp change, mutiny), GameEngineMoves.cpp, GameEngineAttack.cpp, GameEngineAdviser.cpp (the
// adviser's planning, plans and traps), GameEngineLevelRunner.cpp (the level's nodes, links, triggers
// and unit hooks) and GameEngineLevelActions.cpp (action kinds, logic nodes, awards).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stack>
#include <string>
#include <vector>

#include "data/BattleRecordTypes.h"
#include "data/GameAward.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "framework/GameTypes.h"
#include "framework/Singleton.h"
#include "level/GL_Types.h"
#include "level/LevelBattle.h"
#include "ui/UISceneChange.h"
#include "units/IActorEngine.h"
#include "units/MovePath.h"

class ActorData;
class BattleStateSource;
class ActorManager;
class DbMapData;
class DbMapItemData;
class EventBase;
class GameActor;
class GameLevel;
class GL_Actor;
class GL_CameraCtr;
class GL_Action;
class GL_Logic;
class GL_ObjectBase;
class GL_Story;
class GL_Trap;
class GL_Trigger;
class GL_TriggerManager;
class GL_TrapManager;
class TaskSystem;
struct TbActorData;
struct TbArmyAdviserPlotData;
struct TbMapCellData;
namespace engine {
class ObjectTemplate;
}

// An open search point: its cell and the Guid of the only unit allowed to search it (0 for any).
struct SearchPoint {
    GamePos Pos;
    int LimitActor = 0;
};

class GameEngine : public Singleton<GameEngine> {
  public:
    using Action = std::function<void()>;
    using ActorList = std::vector<engine::Ref<GameActor>>;

    // A pending action and the name of the operation it runs (the trace prints it).
    struct NamedAction {
        Action action;
        std::string name;
    };
    // An adviser trap placed in the ready phase: its cell, the prototype of its kind and level, that
    // prototype's map-cell row, the plot that placed it and its marker.
    struct AdviserTrapInfo {
        GamePos Pos;
        std::shared_ptr<GL_Trap> Trap;
        const TbMapCellData* Data = nullptr;
        const TbArmyAdviserPlotData* APData = nullptr;
        engine::Ref<engine::GameObject> Obj;
    };
    // A planned stratagem, fired at the start of our turn in RoundNum. ActorGuid is the target's unit
    // (the ambusher's for FuBing, 0 for kinds without a unit); ActorIndex is FuBing's roster position
    // while planning and the ambusher's hero id once the battle starts. Shared, so that its marker
    // (GameViewJiCe) and the controller can hold it.
    struct AdviserPlan {
        AdviserPlanType Type = AdviserPlanType::None;
        int ActorGuid = 0;
        int ActorIndex = 0;
        GamePos MapPos;
        int RoundNum = 0;
        engine::Ref<engine::GameObject> GameView;
    };

    GameEngine();
    ~GameEngine();

    // ---- state and registry ----
    ::GameState GameState = ::GameState::Null;
    std::shared_ptr<DbMapData> MapData;
    std::shared_ptr<GameLevel> NowLevel;
    GL_ObjectBase* NowLevelNode = nullptr;
    // The unit objects by Guid, made with the engine (Init prepares it, Clear destroys its objects).
    // Init makes the trigger, trap and task tables (the loads refill them).
    std::shared_ptr<ActorManager> actorManager;
    std::shared_ptr<GL_TriggerManager> triggerManager;
    std::shared_ptr<GL_TrapManager> trapManager;
    std::shared_ptr<TaskSystem> taskSystem;
    std::function<void(GameResult)> OnLevelEnd;
    engine::Ref<GameActor> SelectedActor;
    engine::Ref<GameActor> CanTalkActor;

  private:
    // Insertion order by trigger Guid.
    std::vector<std::pair<int, SearchPoint>> CanSearchPoints;

  public:
    GL_OpLimitType OpLimitType = GL_OpLimitType::None;
    bool MoveLimit = false;
    GamePos MoveLimitPos;
    ActorList AllActors;
    ActorList OurActors;
    ActorList FriendActors;
    ActorList EnemyActors;
    std::vector<GameAward> TempAwardList;

  private:
    // Insertion order.
    std::vector<std::pair<engine::Ref<GameActor>, engine::Ref<engine::GameObject>>> _readyActors;
    std::vector<engine::Ref<engine::GameObject>> _readyShowPos;

  public:
    const TbArmyAdviserPlotData* NowPlotData = nullptr;

  private:
    std::vector<AdviserTrapInfo> _lstAdviserTraps;
    std::vector<std::shared_ptr<AdviserPlan>> _adviserPlans;

  public:
    engine::Ref<GameActor> NowPlanSelectActor;
    GamePos NowPlaneSelectPos;
    static inline bool DebugLogic = false;
    std::vector<NamedAction> ActionQueue;  // top is the back
    ActorGroupType NowOpGroup = ActorGroupType::None;

  private:
    ActorList* NowOpActors = nullptr;

  public:
    int NowRounds = 0;
    int MaxRounds = 100;

    // NowLevel's main units and type, copied from its Init node by the level loads (tests without a
    // level state them here).
    struct LevelFacts {
        int OurMainActorGuid = 0;
        int EnemyMainActorGuid = 0;
        bool IsFight = true;        // GameLevel.Type Fight
        bool IsFightOrCopy = true;  // Fight or Copy: units get health bars
    };
    LevelFacts levelFacts;

    // ---- properties ----
    engine::GameObject* SelectedActorObj() const;
    const auto& ReadyActors() const { return _readyActors; }
    const ActorList* NowOpActorList() const { return NowOpActors; }
    int OurActorLiveCount() const;
    int EnemyActorLiveCount() const;
    int OurActorDieCount() const;
    int EnemyActorDieCount() const;

    // ---- set-up and tear-down ----
    void Init(bool editor);
    void Clear(bool clearMap);
    // The source Init seeds the random generator from: the current local millisecond (0..999).
    static inline std::function<std::uint32_t()> SeedSource;

    // ---- side change watch ----
    // Called as a side's turn hands over, before the leftover actions are dropped and the dead are
    // taken off: a developer tool checks the battle there. Null in the game.
    static inline std::function<void(GameEngine&)> OnSideChange;

    // ---- unit queries ----
    GameActor* FindActor(int guid) const;
    GameActor* GetMainActor() const;
    GameActor* GetMainEnemy(const GameActor& actor) const;
    GameActor* GetActorOnMapPos(GamePos cell) const;
    // The battle units of a side list that still exist, in order.
    static std::vector<GameActor*> Living(const ActorList& list);

    // The camp's list, null for None and OurAndFriend.
    ActorList* ListOf(ActorGroupType camp);

    // ---- model choice ----
    static int FindActorModelID(const TbActorData& tbActorData, ActorGroupType camp, bool isHighLvJob);

    // ---- action stack, sides and rounds ----
    void PushAction(Action action, std::string name);
    void DoActionQueue();
    void ChangeOperateGroup();
    void OnSelectedActorFinishOperate();
    bool OurActorsFinishAll() const;
    void PlayFightRound(ActorGroupType groupType, Action callBack);
    void StatLevelAndRound();

    // ---- level end, cards and menus ----
    void GameEnd();
    void PlayFightWin(std::vector<GameAward> awards, Action callBack);
    void PlayFightOver(Action callBack);
    void ShowMenu();
    void PlayFightSetting();
    void PlayMapSetting();
    void ShowLevelUp(GameActor* actor, Action callBack);

    // ---- events ----
    void EventHandle_OnSelectedActorChangeItem(const EventBase* aEvent);
    void EventHandle_OnWeaponSmelt(const EventBase* aEvent);

    // ---- unit creation and placement ----
    static void ChangeActorModel(GameActor* ac, int modelID);
    static void ChangeActorModel(GameActor* ac, const TbActorData& data, ActorGroupType camp,
                                 bool isHighLvJob);
    GameActor* AddOurActor(int actorId, int guid, engine::Vector3 pos, ActorDir dir);
    GameActor* AddActor(GL_Actor* glActor);
    GameActor* AddActorFromRecord(std::shared_ptr<ActorData> actorData);
    void AddActorCallBack(GameActor* actor, bool hideToShow);
    engine::GameObject* MakeActor(int actorID, int weaponID, ActorGroupType camp, bool isHighLvJob);

    // ---- unit actions ----
    void ActorRetreat(int actorGuid, bool deleteNow);
    void ActorUseProp(GameActor* actor, int propId, bool isLogic);
    void ActorChangeCamp(int actorGuid, ActorGroupType group);
    void AllFriendsMutiny();

    // ---- moves ----
    void ActorMove(GameActor* actor, engine::Vector3 target, bool showPath, Action endEvent);
    void ActorMove(GameActor* actor, MovePath<GamePos> path, bool showPath, Action endEvent);
    void ActorCtrMove(GameActor* actor, GamePos target, bool showPath);
    void OnActorCtrMoveEnd(engine::GameObject* actorObj);

    // ---- attack exchange ----
    void ActorAttack(GameActor* attacker, GameActor* target, Action callBack);
    bool ActorAttack(int atkGuid, int tgtGuid, int fixedDamage, Action callBack);
    std::vector<engine::Vector3> FindMaybeAttackedActorsPos(GameActor* actor, GamePos mapPos);

    // ---- the level runner (GameEngineLevelRunner.cpp, GameEngineLevelActions.cpp) ----
    bool DoLevelNode(GL_ObjectBase* node);
    void DoNextNode();
    void OnLevelLogicEnd();
    void DoTrigger(GL_Trigger* trigger, bool remove);
    void OnTriggerEnable(GL_Trigger* trigger);
    void OnCloseTrigger(GL_Trigger* trigger);
    void DelayDoAction(int msTime, Action action);
    bool OnActorMoveEnd(engine::GameObject* actorObj);
    void OnAttackEnd(GameActor* attacker, GameActor* target);
    void OnActorDie(GameActor* actor, GameActor* killer);
    bool OnActorTalk(Action onFinish);
    bool OnActorSearchPoint(Action onFinish);
    bool CheckSelectedActorTalkFlag();
    bool CheckSelectedActorCanSearchPoint();
    void SetActorCanTalk(int actorGUID, int limitActor);
    void GiveAllTempAward();
    void FinishNowLevel();
    // The chain goes on by itself when false (a callback or a timed wait), at once when true.
    bool DoLevelAction(GL_Action* action);
    bool DoLevelLogic(GL_Logic* logic);
    // 1-based answer to the open question.
    void OnSelectOption(int opOrder);

    // ---- script presentation the chain waits on ----
    void PlayTalkShow();
    void PlayTalkHide();
    void PlayStory(const std::string& fileName, Action onFinish);
    void ActorTalk(int actorId, const std::string& words, HeadShowPos pos, Action onFinish);
    void ShowNarrator(const std::string& words, NarratorPos pos, Action onFinish);
    void PlayTalkOptions(const std::string& text, const std::string& op1, const std::string& op2,
                         const std::string& op3, std::function<void(int)> onSelect);
    void PlayHintAwards(std::vector<GameAward> awards, Action callBack);
    void ShowIamge(const std::string& imageName, Action callBack);
    void ShowCopyList(std::function<void(int)> callBack);
    void HideCopyList();
    void OnSelectCopy(int guid);
    // What the level's tables see of a unit.
    static LevelUnit ToLevelUnit(const GameActor& actor);

    // ---- the set-up operations the core calls (their bodies come with the battle set-up) ----
    void ClearReadyActors();
    // Drops every planned stratagem and ready-phase trap with their markers, sends ambushers back to
    // their slots and refunds nothing (GameEngineAdviser.cpp).
    void Adviser_ClearAll();
    // Fires the plans of the current round one after the other (GameEngineAdviser.cpp).
    engine::Task<void> DoAdviserPlanAsync();
    // A trap sprung by the unit that stepped on it (the level's trap table calls it through
    // ILevelBattle): the trap routine with the avoidance test, then the action stack goes on.
    void DoTrap(const std::shared_ptr<GL_Trap>& trap, const LevelUnit& actor);

    // ---- stratagem and trap planning (GameEngineAdviser.cpp) ----
    const std::vector<std::shared_ptr<AdviserPlan>>& AdviserPlans() const { return _adviserPlans; }
    const std::vector<AdviserTrapInfo>& AdviserTraps() const { return _lstAdviserTraps; }
    // The map view's handlers of Event_AdviserChange, Event_AdviserSelectPlot and Event_AdviserUIBack;
    // registering twice adds nothing.
    void RegisterAdviserEvents();
    void RemoveAdviserEvents();
    // Builds the nine target areas (hidden until a plot is chosen).
    void Adviser_OnSetPlot();
    void AdviserEvent_OnSelectPlot(const EventBase* aEvent);
    void AdviserEvent_OnUIBack(const EventBase* aEvent);
    void AdviserEvent_OnChange(const EventBase* aEvent);
    std::shared_ptr<AdviserPlan> CheckMapHavePlan(GamePos cell) const;
    // Places NowPlotData's plan for that round (the round picker's answer).
    void Adviser_SetPlan(int round);
    bool Adviser_SetTrap(engine::Vector3 position);
    bool Adviser_RemoveTrap(engine::GameObject* trapObj);
    void Adviser_RemovePlan(const std::shared_ptr<AdviserPlan>& plan);
    // The adviser's hit test on the unit; a miss shows the avoidance effect.
    bool Adviser_IsHit(GameActor* target, bool isTrap);
    // The looks of the templates "JiCe" and "xianjing"; registering again replaces them.
    static void RegisterAdviserTemplates();
    // A trap marker ("xianjing", named "Trap") at a land position, labelled with the map-cell row's
    // name and level; null without the template.
    static engine::GameObject* MakeAdviserTrapMarker(engine::Vector3 landPos, const TbMapCellData* row);
    // A plan marker ("JiCe") at a position, showing the plot name and the plan's round; it becomes
    // the plan's GameView. Null without the template.
    static engine::GameObject* MakeAdviserPlanMarker(engine::Vector3 pos, const std::string& plotName,
                                                     const std::shared_ptr<AdviserPlan>& plan);
    // ---- battle set-up: map and level loading, the start, the fades ----
    // A new MapData read from "Data/Maps/", every item requested at once and placed as its template
    // arrives, then the grid, the hidden blocks and the camera bounds. An unreadable map loads empty.
    engine::Task<void> LoadMap(std::string mapName);
    // Makes gl the current level: its map (kept when the loaded level has the same one), units and
    // slots, triggers, traps and tasks. GameState stays Loading until the start or the ready phase.
    engine::Task<void> LoadLevel(std::shared_ptr<GameLevel> gl);
    // A level is loaded and its Map is newLevelName.
    bool IsSameMap(const std::string& newLevelName) const;
    // Runs the level's script from its Start node; false (nothing changed) with no level, no Init node
    // or while Playing.
    bool StartGame(std::function<void(GameResult)> onGameEnd);
    // Fades to black (always BlendToBlack), then callBack; the overlay stays up.
    void PlayFightBlack(UISceneChange::Type type, Action callBack);
    // The battle start card with the two camp names, then callBack.
    void PlayFightStart(std::string ourName, std::string enemyName, Action callBack);
    // Where map-item templates come from (AALoader when empty); tests order the arrivals through it.
    static inline std::function<engine::Task<engine::ObjectTemplate*>(std::string key)> MapItemTemplateSource;

    // ---- ready phase ----
    void ShowReadyUI();
    void ViewMap();
    void ViewBackToReady();
    void ChangeReadyActor(GameActor* source, GameActor* target);
    void ReadyBackFight();
    bool CheckOurActorGoToFight(int actorId) const;
    int GetGtfCount() const;
    int GetCanGtfCount() const;

    // ---- capture and resume ----
    std::vector<std::shared_ptr<GoToFightPosRecordData>> GetAllGoToFightPosRecordData() const;
    std::vector<TriggerRecordData> GetAllTriggerRecordData() const;
    std::vector<std::shared_ptr<TrapRecordData>> GetAllTrapRecordData() const;
    std::vector<std::shared_ptr<TrapRecordDataInReady>> GetAllTrapRecordDataInReady() const;
    std::vector<std::shared_ptr<AdviserPlanRecordData>> GetAllAdviserPlanRecordData() const;
    std::vector<std::shared_ptr<TaskRecordData>> GetAllTaskRecordData() const;
    // The level named in the current record (GameRecordManager's NowGameRecordData), with everything
    // but the map taken from that record.
    engine::Task<void> LoadLevelFromRecord(std::shared_ptr<GameLevel> gl);
    bool StartGameFromRecord(std::function<void(GameResult)> onGameEnd);
    void LoadTaskFromRecord(const std::vector<std::shared_ptr<TaskRecordData>>& allTaskRecordData,
                            const GameLevel& gl);

  private:
    engine::Task<void> LoadMapItem(DbMapItemData itemData);
    void OnLoadLevelFinish(engine::Vector2Int cameraPos);
    // The level's Init node copied into levelFacts.
    void ReadLevelFacts();
    engine::Task<void> PlayFightBlackAsync(Action callBack);
    engine::Task<void> PlayFightStartAsync(std::string ourName, std::string enemyName, Action callBack);
    void PlayReadyBgm(bool start);
    // Empty stops the background music; nothing without the audio system.
    void PlayLevelMusic(const std::string& name);
    void ReadyViewAddActor(int actorId, const GL_Actor& node, engine::GameObject* marker);
    // The hero of a slot whose planned stratagem brings him in later (an ambush); true when the plan
    // took him.
    bool AmbushTakesHero(int slotGuid, int actorId);
    void LoadGTFActorList(const std::vector<int>& readyGTFActorList);
    void LoadAllGTFPos(const std::vector<std::shared_ptr<GoToFightPosRecordData>>& allData);
    void LoadRecordActors(const std::vector<std::shared_ptr<ActorData>>& actorDatas);
    void LoadAllTriggerDataFromRecord(const std::vector<TriggerRecordData>& allTriggerData);
    void LoadAllTrapRecordDataInReadyFromRecord(
        const std::vector<std::shared_ptr<TrapRecordDataInReady>>& allTrapRecordData);
    void LoadAllTrapDataFromRecord(const std::vector<std::shared_ptr<TrapRecordData>>& allTrapData);
    void LoadAllAdviserPlanDataFromRecord(
        const std::vector<std::shared_ptr<AdviserPlanRecordData>>& allPlanData);
    void GrayFinishedOurActors();
    void RecordStartOperate();
    bool fightStartShowing_ = false;

  protected:
    void OnRoundChange();

  private:
    friend struct GameEngineTestPeer;

    // ---- stratagems and traps, inner steps (GameEngineAdviser.cpp) ----
    // At the battle's start: ready-phase traps into the trap table, plan markers onto their units,
    // the handlers and areas away.
    void Adviser_OnStartGame();
    // A FuBing plan's ambusher back onto its own slot cell with its slot marker shown again.
    void Adviser_SendBackAmbusher(const AdviserPlan& plan);
    // Before the ready units go: every FuBing plan's ActorIndex becomes its ambusher's hero id, and an
    // ambusher from a later slot leaves the roster and the story entries (a slot's hero is consumed
    // with the slots).
    void Adviser_TakeAmbushers();
    // The markers of the plans aimed at this unit's Guid go with the unit, at its feet.
    void Adviser_AttachPlanMarkers(GameActor& unit);
    // The trap routine; without a callback (the level script's form) it always hits and goes on by
    // itself.
    void DoTrap(const std::shared_ptr<GL_Trap>& trap, const LevelUnit& actor,
                std::function<void(bool)> callBack);
    engine::Task<void> DoTrapAsync(std::shared_ptr<GL_Trap> trap, engine::Ref<GameActor> unit,
                                   std::function<void(bool)> callBack);
    engine::Task<bool> DoAdviserPlanOnce(std::shared_ptr<AdviserPlan> plan);

    void LevelWin(std::string nextLevel);
    void GameOver();
    void StatsBeginLevel();
    void StatsPassLevel();
    void StatsFailLevel();
    void StartSidePlay();

    engine::Task<void> DoMapNodeChangeHP();
    engine::Task<void> DoActorTreasureLogicAsync();
    engine::Task<void> DoPassiveSkillLogicAsync();
    engine::Task<void> DoActorStateLogicAsync();
    engine::Task<void> ShowHPChange(engine::Ref<GameActor> actor, int value);

    engine::Task<void> AttackExchange(engine::Ref<GameActor> attacker, engine::Ref<GameActor> target,
                                      Action callBack);
    engine::Task<void> UseProp(engine::Ref<GameActor> actor, int propId, bool isLogic);
    engine::Task<void> PlayFightRoundAsync(ActorGroupType groupType, Action callBack);

    void RemoveFromLists(GameActor* actor);

    // ---- health bars ----
    // The unit's floating bar and its listeners, on battle and side levels, for units that are no
    // scene objects.
    void AddHelthbar(GameActor* actor);

    void DoStoryNode(GL_Story& story);
    void DoActorNode(GL_Actor& node);
    // Background music or a sound without delay; nothing without the audio system.
    void PlayLevelAudio(const std::string& name, bool bgm);
    void DoCameraNode(GL_CameraCtr& node);
    bool DoActorCtr(GL_Action& action);
    bool DoTaskChange(GL_Action& action);
    // The units an ActorState or DoTrap action reaches, scene objects left out.
    std::vector<GameActor*> ActionTargets(const GL_Action& action);
    // Springs the trap prototype of the action's kind and level on each target unit.
    void DoTrapAction(const GL_Action& action);
    // Nodes run in one go, without a wait; a chain deeper than the limit is a cycle and stops.
    static constexpr int kMaxChainDepth = 1000;
    int chainDepth_ = 0;
    void DoHeroChange(const GL_Action& action);
    bool Judge(const GL_Logic& logic) const;
    // Pushes the trigger's chain; a unit of ours that set it off can no longer take its move back.
    void PushTrigger(std::shared_ptr<GL_Trigger> trigger, ActorGroupType camp);

    // ---- camp wipe-out ----
    // Pushes the camp's all-fallen trigger when none of its units stands any more; called when one
    // dies and when the script takes one off the field, since a level whose last enemy retreats
    // must still end.
    void CheckCampFallen(ActorGroupType camp);

    // What the unit rules, the level's tables and the saves see of this engine (installed by Init,
    // taken away with it).
    std::unique_ptr<IActorEngine> actorView_;
    std::unique_ptr<ILevelBattle> levelView_;
    std::unique_ptr<BattleStateSource> stateSource_;
};
