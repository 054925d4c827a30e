// The animators of the panels that only fade: every state keys the panel's "alpha" over time, the
// first state is the default and each other state is entered from any state by the trigger of its
// own name. UIGuide, UISceneChange and UIFightSetting register theirs this way at start-up.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"

struct AlphaState {
    const char* name;
    std::vector<engine::AnimationKey> keys;  // (time, alpha); the clip lasts until the last key
};

// Registers the controller `name` over `states`, replacing one of the same name.
void RegisterAlphaController(const std::string& name, const std::vector<AlphaState>& states);
