// The engine's fixed step: Time::fixedDeltaTime (0.02 s) of game time. Each frame step runs as many
// fixed steps as whole steps fit into the game time the frames have brought, zero or more, after the
// pending Starts and before the Updates; what they pace therefore keeps one speed at any frame rate
// (and follows the time scale; a paused game takes none). A behaviour that also derives from
// FixedUpdateBehaviour gets FixedUpdate once per step while it is active, enabled and started, in
// creation order. A stall longer than maximumCatchUp seconds catches up that much and drops the rest,
// rather than running a burst of steps. Main thread only.
#pragma once

namespace engine {

class FixedUpdateBehaviour {
  public:
    virtual ~FixedUpdateBehaviour() = default;
    virtual void FixedUpdate() = 0;
};

class FixedStep {
  public:
    static constexpr double maximumCatchUp = 1.0 / 3.0;
    // Adds the frame's game time; called by the frame step.
    static void Advance(double gameSeconds);
    // Takes one step from the time brought, false when less than a step is left.
    static bool Take();
    // No time brought; for a new run.
    static void Reset();
};

}  // namespace engine
