// The panel system: the component system over the UI store's panel pools, with the stack of open
// panels (last in, first out; layering by each panel's sorting) and the loaded list since the last
// Clear. Callers name a panel by its type; the type maps to a UI key (UIConst) and the key names its
// pool. Push closes every open panel sorted above the new one, pauses the one below and enters the
// new one; Pop exits the top and resumes the next. The loading panel lives in the scene and is
// installed into its pool by Run. Main thread only.
#pragma once

#include <typeindex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "framework/AssetSystem.h"
#include "framework/UIConst.h"
#include "framework/UIPanel.h"

class UIStoreSO : public ComponentStoreSO<UIPool, UIPanel> {
  public:
    std::string_view ConstType() const override { return "UIConst"; }
};

class UISystem : public ComponentSystem<UIStoreSO, UIPool, UIPanel> {
  public:
    // The shared canvas (panels are made under it), its rectangle and the camera that shows it.
    engine::Ref<engine::ui::Canvas> _Canvas;
    engine::Ref<engine::ui::RectTransform> _CanvasTran;
    engine::Ref<engine::Camera> _UICamera;
    // The loading panel placed in the scene.
    engine::Ref<UILoading> _Loding;
    // The error-log panel placed in the scene (its type lives above the framework).
    engine::Ref<UIPanel> _Debug;

    UILoading* Loading() const { return _Loding.get(); }
    engine::ui::Canvas* Canvas() const { return _Canvas.get(); }
    engine::Camera* UICamera() const { return _UICamera.get(); }
    // Canvas-local points of a world position (through the main camera) and of a screen point.
    engine::Vector2 WorldToUIPoint(engine::Vector3 pos) const;
    engine::Vector2 ScreenToUIPoint(engine::Vector3 pos) const;
    void Run() override;

    template <class T>
    engine::Task<T*> Get();
    template <class T>
    engine::Task<T*> Push();
    engine::Task<UIPanel*> Push(UIPool* pool, std::type_index type);
    // Closes the top panel when it is a T (it may be the last).
    template <class T>
    T* Pop();
    // Closes the top panel unless it is the only one; the new top, or null.
    UIPanel* Pop();
    UIPanel* PopPanel() const { return _Stacks.empty() ? nullptr : _Stacks.back().get(); }
    // Empties the stack and the loaded list; no lifecycle operation runs.
    void Clear();
    template <class T>
    bool SetUI(T* panel);
    // Installs a panel that already exists into the pool of its own type's key.
    bool SetUI(UIPanel* panel, std::type_index type);

    const std::vector<engine::Ref<UIPanel>>& Stack() const { return _Stacks; }

  private:
    engine::Task<UIPanel*> GetFrom(UIPool* pool);
    UIPanel* Pop(const std::type_index* type, std::size_t min);

    std::vector<engine::Ref<UIPanel>> _All;
    std::vector<engine::Ref<UIPanel>> _Stacks;
};

template <class T>
engine::Task<T*> UISystem::Get() {
    for (const auto& panel : _All) {
        if (panel && std::type_index(typeid(*panel.get())) == std::type_index(typeid(T)))
            co_return static_cast<T*>(panel.get());
    }
    const UIFlagAttribute* attribute = UIFlagAttribute::Get<T>();
    if (!attribute || attribute->Key.empty() || !Store())
        co_return nullptr;
    UIPanel* panel = co_await GetFrom(Store()->GetAsset(attribute->Key));
    co_return dynamic_cast<T*>(panel);
}

template <class T>
engine::Task<T*> UISystem::Push() {
    const UIFlagAttribute* attribute = UIFlagAttribute::Get<T>();
    if (!attribute || attribute->Key.empty() || !Store())
        co_return nullptr;
    UIPool* pool = Store()->GetAsset(attribute->Key);
    if (!pool) {
        engine::Log::Warning("UISystem: no panel " + std::string(attribute->Key) + " in the UI store");
        co_return nullptr;
    }
    UIPanel* panel = co_await Push(pool, attribute->Type());
    co_return dynamic_cast<T*>(panel);
}

template <class T>
T* UISystem::Pop() {
    const UIFlagAttribute* attribute = UIFlagAttribute::Get<T>();
    if (!attribute || attribute->Key.empty())
        return nullptr;
    const std::type_index type = attribute->Type();
    return dynamic_cast<T*>(Pop(&type, 0));
}

template <class T>
bool UISystem::SetUI(T* panel) {
    return SetUI(panel, std::type_index(typeid(T)));
}
