/*
 * Turns its object towards the main camera's plane each frame, and does nothing while there is no
 * main camera.
 */
#include "presentation/Billboard.h"

#include <cmath>

namespace {

constexpr float kEpsilon = 1e-5f;

}  // namespace

void Billboard::Update() {
    if (const engine::Camera* camera = engine::Camera::main())
        Rot(*camera);
}

void Billboard::Rot(const engine::Camera& camera) {
    const engine::Vector3 forward = camera.transform()->forward();
    const engine::Vector3 eye = camera.transform()->position();
    const engine::Vector3 pos = transform()->position();
    // Distance along the reversed view axis from the object to the camera plane.
    const float d = engine::Vector3::Dot(pos - eye, forward);
    if (std::fabs(d) < kEpsilon)
        return;
    // With the camera at the origin looking along +z, an object at (3, 0, 10) has d = 10 and aims
    // at (3, 0, 0), straight against the view axis.
    const engine::Vector3 aim = d > 0 ? pos - forward * d : eye;
    const engine::Vector3 dir = aim - pos;
    const float length = dir.magnitude();
    if (length < kEpsilon)
        return;
    const engine::Vector3 side = engine::Vector3::Cross(dir * (1 / length), engine::Vector3::up());
    if (side.magnitude() < kEpsilon)
        return;
    transform()->LookAt(aim, engine::Vector3::up());
}
