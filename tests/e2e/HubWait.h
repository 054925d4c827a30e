// The runs that change the record once the level's ready hub is open.
#pragma once

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "screens/ready/UIFightReady.h"

namespace e2e {

// Finishes once the hub is the top panel and running, or after 3000 frames without it.
inline engine::Task<void> UntilTheHubIsOpen() {
    for (int frame = 0; frame < 3000; ++frame) {
        UISystem* ui = Game::UI();
        auto* hub = ui ? dynamic_cast<TavrelFrame::UI::UIFightReady*>(ui->PopPanel()) : nullptr;
        if (hub && hub->isRuning)
            co_return;
        co_await engine::NextFrame();
    }
}

}  // namespace e2e
