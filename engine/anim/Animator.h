// Animators: state machines of keyed clips, registered by name in code and played by a component.
//
// A controller has states (each a clip and a speed), a default state and transitions: from a state
// (or from any state) to another on a trigger, when an integer parameter equals a value, or when the
// state's clip has played to its end. A clip holds tracks of keyed values (time, value), linearly
// interpolated and held after the last key; the Animator writes each track's value through the
// binding of its property name (Bind). Animator.Update advances by the scaled frame time × speed,
// fires at most one transition a frame (the first that holds, in the order added) and consumes its
// trigger. A trigger no transition of the controller names is reported once per controller and
// trigger, and ignored. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

struct AnimationKey {
    float time = 0;
    float value = 0;
};

struct AnimationTrack {
    std::string property;
    std::vector<AnimationKey> keys;
    float Evaluate(float time) const;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1;
};

struct AnimatorTransition {
    std::string from;  // empty: any state
    std::string to;
    std::string trigger;  // empty: no trigger needed
    std::string integer;  // empty: no integer condition
    int equals = 0;
    bool atEnd = false;  // when the clip has played through
};

class AnimatorController {
  public:
    std::string name;
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    const AnimatorState* Find(const std::string& state) const;
    bool NamesTrigger(const std::string& trigger) const;

    // A later registration of the name replaces the controller.
    static void Register(std::shared_ptr<AnimatorController> controller);
    // Null, with a warning, for an unknown name.
    static std::shared_ptr<AnimatorController> Get(const std::string& name);

    // Triggers already reported as unknown.
    std::set<std::string> reported;
};

class Animator final : public Behaviour {
  public:
    std::shared_ptr<AnimatorController> runtimeAnimatorController;
    float speed = 1;

    void Bind(const std::string& property, std::function<void(float)> setter);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    // Jumps to the state at normalized time `normalizedTime` (0 start, 1 end); false for an
    // unknown state (logged).
    bool Play(const std::string& state, int layer = 0, float normalizedTime = 0);
    const std::string& currentState() const { return state_; }
    float normalizedTime() const;
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) > 0; }

  protected:
    void Start() override;
    void Update() override;

  private:
    void Apply();
    const AnimatorState* Current() const;

    std::string state_;
    float time_ = 0;
    std::set<std::string> triggers_;
    std::map<std::string, int> integers_;
    std::map<std::string, std::function<void(float)>> bindings_;
};

}  // namespace engine
