// Components: what gives an object behaviour. Component is the base of all of them (the Transform
// included); Behaviour is the base of scripted components, with the lifecycle hooks the frame step
// calls:
//   Awake        once, when added to an object active in the hierarchy (else at its first activation)
//   OnEnable     each time it becomes active and enabled
//   Start        once, at the start of the next frame step after its first OnEnable, before Updates
//   Update       each frame step while active and enabled, in creation order
//   OnDisable    each time it stops being active and enabled, and when destroyed
//   OnDestroy    once, when destroyed (only if Awake ran)
//   OnApplicationQuit  from Engine::Quit
// A hook that throws is logged and the step goes on. A Behaviour's destroyCancellationToken is cancelled when
// it is destroyed: tasks started through StartTask and routines through StartCoroutine carry it and stop at
// their next wait, so a coroutine never outlives its component. Components are made only by
// GameObject::AddComponent and owned by their object. Include GameObject.h to use them (it defines the
// component searches). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Cancellation.h"
#include "engine/async/Routine.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
  public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    // A component's name is its object's name.
    const std::string& name() const override;
    void setName(std::string name) override;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  protected:
    Component() = default;
    Component(const Component& other) : Object(other), cloner_(other.cloner_) {}

  private:
    friend class GameObject;
    friend class ObjectStore;
    GameObject* gameObject_ = nullptr;
    bool dying_ = false;
    // Copies the component for Instantiate; empty for a type that cannot be copied.
    std::function<std::unique_ptr<Component>(const Component&)> cloner_;
};

class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    CancellationToken destroyCancellationToken() const { return destroySource_.Token(); }

    // Starts a routine that ends with this component, when its object is deactivated, or with
    // StopCoroutine / StopAllCoroutines. Refused, with a warning, while the object is inactive.
    Routine StartCoroutine(std::unique_ptr<IEnumerator> routine);
    void StopCoroutine(const Routine& routine) { routine.Stop(); }
    void StopAllCoroutines();

    // Runs `makeTask()` with this component's destroy token current, so every wait of the task stops
    // once the component is destroyed, and starts it as with engine::Start.
    template <class F>
    auto StartTask(F&& makeTask, std::string name = {}) {
        TokenScope scope(destroyCancellationToken());
        auto task = std::forward<F>(makeTask)();
        engine::Start(task, std::move(name));
        return task;
    }

  protected:
    Behaviour();
    Behaviour(const Behaviour& other);
    ~Behaviour() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

  private:
    friend class ObjectStore;
    friend class GameObject;
    bool enabled_ = true;
    // False for a type that keeps this class's empty Update (scenery, renderers, colliders): the frame
    // step then passes it by without a look. Set by AddComponent, which knows the type; a component
    // attached another way is updated.
    bool updates_ = true;
    bool listedUpdate_ = false;  // in the frame step's list of behaviours to update
    bool listedFixed_ = false;   // in its list of FixedUpdateBehaviours
    bool awoken_ = false;
    bool enabledState_ = false;  // OnEnable ran and OnDisable has not since
    bool started_ = false;
    bool startQueued_ = false;
    bool hasRoutines_ = false;
    CancellationTokenSource destroySource_;
    CancellationTokenSource routineSource_;
};

}  // namespace engine
