/*
 * Each setter passes the component's own transform and its arguments to the matching
 * TransfromUtils function and returns that function's flag unchanged. No state is kept here, so
 * the rules for accepting a value belong in TransfromUtils, while a derived class can override any
 * setter except SetName, which is not virtual.
 */
#include "framework/TBehaviour.h"

#include "framework/TransfromUtils.h"

bool TBehaviour::SetParent(engine::Transform* parent) {
    return TransfromUtils::Set_Parent(transform(), parent);
}

bool TBehaviour::SetPosition(engine::Vector3 pos, bool isLocal) {
    return TransfromUtils::Set_Position(transform(), pos, isLocal);
}

bool TBehaviour::SetRotation(engine::Quaternion qua, bool isLocal) {
    return TransfromUtils::Set_Rotation(transform(), qua, isLocal);
}

bool TBehaviour::SetEulerAngles(engine::Vector3 euler, bool isLocal) {
    return TransfromUtils::Set_EulerAngles(transform(), euler, isLocal);
}

bool TBehaviour::SetScale(engine::Vector3 scale) {
    return TransfromUtils::Set_Scale(transform(), scale);
}

bool TBehaviour::SetForward(engine::Vector3 forward) {
    return TransfromUtils::Set_Forward(transform(), forward);
}

bool TBehaviour::SetLook(engine::Transform* target) {
    return TransfromUtils::Set_Look(transform(), target);
}

bool TBehaviour::SetName(const std::string& name) {
    return TransfromUtils::Set_Name(transform(), name);
}
