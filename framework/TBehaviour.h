// The framework's base component: the transform setters of TransfromUtils as overridable operations
// on the component's own transform, each returning the setter's flag. Base of ReferenceCollector and
// Singleton_Mono<T>. Main thread only.
#pragma once

#include <string>

#include "engine/core/GameObject.h"

class TBehaviour : public engine::Behaviour {
  public:
    virtual bool SetParent(engine::Transform* parent);
    virtual bool SetPosition(engine::Vector3 pos, bool isLocal);
    virtual bool SetRotation(engine::Quaternion qua, bool isLocal);
    virtual bool SetEulerAngles(engine::Vector3 euler, bool isLocal);
    virtual bool SetScale(engine::Vector3 scale);
    virtual bool SetForward(engine::Vector3 forward);
    virtual bool SetLook(engine::Transform* target);
    bool SetName(const std::string& name);
};
