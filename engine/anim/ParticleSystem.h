// Particle effects as the effect pools use them: an emitter that plays for its duration (again and
// again when looping) after a start delay, emits at its rate while emission is on, and whose
// particles live for the start lifetime. Play, Stop (emission ends, living particles run out), Pause,
// Clear and Simulate (advance by a given time at once; Simulate(0) with restart resets to the start,
// stopped). Time is the scaled frame time. Children's systems follow with withChildren. Particles
// leave the emitter's position at the start speed in a cone about its up axis (the same spread on
// every run); a ParticleSystemRenderer beside the system draws them. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/MathTypes.h"

#include "engine/core/GameObject.h"

namespace engine {

class ParticleSystem final : public Behaviour {
  public:
    float duration = 5;
    bool loop = true;
    float startDelay = 0;
    float startLifetime = 5;
    bool playOnAwake = true;
    bool emissionEnabled = true;
    float rateOverTime = 10;
    int maxParticles = 1000;
    float startSize = 0.2f;
    float startSpeed = 1;
    ColorF startColor{1, 1, 1, 1};
    // Half the opening of the emission cone, in degrees.
    float coneAngle = 25;

    struct Particle {
        float age = 0;
        Vector3 origin;
        Vector3 velocity;
        Vector3 position() const { return origin + velocity * age; }
    };
    const std::vector<Particle>& particles() const { return ages_; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Simulate(float t, bool withChildren = true, bool restart = true);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // Not playing and no particle alive.
    bool isStopped() const { return !playing_ && ages_.empty(); }
    // Emitting, or particles still alive (children included with withChildren).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(ages_.size()); }

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other);
    float time() const { return time_; }

  protected:
    void Start() override;
    void Update() override;

  private:
    template <class F>
    void Each(bool withChildren, F f);
    void Advance(float dt);
    Vector3 Direction();

    bool playing_ = false;
    bool paused_ = false;
    bool started_ = false;
    float time_ = 0;     // since Play, delay included
    float pending_ = 0;  // fraction of a particle owed to the rate
    std::vector<Particle> ages_;
    std::uint32_t seed_ = 1;
};

}  // namespace engine
