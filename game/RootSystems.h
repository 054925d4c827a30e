// Sets up the five root systems of the first scene as children of the launcher's object: each store
// reads its catalog list (assets/catalog, read once per run unless lists are already there, as tests
// arrange), the UI system gets its canvas root and the scene's loading panel, the audio system its
// clip and player systems. Also registers the game's scene builders and object templates. Main
// thread only.
#pragma once

#include "engine/core/GameObject.h"

class Game;

class RootSystems {
  public:
    static void Build(engine::GameObject* launcher, Game& game);
    // The scenes ("Scene_Logo" ...) and the object templates the catalog names.
    static void RegisterContent();
};
