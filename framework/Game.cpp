#include "framework/Game.h"

#include <fmt/format.h>

#include "data/SdkManager.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/platform/Application.h"
#include "framework/GameGloble.h"
#include "framework/GameManager.h"
#include "framework/RootSystemSeams.h"
#include "framework/TaskUtils.h"
#include "presentation/EffectManager.h"

SceneSystem* Game::Scene() { return Instance ? Instance->_Scene.get() : nullptr; }
UISystem* Game::UI() { return Instance ? Instance->_UI.get() : nullptr; }
EffectSystem* Game::Effect() { return Instance ? Instance->_Effect.get() : nullptr; }
AudioSystem* Game::Audio() { return Instance ? Instance->_Audio.get() : nullptr; }
CameraSystem* Game::Camera() { return Instance ? Instance->_Camera.get() : nullptr; }

void Game::SetSystems(SceneSystem* scene, UISystem* ui, EffectSystem* effect, AudioSystem* audio,
                      CameraSystem* camera) {
    _Scene = scene;
    _UI = ui;
    _Effect = effect;
    _Audio = audio;
    _Camera = camera;
}

void Game::Run() { engine::Start(RunAsync(), "Game.Run"); }

engine::Task<void> Game::RunAsync() {
    if (!Instance)
        co_return;
    try {
        if (Instance->isSDK) {
            SdkManager::InitManager("SdkManager");
            if (SdkManager* sdk = SdkManager::Instance())
                sdk->Init(Instance->Version);
            SdkManager::DotEvent(DotConst::Evn_SceneLauncher);
            SDKManager::InitManager("SDKManager");
        }
        GameManager::InitManager("GameManager");
        EffectManager::InitManager("EffectManager");
        GameGloble::LoadTable();
        // The camera first: the others may place things in its view.
        TSystem* systems[] = {Camera(), Scene(), UI(), Audio(), Effect()};
        for (TSystem* system : systems) {
            if (system)
                system->Run();
        }
        co_await Enter(Instance->_Style, true);
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        engine::Log::Error(fmt::format("at Game.Run ({})", engine::ShortTypeName(typeid(e))));
    }
}

engine::Task<void> Game::Enter(std::string key, bool) {
    // Not yet complete: the scene switch (unload, group loads, loading panel, finish) replaces this
    // least form, which only records the new style and reports the switch.
    SceneSystem* scene = Scene();
    if (scene && scene->_Style == key)
        co_return;
    if (scene)
        scene->_Style = key;
    co_await engine::NextFrame();
    engine::Log::Info("场景" + key + "切换完成!");
}

void Game::Exit() {
    TaskUtils::CheckCancel();
    engine::Application::Quit();
}
