// The tests that run the game from its first scene to the title menu, as a player starts it.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "game/Launcher.h"
#include "screens/UIStart.h"
#include "ui/UIExplain.h"

namespace testsupport {

// The panel on top of the panel stack when it is a T, else null.
template <class T>
T* TopPanel() {
    return Game::UI() ? dynamic_cast<T*>(Game::UI()->PopPanel()) : nullptr;
}

// Loads the first scene and waits for the title menu. The first menu of a run opens the update
// notes over itself; they are closed as a player closes them. Call under ASSERT_NO_FATAL_FAILURE.
inline void LaunchToTitle() {
    Launcher::RegisterFirstScene();
    engine::SceneManager::LoadScene(Launcher::kFirstScene);
    ASSERT_TRUE(
        engine::Engine::RunUntil([] { return TopPanel<UINotice>() && TopPanel<UINotice>()->isRuning; }, 600));
    UINotice* notice = TopPanel<UINotice>();
    ASSERT_TRUE(notice->mBtnClose);
    notice->mBtnClose->onClick.Invoke();
    engine::Engine::RunFrames(5);
    ASSERT_TRUE(
        engine::Engine::RunUntil([] { return TopPanel<UIStart>() && TopPanel<UIStart>()->isRuning; }, 60));
}

}  // namespace testsupport
