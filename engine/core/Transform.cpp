/*
 * Keeps the object tree linked and converts between local and world values. Only local values are
 * stored: a world read climbs the parents, and a world setter turns its argument into a local
 * value under the current parent. SetParent therefore reads the world values before it relinks.
 * Changes are reported through Touched(), which counts them only for a watched transform.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/ObjectStore.h"

namespace engine {
namespace {

// A zero divisor, such as a parent scaled to 0 on one axis, gives 0 instead of an infinity or NaN
// that the children would inherit.
float SafeDiv(float a, float b) {
    return b != 0 ? a / b : 0;
}

}  // namespace

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return true;
    // A parent below this transform would close a loop, and the climbs in root() and position()
    // would not end.
    if (parent && (parent == this || parent->IsChildOf(this) || parent->gameObject()->dying_))
        return false;
    Touched();
    GameObject::NoteTreeChange();
    // Read before parent_ changes, since each of these climbs the old parents.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    GameObject* go = gameObject();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    if (!parent)
        go->scene_ = go->sceneHandle();
    parent_ = parent;
    if (parent)
        parent->children_.push_back(this);
    // The parents of a watched transform are watched.
    if (watched_ && parent)
        parent->Watch();
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // World scale 2 under a parent of scale 4 gives 0.5.
        localScale_ = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)};
    }
    ObjectStore::RefreshTree(go);
    return true;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_)
        return 0;
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

Transform* Transform::Find(std::string_view path) const {
    if (path.empty())
        return nullptr;
    const Transform* at = this;
    while (!path.empty() && at) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "Info//Name" finds what "Info/Name" does; a path of slashes
        // alone ends at this transform and gives null.
        if (part.empty())
            continue;
        const Transform* next = nullptr;
        // The first match is final: with two children named "Info", only the first is searched for
        // the rest of the path.
        for (Transform* child : at->children_) {
            if (child->gameObject()->name() == part) {
                next = child;
                break;
            }
        }
        at = next;
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == other)
            return true;
    }
    return false;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touched();
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quaternion q) {
    localRotation_ = parent_ ? parent_->rotation().Inverse() * q : q;
    Touched();
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 dir = worldPoint - position();
    if (dir.magnitude() < 1e-6f)
        return;
    setRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
    if (target)
        LookAt(target->position(), worldUp);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // A half turn about the y axis through (1,0,0) takes (3,0,0) to (-1,0,0): the offset (2,0,0)
    // becomes (-2,0,0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::Watch() {
    // Stops at the first watched transform, because its parents are watched already; SetParent
    // keeps that true.
    for (Transform* t = this; t && !t->watched_; t = t->parent_)
        t->watched_ = true;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint in reverse order: move, turn, then scale. Unrotated at x 10 with scale
    // 2, local 3 goes to 16, and (16 - 10) / 2 gives 3 back.
    const Vector3 v = rotation().Inverse() * (world - position());
    const Vector3 s = lossyScale();
    return {SafeDiv(v.x, s.x), SafeDiv(v.y, s.y), SafeDiv(v.z, s.z)};
}

}  // namespace engine
