/*
 * Fallback bodies for the awaited screen calls a screen may leave alone: each suspends on the
 * scheduler before completing, and the card calls log their text first.
 */
#include "battle/BattleScreens.h"

#include "engine/async/Scheduler.h"
#include "framework/LogUtils.h"

engine::Task<void> IUIFightAnim::ShowBlackAsync(UISceneChange::Type) {
    // The fade type is ignored, so a fade takes the same wait whichever one is asked for.
    co_await engine::Delay(1.1);
}

engine::Task<void> IUIFightAnim::ShowStartAsync(std::string ourName, std::string enemyName) {
    LogUtils::Log("UIFightAnim start card " + ourName + " " + enemyName);
    co_await engine::NextFrame();
}

engine::Task<void> IUIFight::OpenAsync() {
    co_await engine::NextFrame();
}

engine::Task<void> IUIFightAnim::ShowLevelNameAsync(std::string name) {
    LogUtils::Log("UIFightAnim level name " + name);
    co_await engine::NextFrame();
}

engine::Task<void> IUIFightAnim::ShowMapNameAsync(std::string name) {
    LogUtils::Log("UIFightAnim map name " + name);
    co_await engine::NextFrame();
}
