// The keyed effect system: pools of effect players by key from the effect store, loaded with each
// scene group like the other component systems. An effect player plays the particle systems of its
// object for their computed play time and then goes back to its pool by itself; a looping one plays
// until it is stopped. EffectConst names no keys, and no game code allots from the system yet: the
// game's effects go through the named effect pool (presentation/EffectManager.h). ParticleUtils sets
// two switches of one particle system. Main thread only.
#pragma once

#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "framework/AssetSystem.h"
#include "framework/ComponentPool.h"

struct EffectConst {};

class ParticleUtils {
  public:
    // False, and nothing changes, without a system.
    static bool SetPlayOnAwake(engine::ParticleSystem* system, bool state);
    static bool SetEmissionEnabled(engine::ParticleSystem* system, bool state);
};

class IEffectPlayer {
  public:
    virtual ~IEffectPlayer() = default;
    virtual void Run(float delay) = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

class EffectPlayer : public ComponentItem, public IEffectPlayer {
  public:
    std::vector<engine::Ref<engine::ParticleSystem>> mSystems;
    bool isLoop = false;
    float PlayTime = 0;
    float runTime = 0;
    bool isRun = false;

    void Repair(int state) override;
    // Starts after `delay` seconds divided by the game speed.
    void Run(float delay) override;
    // Stops the systems and goes back to the pool.
    void Stop() override;
    void Pause() override;
    void Resume() override;
    // The template's preparation: the systems of the object tree, whether any loops and the
    // longest play; recomputed only when the number of systems changed.
    void OnValidate();

  protected:
    void Update() override;

  private:
    engine::Task<void> RunAfter(float delay);
};

class EffectPlayerReference : public ComponentReference<EffectPlayer> {
  public:
    using ComponentReference<EffectPlayer>::ComponentReference;
};

class EffectPool : public ComponentPool<EffectPlayer> {
  public:
    EffectPlayerReference _Reference;
    engine::AssetReference* Reference() override { return ReferenceOrNull(_Reference); }
    void Configure(const engine::CatalogEntry& entry) override {
        ComponentPool<EffectPlayer>::Configure(entry);
        _Reference = EffectPlayerReference(entry.reference);
    }
};

class EffectStoreSO : public ComponentStoreSO<EffectPool, EffectPlayer> {
  public:
    std::string_view ConstType() const override { return "EffectConst"; }
};

class EffectSystem : public ComponentSystem<EffectStoreSO, EffectPool, EffectPlayer> {
  public:
    // A player of the key's pool, placed (local to parent when there is one, world otherwise) and,
    // when delayed is 0 or more, run after that many seconds. The task fails when the pool gives no
    // player and delayed is 0 or more; with a negative delay it gives null.
    engine::Task<EffectPlayer*> Allot(std::string key, float delayed);
    engine::Task<EffectPlayer*> Allot(std::string key, engine::Vector3 pos, engine::Vector3 euler,
                                      engine::Vector3 scale, engine::Transform* parent, float delayed);
    engine::Task<EffectPlayer*> Allot(std::string key, engine::Vector3 pos, engine::Vector3 euler,
                                      engine::Transform* parent, float delayed);
    engine::Task<EffectPlayer*> Allot(std::string key, engine::Vector3 pos, engine::Transform* parent,
                                      float delayed);

  private:
    struct Placing {
        bool hasPos = false;
        engine::Vector3 pos;
        bool hasEuler = false;
        engine::Vector3 euler;
        bool hasScale = false;
        engine::Vector3 scale;
    };
    engine::Task<EffectPlayer*> AllotPlaced(std::string key, Placing placing,
                                            engine::Ref<engine::Transform> parent, float delayed);
};
