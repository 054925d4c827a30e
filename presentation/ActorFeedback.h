// What the player sees of the unit rules, drawn here, below the battle and its screens: tips go to
// the toast strip, floating numbers to the number manager at the canvas point of the unit's world
// point, effects to the named effect pool. The battle HUD's log lies above this layer, so AddHintInfo
// keeps the interface's default here and game/GameWiring.cpp, which installs the feedback at start-up,
// adds the HUD's log. A part that is absent (no toast strip, no number manager, no effect manager)
// skips what it would show; an effect then hands out no object. Main thread only.
#pragma once

#include <string>

#include "units/IActorFeedback.h"

class ActorFeedback : public IActorFeedback {
  public:
    void AddMsg(const std::string& text) override;
    void ShowNumber(const std::string& text, NumberType type, engine::Vector3 worldPos, float delay) override;
    void PlayAttackEffect(engine::GameObject* attacker, engine::GameObject* target) override;
    void PlayAttackHitEffect(engine::GameObject* attacker, engine::GameObject* target) override;
    void PlayMissEffect(engine::GameObject* obj) override;
    void PlayGeDangEffect(engine::GameObject* obj) override;
    void PlayWuShangEffect(engine::GameObject* obj) override;
    engine::Task<engine::GameObject*> PlayEffect(const std::string& name, engine::GameObject* parent,
                                                 engine::Vector3 localPos, int recoverMs) override;
    void RecoverEffect(engine::GameObject* obj) override;
};
