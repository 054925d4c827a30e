/*
 * Plays keyframed clips on bound properties and switches between a controller's states.
 * Controllers are registered by name, while each Animator keeps its own state, time, triggers and
 * integers. Start enters the default state; Update then advances the time, sends the track values
 * to the setters given to Bind, and takes at most one transition.
 */
#include "engine/anim/Animator.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Built on first use, so registering works even during static initialisation.
std::map<std::string, std::shared_ptr<AnimatorController>>& Controllers() {
    static std::map<std::string, std::shared_ptr<AnimatorController>> controllers;
    return controllers;
}

}  // namespace

// Holds the first value before the first key and the last value after the last, and is linear
// between. Keys must be sorted by time. With keys (0, 10) and (2, 20), time 0.5 gives 10 + 10 *
// 0.5 / 2 = 12.5.
float AnimationTrack::Evaluate(float time) const {
    if (keys.empty())
        return 0;
    if (time <= keys.front().time)
        return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            const AnimationKey& a = keys[i - 1];
            const AnimationKey& b = keys[i];
            const float span = b.time - a.time;
            return span <= 0 ? b.value : a.value + (b.value - a.value) * (time - a.time) / span;
        }
    }
    return keys.back().value;
}

const AnimatorState* AnimatorController::Find(const std::string& state) const {
    for (const AnimatorState& s : states) {
        if (s.name == state)
            return &s;
    }
    return nullptr;
}

bool AnimatorController::NamesTrigger(const std::string& trigger) const {
    for (const AnimatorTransition& t : transitions) {
        if (t.trigger == trigger)
            return true;
    }
    return false;
}

void AnimatorController::Register(std::shared_ptr<AnimatorController> controller) {
    // A later controller of the same name replaces the earlier one in the map.
    if (controller)
        Controllers()[controller->name] = std::move(controller);
}

std::shared_ptr<AnimatorController> AnimatorController::Get(const std::string& name) {
    auto it = Controllers().find(name);
    if (it == Controllers().end()) {
        Log::Warning("[Error] AnimatorController no controller " + name);
        return nullptr;
    }
    return it->second;
}

void Animator::Bind(const std::string& property, std::function<void(float)> setter) {
    bindings_[property] = std::move(setter);
}

void Animator::SetTrigger(const std::string& name) {
    if (runtimeAnimatorController && !runtimeAnimatorController->NamesTrigger(name)) {
        // The reported set belongs to the controller, so each unknown name is logged once for all
        // animators sharing it.
        if (runtimeAnimatorController->reported.insert(name).second)
            Log::Warning(fmt::format("[Error] Animator {0}: the controller {1} has no trigger {2}",
                                     gameObject()->name(), runtimeAnimatorController->name, name));
        return;
    }
    // Stays set until a transition uses it or ResetTrigger clears it; setting it twice before then
    // counts once.
    triggers_.insert(name);
}

void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(name);
}

void Animator::SetInteger(const std::string& name, int value) {
    integers_[name] = value;
}

int Animator::GetInteger(const std::string& name) const {
    auto it = integers_.find(name);
    // An integer never set reads as 0, so a transition that waits for 0 can pass before any
    // SetInteger.
    return it == integers_.end() ? 0 : it->second;
}

const AnimatorState* Animator::Current() const {
    return runtimeAnimatorController ? runtimeAnimatorController->Find(state_) : nullptr;
}

// Starts at a fraction of the clip, 0.25 of a 2 second clip being 0.5, and applies the pose at
// once instead of waiting for Update. An unknown state leaves the current one running.
bool Animator::Play(const std::string& state, int, float normalizedTime) {
    const AnimatorState* s = runtimeAnimatorController ? runtimeAnimatorController->Find(state) : nullptr;
    if (!s) {
        Log::Warning(fmt::format("[Error] Animator.Play {0}: no state {1}", gameObject()->name(), state));
        return false;
    }
    state_ = state;
    time_ = normalizedTime * s->clip.length;
    Apply();
    return true;
}

float Animator::normalizedTime() const {
    const AnimatorState* s = Current();
    return s && s->clip.length > 0 ? time_ / s->clip.length : 0;
}

void Animator::Start() {
    // A state chosen by Play before Start is kept.
    if (state_.empty() && runtimeAnimatorController && !runtimeAnimatorController->defaultState.empty())
        Play(runtimeAnimatorController->defaultState);
}

void Animator::Apply() {
    const AnimatorState* s = Current();
    if (!s)
        return;
    for (const AnimationTrack& track : s->clip.tracks) {
        auto it = bindings_.find(track.property);
        // Tracks whose property has no setter are skipped.
        if (it != bindings_.end() && it->second)
            it->second(track.Evaluate(time_));
    }
}

void Animator::Update() {
    const AnimatorState* s = Current();
    if (!s)
        return;
    time_ += Time::deltaTime() * speed * s->speed;
    const float length = s->clip.length;
    // Taken before the time wraps, so an atEnd transition can also leave a looping clip, in the
    // frame it wraps. A clip that does not loop is held at its length.
    const bool ended = time_ >= length;
    if (ended && s->clip.loop && length > 0)
        time_ -= length * static_cast<float>(static_cast<int>(time_ / length));
    else if (ended)
        time_ = length;
    Apply();
    // The first transition in list order whose conditions all hold wins. An empty from matches
    // every state.
    for (const AnimatorTransition& t : runtimeAnimatorController->transitions) {
        if (!t.from.empty() && t.from != state_)
            continue;
        if (!t.trigger.empty() && !triggers_.count(t.trigger))
            continue;
        if (!t.integer.empty() && GetInteger(t.integer) != t.equals)
            continue;
        if (t.atEnd && !ended)
            continue;
        // A transition without any condition is not taken.
        if (t.trigger.empty() && t.integer.empty() && !t.atEnd)
            continue;
        // A condition that holds on in the state it leads to would restart that state every frame.
        if (t.to == state_ && t.trigger.empty())
            continue;
        // Only the transition taken consumes its trigger; other pending triggers stay set.
        if (!t.trigger.empty())
            triggers_.erase(t.trigger);
        Play(t.to);
        // Stops here because ended still describes the state just left.
        break;
    }
}

}  // namespace engine
