// Battle units for tests: a unit's scene object with its ActorController and GameActor at a world
// point, set up from a hero row; a weapon put straight into a record (bypassing the usable-type
// check, so any class can be tried); and the campaign's unit looks, so units the engine makes through
// its registry get their figures and walking speed.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/Catalog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "presentation/ActorLooks.h"
#include "units/ActorController.h"
#include "units/GameActor.h"
#include "units/WeaponManager.h"

namespace battle_units {

inline GameActor* Unit(int heroId, ActorGroupType side, engine::Vector3 at = {}, bool high = false) {
    engine::GameObject* go = engine::GameObject::Create("Unit" + std::to_string(heroId));
    go->transform()->setPosition(at);
    go->AddComponent<ActorController>();
    GameActor* actor = go->AddComponent<GameActor>();
    actor->InitActorInfo(heroId, 1, nullptr, side, high);
    return actor;
}

inline void Arm(GameActor* actor, int weaponID) {
    actor->OwnActorData()->Weapon = WeaponManager::CreateWeapon(weaponID, 1);
}

inline void UseLooks() {
    engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
    if (!engine::Catalog::HasList("MapItems"))
        engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
    ActorLooks::RegisterAll();
}

}  // namespace battle_units
