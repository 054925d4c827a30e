// Battle units for tests: a unit's scene object with its ActorController and GameActor at a world
// point, set up from a hero row; and a weapon put straight into a record (bypassing the usable-type
// check, so any class can be tried).
#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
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

}  // namespace battle_units
