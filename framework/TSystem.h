// Base of the five root systems (camera, scene, UI, audio, effect) that the root record `Game`
// holds for the whole run. Each is a component of a persistent object of the first scene; `Run`
// starts it once at start-up, `Stop` ends it. Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

class TSystem : public engine::Behaviour {
  public:
    // The parent under which the system places what it creates; its own transform when unset.
    engine::Transform* Root() const { return _Root ? _Root.get() : transform(); }
    void SetRoot(engine::Transform* root) { _Root = root; }

    virtual void Run() = 0;
    virtual void Stop() = 0;

  protected:
    engine::Ref<engine::Transform> _Root;
};

// The step of a group switch that the systems share: walks the loaded addresses from the last,
// dropping empty entries and releasing each one that `wanted` does not list (one that refuses, being
// kept, stays loaded), and answers the wanted addresses that are not loaded yet, in Sort order.
template <class A>
std::vector<A*> ScreenLoads(std::vector<A*>& loaded, const std::vector<A*>& wanted) {
    std::vector<A*> missing = wanted;
    for (std::size_t n = loaded.size(); n-- > 0;) {
        A* entry = loaded[n];
        auto same = std::find(missing.begin(), missing.end(), entry);
        if (!entry) {
            loaded.erase(loaded.begin() + static_cast<std::ptrdiff_t>(n));
        } else if (same != missing.end()) {
            missing.erase(same);
        } else if (entry->Unload(false)) {
            loaded.erase(loaded.begin() + static_cast<std::ptrdiff_t>(n));
        }
    }
    std::stable_sort(missing.begin(), missing.end(),
                     [](const A* x, const A* y) { return x->Sort() < y->Sort(); });
    return missing;
}
