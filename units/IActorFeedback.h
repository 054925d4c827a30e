// IActorFeedback: what the player sees of the unit rules: short tips (the toast list), floating
// numbers, the battle log of the HUD and the combat and status effects. The rules compute the text,
// the style and the world point; presentation/ draws them. An Installable: game/GameWiring.cpp
// installs the implementation at start-up and keeps it alive. Without one, the default logs once and
// skips tips, numbers, log lines and effects, as when the panels and the effect manager are absent,
// and PlayEffect hands out no object. Main thread only.
#pragma once

#include <string>

#include "engine/async/Scheduler.h"
#include "engine/core/MathTypes.h"
#include "framework/Installable.h"

namespace engine {
class GameObject;
}

// The style of a floating number.
enum class NumberType { Hit = 0, Health = 1, Poisoning = 2 };

class IActorFeedback : public Installable<IActorFeedback> {
  public:
    virtual ~IActorFeedback() = default;
    static IActorFeedback& Default();

    virtual void AddMsg(const std::string& text) = 0;
    // A floating text at a world point after delay seconds.
    virtual void ShowNumber(const std::string& text, NumberType type, engine::Vector3 worldPos,
                            float delay) = 0;

    // The defaults skip everything, for feedback that shows no effects or log (the tests' recorders).
    // The swing of a blow from the attacker's object towards the target's; fire and forget.
    virtual void PlayAttackEffect(engine::GameObject* /*attacker*/, engine::GameObject* /*target*/) {}
    // The impact of a damaging blow; fire and forget.
    virtual void PlayAttackHitEffect(engine::GameObject* /*attacker*/, engine::GameObject* /*target*/) {}
    // On the defender's object: a miss, a block, a harmless blow; fire and forget.
    virtual void PlayMissEffect(engine::GameObject* /*obj*/) {}
    virtual void PlayGeDangEffect(engine::GameObject* /*obj*/) {}
    virtual void PlayWuShangEffect(engine::GameObject* /*obj*/) {}
    // A pooled effect by template name under parent at a local point; returned to its pool after
    // recoverMs milliseconds, or kept until RecoverEffect when recoverMs is 0 or less. The task gives
    // the effect's object once it exists, or null.
    virtual engine::Task<engine::GameObject*> PlayEffect(const std::string& /*name*/,
                                                         engine::GameObject* /*parent*/,
                                                         engine::Vector3 /*localPos*/, int /*recoverMs*/) {
        return engine::FromResult<engine::GameObject*>(nullptr);
    }
    // Returns an effect object handed out by PlayEffect to its pool.
    virtual void RecoverEffect(engine::GameObject* /*obj*/) {}
    // A line of the battle HUD's log (rich-text colour tags kept).
    virtual void AddHintInfo(const std::string& /*text*/) {}

    // To the installed feedback, or the default.
    static void Msg(const std::string& text) { Get().AddMsg(text); }
    static void Number(const std::string& text, NumberType type, engine::Vector3 worldPos, float delay) {
        Get().ShowNumber(text, type, worldPos, delay);
    }
    static void HintInfo(const std::string& text) { Get().AddHintInfo(text); }
    // A pooled effect that returns by itself after recoverMs; its object is not wanted.
    static void TimedEffect(const std::string& name, engine::GameObject* parent, engine::Vector3 localPos,
                            int recoverMs) {
        engine::Start(Get().PlayEffect(name, parent, localPos, recoverMs), "PlayEffect");
    }
};
