/*
 * Forwards to battle_units, so callers need only a forward-declared GameActor.
 */
#include "support/HudUnits.h"

#include "support/BattleUnits.h"

namespace hud_units {

GameActor* Unit(int heroId, ActorGroupType side) {
    return battle_units::Unit(heroId, side);
}

}  // namespace hud_units
