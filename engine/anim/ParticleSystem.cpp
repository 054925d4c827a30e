/*
 * Emits particles over time and keeps them as launch records, an age with a fixed origin and
 * velocity, so a position is computed when asked for. Public calls go through Each, which applies
 * one change to this system or to the systems found in its children. Update and Simulate both feed
 * a time step to Advance, which ages and removes particles first and emits second. The flags
 * playing_, paused_ and started_ decide whether a step emits and whether Start may still begin
 * playback.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {

// Runs f on this system alone, or on each system that GetComponentsInChildren returns. The
// callers' lambdas work on the system passed in, not on the one called.
template <class F>
void ParticleSystem::Each(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true))
        f(*p);
}

void ParticleSystem::Start() {
    // started_ is set by Play, Stop and Simulate, so a call made before Start wins over
    // playOnAwake.
    if (playOnAwake && !started_)
        Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    Each(withChildren, [](ParticleSystem& p) {
        // A system that is already playing keeps its clock, so Play after Pause resumes instead of
        // starting over.
        if (!p.playing_) {
            p.time_ = 0;
            p.pending_ = 0;
        }
        p.playing_ = true;
        p.paused_ = false;
        p.started_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    Each(withChildren, [](ParticleSystem& p) {
        p.playing_ = false;
        p.paused_ = false;
        p.started_ = true;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    Each(withChildren, [](ParticleSystem& p) {
        if (p.playing_)
            p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    Each(withChildren, [](ParticleSystem& p) { p.ages_.clear(); });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    Each(withChildren, [t, restart](ParticleSystem& p) {
        if (restart) {
            p.ages_.clear();
            p.time_ = 0;
            p.pending_ = 0;
        }
        p.started_ = true;
        // A simulated system holds still where the simulation left it.
        p.playing_ = true;
        // Advance emits only while playing_ is set and paused_ is not, so playing_ is raised
        // before this call and paused_ after it.
        p.Advance(t);
        p.paused_ = true;
        if (t <= 0 && restart) {
            p.playing_ = false;
            p.paused_ = false;
        }
    });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    // A paused system does not count as playing; it is alive only through its remaining particles.
    if (isPlaying() || !ages_.empty())
        return true;
    if (!withChildren)
        return false;
    for (const ParticleSystem* p : GetComponentsInChildren<ParticleSystem>(true)) {
        if (p != this && (p->isPlaying() || p->particleCount() > 0))
            return true;
    }
    return false;
}

void ParticleSystem::Advance(float dt) {
    for (Particle& p : ages_)
        p.age += dt;
    // Aging and removal come before the playing check, so particles still run out after Stop. New
    // ones are added later and start at age 0.
    std::erase_if(ages_, [this](const Particle& p) { return p.age >= startLifetime; });
    if (!playing_ || paused_)
        return;
    const float before = time_;
    time_ += dt;
    // Both ends of the step are measured from the end of the delay. With startDelay 1, a step of
    // 0.5 from time 0.75 gives from 0 and to 0.25, so only the part after the delay emits.
    const float from = std::max(before, startDelay) - startDelay;
    const float to = time_ - startDelay;
    if (to <= 0)
        return;
    if (!loop && from >= duration) {
        playing_ = false;
        return;
    }
    // Without looping the last step is cut at the duration: with duration 5, a step from 4.75 to
    // 5.25 emits for 0.25.
    const float emitEnd = loop ? to : std::min(to, duration);
    if (emissionEnabled && emitEnd > from) {
        // The fraction left over carries into the next step: at rate 10, a step of 0.25 owes 2.5,
        // emits two and keeps 0.5.
        pending_ += (emitEnd - from) * rateOverTime;
        const Vector3 origin = transform()->position();
        const Quaternion turn = transform()->rotation();
        while (pending_ >= 1 && static_cast<int>(ages_.size()) < maxParticles) {
            ages_.push_back({0, origin, turn * Direction() * startSpeed});
            pending_ -= 1;
        }
        // While maxParticles blocks emission the debt would keep growing; the cap stops a burst
        // once room appears.
        pending_ = std::min(pending_, 1.0f);
    }
    if (!loop && to >= duration)
        playing_ = false;
}

// A direction in the emission cone about up, from the system's own sequence.
Vector3 ParticleSystem::Direction() {
    // The product wraps at 32 bits. The top 24 bits fit a float exactly, which keeps the value at
    // or above 0 and below 1.
    auto next = [this] {
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
    };
    constexpr float kDeg = 3.14159265f / 180;
    // The square root spreads directions about evenly over the cone; a plain uniform tilt would
    // crowd them around the axis.
    const float tilt = coneAngle * kDeg * std::sqrt(next());
    const float around = 2 * 3.14159265f * next();
    return {std::sin(tilt) * std::cos(around), std::cos(tilt), std::sin(tilt) * std::sin(around)};
}

// Copies the settings only. Clock, flags, particles and seed keep their defaults, so a copy starts
// unplayed and its own Start can begin playback.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Behaviour(other),
      duration(other.duration),
      loop(other.loop),
      startDelay(other.startDelay),
      startLifetime(other.startLifetime),
      playOnAwake(other.playOnAwake),
      emissionEnabled(other.emissionEnabled),
      rateOverTime(other.rateOverTime),
      maxParticles(other.maxParticles),
      startSize(other.startSize),
      startSpeed(other.startSpeed),
      startColor(other.startColor),
      coneAngle(other.coneAngle) {}

void ParticleSystem::Update() {
    Advance(Time::deltaTime());
}

}  // namespace engine
