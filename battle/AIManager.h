// AIManager: plays the computer sides (Friend and Enemy). When such a side's turn begins the battle
// engine hands over its own side list (RunActorsAI) and starts the loop after the round card
// (StartAI(1)); the loop then takes the units one at a time in list order and, by each unit's AI rule,
// drinks a medicine, attacks from where it stands, moves next to the best target and attacks it,
// marches toward its target cell or the opposing leader, or passes. Every move and attack is an engine
// action chained through the engine's action stack: the attack or the finish is pushed before the move
// whose completion is DoActionQueue. After each unit the AI stops itself (AIActionFinish), so what the
// unit's action set off (triggers, deaths, scripts) runs first; the engine restarts it with StartAI(0.1)
// when its stack runs empty, and an Idle AI makes it change side.
//
// Callers: the battle engine (hand-over, restart, EndAI when our side begins), the battle controller
// (EndAI when a level ends and when the battle scene is destroyed), the level runner (StopAI when a
// script node starts). One instance for the whole run (Singleton), Idle at construction.
//
// Promises: NowAIList is the engine's own list, never a copy; units are weak handles, so a destroyed
// unit counts as none. Steps never overlap: StartAI while Run starts nothing, and a wait begun before a
// StopAI, EndAI or hand-over does nothing when it ends. An exception inside a step or inside one of the
// AI's pushed actions is logged and finishes that unit, so the side goes on. The waits are
// engine::Delay (seconds divided by the time scale when the wait begins). Main thread only.
#pragma once

#include <functional>

#include "battle/GameEngine.h"
#include "framework/Singleton.h"
#include "units/MovePath.h"

class GameActor;

enum class AIRunState { Idle = 0, Run = 1, Stop = 2 };

class AIManager : public Singleton<AIManager> {
  public:
    using ActorList = GameEngine::ActorList;
    using Action = std::function<void()>;

    // ---- state ----
    AIRunState RunState() const { return runState_; }
    const ActorList* NowAIList() const { return nowAIList_; }
    int NowAIActorIndex = 0;

    // ---- control ----
    // Nothing for a null or empty list. groupType is not used.
    void RunActorsAI(ActorGroupType groupType, ActorList* actorList, bool nowStart);
    // False without a list; true otherwise, also when the loop already runs (it is not started twice).
    bool StartAI(float delayTime);
    void StopAI();
    void EndAI();

    // ---- the engine it plays for ----
    // The engine that hands a side over binds itself; until one does, the run's engine. An engine
    // that goes away unbinds itself and ends a turn whose list is its own.
    void UseEngine(GameEngine* engine);
    void ForgetEngine(const GameEngine* engine);
    GameEngine& Engine() const;

  private:
    friend struct AIManagerTestPeer;

    // ---- the unit loop ----
    void DoAILogicAsync(float waitTime);
    engine::Task<void> DoAILogicStep(float waitTime, unsigned epoch);
    void RunUnit(GameActor* unit);
    void DoYXCT(GameActor* unit);
    // Runs body; an exception is logged with the unit's hero id, what the unit pushed since
    // queueMark is dropped, and the unit is finished.
    void Guarded(int actorID, std::size_t queueMark, const Action& body);
    // body as a pushed or completion action of the unit, under Guarded.
    Action GuardedAction(GameActor* unit, Action body);

    // ---- rules ----
    bool CheckEatMedicine(GameActor* actor);
    bool FindMovePosAndTarget(GameActor* actor, GamePos& movePos, GameActor*& target);
    bool FindTargetActor(GameActor* actor, GameActor*& target);
    bool FindMovePath_ChuJi(GameActor* actor, std::optional<MovePath<GamePos>>& outPath);
    bool FindNearestTargetMovePath(GameActor* actor, GamePos target,
                                   std::optional<MovePath<GamePos>>& outPath);
    bool FindNearestTargetMovePath(GameActor* actor, GamePos target,
                                   std::optional<MovePath<GamePos>>& outPath, engine::GameObject*& outTarget);
    bool MoveToTargetAndAttack(GameActor* actor, GameActor* target);

    // ---- actions ----
    void AIMove(GameActor* actor, GamePos targetPos, Action callBack);
    void AIMove(GameActor* actor, MovePath<GamePos> path, Action callBack);
    void AIAttack(GameActor* actor, GameActor* targetActor, Action callBack);
    void AIActionFinish();
    // The attack pushed before a unit's move: AIAttack(unit, target, AIActionFinish).
    void PushAttack(GameActor* unit, GameActor* target);
    void PushFinish(GameActor* unit);

    AIRunState runState_ = AIRunState::Idle;
    ActorList* nowAIList_ = nullptr;
    GameEngine* engine_ = nullptr;
    // Bumped by every StopAI, EndAI and hand-over: a step whose wait began before it does nothing.
    unsigned epoch_ = 0;
};
