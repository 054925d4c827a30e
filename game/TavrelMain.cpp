/*
 * Runs the program from start to exit code: parse, set up folders, run the app, then close the
 * log. Each early failure returns before the app exists, and the inner block bounds the app's
 * lifetime.
 */
#include "game/TavrelMain.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/App.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/UserFolders.h"
#include "engine/render/Graphics.h"
#include "framework/Game.h"
#include "game/GameWiring.h"
#include "game/Launcher.h"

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
    // Applied before the first log line, which reports the chosen folders.
    const engine::UserFolders folders = engine::UserFolders::Resolve(cmd, engine::ExecutableDir());
    if (!folders.Apply())
        return 1;
    engine::Log::Info(fmt::format("tavrel: content {}, user folder {}, preferences {}", folders.contentRoot,
                                  folders.userRoot, folders.prefsFile));

    // Stays 1 if the app does not start; otherwise Run's result replaces it.
    int code = 1;
    {
        engine::App app({cmd.headless, cmd.frames, cmd.screenshot});
        app.SetInputScript(cmd.input);
        app.SetShotsFolder(cmd.shots);
        app.SetSoftwareRenderer(cmd.software);
        // Tests whether a seed was given, not its value, so 0 is a valid seed.
        if (cmd.seed) {
            // The engine's draws and the battle's own generator, which a battle seeds when it starts.
            const std::uint32_t seed = *cmd.seed;
            engine::Random::InitState(seed);
        }
        GameWiring::AtRunStart(app, cmd.seed);
        if (app.Start()) {
            app.SetStep([](double realDelta) { engine::Engine::Step(realDelta); });
            app.SetRender([](engine::Backend& b) { engine::Graphics::Render(b); });
            Launcher::RegisterFirstScene();
            engine::SceneManager::LoadScene(Launcher::kFirstScene);
            code = app.Run();
            // Quit comes before Reset, and both run while the app still exists.
            engine::Engine::Quit();
            engine::Engine::Reset();
        }
        // Pairs with AtRunStart, even when Start failed.
        GameWiring::AtRunEnd();
    }
    engine::Log::Info(fmt::format("tavrel: exit {}", code));
    engine::Log::CloseFile();
    return code;
}
