#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The ray in the object's own space; the parameter along it stays the world distance.
Ray ToLocal(const Transform* t, const Ray& ray) {
    const Vector3 o = t->InverseTransformPoint(ray.origin);
    const Vector3 d = t->InverseTransformPoint(ray.origin + ray.direction) - o;
    return {o, d};
}

bool Slab(float o, float d, float lo, float hi, float& tmin, float& tmax) {
    if (std::abs(d) < 1e-12f)
        return o >= lo && o <= hi;
    float t1 = (lo - o) / d, t2 = (hi - o) / d;
    if (t1 > t2)
        std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    return tmin <= tmax;
}

// Smallest t >= 0 where |o + t d - c| = r.
bool Sphere(Vector3 o, Vector3 d, Vector3 c, float r, float& t) {
    const Vector3 m = o - c;
    const float a = Vector3::Dot(d, d), b = Vector3::Dot(m, d), cc = Vector3::Dot(m, m) - r * r;
    if (cc <= 0) {
        t = 0;
        return true;
    }
    const float disc = b * b - a * cc;
    if (disc < 0 || a < 1e-12f)
        return false;
    const float root = (-b - std::sqrt(disc)) / a;
    if (root < 0)
        return false;
    t = root;
    return true;
}

}  // namespace

bool BoxCollider::Intersect(const Ray& ray, float& distance) const {
    const Ray local = ToLocal(transform(), ray);
    const Vector3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    float tmin = 0, tmax = std::numeric_limits<float>::infinity();
    if (!Slab(local.origin.x, local.direction.x, lo.x, hi.x, tmin, tmax) ||
        !Slab(local.origin.y, local.direction.y, lo.y, hi.y, tmin, tmax) ||
        !Slab(local.origin.z, local.direction.z, lo.z, hi.z, tmin, tmax))
        return false;
    distance = tmin;
    return true;
}

bool CapsuleCollider::Intersect(const Ray& ray, float& distance) const {
    const Ray local = ToLocal(transform(), ray);
    const float half = std::max(0.0f, height / 2 - radius);
    const Vector3 a = center - Vector3{0, half, 0}, b = center + Vector3{0, half, 0};
    float best = std::numeric_limits<float>::infinity();
    float t = 0;
    if (Sphere(local.origin, local.direction, a, radius, t))
        best = std::min(best, t);
    if (Sphere(local.origin, local.direction, b, radius, t))
        best = std::min(best, t);
    // The side: a cylinder about the y axis through the centre, between the two caps.
    const float ox = local.origin.x - center.x, oz = local.origin.z - center.z;
    const float dx = local.direction.x, dz = local.direction.z;
    const float qa = dx * dx + dz * dz, qb = ox * dx + oz * dz, qc = ox * ox + oz * oz - radius * radius;
    if (qa > 1e-12f) {
        const float disc = qb * qb - qa * qc;
        if (disc >= 0) {
            float root = (-qb - std::sqrt(disc)) / qa;
            if (qc <= 0)
                root = 0;
            const float y = local.origin.y + local.direction.y * root;
            if (root >= 0 && y >= a.y && y <= b.y)
                best = std::min(best, root);
        }
    }
    if (!std::isfinite(best))
        return false;
    distance = best;
    return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit) {
    bool found = false;
    for (Collider* c : FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled() || (layerMask & (1 << c->gameObject()->layer())) == 0)
            continue;
        float d = 0;
        if (!c->Intersect(ray, d) || d > maxDistance || (found && d >= hit.distance))
            continue;
        found = true;
        hit.collider = c;
        hit.transform = c->transform();
        hit.distance = d;
        hit.point = ray.GetPoint(d);
    }
    return found;
}

}  // namespace engine
