// photograph: snapshots of the map items for content authors: one PNG per row of the built-in table
// "Table/map_items", each item drawn alone by the snapshot tool's camera.
//
//   photograph [--out DIR] [--data DIR] [--size N]
//
// The pictures are written to DIR/Photo/<AssetName>.png (the name made one safe file name; default
// DIR: "Photo" in the persistent data folder); --data names the content folder as for the game, and
// --size the square picture's side in pixels (default 256). Headless; exits 1 when the table is empty
// or a picture could not be written.
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "data/GameGloble.h"
#include "data/PhotoGraph.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/Backend.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/UserFolders.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "presentation/MapItemLooks.h"

namespace {

const char* kUsage = "usage: photograph [--out DIR] [--data DIR] [--size N]\n";

bool ToInt(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, data;
    int size = 256;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        const bool hasValue = a + 1 < argc;
        if (arg == "--out" && hasValue) {
            out = argv[++a];
        } else if (arg == "--data" && hasValue) {
            data = argv[++a];
        } else if (arg == "--size" && hasValue && ToInt(argv[a + 1], size) && size >= 16 && size <= 4096) {
            ++a;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    engine::CommandLine cmd;
    cmd.dataDir = data;
    const engine::UserFolders folders = engine::UserFolders::Resolve(cmd, engine::ExecutableDir());
    engine::Paths::SetContentRoot(folders.contentRoot);
    engine::Paths::SetUserRoot(folders.userRoot);
    PhotoGraph::OutputRoot = out;
    int failures = 0;
    const int listener = engine::Log::AddListener([&failures](engine::LogType type, std::string_view) {
        failures += type == engine::LogType::Error || type == engine::LogType::Exception ? 1 : 0;
    });

    engine::Catalog::LoadFolder(engine::Paths::CatalogPath());
    GameGloble::LoadTable();
    // The items' generated looks under their asset names, which the tool instantiates one by one.
    MapItemLooks::RegisterAll();
    engine::BackendOptions options;
    options.headless = true;
    std::unique_ptr<engine::Backend> backend = engine::Backend::Create(options);
    if (!backend) {
        std::fputs("photograph: no renderer\n", stderr);
        return 1;
    }
    // Looking down on the item's middle from the front left, as the battle camera looks at a map.
    engine::GameObject* cameraObject = engine::GameObject::Create("PhotoCamera");
    cameraObject->transform()->setEulerAngles({35, 45, 0});
    const engine::Vector3 middle{0, 0.6f, 0};
    cameraObject->transform()->setPosition(middle - cameraObject->transform()->forward() * 3.2f);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    auto image = std::make_shared<engine::RenderTexture>(size, size);
    camera->targetTexture = image;
    PhotoGraph* photo = engine::GameObject::Create("PhotoGraph")->AddComponent<PhotoGraph>();
    photo->Image = image;

    // A quarter of a real second a step: the run takes one picture a second, so each item is in place
    // and drawn for a few frames before its picture is read.
    auto step = [&backend] {
        engine::Engine::Step(0.25);
        engine::Graphics::Render(*backend);
    };
    step();  // the tool's start reads its table
    const int items = static_cast<int>(photo->tbMapItems.Items.size());
    if (items == 0) {
        std::fputs("photograph: the content has no map items (Table/map_items)\n", stderr);
        engine::Log::RemoveListener(listener);
        return 1;
    }
    photo->OnBtnRenderMapItemsClick();
    for (int frame = 0; frame < 5 * items + 20 && photo->isReadering; ++frame)
        step();
    engine::Log::RemoveListener(listener);
    const bool done = !photo->isReadering;
    std::printf("photograph: %d map items, %s, in %s/Photo\n", items, done ? "done" : "not finished",
                PhotoGraph::OutputFolder().c_str());
    engine::Engine::Reset();
    return done && failures == 0 ? 0 : 1;
}
