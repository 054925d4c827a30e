#include "units/ActorController.h"

#include "engine/core/GameObject.h"

void ActorController::SetDir(ActorDir dir) {
    ownActorDir_ = dir;
    transform()->setLocalEulerAngles({0, 90.0f * static_cast<int>(dir), 0});
}

void ActorController::SetDirByPos(engine::Vector3 worldPos) {
    const engine::Vector3 own = transform()->position();
    if (worldPos.x < own.x)
        SetDir(ActorDir::Left);
    else if (worldPos.x > own.x)
        SetDir(ActorDir::Right);
    else if (worldPos.z > own.z)
        SetDir(ActorDir::Up);
    else if (worldPos.z < own.z)
        SetDir(ActorDir::Down);
}

void ActorController::LookAtTarget(const engine::Transform* target) {
    if (target)
        transform()->LookAt(target);
}

engine::Vector3 ActorController::ActorPosition() const {
    return transform()->position();
}

void ActorController::SetActorPosition(engine::Vector3 worldPos) {
    transform()->setPosition(worldPos);
    if (OnPosChangeEvent)
        OnPosChangeEvent();
}

void ActorController::PlayAnim(const std::string& trigger) {
    lastTrigger_ = trigger;
}

void ActorController::SetWeaponType(WeaponType type) {
    if (type != WeaponType::None)
        weaponType_ = type;
}

void ActorController::ChangeWeapon(engine::ObjectTemplate*, WeaponType type) {
    SetWeaponType(type);
}

void ActorController::BlendOut(float, std::function<void()> onFinish) {
    gameObject()->SetActive(false);
    if (onFinish)
        onFinish();
}
