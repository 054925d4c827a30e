/*
 * Answers raycasts against colliders and tells triggers which colliders entered or left them.
 * Raycast asks each collider's Intersect, which works in the object's local space, and keeps the
 * nearest hit. ReportTriggers compares world boxes from Bounds instead, and finds changes by
 * holding this call's overlaps against those kept from the last one. Two static stores carry the
 * state between calls: the list of existing colliders, kept up by their constructors and
 * destructor, and the contacts of each trigger, which last until ResetTriggers or until the
 * trigger goes away.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace engine {
namespace {

// The ray in the object's own space; the parameter along it stays the world distance.
Ray ToLocal(const Transform* t, const Ray& ray) {
    const Vector3 o = t->InverseTransformPoint(ray.origin);
    // The direction is deliberately not normalised. At scale 2 a world direction (1, 0, 0) becomes
    // (0.5, 0, 0), so a face 5 local units away is reached at t = 10, its world distance for a
    // direction of length 1.
    const Vector3 d = t->InverseTransformPoint(ray.origin + ray.direction) - o;
    return {o, d};
}

// Narrows [tmin, tmax] to the part of the ray between two parallel planes. A ray parallel to them
// would divide by nearly zero, so it passes or fails on its origin alone and leaves the range as
// it is.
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
    // A start inside the sphere or on it counts as a hit at distance 0.
    if (cc <= 0) {
        t = 0;
        return true;
    }
    // Quadratic with half the usual b. From (-5, 0, 0) along x at a unit sphere in the origin,
    // a=1, b=-5 and cc=24, so disc=1 and the root is 4. The start is outside here, so a negative
    // root means the sphere lies behind.
    const float disc = b * b - a * cc;
    if (disc < 0 || a < 1e-12f)
        return false;
    const float root = (-b - std::sqrt(disc)) / a;
    if (root < 0)
        return false;
    t = root;
    return true;
}

std::vector<Collider*>& LiveColliders() {
    static std::vector<Collider*> colliders;
    return colliders;
}

// World box of a local box through the transform.
void BoxBounds(const Transform* t, Vector3 lo, Vector3 hi, Vector3& outLo, Vector3& outHi) {
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: 5 takes hi.x, lo.y and hi.z. All eight are needed because
        // a rotation can make any of them the outermost.
        const Vector3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        const Vector3 w = t->TransformPoint(corner);
        if (first) {
            outLo = outHi = w;
            first = false;
            continue;
        }
        outLo = {std::min(outLo.x, w.x), std::min(outLo.y, w.y), std::min(outLo.z, w.z)};
        outHi = {std::max(outHi.x, w.x), std::max(outHi.y, w.y), std::max(outHi.z, w.z)};
    }
}

// What one trigger held at the last report. Keys are instance ids, so the old and new sets can be
// compared without touching colliders that are gone.
struct Contacts {
    Ref<Collider> trigger;
    std::map<std::uint64_t, Ref<Collider>> inside;
};

std::map<std::uint64_t, Contacts>& AllContacts() {
    static std::map<std::uint64_t, Contacts> contacts;
    return contacts;
}

bool Overlap(const Collider& a, const Collider& b) {
    Vector3 alo, ahi, blo, bhi;
    a.Bounds(alo, ahi);
    b.Bounds(blo, bhi);
    // Boxes that merely touch overlap: 0 to 1 meets 1 to 2. These are the enclosing world boxes,
    // so a rotated box or a capsule also meets things near its corners.
    const bool xy = alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y;
    return a.Is2D() ? xy : xy && alo.z <= bhi.z && blo.z <= ahi.z;
}

// Only the trigger's own game object hears of it. When two triggers overlap, each gets its report
// from its own pass in ReportTriggers.
void Tell(Collider* trigger, Collider* other, bool entered) {
    for (const auto& c : trigger->gameObject()->components()) {
        if (!c->IsAlive())
            continue;
        if (auto* listener = dynamic_cast<TriggerListener*>(c.get())) {
            if (entered)
                listener->OnTriggerEnter(other);
            else
                listener->OnTriggerExit(other);
        }
    }
}

}  // namespace

Collider::Collider() {
    LiveColliders().push_back(this);
}

// A copied collider has to register itself too, or ReportTriggers would not see it.
Collider::Collider(const Collider& other) : Behaviour(other), isTrigger(other.isTrigger) {
    LiveColliders().push_back(this);
}

Collider::~Collider() {
    auto& all = LiveColliders();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void BoxCollider::Bounds(Vector3& lo, Vector3& hi) const {
    BoxBounds(transform(), center - size * 0.5f, center + size * 0.5f, lo, hi);
}

void CapsuleCollider::Bounds(Vector3& lo, Vector3& hi) const {
    // A capsule lower than its own width is treated as a sphere. With radius 0.5 and height 2 the
    // half size is (0.5, 1, 0.5).
    const Vector3 half{radius, std::max(radius, height * 0.5f), radius};
    BoxBounds(transform(), center - half, center + half, lo, hi);
}

void BoxCollider2D::Bounds(Vector3& lo, Vector3& hi) const {
    const Vector3 a{offset.x - size.x * 0.5f, offset.y - size.y * 0.5f, 0};
    const Vector3 b{offset.x + size.x * 0.5f, offset.y + size.y * 0.5f, 0};
    BoxBounds(transform(), a, b, lo, hi);
}

void Physics::ReportTriggers() {
    auto& contacts = AllContacts();
    // The triggers first: a map's thousands of block colliders are looked at (their parents walked
    // for activity) only when there is a trigger or a contact to settle.
    std::vector<Collider*> triggers;
    for (Collider* c : LiveColliders())
        if (c->isTrigger && c->IsAlive() && c->isActiveAndEnabled())
            triggers.push_back(c);
    // Contacts alone are reason enough to go on, since those of vanished triggers still have to be
    // dropped.
    if (triggers.empty() && contacts.empty())
        return;
    std::vector<Collider*> live;
    for (Collider* c : LiveColliders())
        if (c->IsAlive() && c->isActiveAndEnabled())
            live.push_back(c);
    // Triggers that went away forget their contacts without a report.
    for (auto it = contacts.begin(); it != contacts.end();) {
        Collider* t = it->second.trigger.get();
        if (!t || !t->isActiveAndEnabled() || !t->isTrigger)
            it = contacts.erase(it);
        else
            ++it;
    }
    for (Collider* t : triggers) {
        // A trigger seen for the first time gets an empty entry here, so everything already inside
        // it is reported as entered.
        Contacts& known = contacts[t->GetInstanceID()];
        known.trigger = t;
        std::map<std::uint64_t, Ref<Collider>> now;
        for (Collider* o : live) {
            if (o == t || o->gameObject() == t->gameObject() || o->Is2D() != t->Is2D())
                continue;
            if (Overlap(*t, *o))
                now.emplace(o->GetInstanceID(), o);
        }
        // Entries are reported after the sets are settled, so a listener may change colliders.
        std::vector<Ref<Collider>> entered, left;
        for (const auto& [id, o] : now)
            if (!known.inside.count(id))
                entered.push_back(o);
        // A collider that was disabled but still exists is missing from now and gets an exit
        // report; one that no longer exists is dropped silently.
        for (const auto& [id, o] : known.inside)
            if (!now.count(id) && o)
                left.push_back(o);
        known.inside = std::move(now);
        Ref<Collider> self(t);
        for (const Ref<Collider>& o : left)
            if (self && o)
                Tell(self.get(), o.get(), false);
        for (const Ref<Collider>& o : entered)
            if (self && o)
                Tell(self.get(), o.get(), true);
    }
}

void Physics::ResetTriggers() {
    // No exits are reported. Whatever still overlaps counts as newly entered at the next
    // ReportTriggers.
    AllContacts().clear();
}

bool BoxCollider::Intersect(const Ray& ray, float& distance) const {
    const Ray local = ToLocal(transform(), ray);
    const Vector3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    // Starting at 0 rules out boxes behind the ray, and a start inside gives distance 0. From x =
    // -5 along x, a box from -1 to 1 gives the range 4 to 6 and the distance 4.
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
    // Distance from the centre to each cap's centre: radius 0.5 and height 2 give 0.5. It is 0
    // when the height is at most twice the radius, and both caps then coincide.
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
    // qa is the divisor below and is close to zero for a ray parallel to the axis, so the side is
    // not tested then.
    if (qa > 1e-12f) {
        const float disc = qb * qb - qa * qc;
        if (disc >= 0) {
            float root = (-qb - std::sqrt(disc)) / qa;
            // qc <= 0 means the start lies within the endless cylinder, so the side counts from t
            // = 0. The height check below then decides whether that point is between the cap
            // centres.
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
        // A layer is one bit of the mask: layer 3 needs bit value 8. isTrigger plays no part, so
        // triggers can be hit too.
        if (!c->isActiveAndEnabled() || (layerMask & (1 << c->gameObject()->layer())) == 0)
            continue;
        float d = 0;
        // A hit at exactly maxDistance counts, and of two at the same distance the first found
        // stays. If nothing is hit, the caller's hit is left unchanged.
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
