// The UI keys: each constant is the address key of a panel's pool in the UI store and carries the
// panel type it opens (UIFlagAttribute). UIFlagAttribute::Run registers them once, the first constant
// winning for a type and for a key.
// not yet complete: the other screens' keys join with their panels. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "engine/reflect/Describe.h"
#include "framework/UILoading.h"
#include "framework/UIStart.h"

class UIFlagAttribute {
  public:
    explicit constexpr UIFlagAttribute(const std::type_info& type) : typeInfo_(&type) {}
    // The value of the constant that carries the attribute.
    std::string_view Key;
    std::type_index Type() const { return std::type_index(*typeInfo_); }
    void SetKey(std::string_view key) { Key = key; }

    // Registers the constants of the key class (UIConst).
    template <class C>
    static void Run();
    static const UIFlagAttribute* Get(std::string_view key);
    template <class T>
    static const UIFlagAttribute* Get() {
        auto it = mTypes.find(std::type_index(typeid(T)));
        return it == mTypes.end() ? nullptr : &it->second;
    }

  private:
    const std::type_info* typeInfo_;
    static inline std::map<std::string, UIFlagAttribute, std::less<>> mDics;
    static inline std::map<std::type_index, UIFlagAttribute> mTypes;
};

struct UIConst {
    static constexpr std::string_view UI_START = "UI_Start";
    static constexpr std::string_view UI_LOADING = "UI_Loading";
};
TAVREL_CONSTANTS(UIConst, (UI_START, UIFlagAttribute(typeid(UIStart))),
                 (UI_LOADING, UIFlagAttribute(typeid(UILoading))))

template <class C>
void UIFlagAttribute::Run() {
    mTypes.clear();
    engine::reflect::ForEachConstant<C>([](const auto& constant) {
        auto attribute = engine::reflect::GetAttribute<UIFlagAttribute>(constant);
        if (!attribute)
            return;
        const std::string_view key = constant.Get();
        attribute->SetKey(key);
        mTypes.emplace(attribute->Type(), *attribute);
        mDics.emplace(std::string(key), *attribute);
    });
}

inline const UIFlagAttribute* UIFlagAttribute::Get(std::string_view key) {
    auto it = mDics.find(key);
    return it == mDics.end() ? nullptr : &it->second;
}
