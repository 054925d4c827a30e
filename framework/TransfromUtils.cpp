/*
 * Guards transform calls against null and converts points from world to screen to canvas space.
 * The setters report a refusal through their result, while the conversions fall back to a zero
 * vector, which looks the same as a real point at zero. WorldToUIPoint chains the other two
 * conversions, the first through the main camera, the second through the caller's UI camera.
 */
#include "framework/TransfromUtils.h"

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

bool TransfromUtils::Set_Name(Transform* self, const std::string& name) {
    if (!self || name.empty() || !self->gameObject())
        return false;
    self->gameObject()->setName(name);
    return true;
}

bool TransfromUtils::Set_Parent(Transform* self, Transform* parent) {
    if (!self || !parent)
        return false;
    if (self->parent() != parent)
        self->SetParent(parent, true);
    return true;
}

// isLocal picks the parent's space, otherwise world space. Under an unrotated, unscaled parent at
// x 10, passing x 5 puts the child at world x 15 when local and at 5 when not.
bool TransfromUtils::Set_Position(Transform* self, Vector3 pos, bool isLocal) {
    if (!self)
        return false;
    if (isLocal) {
        self->setLocalPosition(pos);
    } else {
        self->setPosition(pos);
    }
    return true;
}

bool TransfromUtils::Set_Rotation(Transform* self, Quaternion qua, bool isLocal) {
    if (!self)
        return false;
    if (isLocal) {
        self->setLocalRotation(qua);
    } else {
        self->setRotation(qua);
    }
    return true;
}

bool TransfromUtils::Set_EulerAngles(Transform* self, Vector3 euler, bool isLocal) {
    if (!self)
        return false;
    if (isLocal) {
        self->setLocalEulerAngles(euler);
    } else {
        self->setEulerAngles(euler);
    }
    return true;
}

bool TransfromUtils::Set_Scale(Transform* self, Vector3 scale) {
    if (!self)
        return false;
    self->setLocalScale(scale);
    return true;
}

bool TransfromUtils::Set_Forward(Transform* self, Vector3 forward) {
    if (!self)
        return false;
    self->setForward(forward);
    return true;
}

bool TransfromUtils::Set_Look(Transform* self, Transform* target) {
    if (!self || !target)
        return false;
    self->LookAt(target);
    return true;
}

bool TransfromUtils::Set_Anchor3D(Transform* self, Vector3 pos) {
    if (!self)
        return false;
    // A transform without a RectTransform is refused before anything is written.
    auto* rect = self->gameObject()->GetComponent<engine::ui::RectTransform>();
    if (!rect)
        return false;
    rect->anchoredPosition = {pos.x, pos.y};
    // Only z is replaced here. x and y are read after the anchored position is set, because values
    // taken earlier could put back the old place.
    self->setLocalPosition({self->localPosition().x, self->localPosition().y, pos.z});
    return true;
}

Vector3 TransfromUtils::WorldToScreenPoint(Vector3 pos) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return Vector3::zero();
    Vector3 screen = camera->WorldToScreenPoint(pos);
    screen.z = 0;
    return screen;
}

Vector2 TransfromUtils::WorldToUIPoint(Vector3 pos, engine::ui::RectTransform* uiCanvas,
                                       engine::Camera* uiCamera) {
    // Without a main camera the first step yields zero, so the result is the canvas point for
    // screen position (0, 0), not necessarily zero.
    return ScreenPointToUIPoint(WorldToScreenPoint(pos), uiCanvas, uiCamera);
}

Vector2 TransfromUtils::ScreenPointToUIPoint(Vector3 pos, engine::ui::RectTransform* uiCanvas,
                                             engine::Camera* uiCamera) {
    Vector2 local;
    if (!engine::ui::ScreenPointToLocalPointInRectangle(uiCanvas, {pos.x, pos.y}, uiCamera, local))
        return Vector2{};
    return local;
}
