// nodetest: the grid test scene on a level's map, to try the grid's searches by clicking cells.
//
//   nodetest [LEVEL] [--headless] [--software] [--frames N] [--screenshot FILE] [--input FILE]
//            [--data DIR]
//
// LEVEL is a level file name of "Data/Levels/" of the content root ("002" when left out), or the
// path of a level file when it holds a '/' (tests/fixtures/levels/grid_test.xml places a unit for
// each of the board's cases). Pick a tool on the left, then click cells: a unit first, then the goal
// for the two-click tools. Without --frames a window runs until it is closed; headless or with
// --screenshot, one frame.
#include <charconv>
#include <cstdio>
#include <string>

#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/platform/App.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/UserFolders.h"
#include "engine/render/Graphics.h"
#include "game/NodeTestScene.h"

namespace {

const char* kUsage =
    "usage: nodetest [LEVEL] [--headless] [--software] [--frames N] [--screenshot FILE] [--input FILE]\n"
    "                [--data DIR]\n";

bool ToInt(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
    std::string level = "002", screenshot, input, data;
    int frames = -1;
    bool headless = false, software = false, named = false;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        const bool hasValue = a + 1 < argc;
        if (arg == "--frames" && hasValue && ToInt(argv[a + 1], frames) && frames >= 1) {
            ++a;
        } else if (arg == "--screenshot" && hasValue) {
            screenshot = argv[++a];
        } else if (arg == "--input" && hasValue) {
            input = argv[++a];
        } else if (arg == "--data" && hasValue) {
            data = argv[++a];
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--software") {
            software = true;
        } else if (!named && !arg.empty() && arg[0] != '-') {
            level = arg;
            named = true;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    engine::CommandLine cmd;
    cmd.dataDir = data;
    engine::Paths::SetContentRoot(engine::UserFolders::Resolve(cmd, engine::ExecutableDir()).contentRoot);
    if ((headless || !screenshot.empty()) && frames < 0)
        frames = 1;

    engine::Catalog::LoadFolder(engine::Paths::CatalogPath());
    engine::App app({headless, frames, screenshot});
    app.SetInputScript(input);
    app.SetSoftwareRenderer(software);
    if (!app.Start())
        return 1;
    NodeTestScene::LevelName = level;
    NodeTestScene::Register();
    if (!engine::SceneManager::LoadScene(NodeTestScene::kSceneName).IsValid())
        return 1;
    app.SetStep([](double realDelta) { engine::Engine::Step(realDelta); });
    app.SetRender([](engine::Backend& b) { engine::Graphics::Render(b); });
    const int code = app.Run();
    engine::Engine::Reset();
    return code;
}
