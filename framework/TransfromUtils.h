// Null-safe transform setters and point conversions, and the child-component lookup by path. Every
// setter returns false and changes nothing when the transform is null, else true (with the extra
// refusals noted). Effects place pooled objects with them, pools park returned items, screens fetch
// their parts with Get_Component. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
}  // namespace engine
namespace engine::ui {
class RectTransform;
}  // namespace engine::ui

class TransfromUtils {
  public:
    // Also false for a null or empty name.
    static bool Set_Name(engine::Transform* self, const std::string& name);
    // False when either is null; re-parents, keeping the world position, only when the parent differs.
    static bool Set_Parent(engine::Transform* self, engine::Transform* parent);
    static bool Set_Position(engine::Transform* self, engine::Vector3 pos, bool isLocal);
    static bool Set_Rotation(engine::Transform* self, engine::Quaternion qua, bool isLocal);
    static bool Set_EulerAngles(engine::Transform* self, engine::Vector3 euler, bool isLocal);
    static bool Set_Scale(engine::Transform* self, engine::Vector3 scale);
    static bool Set_Forward(engine::Transform* self, engine::Vector3 forward);
    // Also false for a null target.
    static bool Set_Look(engine::Transform* self, engine::Transform* target);
    static bool Set_Anchor3D(engine::Transform* self, engine::Vector3 pos);

    // Through the main camera (bottom-left pixels, z 0: a point on the screen plane); zero without one.
    static engine::Vector3 WorldToScreenPoint(engine::Vector3 pos);
    static engine::Vector2 WorldToUIPoint(engine::Vector3 pos, engine::ui::RectTransform* uiCanvas,
                                          engine::Camera* uiCamera);
    static engine::Vector2 ScreenPointToUIPoint(engine::Vector3 pos, engine::ui::RectTransform* uiCanvas,
                                                engine::Camera* uiCamera);

    // The T on the child at the slash-separated `path`; null for a null transform, a missing child or
    // a child without a T.
    template <class T>
    static T* Get_Component(const engine::Transform* self, std::string_view path) {
        if (!self)
            return nullptr;
        engine::Transform* child = self->Find(path);
        return child ? child->gameObject()->GetComponent<T>() : nullptr;
    }
};
