#include "battle/GameFight.h"

#include "data/GameGloble.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"

engine::Task<void> GameFight::Run(std::string testName) {
    lastLevel = GameGloble::NextLevel.empty() ? testName : GameGloble::NextLevel;
    engine::Log::Info("GameFight.Run " + lastLevel);
    co_await engine::NextFrame();
}
