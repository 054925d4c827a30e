// not yet complete: the adviser and the trap routine come with the stratagem planning.
#include <fmt/format.h>

#include "battle/GameEngine.h"
#include "framework/LogUtils.h"
#include "level/GL_Nodes.h"

void GameEngine::Adviser_ClearAll() {
    _lstAdviserTraps.clear();
    _adviserPlans.clear();
}

engine::Task<void> GameEngine::DoAdviserPlanAsync() {
    co_return;
}

// not yet complete: the trap routine (its effect, the avoidance test, the damage) comes with the
// battle set-up; until then a sprung trap logs one line and changes nothing.
void GameEngine::DoTrap(const std::shared_ptr<GL_Trap>& trap, const LevelUnit& actor) {
    LogUtils::Warning(fmt::format("DoTrap Guid:{0} on unit Guid:{1}: no trap routine yet",
                                  trap ? trap->Guid : 0, actor.Guid));
}
