/*
 * Builds the first scene and carries out the start of a run. The scene's builder fills the
 * launcher's Game record from Launcher.json and builds the root systems on it; Awake publishes the
 * same record as Game::Instance, which Start relies on. Start loads the settings, clears old
 * folders when the version has changed, sets up the screen and hands Game::Run to the data loader.
 */
#include "game/Launcher.h"

#include <filesystem>

#include <fmt/format.h>

#include "data/AuxLists.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/platform/UserFolders.h"
#include "framework/ConfigAsset.h"
#include "framework/GameSettings.h"
#include "game/GameWiring.h"
#include "game/RootSystems.h"
#include "presentation/GameCursor.h"
#include "units/MapItemManager.h"

namespace fs = std::filesystem;

void Launcher::RegisterFirstScene() {
    engine::SceneManager::RegisterScene(kFirstScene, [] {
        engine::GameObject* go = engine::GameObject::Create("Launcher");
        Launcher* launcher = go->AddComponent<Launcher>();
        // Filled before RootSystems::Build receives the record, so the systems are built on the
        // file's values.
        LoadLauncherData(*launcher->game, engine::Paths::ConfigPath() + "/Launcher.json");
        GameWiring::AtLaunch();
        RootSystems::Build(go, *launcher->game);
        MapItemManager::RegisterTemplates();
    });
}

void Launcher::LoadLauncherData(Game& game, const std::string& path) {
    auto text = engine::ReadTextFile(path);
    if (!text) {
        engine::Log::Warning(fmt::format("Launcher data {} is missing, using default values", path));
        return;
    }
    // A field the file leaves out keeps the record's value.
    LauncherData data{game._Style,         game.isSDK,     game.IsTest,
                      game.gameDifficulty, game.LevelName, game.Version};
    // The file is read into a copy, so a failed read leaves the whole record as it was, not half
    // changed.
    if (!ReadConfigAsset(data, *text, path))
        return;
    game._Style = data._Style;
    game.isSDK = data.isSDK;
    game.IsTest = data.IsTest;
    game.gameDifficulty = data.gameDifficulty;
    game.LevelName = data.LevelName;
    game.Version = data.Version;
}

// Deletes the data folder's direct subfolders with all they hold; plain files stay. Both checks
// come first because remove_all cannot be undone, and an empty or relative path could lead to some
// other folder. The name match is case-sensitive: "GameRecord" stays, "records" and "Cache" go.
void Launcher::ClearStaleFolders(const std::string& persistentPath) {
    if (persistentPath.empty() || !fs::path(persistentPath).is_absolute()) {
        engine::Log::Warning(
            fmt::format("Stale folders kept: the data folder path '{}' is not absolute", persistentPath));
        return;
    }
    if (!engine::UserFolders::IsGameOwned(persistentPath)) {
        engine::Log::Warning(
            fmt::format("Stale folders kept: {} was not created by the game", persistentPath));
        return;
    }
    std::error_code ec;
    for (fs::directory_iterator it(persistentPath, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        std::error_code statusError;
        // A link is never followed, whatever it points at.
        if (!fs::is_directory(fs::symlink_status(path, statusError)))
            continue;
        // Only the folder's own name counts: a data folder that itself lies under a path holding
        // "Record" (a user named Records, say) must not keep every stale folder forever.
        if (path.filename().string().find("Record") != std::string::npos)
            continue;
        // Kept apart from ec, which ends the loop: after a folder that cannot be deleted, the next
        // still gets its turn.
        std::error_code removeError;
        fs::remove_all(path, removeError);
        if (removeError)
            engine::Log::Error(fmt::format("Stale folder {} could not be deleted: {}", path.string(),
                                           removeError.message()));
    }
    if (ec)
        engine::Log::Error(
            fmt::format("Stale folders of {} could not be listed: {}", persistentPath, ec.message()));
}

void Launcher::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    Game::Instance = game;
}

void Launcher::Start() {
    GameSettings::Load();
    // Any difference counts, a lower version too. Storing the new version lets the next start skip
    // the cleanup.
    if (GameSettings::LastRunVersion.Value != Game::Instance->Version) {
        const std::string& persistent = engine::Paths::PersistentDataPath();
        ClearStaleFolders(persistent);
        GameSettings::LastRunVersion.Set(Game::Instance->Version, true);
        engine::Log::Warning(persistent);
    }
    engine::Screen::setSleepTimeout(engine::SleepTimeout::NeverSleep);
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    // Only ever scales down: a screen 1080 high goes to 720, one of 720 or less keeps its
    // resolution.
    if (GameSettings::phoneResolution() == PhoneResolution::_720P && height > 720)
        engine::Screen::SetResolution(GameSettings::WidthAt720(width, height), 720, true);
    DatasLoader::LoadAllData(&Game::Run);
    GameCursor::SetMouseCursor("cursor_hand");
}
