#include "framework/RunReset.h"

#include <vector>

#include "engine/assets/ResourceStore.h"
#include "engine/core/Engine.h"

namespace {

std::vector<std::function<void()>>& Hooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

}  // namespace

bool RunReset::Add(std::function<void()> hook) {
    Hooks().push_back(std::move(hook));
    return true;
}

void RunReset::ResetForNewRun() {
    engine::Engine::Reset();
    engine::ResourceStore::Reset();
    // A hook that adds a hook (a cache made while resetting) is run in this pass too.
    for (std::size_t i = 0; i < Hooks().size(); ++i)
        Hooks()[i]();
}
