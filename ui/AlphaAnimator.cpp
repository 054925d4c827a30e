/*
 * Builds an animator controller from a list of alpha states and registers it as the last step,
 * once its states, default and transitions are complete.
 */
#include "ui/AlphaAnimator.h"

#include <memory>
#include <utility>

void RegisterAlphaController(const std::string& name, const std::vector<AlphaState>& states) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = name;
    for (const AlphaState& s : states) {
        engine::AnimatorState state;
        state.name = s.name;
        state.clip.name = s.name;
        // A state needs at least one key, because back() has no meaning on an empty list.
        state.clip.length = s.keys.back().time;
        state.clip.tracks.push_back({"alpha", s.keys});
        controller->states.push_back(std::move(state));
    }
    if (!states.empty())
        controller->defaultState = states.front().name;
    for (size_t i = 1; i < states.size(); ++i)
        controller->transitions.push_back({"", states[i].name, states[i].name, "", 0, false});
    engine::AnimatorController::Register(controller);
}
