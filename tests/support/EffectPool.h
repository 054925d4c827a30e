// The named effect pool as start-up leaves it: the generated effect looks behind the catalog prefix
// "Effect_" and the persistent manager object. Call after engine::Engine::Reset.
#pragma once

#include <string>

#include "engine/assets/Catalog.h"
#include "presentation/EffectLooks.h"
#include "presentation/EffectManager.h"

namespace effect_pool {

inline EffectManager* Use() {
    EffectLooks::RegisterAll();
    if (!engine::Catalog::Resolve("Effect_Hit_WL")) {
        engine::CatalogEntry family;
        family.key = "Effect_";
        family.kind = engine::CatalogEntry::Kind::Family;
        family.target = "Effect";
        engine::Catalog::Add("Effects", family);
    }
    EffectManager::InitManager("EffectManager");
    return EffectManager::Instance();
}

// Effects of that name the pool has made.
inline int Made(const std::string& name) {
    int count = 0;
    if (EffectManager* effects = EffectManager::Instance())
        for (const auto& effect : effects->allEffectSources)
            count += effect && effect->name() == name ? 1 : 0;
    return count;
}

}  // namespace effect_pool
