// The find-or-make component singleton. Instance returns the stored component; when there is none
// (or it was destroyed) it takes the first active object's T, or makes an object named after T's
// short type name with a T (not kept across scene loads). A T created while another is stored
// destroys its own whole object (at the end of the frame step) and leaves the first as Instance.
// Derived classes override OnCreated and call the base first. Main thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/TypeName.h"
#include "framework/TBehaviour.h"

template <class T>
class Singleton_Mono : public TBehaviour {
  public:
    static T* Instance() {
        if (!_instance) {
            T* found = engine::FindObjectOfType<T>();
            if (!found) {
                engine::GameObject* go = engine::GameObject::Create(engine::ShortTypeName<T>());
                found = go->template AddComponent<T>();
            }
            _instance = found;
        }
        return _instance.get();
    }

  protected:
    virtual void OnCreated() {
        if (_instance) {
            engine::Destroy(gameObject());
        } else {
            _instance = static_cast<T*>(this);
        }
    }
    void Awake() final { OnCreated(); }

  private:
    static inline engine::Ref<T> _instance;
};
