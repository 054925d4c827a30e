/*
 * Moves the game between scene groups as a chain of coroutines. Run starts RunAsync, which starts
 * the root systems and calls Enter; Enter queues behind lastSwitch_, and Switch then clears the
 * UI, unloads, loads the new group through Auto and runs Finish. The scene system's _Style is the
 * shared mark of the current group: it is set before loading starts and wiped by ForgetStyle when
 * a switch fails. Systems are reached through Instance, so callers test for null.
 */
#include "framework/Game.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/platform/Application.h"
#include "framework/AudioSystem.h"
#include "framework/CameraSystem.h"
#include "framework/EffectSystem.h"
#include "framework/RunReset.h"
#include "framework/SceneSystem.h"
#include "framework/TaskUtils.h"
#include "framework/UISystem.h"

SceneSystem* Game::Scene() {
    return Instance ? Instance->_Scene.get() : nullptr;
}
UISystem* Game::UI() {
    return Instance ? Instance->_UI.get() : nullptr;
}
EffectSystem* Game::Effect() {
    return Instance ? Instance->_Effect.get() : nullptr;
}
AudioSystem* Game::Audio() {
    return Instance ? Instance->_Audio.get() : nullptr;
}
CameraSystem* Game::Camera() {
    return Instance ? Instance->_Camera.get() : nullptr;
}

void Game::SetSystems(SceneSystem* scene, UISystem* ui, EffectSystem* effect, AudioSystem* audio,
                      CameraSystem* camera) {
    _Scene = scene;
    _UI = ui;
    _Effect = effect;
    _Audio = audio;
    _Camera = camera;
}

void GameSteps::StartUp(Game&) {
    engine::Log::Warning("Game.Run: no start-up step installed, no managers or tables");
}

std::string GameSteps::LoadingNotice() {
    return {};
}

engine::Task<void> GameSteps::Finish(std::string) {
    co_return;
}

void GameSteps::Entered(const std::string&) {}

// A function-local static is built on the first call, so the defaults do not depend on the order
// in which static objects are initialised.
GameSteps& GameSteps::Default() {
    static GameSteps defaults;
    return defaults;
}

GameSteps& Game::Steps() {
    return Instance ? GameSteps::Get() : GameSteps::Default();
}

void Game::Run() {
    engine::Start(RunAsync(), "Game.Run");
}

engine::Task<void> Game::RunAsync() {
    if (!Instance)
        co_return;
    // Run starts this task without awaiting it, so an exception has no caller to reach and is
    // logged here.
    try {
        // Start-up comes before the array below is filled, so systems that this step sets are
        // still picked up.
        Steps().StartUp(*Instance);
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

engine::Task<void> Game::Enter(std::string key, bool state) {
    // Battles run in tests without the root record; a switch there has nothing to load.
    if (!Instance) {
        engine::Log::Warning("Game.Enter " + key + ": no game is running");
        co_return;
    }
    auto done = std::make_shared<engine::TaskCompletionSource<void>>();
    // The previous tail is kept and the new one published before the first co_await. With A
    // running, B waits for A, and a later C finds B's task here, not A's, so the order of calls is
    // kept.
    engine::Task<void> before = lastSwitch_;
    lastSwitch_ = done->GetTask();
    std::exception_ptr failure;
    try {
        if (before.Valid() && !before.IsCompleted())
            co_await before;
        co_await Switch(std::move(key), state);
    } catch (...) {
        failure = std::current_exception();
    }
    // Completed after a failure too; otherwise the next Enter would wait forever. Waiters see only
    // completion, and the exception goes to this call's own awaiter.
    done->SetResult();
    if (failure)
        std::rethrow_exception(failure);
}

engine::Task<void> Game::Switch(std::string key, bool state) {
    SceneSystem* scene = Scene();
    if (scene && scene->_Style == key)
        co_return;
    // Recorded before loading, so it names a group that is not complete yet; the catch below has
    // to undo it.
    if (scene)
        scene->_Style = key;
    if (key == SceneEnum::LOGO)
        state = false;
    try {
        UISystem* ui = UI();
        if (ui)
            ui->Clear();
        // The lambda below holds this by reference across the awaits; that works because both live
        // in the coroutine's frame.
        engine::Ref<UILoading> loading;
        if (state && ui)
            loading = co_await ui->Push<UILoading>();
        std::vector<engine::Task<void>> waits;
        if (loading) {
            loading->SetContent(Steps().LoadingNotice());
            Task_Loding = loading->RunProgress(0, 100, 100, 0.25f);
            waits.push_back(Task_Loding);
        } else {
            Task_Loding = {};
        }
        auto progress = [&loading](float goal) {
            if (loading)
                loading->SetProgress(goal);
        };
        progress(20);
        co_await Unload(false);
        progress(60);
        co_await Auto(key);
        progress(100);
        // Holds the switch until the bar's own task has finished, even when loading was quicker.
        // Without a panel the list is empty and nothing is waited for.
        if (!waits.empty())
            co_await engine::WhenAll(std::move(waits));
        co_await engine::NextFrame();
        if (CameraSystem* camera = Camera())
            camera->CkeckMain();
        co_await Finish(key);
    } catch (...) {
        // Without this the same-key test at the top would turn a retry of the failed key into a
        // silent no-op.
        ForgetStyle();
        throw;
    }
    engine::Log::Info("场景" + key + "切换完成!");
    Steps().Entered(key);
}

void Game::ForgetStyle() {
    if (SceneSystem* scene = Scene()) {
        scene->_Style.clear();
        scene->ForgetGroup();
    }
    if (UISystem* ui = UI())
        ui->ForgetGroup();
    if (EffectSystem* effect = Effect())
        effect->ForgetGroup();
    if (AudioSystem* audio = Audio()) {
        if (audio->Clips)
            audio->Clips->ForgetGroup();
        if (audio->Players)
            audio->Players->ForgetGroup();
    }
}

engine::Task<void> Game::Unload(bool isForce) {
    if (UISystem* ui = UI())
        ui->Unload(isForce);
    if (EffectSystem* effect = Effect())
        effect->Unload(isForce);
    if (AudioSystem* audio = Audio()) {
        if (audio->Clips)
            audio->Clips->Unload(isForce);
        if (audio->Players)
            audio->Players->Unload(isForce);
    }
    // Gives the engine a frame after unloading before Auto starts to load.
    co_await engine::NextFrame();
}

engine::Task<void> Game::Auto(std::string key) {
    const engine::Ref<SceneSystem> scene = Scene();
    const engine::Ref<UISystem> ui = UI();
    const engine::Ref<EffectSystem> effect = Effect();
    // A plain pointer, used only before the first co_await; what is needed later is held in Ref
    // values, which are tested again before each use.
    const AudioSystem* audio = Audio();
    const engine::Ref<AudioClipSystem> clips = audio ? audio->Clips : nullptr;
    const engine::Ref<AudioPlayerSytem> players = audio ? audio->Players : nullptr;
    // A system can also go while an earlier one loads.
    auto require = [&key](bool present) {
        if (!present)
            throw std::runtime_error("Game.Auto " + key + ": a root system is missing");
    };
    require(scene && ui && effect && clips && players);
    co_await scene->Auto(key);
    require(static_cast<bool>(ui));
    co_await ui->Auto(key);
    require(static_cast<bool>(effect));
    co_await effect->Auto(key);
    require(static_cast<bool>(clips));
    co_await clips->Auto(key);
    require(static_cast<bool>(players));
    co_await players->Auto(key);
}

engine::Task<void> Game::Finish(std::string style) {
    co_await Steps().Finish(std::move(style));
}

void Game::ResetForNewRun() {
    Instance.reset();
    GameSteps::Install(nullptr);
    Task_Loding = {};
    // A switch left from the old run may never complete; if it stayed here, the new run's first
    // Enter would wait for it.
    lastSwitch_ = {};
    TaskUtils::ResetForNewRun();
}

void Game::Exit() {
    TaskUtils::CheckCancel();
    engine::Application::Quit();
}

namespace {
// Initialising this constant makes the Add call, so the hook is registered without anyone calling
// into this code.
[[maybe_unused]] const bool kResetRegistered = RunReset::Add(&Game::ResetForNewRun);
}  // namespace
