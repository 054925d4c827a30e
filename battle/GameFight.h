// GameFight: the player's battle controller. The scene switch runs it when it finishes the "Fight"
// group (Run); the battle engine tells it when our side may operate, when it must stop, and when the
// selected unit has finished, and asks it for its operation state.
//
// not yet complete: the controller comes with the battle controller's own work. Until then Run logs
// the level it would play (the next level, else the test level) and finishes a frame later, no
// controller object exists (Instance answers null, so the engine skips its steps), and the operations
// do nothing. Main thread only.
#pragma once

#include <string>

#include "engine/async/Task.h"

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

class GameFight {
  public:
    static engine::Task<void> Run(std::string testName);
    // The level the last Run would play; for tests.
    static inline std::string lastLevel;

    static GameFight* Instance() { return nullptr; }

    void StartOperate() {}
    void StopOperate() {}
    void SelectActorFinishOperate() {}
    GameOperateType GameOpType() const { return GameOperateType::None; }
    void Ready_CancelSelectedActor() {}
};
