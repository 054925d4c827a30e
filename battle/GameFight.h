// GameFight: the player's battle controller, the one component of the "Fight" scene that turns the
// input hub's events into engine commands and that starts, ends and changes levels. The scene switch
// awaits Run once the scene has loaded; the engine tells it when our side may operate (StartOperate),
// when it must stop (StopOperate) and when the selected unit's action is over
// (SelectActorFinishOperate), and hands OnGameEnd the level's result. The operate menu, the HUD and
// the title cards are reached through the battle's screen interfaces (battle/BattleScreens.h).
//
// Promises: input is read only through the per-frame gate of Update; writing GameOpType runs its
// side effects in one fixed order; a refused click or command logs a line and leaves the state as it
// was, so the player can click again. Level names from a save or a level file are loaded only when
// they are bare names. Waits are co_await on the scheduler and hold engine::Ref across them. Main
// thread only.
//
// Files: GameFight.cpp (lifetime, operation states, gate, picking, selection, cancel),
// GameFightCommands.cpp (unit commands and can-attack markers), GameFightMenu.cpp (operate menu and
// hero details), GameFightLevel.cpp (run, title cards, level end and change), GameFightReady.cpp
// (ready-phase clicks).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GameGloble.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/render/Camera.h"
#include "framework/GameTypes.h"
#include "framework/SingletonBehaviour.h"
#include "level/GL_Types.h"
#include "presentation/GameControler.h"

class GameActor;
class GameLevel;

// The controller's operation state; 100 and above belong to the ready phase.
enum class GameOperateType {
    None = 0,
    Idle = 1,
    SelectedActor = 2,
    SelectedOther = 3,
    Moving = 4,
    SelectOperate = 5,
    SelectTarget = 6,
    Attacking = 7,
    Eating = 8,
    ReadyView = 100,
    SetPlot = 101,
    ViewInfo = 102,
    ChangePos = 103
};

class GameFight : public SingletonMono<GameFight>, public IGameControler {
  public:
    // ---- fields, in declared order ----
  private:
    engine::Vector3 selectedActorStartPos;
    ActorDir selectedActorStartDir = ActorDir::Up;

  public:
    std::string 关卡 = "001";
    // The can-attack marker template; built in code when the controller starts.
    engine::Ref<engine::GameObject> canAttackAnimObj;
    std::vector<engine::Vector3> canAttackPointList;

  private:
    bool canOperate = false;
    GameOperateType _gameOpType = GameOperateType::None;
    GL_OpLimitType lastOpLimit = GL_OpLimitType::None;
    engine::Vector3 selectedActorNowPos;
    ActorDir selectedActorNowDir = ActorDir::Up;
    engine::Ref<engine::Transform> attackAnimRoot;
    std::deque<engine::Ref<engine::GameObject>> attackAnimObjs;
    std::vector<engine::Ref<engine::GameObject>> showAttackAnimObjs;

  public:
    std::vector<engine::Ref<GameActor>> ActorGroups;

  private:
    int _lookActorIndex = -1;
    engine::Ref<GameActor> selectedActor;
    engine::Ref<engine::GameObject> changePosView;

  public:
    // ---- lifetime ----
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- run, level end and change ----
    void SetLevelName(std::string name) { 关卡 = std::move(name); }
    engine::Task<void> Run(std::string testName);
    void OnGameEnd(GameResult result);
    void ChangeGameLevel(std::string levelFile);
    // Starts the loaded level (fresh or resumed) with OnGameEnd as its end.
    void StartGame();
    // A level name from a save or a level file: not empty, no path separator, no "..".
    static bool IsBareLevelName(const std::string& name);
    // The level for a name, or null (logged) when it is no bare name or does not load.
    static std::shared_ptr<GameLevel> LoadLevelFile(const std::string& name);

    // ---- operation state ----
    GameOperateType GameOpType() const { return _gameOpType; }
    void GameOpType(GameOperateType value);
    bool CanOperate() const { return canOperate; }
    void UpdateMenuVisible();
    void StartOperate();
    void StopOperate();
    void SelectActorFinishOperate();
    void HideArea();
    void CancelSelectActor();
    void CancelSelectedOther();
    // Whether this frame's gate is open.
    bool InputGateOpen() const;

    // ---- IGameControler ----
    void OnClick(engine::Vector2 inputPos) override;
    void OnDrag(engine::Vector2 deltaPos) override;
    void OnScale(float value) override;
    void OnRotate(float value) override;
    void OnCancel(InputType inputType) override;
    void OnMove(engine::Vector2 mousePos) override;
    void OnChangeActor() override;
    void OnChangeRound() override;

    // ---- picking ----
    static engine::GameObject* Pick(engine::Vector2 screenPos, int layerMask);
    static engine::GameObject* Pick(const engine::Ray& ray, int layerMask);
    static engine::GameObject* Pick(GamePos cell, int layerMask);
    // The screen point over a cell's standing height, for scripted input; none without a camera.
    static std::optional<engine::Vector2> CellScreenPoint(GamePos cell);
    // The pointer position the handlers read (the last OnClick or OnMove position).
    engine::Vector2 pointerPos;
    // Whether the UI has an object under a screen point; installed from above, false by default.
    static inline std::function<bool(engine::Vector2)> PointerOverUI;
    bool IsPointerOverUIObject(engine::Vector2 screenPos) const;
    GameActor* CheckClickActor() const;
    engine::GameObject* CheckClickTerrain() const;

    // ---- selection ----
    void ClickSelectActor();
    void OnSelectedActor(GameActor* unit);
    std::vector<engine::Vector3> GetMoveBorderAttackList(GameActor* unit) const;
    void RefreshSelectedEffect();
    void ShowSelectedEffect(GameActor* unit);
    void HideSelectedEffect();

    // ---- unit commands ----
    // The area marker under a screen point and the unit on the marker's cell; either may be null.
    struct AreaTarget {
        engine::GameObject* marker = nullptr;
        GameActor* unit = nullptr;
    };
    static AreaTarget PickAreaTarget(engine::Vector2 screenPos);
    // Each command acts on what the click chose: the cell and the unit standing on it, or the area
    // marker and its unit; the selected unit is the engine's.
    void SelectedActorMove(GamePos cell, GameActor* onCell);
    void SelectedActorAttack(GameActor* target);
    void SelectedActorDoShu(GameActor* target);
    void SelectedActorDoPluck(const AreaTarget& at);
    void SelectActorDoSummon(const AreaTarget& at);
    void ReadyAttack();
    void ShuLogic();
    void PluckLogic();
    void SummonLogic();
    void ShowAllCanAttackAnim();
    void ShowCanAttackAnim(engine::Vector3 position);
    void HideCanAttackAnim();
    const std::vector<engine::Ref<engine::GameObject>>& ShownCanAttackAnims() const {
        return showAttackAnimObjs;
    }

    // ---- operate menu and hero details ----
    void ShowOperateUI(bool isCanAction);
    void RefreshOperateUI();
    void CheckActorInfo(GameActor* actor);
    void ChangerActorInfo(const std::vector<engine::Ref<GameActor>>& list, GameActor* actor);

    // ---- ready phase ----
    void Ready_ShowMenu();
    void Ready_ViewInfo();
    void Ready_ChangePos();
    void Ready_CancelSelectedActor();
    void Ready_OnCancel(InputType inputType);
    void ClickLeft_Ready();
    GameActor* ReadySelectedActor() const { return selectedActor.get(); }
    engine::GameObject* ChangePosView() const { return changePosView.get(); }
    // The swap marker template "JiaoHuan" and the can-attack marker, built in code.
    static engine::GameObject* MakeJiaoHuan(engine::Vector3 pos);
    static engine::GameObject* MakeCanAttackAnim();

  private:
    void UpdateGameCursor();
    void ClickLeft_Fight();
    void TargetOrder();
    void CancelOperate();
    void AfterMove();
    void ApplyOpLimit();
    void ReadyForTarget(ActorOPType type);
    engine::Task<void> PluckAsync(engine::Ref<GameActor> unit, engine::Ref<GameActor> target);
    engine::Task<void> ShowOperateUIAsync(bool isCanAction);
    void Ready_CheckSelectHero();
    void Ready_ChangePos_SelectHero();
    void Ready_Adviser_SetPlot();
    void Ready_RoundChoice(GamePos cell);
    int NextSummonGuid() const;

    engine::Task<void> PlayMapAnim(std::function<void()> back);
    void ChangeWay_Black(std::shared_ptr<GameLevel> newLevel, bool sameMap, bool isShowName);
    void ChangeWay_Loading(std::shared_ptr<GameLevel> newLevel, bool sameMap, bool isShowName);
    engine::Task<void> ChangeBlackAsync(std::shared_ptr<GameLevel> newLevel, bool sameMap, bool isShowName);
    engine::Task<void> ChangeLoadingAsync(std::shared_ptr<GameLevel> newLevel, bool sameMap, bool isShowName);
    static void PlaceTerrainOverlay();
    // A one-shot sound without delay; nothing without the audio system.
    static void PlaySound(const std::string& key);
    engine::Task<void> ShowLevelMissing(std::string name, bool enterStart);
};
