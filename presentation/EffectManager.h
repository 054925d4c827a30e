// The named effect pool: every visual effect of the game (combat sparks, status auras, item and
// skill effects, map markers) is an object made from the template of its name by the asset loader,
// handed out by name, placed and activated, and taken back after a time or on request. Idle effects
// are inactive children of the manager's object, listed by name; the manager remembers every effect
// it made until Clear releases them all (when a battle ends, changes level or is left). The units'
// feedback, the battle engine and the level scripts call it on Instance; the persistent manager
// object is made once at start-up and survives scene loads.
//
// Effects are handed out as Refs: a caller that kept one past Clear holds a dead handle, never
// freed memory. A delayed recovery acts only while its effect is still in the allotment it was
// scheduled for (not taken back and handed out again since), and Clear cancels every pending one.
// All waits here are real milliseconds, not scaled by the game speed. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "framework/SingletonBehaviour.h"

class EffectManager : public SingletonBehaviour<EffectManager> {
  public:
    using EffectRef = engine::Ref<engine::GameObject>;

    // ---- pool state ----
    std::map<std::string, std::vector<EffectRef>> effectRecoverSources;
    std::vector<EffectRef> allEffectSources;

    // ---- the pool ----
    // An idle effect of that name or a new one; none for an empty name and, logged, for a name that
    // has no template.
    engine::Task<EffectRef> FindEffect(std::string name);
    // Fire and forget: at a world point, recovered after autoRecoverTime ms when that is above 0.
    void PlayEffect(std::string name, engine::Vector3 pos, int autoRecoverTime);
    // Fire and forget: under parent (none: the scene root) at a local point.
    void PlayEffect(std::string name, engine::Transform* parent, engine::Vector3 localPos,
                    int autoRecoverTime);
    // The same, completing with the effect (or none); the awaitable form of the one above.
    engine::Task<EffectRef> PlayEffectAsync(std::string name, engine::Ref<engine::Transform> parent,
                                            engine::Vector3 localPos, int autoRecoverTime);
    // Placed and turned and scaled, kept by the caller until it recovers it.
    engine::Task<EffectRef> PlayEffect(std::string name, engine::Ref<engine::Transform> parent,
                                       engine::Vector3 localPos, engine::Quaternion rotation,
                                       engine::Vector3 localScale);
    void RecoverEffect(engine::GameObject* obj);
    void DelayRecoverEffectAsync(engine::GameObject* obj, int waitTime);
    void Clear();
    // Whether the pool holds the object idle.
    bool IsIdle(const engine::GameObject* obj) const;

    // ---- combat effects ----
    // The attacker's swing, by hero and weapon from the attack-effect table, with its sound.
    void PlayAttackEffectAsync(engine::GameObject* actorObj, engine::GameObject* beAttackedActorObj);
    void PlayAttackHitEffectAsync(engine::GameObject* actorObj, engine::GameObject* beAttackedActorObj,
                                  int waitTime);
    void PlayMissEffectAsync(engine::GameObject* actorObj, int waitTime);
    void PlayGeDangEffectAsync(engine::GameObject* beAttackedActor, int waitTime);
    void PlayWuShangEffectAsync(engine::GameObject* beAttackedActor, int waitTime);

  private:
    engine::Task<void> PlayAndRecover(std::string name, engine::Ref<engine::Transform> parent, bool local,
                                      engine::Vector3 pos, int autoRecoverTime);
    engine::Task<void> DelayRecover(EffectRef obj, std::uint64_t allotment, int waitTime,
                                    engine::CancellationToken token);
    engine::Task<void> AttackEffect(engine::Ref<engine::GameObject> actorObj,
                                    engine::Ref<engine::GameObject> beAttackedActorObj);
    engine::Task<void> HitEffect(const char* name, engine::Ref<engine::GameObject> unit, float highY,
                                 float otherY, engine::Vector3 scale, int waitTime);

    // The allotment each handed-out effect is in, by instance id.
    std::unordered_map<std::uint64_t, std::uint64_t> allotments_;
    std::uint64_t lastAllotment_ = 0;
    engine::CancellationTokenSource recoveries_;
};
