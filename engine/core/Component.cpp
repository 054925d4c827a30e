/*
 * Ties components to their object: name and transform are forwarded to it, and a Behaviour's
 * enabled flag and coroutines depend on its state.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectStore.h"

namespace engine {

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    return gameObject_ ? gameObject_->name() : Object::name();
}

void Component::setName(std::string name) {
    if (gameObject_) {
        gameObject_->setName(std::move(name));
    } else {
        Object::setName(std::move(name));
    }
}

Behaviour::Behaviour() = default;

// Lifecycle flags and both token sources start fresh, so cancelling the original's routines does
// not touch the copy's.
Behaviour::Behaviour(const Behaviour& other)
    : Component(other), enabled_(other.enabled_), updates_(other.updates_) {}

Behaviour::~Behaviour() = default;

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on)
        return;
    enabled_ = on;
    GameObject::NoteTreeChange();
    // enabled_ is stored before this call, so isActiveAndEnabled already gives the new answer
    // during it.
    if (gameObject() && IsAlive())
        ObjectStore::Refresh(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return IsAlive() && enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

Routine Behaviour::StartCoroutine(std::unique_ptr<IEnumerator> routine) {
    // Only the object's activity counts here, so a disabled component on an active object can
    // still start routines.
    if (!IsAlive() || !gameObject() || !gameObject()->activeInHierarchy()) {
        Log::Warning("StartCoroutine: " + name() + " is inactive, the routine is not started");
        return Routine();
    }
    hasRoutines_ = true;
    return StartRoutine(std::move(routine), routineSource_.Token());
}

void Behaviour::StopAllCoroutines() {
    routineSource_.Cancel();
    // Routines started later need a token that the cancel above has not touched.
    routineSource_ = CancellationTokenSource();
    hasRoutines_ = false;
}

}  // namespace engine
