// not yet complete: the ready phase and the adviser come with the battle set-up.
#include "battle/GameEngine.h"

void GameEngine::ClearReadyActors() {
    _readyActors.clear();
    _readyShowPos.clear();
}

void GameEngine::Adviser_ClearAll() {
    _lstAdviserTraps.clear();
    _adviserPlans.clear();
}

engine::Task<void> GameEngine::DoAdviserPlanAsync() {
    co_return;
}
