// Collision volumes and ray casts: the picking of what lies under a screen point. A collider is a
// box or a capsule in its object's own space (scaled, turned and moved with it); a ray hits the
// enabled colliders of live objects whose layer is in the mask, and the nearest hit within the
// distance wins (ties: the collider made first). Volumes only answer rays: nothing moves or pushes.
// Main thread only.
#pragma once

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

class Collider : public Behaviour {
  public:
    // The distance along the ray (world units) at which it enters the volume; false when it misses.
    // A ray starting inside enters at 0.
    virtual bool Intersect(const Ray& ray, float& distance) const = 0;
};

class BoxCollider : public Collider {
  public:
    Vector3 center;
    Vector3 size = Vector3::one();
    bool Intersect(const Ray& ray, float& distance) const override;
};

class CapsuleCollider : public Collider {
  public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2;  // end to end, along the object's up axis
    bool Intersect(const Ray& ray, float& distance) const override;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    Vector3 point;
    float distance = 0;
};

class Physics {
  public:
    static constexpr int kDefaultRaycastLayers = -1;
    static bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit);
    static bool Raycast(const Ray& ray, RaycastHit& hit) {
        return Raycast(ray, std::numeric_limits<float>::infinity(), kDefaultRaycastLayers, hit);
    }
};

}  // namespace engine
