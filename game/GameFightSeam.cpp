/*
 * Chooses the level name, GameGloble::NextLevel before testName, logs it and finishes after one
 * frame's wait.
 */
#include "game/GameFightSeam.h"

#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "data/GameGloble.h"

engine::Task<void> GameFight::Run(std::string testName) {
    lastLevel = GameGloble::NextLevel.empty() ? testName : GameGloble::NextLevel;
    engine::Log::Info("GameFight.Run " + lastLevel);
    co_await engine::NextFrame();
}
