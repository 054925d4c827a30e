// The game's steps of the run and of the scene switch (framework/Game.h `GameSteps`), installed
// into the launcher's record when the first scene is built. Start-up makes the platform services
// (when the record asks for them), the game and effect managers, and reads the tables; the loading
// panel shows a random loading notice; "Start" ends with the title panel and "Fight" with the
// battle controller; the platform services hear of the logo and title scenes. Main thread only.
#pragma once

#include <string>

#include "framework/Game.h"

class GameStartUp : public GameSteps {
  public:
    void StartUp(Game& game) override;
    std::string LoadingNotice() override;
    engine::Task<void> Finish(std::string style) override;
    void Entered(const std::string& style) override;
};
