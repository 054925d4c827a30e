// not yet complete: the ready phase comes with the battle set-up.
#include "battle/GameEngine.h"

void GameEngine::ClearReadyActors() {
    _readyActors.clear();
    _readyShowPos.clear();
}
