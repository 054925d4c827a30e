/*
 * Plays pooled particle effects. Each Allot overload marks in a Placing which transform values it
 * was given and hands it to AllotPlaced, which waits for a player from Load, places it and starts
 * it through Run. From then on Update counts runTime up to PlayTime and calls Stop, which ends
 * with Recovery. Playback relies on mSystems, isLoop and PlayTime, which OnValidate computes from
 * the object tree.
 */
#include "framework/EffectSystem.h"

#include <algorithm>
#include <stdexcept>

#include "engine/async/Scheduler.h"
#include "engine/core/Time.h"

bool ParticleUtils::SetPlayOnAwake(engine::ParticleSystem* system, bool state) {
    if (!system)
        return false;
    system->playOnAwake = state;
    return true;
}

bool ParticleUtils::SetEmissionEnabled(engine::ParticleSystem* system, bool state) {
    if (!system)
        return false;
    system->emissionEnabled = state;
    return true;
}

void EffectPlayer::Repair(int) {
    isRun = false;
    runTime = 0;
    for (const auto& system : mSystems) {
        // Stop leaves emission switched off, so a reused player would emit nothing without this.
        // The helper accepts null itself; Simulate needs the test.
        ParticleUtils::SetEmissionEnabled(system.get(), true);
        if (system)
            system->Simulate(0, false, true);
    }
}

void EffectPlayer::Run(float delay) {
    engine::Start(RunAfter(delay), "EffectPlayer.Run");
}

engine::Task<void> EffectPlayer::RunAfter(float delay) {
    // The player may be destroyed during the delay, so it is held by a Ref and tested before its
    // members are touched.
    engine::Ref<EffectPlayer> self(this);
    co_await engine::Delay(delay);
    if (!self)
        co_return;
    for (const auto& system : mSystems)
        if (system)
            system->Play(false);
    runTime = 0;
    isRun = true;
}

void EffectPlayer::Stop() {
    for (const auto& system : mSystems) {
        if (system)
            system->Stop(false);
        ParticleUtils::SetEmissionEnabled(system.get(), false);
    }
    isRun = false;
    runTime = 0;
    // Comes last, when the systems are stopped and the clock is cleared, so the player goes back
    // idle.
    Recovery();
}

void EffectPlayer::Pause() {
    for (const auto& system : mSystems)
        if (system)
            system->Pause(false);
    // runTime is kept, so with a PlayTime of 3 a pause at 1.2 leaves 1.8 to run after Resume.
    isRun = false;
}

void EffectPlayer::Resume() {
    for (const auto& system : mSystems)
        if (system)
            system->Play(false);
    isRun = true;
}

void EffectPlayer::Update() {
    if (!isRun || isLoop)
        return;
    runTime += engine::Time::deltaTime();
    if (PlayTime <= runTime)
        Stop();
}

void EffectPlayer::OnValidate() {
    std::vector<engine::ParticleSystem*> found = GetComponentsInChildren<engine::ParticleSystem>(true);
    if (found.size() == mSystems.size())
        return;
    mSystems.assign(found.begin(), found.end());
    isLoop = false;
    PlayTime = 0;
    for (engine::ParticleSystem* system : found) {
        isLoop = isLoop || system->loop;
        ParticleUtils::SetPlayOnAwake(system, false);
        // The last particle can be born as emission ends and then lives its full lifetime: delay
        // 0.5, lifetime 2 and duration 3 give 5.5. The longest system decides.
        PlayTime = std::max(PlayTime, system->startDelay + system->startLifetime + system->duration);
    }
}

engine::Task<EffectPlayer*> EffectSystem::Allot(std::string key, float delayed) {
    return AllotPlaced(std::move(key), {}, nullptr, delayed);
}

engine::Task<EffectPlayer*> EffectSystem::Allot(std::string key, engine::Vector3 pos, engine::Vector3 euler,
                                                engine::Vector3 scale, engine::Transform* parent,
                                                float delayed) {
    return AllotPlaced(std::move(key), {true, pos, true, euler, true, scale}, parent, delayed);
}

engine::Task<EffectPlayer*> EffectSystem::Allot(std::string key, engine::Vector3 pos, engine::Vector3 euler,
                                                engine::Transform* parent, float delayed) {
    return AllotPlaced(std::move(key), {true, pos, true, euler, false, {}}, parent, delayed);
}

engine::Task<EffectPlayer*> EffectSystem::Allot(std::string key, engine::Vector3 pos,
                                                engine::Transform* parent, float delayed) {
    return AllotPlaced(std::move(key), {true, pos, false, {}, false, {}}, parent, delayed);
}

engine::Task<EffectPlayer*> EffectSystem::AllotPlaced(std::string key, Placing placing,
                                                      engine::Ref<engine::Transform> parent, float delayed) {
    const bool hadParent = parent != nullptr;
    EffectPlayer* item = co_await Load(key);
    if (!item) {
        if (delayed >= 0)
            throw std::runtime_error("EffectSystem Allot no effect player for key:" + key);
        co_return nullptr;
    }
    engine::Transform* at = item->transform();
    if (hadParent && parent)
        at->SetParent(parent.get(), false);
    // A parent destroyed while the load was awaited counts as none: the player is not attached,
    // and position and angles are applied in world space.
    const bool local = hadParent && parent;
    if (placing.hasPos) {
        if (local)
            at->setLocalPosition(placing.pos);
        else
            at->setPosition(placing.pos);
    }
    if (placing.hasEuler) {
        if (local)
            at->setLocalEulerAngles(placing.euler);
        else
            at->setEulerAngles(placing.euler);
    }
    if (placing.hasScale)
        at->setLocalScale(placing.scale);
    // A negative delay leaves the player placed but not started; the caller then calls Run.
    if (delayed >= 0)
        item->Run(delayed);
    co_return item;
}
