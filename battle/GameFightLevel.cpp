// The level flow of the battle scene: the run task, the title cards, the level's end and the level
// change with its two transitions.
#include <fmt/format.h>

#include "battle/AIManager.h"
#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "data/AuxLists.h"
#include "data/DotHelper.h"
#include "data/GameGloble.h"
#include "data/GameRecordManager.h"
#include "data/GameStat.h"
#include "data/SdkManager.h"
#include "engine/async/Scheduler.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "framework/LogUtils.h"
#include "framework/UILoading.h"
#include "framework/UISystem.h"
#include "level/GameLevel.h"
#include "presentation/EffectManager.h"
#include "presentation/OperateHelper.h"
#include "ui/UIMsgBox.h"
#include "ui/UISceneChange.h"
#include "units/ActorData.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace {

void ClearEffects() {
    if (EffectManager* effects = EffectManager::Instance())
        effects->Clear();
}

// The fight is looked up when the callback runs, not when it is built, so title cards that outlast
// the fight end in a call that does nothing.
std::function<void()> StartGameCallBack() {
    return [] {
        if (GameFight* fight = GameFight::Instance())
            fight->StartGame();
    };
}

// Builds the statistics entry from the engine's current level and round, with an empty name if
// there is no level. It has to be called while the finished level is still the current one.
SDK::DotLevel LevelDot() {
    GameEngine* engine = GameEngine::Instance();
    return {engine->NowLevel ? engine->NowLevel->Name : std::string(), engine->NowRounds};
}

}  // namespace

void GameFight::PlaySound(const std::string& key) {
    if (AudioSystem* audio = Game::Audio())
        audio->SoundAsync(key, 0);
}

// A level name is joined to a folder by the loader, so it may hold no path parts. "stage1" and
// "stage.1" pass, while an empty name, "a/b", "a\b" and even "a..b" are refused.
bool GameFight::IsBareLevelName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Every level load of the fight goes through this name check. Callers treat a null result as a
// missing level, so a refused name and a missing level take the same route.
std::shared_ptr<GameLevel> GameFight::LoadLevelFile(const std::string& name) {
    if (!IsBareLevelName(name)) {
        LogUtils::Warning("GameFight.LoadLevel refused level name " + name);
        return nullptr;
    }
    return GameLevel::Load(GameGloble::LevelPath(), name);
}

// Uses one height for the whole map, taken from the first node: a top of 3 puts the overlay at
// 4.05, just above the ground. It needs the nodes of the loaded level, so it runs after each load
// and does nothing while there are none.
void GameFight::PlaceTerrainOverlay() {
    const std::vector<MapNode>& nodes = MapNodeManager::NodeList();
    if (nodes.empty())
        return;
    const float h = static_cast<float>(MapItemManager::GetMaxY(nodes.front().Pos));
    if (OperateHelper* markers = OperateHelper::Instance())
        markers->InitTerrain(MapNodeManager::GetNodesPos(), h + 1.05f);
}

// Tells the player that a level is missing. With enterStart both answers of the box lead to the
// title; without it the box has no actions. The name is taken by value because the coroutine
// outlives the caller's string.
engine::Task<void> GameFight::ShowLevelMissing(std::string name, bool enterStart) {
    UISystem* ui = Game::UI();
    UIMsgBox* box = ui ? co_await ui->Push<UIMsgBox>() : nullptr;
    LogUtils::Log("找不到关卡(" + name + ")！");
    if (!box) {
        // No box could be opened, so there is no button to press, and the title is entered
        // directly.
        if (enterStart) {
            const std::string start = "Start";
            co_await Game::Enter(start, true);
        }
        co_return;
    }
    box->SetBox("找不到关卡(" + name + ")！", std::string("错误"));
    if (!enterStart) {
        box->SetEvent(nullptr, nullptr);
        co_return;
    }
    // Captures nothing, so the buttons keep working even if the fight is gone when one is pressed.
    auto back = [] { engine::Start(Game::Enter("Start", true), "GameFight.BackToStart"); };
    box->SetEvent(back, back);
}

// Start of the battle scene: choose the level, load it fresh or from the record, open the fight
// screen, then play the title cards, whose callback calls StartGame. Each step waits for the one
// before it.
engine::Task<void> GameFight::Run(std::string testName) {
    // The object may be destroyed while the task is suspended. This reference turns null then, and
    // it is tested after the awaits before any member is used again.
    engine::Ref<GameFight> self(this);
    // Worked out before NextLevel is overwritten, as it is needed again below. An empty NextLevel
    // with test name "A" is a test start; if NextLevel already holds "B", the test name is
    // ignored.
    const bool testStart = GameGloble::NextLevel.empty() && !testName.empty();
    if (testStart)
        GameGloble::NextLevel = testName;
    关卡 = GameGloble::NextLevel;
    LogUtils::Log("GameFight.Run " + 关卡);
    std::shared_ptr<GameLevel> level = LoadLevelFile(关卡);
    if (!level) {
        co_await ShowLevelMissing(关卡, false);
        co_return;
    }
    GameRecordManager* records = GameRecordManager::Instance();
    // A test start has no history, so a new record is made and filled with the heroes who would
    // have joined by now. A level without a row in the level table gets none.
    if (testStart && records) {
        records->InitNewGameRecord(0);
        if (const TbLevelListItem* row = GameGloble::tbLevelList.FindItemByFileName(关卡)) {
            for (const TbActorJoinInfo& join : TbActorJoinInfoList::Datas()) {
                // Only joins from earlier levels count: for a level with ID 5, heroes of levels 3
                // and 4 are added, while those of level 5 itself are left out.
                if (join.LevelID >= row->ID)
                    continue;
                auto hero = std::make_shared<ActorData>();
                hero->Init(join.HeroId, join.HeroLevel, ActorGroupType::Our, false);
                hero->SetWeapon(0, 1);
                records->AddOwnHero(hero);
            }
        }
    }
    GameEngine* engine = GameEngine::Instance();
    // Only the fresh path calls Init here; the record path leaves setting up to the engine.
    if (GameGloble::LoadFromRecordFlag) {
        co_await engine->LoadLevelFromRecord(level);
    } else {
        engine->Init(false);
        co_await engine->LoadLevel(level);
    }
    if (!self)
        co_return;
    // The overlay reads the map nodes, so it has to follow the load.
    PlaceTerrainOverlay();
    co_await UIFight().OpenAsync();
    if (!self)
        co_return;
    const std::function<void()> startGame = StartGameCallBack();
    co_await PlayMapAnim(startGame);
}

// Shows the level name, then the map name, and calls back last, so play starts only after the
// cards. Story and BigMap levels skip the map card. The level is held by a shared pointer, which
// keeps it alive across the awaits.
engine::Task<void> GameFight::PlayMapAnim(std::function<void()> back) {
    GameEngine* engine = GameEngine::Instance();
    std::shared_ptr<GameLevel> level = engine->NowLevel;
    const std::string levelName = level ? level->Name : std::string();
    co_await UIFightAnim().ShowLevelNameAsync(levelName);
    if (level && level->Type != GL_Type::Story && level->Type != GL_Type::BigMap) {
        const std::string mapName = engine->MapData ? engine->MapData->MapName : std::string();
        co_await UIFightAnim().ShowMapNameAsync(mapName);
    }
    if (back)
        back();
}

// Begins play once the level is loaded and shown, and hands the engine OnGameEnd as the way back
// into the level flow.
void GameFight::StartGame() {
    UIFight().ClearHintInfo();
    GameEngine* engine = GameEngine::Instance();
    auto onEnd = [](GameResult result) {
        if (GameFight* fight = GameFight::Instance())
            fight->OnGameEnd(result);
    };
    // Run read the same flag to choose the loader, so it must keep its value up to this point, or
    // a restored level would be started as a new one.
    if (GameGloble::LoadFromRecordFlag) {
        engine->StartGameFromRecord(onEnd);
        UIFight().SetBtnsVisible(_gameOpType == GameOperateType::Idle, false);
        return;
    }
    engine->StartGame(onEnd);
    if (engine->NowLevel && engine->NowLevel->IsFightOrCopy())
        LogUtils::Log("关卡开始自动存档");
}

// Input, AI and music are stopped first, so nothing acts on while the result is shown. A failure
// leads to the title and a win to the next level; Story and BigMap levels go straight on, with no
// win screen, award or statistics.
void GameFight::OnGameEnd(GameResult result) {
    GameOpType(GameOperateType::None);
    AIManager::Instance()->EndAI();
    if (AudioSystem* audio = Game::Audio())
        audio->BGMStop();
    GameEngine* engine = GameEngine::Instance();
    if (result == GameResult::Fail) {
        SDK::SdkManager::DotEvent(SDK::DotConst::Evn_GameOver, LevelDot(), true);
        // The battle is cleared only in the callback, so the field stays in place until the
        // game-over screen is done. The fail count below is added right away, without waiting for
        // it.
        engine->PlayFightOver([] {
            GameEngine::Instance()->Clear(true);
            ClearEffects();
            engine::Start(Game::Enter("Start", true), "GameFight.GameOver");
        });
        if (GameStat* stat = GameStat::Instance())
            stat->AddFailCount(1);
        return;
    }
    std::shared_ptr<GameLevel> level = engine->NowLevel;
    if (level && (level->Type == GL_Type::Story || level->Type == GL_Type::BigMap)) {
        ChangeGameLevel(GameGloble::NextLevel);
        return;
    }
    GameRecordManager* records = GameRecordManager::Instance();
    // A Copy level that names no successor returns to the level it was entered from, which
    // ChangeGameLevel stored. If Fight level "A" led to copy "C", winning "C" with an empty
    // NextLevel sets it back to "A". With nothing stored the name stays empty, and ChangeGameLevel
    // reports a missing level.
    if (level && level->Type == GL_Type::Copy && GameGloble::NextLevel.empty() && records &&
        records->NowGameRecordData)
        GameGloble::NextLevel = records->NowGameRecordData->CopyLastLevel.value_or("");
    SDK::SdkManager::DotEvent(SDK::DotConst::Evn_LevelWin, LevelDot(), true);
    if (GameStat* stat = GameStat::Instance())
        stat->AddPassLevel(level ? level->Name : std::string());
    engine->PlayFightWin(engine->TempAwardList, [] {
        // The awards are handed out before the level change, which clears the engine on its way.
        GameEngine::Instance()->GiveAllTempAward();
        if (GameFight* fight = GameFight::Instance())
            fight->ChangeGameLevel(GameGloble::NextLevel);
    });
}

// Loads the next level's data first, so a missing file is noticed while the old level is still in
// place. It then notes the way back from a Copy level and picks the transition.
void GameFight::ChangeGameLevel(std::string levelFile) {
    std::shared_ptr<GameLevel> newLevel = LoadLevelFile(levelFile);
    if (!newLevel) {
        LogUtils::Warning("找不到关卡：" + levelFile);
        // The finished level would leave the player with nowhere to go: say so, then the title.
        engine::Start(ShowLevelMissing(levelFile, true), "GameFight.ChangeGameLevel");
        return;
    }
    GameEngine* engine = GameEngine::Instance();
    std::shared_ptr<GameLevel> nowLevel = engine->NowLevel;
    GameRecordManager* records = GameRecordManager::Instance();
    // Stored only when a Copy level is entered from another type. Going from one copy to the next
    // keeps the first entry, so the way back still leads out of the copies.
    if (newLevel->Type == GL_Type::Copy && nowLevel && nowLevel->Type != GL_Type::Copy && records &&
        records->NowGameRecordData)
        records->NowGameRecordData->CopyLastLevel = nowLevel->FileName;
    const bool sameMap = engine->IsSameMap(newLevel->Map);
    // The order of the tests counts. A Fight level followed by one on the same map fades without
    // title cards, even if the new one is a BigMap. Otherwise a BigMap gets the loading screen,
    // and the rest fade with their names shown.
    if (sameMap && nowLevel && nowLevel->Type == GL_Type::Fight)
        ChangeWay_Black(newLevel, true, false);
    else if (newLevel->Type == GL_Type::BigMap)
        ChangeWay_Loading(newLevel, sameMap, false);
    else
        ChangeWay_Black(newLevel, sameMap, true);
}

void GameFight::ChangeWay_Black(std::shared_ptr<GameLevel> newLevel, bool sameMap, bool isShowName) {
    LogUtils::Log(fmt::format("GameFight.ChangeWay_Black {0} sameMap {1} showName {2}", newLevel->FileName,
                              sameMap, isShowName));
    // The change starts from the fade's callback. The lambda holds the new level by shared
    // pointer, so it survives until then.
    GameEngine::Instance()->PlayFightBlack(
        UISceneChange::Type::BlendToBlack, [newLevel, sameMap, isShowName] {
            if (GameFight* fight = GameFight::Instance())
                engine::Start(fight->ChangeBlackAsync(newLevel, sameMap, isShowName),
                              "GameFight.ChangeWay_Black");
        });
}

// Swaps the level behind the black screen: effects, old battle and engine state are reset in that
// order before the load, and the fade is lifted only when the new level and its overlay are ready.
engine::Task<void> GameFight::ChangeBlackAsync(std::shared_ptr<GameLevel> newLevel, bool sameMap,
                                               bool isShowName) {
    engine::Ref<GameFight> self(this);
    ClearEffects();
    GameEngine* engine = GameEngine::Instance();
    // The argument is true only for a different map, so levels on one map ask for the lighter
    // clear.
    engine->Clear(!sameMap);
    engine->Init(false);
    co_await engine->LoadLevel(newLevel);
    if (!self)
        co_return;
    PlaceTerrainOverlay();
    if (UISceneChange* fade = UISceneChange::Instance())
        fade->Hide();
    if (isShowName) {
        const std::function<void()> startGame = StartGameCallBack();
        co_await PlayMapAnim(startGame);
    } else {
        StartGame();
    }
}

// Same hand-over as ChangeWay_Black, but leads to the loading screen with its progress bar.
void GameFight::ChangeWay_Loading(std::shared_ptr<GameLevel> newLevel, bool sameMap, bool isShowName) {
    LogUtils::Log(fmt::format("GameFight.ChangeWay_Loading {0} sameMap {1}", newLevel->FileName, sameMap));
    GameEngine::Instance()->PlayFightBlack(
        UISceneChange::Type::BlendToBlack, [newLevel, sameMap, isShowName] {
            if (GameFight* fight = GameFight::Instance())
                engine::Start(fight->ChangeLoadingAsync(newLevel, sameMap, isShowName),
                              "GameFight.ChangeWay_Loading");
        });
}

// Does the same swap as ChangeBlackAsync behind a loading screen. The progress values mark
// finished steps, not measured time: 60 before the load, 80 after it and 100 with the overlay
// placed. Without a UI the swap still runs, only unseen.
engine::Task<void> GameFight::ChangeLoadingAsync(std::shared_ptr<GameLevel> newLevel, bool sameMap,
                                                 bool isShowName) {
    engine::Ref<GameFight> self(this);
    UISystem* ui = Game::UI();
    engine::Ref<UILoading> loading = ui ? co_await ui->Push<UILoading>() : nullptr;
    std::optional<engine::Task<void>> bar;
    // The bar's task is kept so that its end can be awaited before the screen is removed.
    if (loading) {
        loading->SetContent("");
        bar = loading->RunProgress(0, 100, 100, 0.15f);
    }
    auto progress = [&loading](float value) {
        LogUtils::Log(fmt::format("GameFight loading progress {0}", value));
        if (loading)
            loading->SetProgress(value);
    };
    // The fade can go before the load here, since the loading screen now covers the field.
    if (UISceneChange* fade = UISceneChange::Instance())
        fade->Hide();
    progress(20);
    ClearEffects();
    progress(40);
    GameEngine* engine = GameEngine::Instance();
    engine->Clear(!sameMap);
    engine->Init(false);
    progress(60);
    co_await engine->LoadLevel(newLevel);
    progress(80);
    if (!self)
        co_return;
    PlaceTerrainOverlay();
    progress(100);
    // Waiting for the bar keeps the screen up until its run is over, however fast the level
    // loaded.
    if (bar)
        co_await std::move(*bar);
    if (ui && loading)
        ui->Pop<UILoading>();
    // The wait for the bar may have suspended the task again, so the earlier test no longer holds.
    if (!self)
        co_return;
    if (isShowName) {
        const std::function<void()> startGame = StartGameCallBack();
        co_await PlayMapAnim(startGame);
    } else {
        StartGame();
    }
}
