#include "game/GameStartUp.h"

#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "data/GameGloble.h"
#include "data/GameManager.h"
#include "data/SdkManager.h"
#include "framework/LogUtils.h"
#include "framework/SceneEnum.h"
#include "framework/UISystem.h"
#include "game/GameWiring.h"
#include "presentation/ActorLooks.h"
#include "presentation/EffectLooks.h"
#include "presentation/EffectManager.h"
#include "presentation/MapItemLooks.h"
#include "presentation/NumberAnimationManager.h"
#include "screens/UIStart.h"
#include "ui/ItemIcons.h"
#include "units/ActorTransfer.h"

void GameStartUp::StartUp(Game& game) {
    if (game.isSDK) {
        SDK::SdkManager::InitManager("SdkManager");
        if (SDK::SdkManager* sdk = SDK::SdkManager::Instance())
            sdk->Init(game.Version);
        SDK::SdkManager::DotEvent(SDK::DotConst::Evn_SceneLauncher);
        SDKManager::InitManager("SDKManager");
    }
    GameManager::InitManager("GameManager");
    EffectManager::InitManager("EffectManager");
    GameGloble::LoadTable();
    // The unit models' families and the promotion preview's set-up, before any unit loads.
    ActorLooks::RegisterAll();
    // The map items' generated looks, before any battle map loads.
    MapItemLooks::RegisterAll();
    ActorTransfer::RegisterTemplate();
    // ---- item icons ----
    // Every item row's icon registered, so each screen that shows an item finds its picture; each is
    // drawn the first time one shows it.
    ItemIcons::RegisterAll();
    // ---- effects and numbers ----
    EffectLooks::RegisterAll();
    NumberAnimationManager::RegisterTemplates();
    // ---- adviser ----
    GameEngine::RegisterAdviserTemplates();
    // ---- the implementations behind the lower layers' seams ----
    GameWiring::AtStartUp();
}

std::string GameStartUp::LoadingNotice() {
    return GameGloble::loadingNotice.GetRandomNotice();
}

engine::Task<void> GameStartUp::Finish(std::string style) {
    if (style == SceneEnum::START) {
        if (UISystem* ui = Game::UI())
            co_await ui->Push<UIStart>();
    } else if (style == SceneEnum::FIGHT) {
        std::string testName;
        if (Game::Instance && Game::Instance->IsTest) {
            testName = Game::Instance->LevelName;
            GameGloble::gameDifficulty = Game::Instance->gameDifficulty;
        }
        if (engine::Ref<GameFight> fight = GameFight::Instance())
            co_await fight->Run(testName);
        else
            LogUtils::Warning("GameStartUp.Finish no GameFight in the Fight scene");
    }
}

void GameStartUp::Entered(const std::string& style) {
    if (style == SceneEnum::LOGO)
        SDK::SdkManager::DotEvent(SDK::DotConst::Evn_SceneLogo);
    else if (style == SceneEnum::START)
        SDK::SdkManager::DotEvent(SDK::DotConst::Evn_SceneStart);
}
