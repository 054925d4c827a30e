/*
 * Closes a battle and opens the menus and cards shown over it. LevelWin and GameOver both set the
 * state to End and hand the result to OnLevelEnd, a callback used up by its first call. GameEnd
 * then leaves for the End screen through a coroutine that clears the battle after the screen
 * change. The card methods take a callback that resumes the battle, and call it themselves if the
 * card cannot be shown.
 */
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"

#include "battle/GameFight.h"
#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "data/SDKStats.h"
#include "data/TbLevelList.h"
#include "engine/async/Scheduler.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "framework/LogUtils.h"
#include "presentation/EffectManager.h"

namespace {

// The battle is left for good: its map, units and effects would otherwise live on under the end card
// and into the title, whose backdrop camera looks at the map's corner.
engine::Task<void> EnterEnd() {
    co_await Game::Enter("End", false);
    // The instances are looked up after the wait, since a pointer taken before it could be stale
    // once the screen has changed.
    if (GameEngine* engine = GameEngine::Instance())
        engine->Clear(true);
    if (EffectManager* effects = EffectManager::Instance())
        effects->Clear();
}

}  // namespace

void GameEngine::LevelWin(std::string nextLevel) {
    StatsPassLevel();
    GameGloble::NextLevel = std::move(nextLevel);
    GameState = ::GameState::End;
    if (OnLevelEnd) {
        // The callback is moved out and the member cleared before the call, so a second level end
        // cannot fire it again and a callback that sets a new OnLevelEnd keeps it.
        auto onLevelEnd = std::move(OnLevelEnd);
        OnLevelEnd = nullptr;
        onLevelEnd(GameResult::Win);
    }
    if (GameRecordManager* records = GameRecordManager::Instance())
        if (records->NowGameRecordData && records->NowGameRecordData->levelData)
            records->NowGameRecordData->levelData->Reset();
}

void GameEngine::GameOver() {
    // Dropping the queue first means nothing still waiting there, such as the last words queued by
    // OnActorDie, runs after the defeat.
    ActionQueue.clear();
    GameState = ::GameState::End;
    if (OnLevelEnd) {
        auto onLevelEnd = std::move(OnLevelEnd);
        OnLevelEnd = nullptr;
        onLevelEnd(GameResult::Fail);
    }
    StatsFailLevel();
}

void GameEngine::GameEnd() {
    GameState = ::GameState::End;
    if (AudioSystem* audio = Game::Audio())
        audio->BGMStop();
    engine::Start(EnterEnd(), "GameEngine.GameEnd");
}

void GameEngine::StatsBeginLevel() {
    if (const TbLevelListItem* row = GameGloble::GetTbLevelListItem())
        SDKStats::BeginLevel(row->ID);
}

void GameEngine::StatsPassLevel() {
    if (const TbLevelListItem* row = GameGloble::GetTbLevelListItem())
        SDKStats::PassLevel(row->ID);
}

void GameEngine::StatsFailLevel() {
    if (const TbLevelListItem* row = GameGloble::GetTbLevelListItem()) {
        SDKStats::FailLevel(row->ID);
        SDKStats::FailLevelWithRound(row->ID, NowRounds);
    }
}

void GameEngine::PlayFightWin(std::vector<GameAward> awards, Action callBack) {
    // A missing card must not stop the battle: the level goes on as if it had been dismissed.
    if (!UIFightAwards().ShowVictory(awards, callBack)) {
        LogUtils::Error("[Error]PlayFightWin no victory card");
        if (callBack)
            callBack();
    }
}

void GameEngine::PlayFightOver(Action callBack) {
    // callBack is passed without a move because the failure branch still needs it.
    if (!UIFightAnim().ShowOver(callBack)) {
        LogUtils::Error("[Error]PlayFightOver no defeat card");
        if (callBack)
            callBack();
    }
}

void GameEngine::ShowMenu() {
    GameFight* fight = GameFight::Instance();
    const GameOperateType type = fight ? fight->GameOpType() : GameOperateType::None;
    // Operate types from 100 up open the map menu and drop the unit selection; those below 100
    // toggle the fight menu.
    if (static_cast<int>(type) < 100) {
        PlayFightSetting();
        return;
    }
    PlayMapSetting();
    fight->Ready_CancelSelectedActor();
}

namespace {

engine::Task<void> ToggleFightSetting() {
    IUIFightSetting& menu = FightSettingMenu();
    if (menu.IsRuning()) {
        menu.Close();
        co_return;
    }
    co_await menu.Open();
}

}  // namespace

void GameEngine::PlayFightSetting() {
    if (!FightSettingMenu().Exists())
        return;
    engine::Start(ToggleFightSetting(), "GameEngine.PlayFightSetting");
}

void GameEngine::PlayMapSetting() {
    UIFightMap().Toggle();
}

void GameEngine::ShowLevelUp(GameActor* actor, Action callBack) {
    UIFightLevelUp().Show(actor, std::move(callBack));
}
