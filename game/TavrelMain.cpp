#include "game/TavrelMain.h"

#include "battle/GameEngine.h"
#include "data/GameRecordFileHandler.h"
#include "data/GameRecordManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/App.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/UserFolders.h"
#include "engine/render/Graphics.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "game/Launcher.h"
#include "game/ScriptTargets.h"

#include <fmt/format.h>

#include <cstdio>

int TavrelMain(int argc, const char* const* argv) {
    engine::CommandLine cmd;
    std::string error;
    if (!engine::CommandLine::Parse(argc, argv, cmd, error)) {
        std::fprintf(stderr, "tavrel: %s\n%s", error.c_str(), engine::CommandLine::Usage());
        return 2;
    }
    if (cmd.help) {
        std::fputs(engine::CommandLine::Usage(), stdout);
        return 0;
    }
    const engine::UserFolders folders = engine::UserFolders::Resolve(cmd, engine::ExecutableDir());
    if (!folders.Apply())
        return 1;
    engine::Log::Info(fmt::format("tavrel: content {}, user folder {}, preferences {}", folders.contentRoot,
                                  folders.userRoot, folders.prefsFile));

    int code = 1;
    {
        engine::App app({cmd.headless, cmd.frames, cmd.screenshot});
        app.SetInputScript(cmd.input);
        app.SetShotsFolder(cmd.shots);
        app.SetSoftwareRenderer(cmd.software);
        if (cmd.seed) {
            // The engine's draws and the battle's own generator, which a battle seeds when it starts.
            const std::uint32_t seed = *cmd.seed;
            engine::Random::InitState(seed);
            GameEngine::SeedSource = [seed] { return seed; };
        }
        ScriptTargets::Install();
        if (app.Start()) {
            app.SetStep([](double realDelta) { engine::Engine::Step(realDelta); });
            // Slot screenshots render their cameras into the frame (the next frame draws over it);
            // without cameras they are the part of the last frame drawn.
            GameRecordFileHandler::SetFrameReader(
                [&app](const GameRecordFileHandler::CameraList& cameras, int x, int y, int w, int h) {
                    if (!cameras.empty()) {
                        engine::Graphics::RenderCameras(app.backend(), cameras);
                    } else if (!app.backend().lastFrameDrawn()) {
                        // A headless run draws only the frames it takes pictures of: this one is
                        // drawn now, as it stands.
                        const bool unseen = app.backend().frameUnseen();
                        app.backend().SetFrameUnseen(false);
                        engine::Graphics::Render(app.backend());
                        app.backend().SetFrameUnseen(unseen);
                    }
                    return engine::Crop(app.backend().ReadPixelsRGB(), x, y, w, h);
                });
            // Level music is remembered in the current record, so a resumed battle plays it again.
            AudioSystem::recordLevelBgm = [](const std::string& name) {
                GameRecordManager* records = GameRecordManager::Instance();
                if (records && records->NowGameRecordData)
                    records->NowGameRecordData->bgmFileName = name;
            };
            app.SetRender([](engine::Backend& b) { engine::Graphics::Render(b); });
            Launcher::RegisterFirstScene();
            engine::SceneManager::LoadScene(Launcher::kFirstScene);
            code = app.Run();
            engine::Engine::Quit();
            engine::Engine::Reset();
            GameRecordFileHandler::SetFrameReader(nullptr);
            AudioSystem::recordLevelBgm = nullptr;
        }
        ScriptTargets::Uninstall();
        GameEngine::SeedSource = nullptr;
    }
    engine::Log::Info(fmt::format("tavrel: exit {}", code));
    engine::Log::CloseFile();
    return code;
}
