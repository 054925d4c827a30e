// A feedback that records every tip, floating number, battle-log line and effect, installed while it
// lives. PlayEffect hands out a plain object of the effect's name under the given parent, so the
// objects a unit keeps can be compared with those it gives back.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "units/IActorFeedback.h"

class RecordingFeedback : public IActorFeedback {
  public:
    struct Number {
        std::string text;
        NumberType type;
        // Kept as passed in, with no conversion to screen or local space.
        engine::Vector3 worldPos;
        float delay;
    };
    struct Effect {
        std::string name;
        engine::GameObject* parent;
        engine::Vector3 localPos;
        int recoverMs;
        // The object PlayEffect returned, for matching by address with the entries of recovered.
        engine::GameObject* obj;
    };

    // The destructor installs null, not what was there before. Two of these must not overlap: when
    // one goes, the other no longer receives anything.
    RecordingFeedback() { Install(this); }
    ~RecordingFeedback() override { Install(nullptr); }
    // The installed pointer is this object's own address, so a copy would never receive calls, yet
    // its destructor would uninstall the original.
    RecordingFeedback(const RecordingFeedback&) = delete;
    RecordingFeedback& operator=(const RecordingFeedback&) = delete;

    void AddMsg(const std::string& text) override { msgs.push_back(text); }
    void ShowNumber(const std::string& text, NumberType type, engine::Vector3 worldPos,
                    float delay) override {
        numbers.push_back({text, type, worldPos, delay});
    }
    // Combat effects as "Kind:object name".
    void PlayAttackEffect(engine::GameObject* attacker, engine::GameObject*) override {
        // Only the attacker is named, and it must not be null; the second object is ignored. A hit
        // below names its target instead.
        combat.push_back("Attack:" + attacker->name());
    }
    void PlayAttackHitEffect(engine::GameObject*, engine::GameObject* target) override {
        combat.push_back("Hit:" + target->name());
    }
    void PlayMissEffect(engine::GameObject* obj) override { combat.push_back("Miss:" + obj->name()); }
    void PlayGeDangEffect(engine::GameObject* obj) override { combat.push_back("GeDang:" + obj->name()); }
    void PlayWuShangEffect(engine::GameObject* obj) override { combat.push_back("WuShang:" + obj->name()); }
    engine::Task<engine::GameObject*> PlayEffect(const std::string& name, engine::GameObject* parent,
                                                 engine::Vector3 localPos, int recoverMs) override {
        // The object gets just its name here; parent, position and recover time go into the record
        // for the test to check.
        engine::GameObject* obj = engine::GameObject::Create(name);
        effects.push_back({name, parent, localPos, recoverMs, obj});
        // The task is already complete, so a caller awaiting it need not wait for frames to pass.
        return engine::FromResult(obj);
    }
    // Only notes the object and does not destroy it, so its address can still be compared. One
    // given back twice is listed twice.
    void RecoverEffect(engine::GameObject* obj) override { recovered.push_back(obj); }
    void AddHintInfo(const std::string& text) override { hints.push_back(text); }

    // Names in the order played, repeats included, so a test can compare the whole sequence at
    // once.
    std::vector<std::string> EffectNames() const {
        std::vector<std::string> names;
        for (const Effect& e : effects)
            names.push_back(e.name);
        return names;
    }

    std::vector<std::string> msgs;
    std::vector<Number> numbers;
    std::vector<std::string> combat;
    std::vector<Effect> effects;
    std::vector<engine::GameObject*> recovered;
    std::vector<std::string> hints;
};
