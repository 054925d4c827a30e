// The keyed effect system: pools of effect players by key from the effect store, loaded with each
// scene group like the other component systems. EffectConst names no keys.
// not yet complete: the effect player's particle systems, play time and placing forms of Allot come
// with the effects; this is the store-driven part. Main thread only.
#pragma once

#include "framework/AssetSystem.h"
#include "framework/ComponentPool.h"

struct EffectConst {};

class EffectPlayer : public ComponentItem {
  public:
    bool isRun = false;
    float runTime = 0;
    void Repair(int) override {
        isRun = false;
        runTime = 0;
    }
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

class EffectSystem : public ComponentSystem<EffectStoreSO, EffectPool, EffectPlayer> {};
