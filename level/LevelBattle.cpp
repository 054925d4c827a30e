#include "level/LevelBattle.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "level/GL_Nodes.h"

namespace {

// Without a battle engine installed (the level tools, the tables' own tests) a trap that springs
// only logs.
class DefaultLevelBattle final : public ILevelBattle {
  public:
    void DoTrap(const std::shared_ptr<GL_Trap>& trap, const LevelUnit& actor) override {
        engine::Log::Warning(fmt::format("DoTrap Guid:{0} on unit Guid:{1}: no battle engine to play it",
                                         trap ? trap->Guid : 0, actor.Guid));
    }
    bool DebugLogic() const override { return false; }
};

}  // namespace

ILevelBattle& ILevelBattle::Default() {
    static DefaultLevelBattle battle;
    return battle;
}
