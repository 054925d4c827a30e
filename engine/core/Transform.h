// Position, rotation and scale of an object, and its place in the object tree. Every object has
// exactly one Transform, made with it and destroyed with it. World values are derived from the chain
// of parents on each read (no cache to go stale). Rotations are Quaternions or Euler degrees (see
// Math.h); scale composes per axis, so a rotated parent with uneven scale is approximated. Children
// keep the order they were added in (sibling order), which is the hierarchy order of every
// search. A picture kept from the world (the scenery layer) watches the transforms it drew from: a
// change of any watched transform, of its place in the tree or of its object's layer counts in
// WatchedChanges(), so the keeper need not read every transform each frame. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform final : public Component {
  public:
    Transform() = default;

    // Tree.
    Transform* parent() const { return parent_; }
    Transform* root() const;
    // Re-parents; with worldPositionStays the world position, rotation and scale are kept, otherwise
    // the local ones. A null parent makes the object a root of its scene. Refuses (false) a parent
    // inside this transform's own subtree.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    // A child by name, or by a slash-separated path of names ("Info/Name"); inactive ones included.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

    // Local values.
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) {
        localPosition_ = p;
        Touched();
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) {
        localRotation_ = q;
        Touched();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) {
        localScale_ = s;
        Touched();
    }

    // World values.
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    void setForward(Vector3 f) { setRotation(Quaternion::LookRotation(f)); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up());
    // Turns about the axis through `point` (world) by `degrees`, position and rotation alike.
    void RotateAround(Vector3 point, Vector3 axis, float degrees);

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Watches this transform and its parents from now on (there is no unwatching: a watched
    // transform that no longer matters only costs a needless count).
    void Watch();
    bool watched() const { return watched_; }
    // Counts the changes of watched transforms: a local value set, a parent changed, the object's
    // layer changed.
    static std::uint64_t WatchedChanges() { return watchedChanges_; }

  private:
    void Touched() {
        if (watched_)
            ++watchedChanges_;
    }
    static inline std::uint64_t watchedChanges_ = 0;
    friend class ObjectStore;
    friend class GameObject;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    bool watched_ = false;
};

}  // namespace engine
