// The persistent manager that carries the save-record manager, its file layer and the lifetime
// statistics on its object (added when it starts, the frame after Game::Run made it) and starts a new
// game. Made once by the start-up step of Game::Run (game/GameStartUp) through
// InitManager("GameManager"); lives across scene loads.
#pragma once

#include "framework/GameTypes.h"
#include "framework/SingletonBehaviour.h"

class GameManager : public SingletonBehaviour<GameManager> {
  public:
    void Init();
    // Called by the difficulty screen just before it enters the "Fight" group.
    void StartNewGame(GameDifficulty diff);

  protected:
    void Start() override { Init(); }
};
