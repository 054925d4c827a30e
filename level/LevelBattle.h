// What the level's runtime tables ask of the battle engine: a trap's hit on a unit and the engine's
// script-trace switch. An Installable: the engine implements it and installs it when a battle starts;
// until then the default answers with a log line and completes. Main thread only.
#pragma once

#include <memory>

#include "framework/Installable.h"
#include "level/LevelUnit.h"

class GL_Trap;

class ILevelBattle : public Installable<ILevelBattle> {
  public:
    virtual ~ILevelBattle() = default;
    static ILevelBattle& Default();

    // Starts the trap's hit on the unit; the table removes the trap right after.
    virtual void DoTrap(const std::shared_ptr<GL_Trap>& trap, const LevelUnit& actor) = 0;
    // GameEngine.DebugLogic: whether "[Logic] " trace lines are written.
    virtual bool DebugLogic() const = 0;
};
