#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

float FocalScale(float fov) {
    return 1.0f / std::tan(fov * 0.5f * kDegToRad);
}

// Never destroyed: cameras left at exit may be freed after every other static.
std::vector<Camera*>& Enabled() {
    static auto* cameras = new std::vector<Camera*>();
    return *cameras;
}

}  // namespace

Camera::Camera(const Camera& other)
    : Behaviour(other),
      fieldOfView(other.fieldOfView),
      nearClipPlane(other.nearClipPlane),
      farClipPlane(other.farClipPlane),
      cullingMask(other.cullingMask),
      depth(other.depth),
      clearFlags(other.clearFlags),
      backgroundColor(other.backgroundColor),
      targetTexture(other.targetTexture) {}

Camera::~Camera() {
    std::erase(Enabled(), this);
}

const std::vector<Camera*>& Camera::allCameras() {
    return Enabled();
}

void Camera::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end())
        Enabled().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Enabled(), this);
}

Camera* Camera::main() {
    for (Camera* c : Enabled()) {
        if (c->isActiveAndEnabled() && c->gameObject()->name() == "Main Camera")
            return c;
    }
    return nullptr;
}

int Camera::pixelWidth() const {
    return targetTexture ? targetTexture->width() : Screen::width();
}

int Camera::pixelHeight() const {
    return targetTexture ? targetTexture->height() : Screen::height();
}

bool Camera::ClearsToColor() const {
    return targetTexture || clearFlags == CameraClearFlags::Skybox ||
           clearFlags == CameraClearFlags::SolidColor;
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}

Vector3 Camera::WorldToCameraPoint(Vector3 world) const {
    const Transform* t = transform();
    return t->rotation().Inverse() * (world - t->position());
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ScreenProjection(*this)(world);
}

ScreenProjection::ScreenProjection(const Camera& camera)
    : position_(camera.transform()->position()),
      inverse_(camera.transform()->rotation().Inverse()),
      focal_(FocalScale(camera.fieldOfView)),
      aspect_(camera.aspect()),
      width_(static_cast<float>(camera.pixelWidth())),
      height_(static_cast<float>(camera.pixelHeight())) {}

Vector3 ScreenProjection::operator()(Vector3 world) const {
    const Vector3 v = inverse_ * (world - position_);
    // A point in the camera's own plane has no projection; it is sent far off screen.
    const float z = std::abs(v.z) < 1e-6f ? 1e-6f : v.z;
    const float ndcX = v.x * focal_ / (aspect_ * z);
    const float ndcY = v.y * focal_ / z;
    return {(ndcX + 1) * 0.5f * width_, (ndcY + 1) * 0.5f * height_, v.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    const float f = FocalScale(fieldOfView);
    const float ndcX = screen.x / static_cast<float>(pixelWidth()) * 2 - 1;
    const float ndcY = screen.y / static_cast<float>(pixelHeight()) * 2 - 1;
    const Vector3 local{ndcX * aspect() / f, ndcY / f, 1};
    const Transform* t = transform();
    const Quaternion q = t->rotation();
    Ray ray;
    ray.direction = (q * local).normalized();
    ray.origin = t->position() + q * (local * nearClipPlane);
    return ray;
}

}  // namespace engine
