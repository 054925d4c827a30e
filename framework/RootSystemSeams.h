// Not yet complete: the root systems' own classes (scene groups, UI panels, audio, effects, camera)
// replace these stand-ins; until then each runs and stops doing nothing, so the start-up sequence and
// its tests can hold them.
#pragma once

#include <string>

#include "framework/TSystem.h"

class SceneSystem : public TSystem {
  public:
    void Run() override {}
    void Stop() override {}
    // The key of the scene group entered last.
    std::string _Style;
};

class UISystem : public TSystem {
  public:
    void Run() override {}
    void Stop() override {}
};

class AudioSystem : public TSystem {
  public:
    void Run() override {}
    void Stop() override {}
};

class EffectSystem : public TSystem {
  public:
    void Run() override {}
    void Stop() override {}
};

class CameraSystem : public TSystem {
  public:
    void Run() override {}
    void Stop() override {}
};
