// Objects whose stored form differs from their live form. The engine's readers of configuration assets
// and component data fill the stored fields and then call OnAfterDeserialize; writers call
// OnBeforeSerialize first. A class opts in by deriving from SerializationCallbacks.
#pragma once

#include <type_traits>

namespace engine {

class SerializationCallbacks {
  public:
    virtual ~SerializationCallbacks() = default;
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
};

// The after-load hook as readers call it: does nothing for a type without callbacks.
template <class T>
void AfterLoad(T& obj) {
    if constexpr (std::is_base_of_v<SerializationCallbacks, T>)
        obj.OnAfterDeserialize();
}

template <class T>
void BeforeStore(T& obj) {
    if constexpr (std::is_base_of_v<SerializationCallbacks, T>)
        obj.OnBeforeSerialize();
}

}  // namespace engine
