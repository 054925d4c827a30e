// The generated looks of the visual effects: one template per effect name the game asks the effect
// pool for (hit sparks, attack bursts, status auras, map and item effects, and every effectName of
// the attack-effect table), registered as the template family "Effect" behind the catalog prefix
// "Effect_". A burst plays once and runs out; a status aura loops until the pool takes it back.
// A name without a look has no template, so the pool logs it and shows nothing. Start-up registers
// the family once. Main thread only.
#pragma once

#include <string>
#include <vector>

class EffectLooks {
  public:
    static void RegisterAll();
    // Every effect name with a look.
    static std::vector<std::string> Names();
};
