// The component singleton bases SingletonBehaviour<T> and SingletonMono<T> (the same behaviour, two
// names), and the DelayDoAction routine.
//
// A component publishes itself as Instance when it is created (its Awake calls OnCreated; derived
// classes override OnCreated and call the base first). There is no duplicate test: a later component
// of the same type replaces the published one while the earlier one lives on. Instance is a weak
// reference, so it reports null once the component is destroyed. InitManager(name) makes the manager
// object when there is no live instance: a new object of that name with a T, kept across scene loads.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/async/Routine.h"
#include "engine/core/GameObject.h"

// The routine of DelayDoAction: its first step waits `time` seconds of scaled game time (always at
// least one frame), its second calls the action (when there is one) and ends. Reset is not supported.
class DelayDoActionRoutine final : public engine::IEnumerator {
  public:
    DelayDoActionRoutine(float time, std::function<void()> action) : time(time), action(std::move(action)) {}
    bool MoveNext() override;
    engine::YieldInstruction Current() const override { return current; }
    void Reset() override;
    void Dispose() override {}

  private:
    int state = 0;
    engine::YieldInstruction current;
    float time;
    std::function<void()> action;
};

template <class T>
class ComponentSingleton : public engine::Behaviour {
  public:
    static T* Instance() { return instance_.get(); }

    static void InitManager(const std::string& managerName) {
        if (Instance())
            return;
        engine::GameObject* go = engine::GameObject::Create(managerName);
        go->AddComponent<T>();
        engine::DontDestroyOnLoad(go);
    }

    // The routine for the routine runner; the caller starts it (StartCoroutine).
    std::unique_ptr<engine::IEnumerator> DelayDoAction(float time, std::function<void()> action) {
        return std::make_unique<DelayDoActionRoutine>(time, std::move(action));
    }

  protected:
    virtual void OnCreated() { instance_ = static_cast<T*>(this); }
    void Awake() final { OnCreated(); }

  private:
    static inline engine::Ref<T> instance_;
};

template <class T>
class SingletonBehaviour : public ComponentSingleton<T> {};

template <class T>
class SingletonMono : public ComponentSingleton<T> {};
