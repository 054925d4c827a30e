// The launcher: the one persistent object of the first scene ("Launcher"), carrying the root record
// `Game`. At creation it keeps its object across scene loads and publishes the record; in its first
// frame it loads the settings, clears stale folders after a version change, prepares the screen and
// starts loading the auxiliary lists, whose completion starts Game::Run.
//
// The record's data (first group key, switches, test level, difficulty, version text) is read from
// assets/config/Launcher.json when the scene is built, which also installs the game's steps
// (GameStartUp) into it; the five root systems are children of the launcher object.
#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/reflect/Describe.h"
#include "framework/Game.h"

// What assets/config/Launcher.json gives the root record, read by the configuration reader
// (framework/ConfigAsset.h): a field of the wrong kind keeps its value and logs, the others load.
struct LauncherData {
    std::string _Style;
    bool isSDK = false;
    bool IsTest = false;
    GameDifficulty gameDifficulty = GameDifficulty::Simple;
    std::string LevelName = "001";
    std::string Version = "0.0.0";
};
TAVREL_DESCRIBE(LauncherData, "Game.LauncherData", _Style, isSDK, IsTest, gameDifficulty, LevelName, Version)

class Launcher : public engine::Behaviour {
  public:
    static constexpr const char* kFirstScene = "Launcher";

    std::shared_ptr<Game> game = std::make_shared<Game>();

    // Registers the first scene's builder under kFirstScene.
    static void RegisterFirstScene();
    // Fills the record from a launcher data file; a missing or broken file keeps the defaults and logs.
    static void LoadLauncherData(Game& game, const std::string& path);
    // After a version change: deletes the folders directly under `persistentPath` whose name does
    // not contain "Record". Only inside an absolute folder that the game created and marked;
    // never follows symbolic links; leaves files alone; a folder it cannot delete is logged.
    static void ClearStaleFolders(const std::string& persistentPath);

  protected:
    void Awake() override;
    void Start() override;
};
