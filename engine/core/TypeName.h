// Short type names ("ActorConfig" for ::ActorConfig, "Foo" for ns::Foo<int>), for objects and assets
// named after their type. Any thread.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

// From the compiler's mangled name of a type (type_info::name, type_index::name).
inline std::string ShortTypeNameOfMangled(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string full = status == 0 && demangled ? demangled.get() : mangled;
    full = full.substr(0, full.find('<'));
    const std::size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

inline std::string ShortTypeName(const std::type_info& type) {
    return ShortTypeNameOfMangled(type.name());
}

inline std::string ShortTypeName(std::type_index type) {
    return ShortTypeNameOfMangled(type.name());
}

template <class T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

}  // namespace engine
