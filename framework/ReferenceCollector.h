// A table from name to engine object, set up with the object that carries it, with typed lookups.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "framework/TBehaviour.h"
#include "framework/TDic.h"

class ReferenceCollector : public TBehaviour {
  public:
    using ReferenceDic = TDic<std::string, engine::Ref<engine::Object>>;

    ReferenceDic mDic;

    // The object stored under the key when it still exists and is a T; null otherwise.
    template <class T>
    T* Get(const std::string& key) const {
        engine::Ref<engine::Object> stored;
        if (!mDic.TryGetValue(key, stored))
            return nullptr;
        return dynamic_cast<T*>(stored.get());
    }
};
