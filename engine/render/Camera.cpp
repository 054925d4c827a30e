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
      height_(static_cast<float>(camera.pixelHeight())) {
    const Vector3 columns[3] = {inverse_ * Vector3{1, 0, 0}, inverse_ * Vector3{0, 1, 0},
                                inverse_ * Vector3{0, 0, 1}};
    rows_[0] = {columns[0].x, columns[1].x, columns[2].x};
    rows_[1] = {columns[0].y, columns[1].y, columns[2].y};
    rows_[2] = {columns[0].z, columns[1].z, columns[2].z};
}

bool ScreenProjection::BeyondAnEdge(Vector3 min, Vector3 max, float nearest, float farthest,
                                    float margin) const {
    const Vector3 centre = (min + max) * 0.5f - position_, half = (max - min) * 0.5f;
    // The most a linear function of the offset from the eye takes over the box (the least is minus
    // the most of its negative).
    const auto most = [&](Vector3 n) {
        return Vector3::Dot(n, centre) + std::abs(n.x) * half.x + std::abs(n.y) * half.y +
               std::abs(n.z) * half.z;
    };
    if (!(width_ > 0 && height_ > 0 && focal_ > 0 && aspect_ > 0 && nearest > 0))
        return false;
    const Vector3 forward = rows_[2];
    if (!(-most(-forward) >= nearest && most(forward) <= farthest))
        return false;
    // In front of the eye, a point projects left of -margin when x + kx z < 0 in the camera's space
    // (from the sums of operator()), right of width + margin when -x + kx z < 0; so for y.
    const float kx = (1 + 2 * margin / width_) * aspect_ / focal_;
    const float ky = (1 + 2 * margin / height_) / focal_;
    return most(rows_[0] + forward * kx) < 0 || most(forward * kx - rows_[0]) < 0 ||
           most(rows_[1] + forward * ky) < 0 || most(forward * ky - rows_[1]) < 0;
}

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
