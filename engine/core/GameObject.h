// Objects of the scene: a named node of the object tree with its components, and the free functions
// that make, clone, find and destroy them.
//
// GameObject::Create makes an object in the scene being built (or the active scene) and the store
// owns it from then on. AddComponent<T> makes and attaches a component and runs its Awake and
// OnEnable at once when the object is active in the hierarchy. Destroy takes effect at the end of the
// frame step; DestroyImmediate at once (hooks run, Refs test false), with the memory freed at the end
// of the step either way. Searches walk the hierarchy in order: an object's own components in the
// order they were added, then its children in sibling order, depth first. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject final : public Object {
  public:
    // A new active object with a Transform, under `parent` (local position 0, rotation 0, scale 1)
    // or as a root of the scene being built or the active scene.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The first live object active in the hierarchy with this name, in creation order; or a path
    // from a root ("UI/Panel/Text").
    static GameObject* Find(std::string_view nameOrPath);

    Transform* transform() const { return transform_; }
    // Handle of the scene the object's root belongs to (see SceneManager).
    int sceneHandle() const;

    // Render layer, 0 to 31: cameras draw and rays hit the layers in their masks (bit 1 << layer).
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Counts the changes of the object tree that a kept walk of it cannot see by itself: objects
    // made, destroyed, activated or deactivated, put under another parent; components added,
    // destroyed, enabled or disabled.
    static std::uint64_t TreeChanges() { return treeChanges_; }
    static void NoteTreeChange() { ++treeChanges_; }

  private:
    static inline std::uint64_t treeChanges_ = 0;
    friend class ObjectStore;
    friend class Transform;
    friend void DontDestroyOnLoad(GameObject* object);
    GameObject() = default;
    Component* Attach(std::unique_ptr<Component> component);
    // Whether T (or a class between it and Behaviour) declares an Update of its own; true too when
    // it cannot be told (an Update T keeps private, an overloaded one).
    template <class T>
    static constexpr bool HasOwnUpdate() {
        if constexpr (requires { &T::Update; })
            return !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
        else
            return true;
    }

    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    int layer_ = 0;
    bool dying_ = false;
    int scene_ = 0;  // meaningful on roots
    std::vector<std::unique_ptr<Component>> components_;
};

// Destroys at the end of the current frame step (a component, or an object with its children).
void Destroy(Object* object);
// Destroys at once. The memory is still freed only at the end of the frame step.
void DestroyImmediate(Object* object);
// A copy of `original` and its subtree under `parent`. The copy's root is named name + "(Clone)" and
// takes the original's local position, rotation and scale (relative to the new parent), or with
// worldPositionStays its world ones. Components are copied by their copy constructors; each Ref a
// copied component holds that names a part of the subtree (an object, its Transform, a component)
// names the copy's counterpart instead, and one naming anything else is kept. Raw pointers are
// copied as they are. A component type that cannot be copied is left out, with a warning.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
// Instantiate under `parent` at local position 0 and scale 1.
GameObject* CloneUnder(const GameObject* original, Transform* parent);
// Keeps the object's root (and so the object) alive across single scene loads.
void DontDestroyOnLoad(GameObject* object);

// Every live object, in creation order.
const std::vector<GameObject*>& AllGameObjects();
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// Templates.

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    if constexpr (std::is_copy_constructible_v<T>) {
        static_cast<Component*>(component.get())->cloner_ =
            [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
    }
    if constexpr (std::is_base_of_v<Behaviour, T>)
        static_cast<Behaviour*>(component.get())->updates_ = HasOwnUpdate<T>();
    T* raw = component.get();
    Ref<T> ref(raw);
    Attach(std::move(component));
    return ref.get();
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (!c->IsAlive())
            continue;
        if (auto* t = dynamic_cast<T*>(c.get()))
            return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
        if (!c->IsAlive())
            continue;
        if (auto* t = dynamic_cast<T*>(c.get()))
            found.push_back(t);
    }
    return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy())
        return nullptr;
    if (T* own = GetComponent<T>())
        return own;
    for (Transform* child : transform_->children()) {
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive))
            return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !activeInHierarchy())
        return found;
    for (T* t : GetComponents<T>())
        found.push_back(t);
    for (Transform* child : transform_->children()) {
        for (T* t : child->gameObject()->GetComponentsInChildren<T>(includeInactive))
            found.push_back(t);
    }
    return found;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (GameObject* go : AllGameObjects()) {
        if (!includeInactive && !go->activeInHierarchy())
            continue;
        if (T* t = go->GetComponent<T>())
            return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> found;
    for (GameObject* go : AllGameObjects()) {
        if (!includeInactive && !go->activeInHierarchy())
            continue;
        for (T* t : go->GetComponents<T>())
            found.push_back(t);
    }
    return found;
}

}  // namespace engine
