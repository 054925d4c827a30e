// Collision volumes and ray casts: the picking of what lies under a screen point. A collider is a
// box or a capsule in its object's own space (scaled, turned and moved with it); a ray hits the
// enabled colliders of live objects whose layer is in the mask, and the nearest hit within the
// distance wins (ties: the collider made first). Volumes only answer rays and trigger contacts:
// nothing moves or pushes.
//
// Trigger volumes: a collider marked isTrigger reports, after each frame step's Updates, the enabled
// colliders of live objects that began or stopped overlapping it, to every component of its object
// that is a TriggerListener. 3D colliders overlap by their world boxes; 2D colliders (BoxCollider2D)
// only meet 2D colliders, by their rectangles in the x–y plane. A collider destroyed or disabled
// while overlapping leaves with a report when it is still alive, silently when it is gone. Main
// thread only.
#pragma once

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

class Collider : public Behaviour {
  public:
    bool isTrigger = false;

    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    // The distance along the ray (world units) at which it enters the volume; false when it misses.
    // A ray starting inside enters at 0.
    virtual bool Intersect(const Ray& ray, float& distance) const = 0;
    // The world box around the volume (for a 2D collider, its rectangle with z of its object).
    virtual void Bounds(Vector3& lo, Vector3& hi) const = 0;
    virtual bool Is2D() const { return false; }
};

// What a component on a trigger's object hears of the colliders entering and leaving the volume.
class TriggerListener {
  public:
    virtual ~TriggerListener() = default;
    virtual void OnTriggerEnter(Collider* other) = 0;
    virtual void OnTriggerExit(Collider* other) = 0;
};

class BoxCollider : public Collider {
  public:
    Vector3 center;
    Vector3 size = Vector3::one();
    bool Intersect(const Ray& ray, float& distance) const override;
    void Bounds(Vector3& lo, Vector3& hi) const override;
};

// A rectangle in its object's x–y plane; it meets only other 2D colliders and answers no rays.
class BoxCollider2D : public Collider {
  public:
    Vector2 offset;
    Vector2 size{1, 1};
    bool Intersect(const Ray&, float&) const override { return false; }
    void Bounds(Vector3& lo, Vector3& hi) const override;
    bool Is2D() const override { return true; }
};

class CapsuleCollider : public Collider {
  public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2;  // end to end, along the object's up axis
    bool Intersect(const Ray& ray, float& distance) const override;
    void Bounds(Vector3& lo, Vector3& hi) const override;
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
    // Reports trigger contacts that began or ended; Engine::Step calls it after the Updates.
    static void ReportTriggers();
    // Forgets every contact (Engine::Reset).
    static void ResetTriggers();
};

}  // namespace engine
