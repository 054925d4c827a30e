// GameWiring: the one place that installs the implementations behind the seams the lower layers
// declare (framework/Installable.h, docs/layers.md). Every installed implementation is named here, in
// a list with the reason it is installed, at the moment the run needs it: the run's own hooks around
// the application, the game's steps as the launcher's record is made, the screens, the units'
// feedback and the cursor's panels at start-up. The implementations are objects for the whole run;
// the run's hooks are taken away again at its end. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {
class App;
}

namespace GameWiring {

// Before the application starts: what the command line and the app itself answer for the layers
// below. AtRunEnd takes them away, before the app goes.
void AtRunStart(engine::App& app, std::optional<std::uint32_t> seed);
void AtRunEnd();

// As the launcher makes the run's record: the game's own steps of the run and of each switch.
void AtLaunch();

// At start-up, once the tables and templates are loaded: the screens, the feedback, the cursor.
void AtStartUp();

}  // namespace GameWiring
