#include "game/GameStartUp.h"

#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "data/GameGloble.h"
#include "data/GameManager.h"
#include "data/SdkManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "framework/LogUtils.h"
#include "framework/SceneEnum.h"
#include "framework/UISystem.h"
#include "presentation/ActorLooks.h"
#include "presentation/EffectLooks.h"
#include "presentation/EffectManager.h"
#include "presentation/MapItemLooks.h"
#include "presentation/NumberAnimationManager.h"
#include "screens/ActorFeedback.h"
#include "screens/UIFightSetting.h"
#include "screens/UIStart.h"
#include "screens/heroes/HeroScreens.h"
#include "screens/hud/HudScreens.h"
#include "screens/ready/ReadyScreens.h"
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
    // Every item row's icon drawn once, so each screen that shows an item finds its picture.
    ItemIcons::RegisterAll();
    // ---- effects, numbers and the units' feedback ----
    EffectLooks::RegisterAll();
    NumberAnimationManager::RegisterTemplates();
    static ActorFeedback feedback;
    IActorFeedback::Install(&feedback);
    // ---- adviser ----
    GameEngine::RegisterAdviserTemplates();
    // ---- battle HUD ----
    // The HUD screens in place of the engine's stand-ins.
    HudScreens::Install();
    // ---- system menu ----
    static FightSettingScreen fightSetting;
    InstallUIFightSetting(&fightSetting);
    // ---- ready phase ----
    ReadyScreens::Install();
    // ---- hero screens ----
    HeroScreens::Install();
    // ---- battle clicks over the UI ----
    // A click that lands on a panel is the panel's alone, and so is a press the interface took:
    // without this the battlefield beneath a list entry takes the same click (a trap laid under the
    // planning column), and a touch that closes a popup also selects the unit behind it.
    GameFight::PointerOverUI = [](engine::Vector2 at) {
        const engine::ui::EventSystem* events = engine::ui::EventSystem::current();
        return (events && events->pressed()) || engine::ui::Raycast(at) != nullptr;
    };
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
