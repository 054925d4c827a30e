// The framework's root record and static access point. The launcher of the first scene owns the one
// record and publishes it as Game::Instance for the whole run; every later part of the game reaches
// the five root systems through Game::Scene(), UI(), Effect(), Audio() and Camera() (null until the
// launcher exists or when a system is missing). `Run` takes the game from the loaded auxiliary lists
// to its first scene group. What the run and the scene switch need from the game above the framework
// (managers, tables, loading notices, each group's last step) they ask of `GameSteps`, which the
// composition root installs (game/GameWiring.cpp) as the launcher makes the record; a new run takes
// them away with the record. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "framework/GameTypes.h"
#include "framework/Installable.h"

class SceneSystem;
class UISystem;
class EffectSystem;
class AudioSystem;
class CameraSystem;
class Game;

// The game's own part of the run and of the scene switch. The defaults start nothing, show no
// notice and finish a group at once; the start-up default logs that nothing was installed.
class GameSteps : public Installable<GameSteps> {
  public:
    GameSteps() = default;
    virtual ~GameSteps() = default;
    static GameSteps& Default();
    // Before the root systems run: the managers and the tables.
    virtual void StartUp(Game& game);
    // The line the loading panel shows while a switch loads.
    virtual std::string LoadingNotice();
    // The group's own last step, once its content has loaded (a title panel, the battle).
    virtual engine::Task<void> Finish(std::string style);
    // A switch to `style` has completed.
    virtual void Entered(const std::string& style);
};

class Game {
  public:
    // Key of the first scene group, entered by Run.
    std::string _Style;
    // Platform-services switch.
    bool isSDK = false;
    // A "Fight" group entered without a next level runs the test level.
    bool IsTest = false;
    GameDifficulty gameDifficulty = GameDifficulty::Simple;
    std::string LevelName = "001";
    std::string Version = "0.0.0";

    static inline std::shared_ptr<Game> Instance;
    // Progress of the loading bar of the switch in progress; empty when it shows no loading panel.
    static inline engine::Task<void> Task_Loding;

    static SceneSystem* Scene();
    static UISystem* UI();
    static EffectSystem* Effect();
    static AudioSystem* Audio();
    static CameraSystem* Camera();
    // The scene data's system references; the launcher's scene sets them.
    void SetSystems(SceneSystem* scene, UISystem* ui, EffectSystem* effect, AudioSystem* audio,
                    CameraSystem* camera);

    // The completion callback of the auxiliary-list load: starts the run; nobody awaits it.
    static void Run();
    // The one way from one scene group to another; completes when the new scene is finished. An Enter
    // made while a switch runs waits for it and then runs (the same-key test applies then), so two
    // switches never interleave. A failed switch forgets the current style and the systems' last
    // groups, so the failed key and the previous one can both be entered again.
    static engine::Task<void> Enter(std::string key, bool state);
    // Cancels every load in flight and quits.
    static void Exit();
    // Forgets the published record and any switch in flight and renews the load token, as a new run
    // starts; one of the hooks of RunReset::ResetForNewRun.
    static void ResetForNewRun();

  private:
    static engine::Task<void> RunAsync();
    static engine::Task<void> Switch(std::string key, bool state);
    static engine::Task<void> Unload(bool isForce);
    static engine::Task<void> Auto(std::string key);
    static engine::Task<void> Finish(std::string style);
    static void ForgetStyle();
    // The installed steps while a record is published, else the defaults.
    static GameSteps& Steps();

    // The switch that runs or was queued last.
    static inline engine::Task<void> lastSwitch_;

    engine::Ref<SceneSystem> _Scene;
    engine::Ref<UISystem> _UI;
    engine::Ref<EffectSystem> _Effect;
    engine::Ref<AudioSystem> _Audio;
    engine::Ref<CameraSystem> _Camera;
};
