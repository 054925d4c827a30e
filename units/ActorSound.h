// The one-shot sounds the unit's scene object plays itself (its dissolve). Kept apart from the
// controller because the sound system's owner and the weapon components share a name. Without an
// audio system nothing plays. Main thread only.
#pragma once

#include <string>

void PlayActorSound(const std::string& key);
