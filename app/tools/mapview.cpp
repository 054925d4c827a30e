// mapview: shows a battle map through the battle camera, with stand-in unit figures.
//
//   mapview --map NAME [--units N] [--models all] [--headless] [--software] [--frames N]
//           [--screenshot FILE] [--input FILE] [--data DIR] [--overview]
//
// The map is "Data/Maps/NAME.bytes" of the content root. Drag (mouse or one finger) pans, pinch or
// the wheel zooms, two fingers or Q/E turn, arrow keys pan; a click names the cell under the pointer.
// --overview lets the camera back off far enough to take in the whole map. --models all puts every
// row of the unit-model table on the map through the unit registry, on free cells from the middle
// outwards in row order, instead of the stand-in figures. Without --frames a window
// runs until it is closed; headless or with --screenshot, one frame.
#include <charconv>
#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/physics/Physics.h"
#include "engine/platform/App.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/UserFolders.h"
#include "engine/render/Graphics.h"
#include "presentation/ActorLooks.h"
#include "presentation/BattleMapView.h"
#include "presentation/CameraControler.h"
#include "presentation/GameControler.h"
#include "units/ActorController.h"
#include "units/ActorManager.h"
#include "units/MapItemManager.h"

namespace {

const char* kUsage =
    "usage: mapview --map NAME [--units N] [--models all] [--headless] [--software] [--frames N]\n"
    "               [--screenshot FILE] [--input FILE] [--data DIR] [--overview]\n";

// What the battle controller does with the hub's events, without a battle.
class ViewControls : public IGameControler {
  public:
    void OnClick(engine::Vector2 p) override {
        engine::Camera* cam = engine::Camera::main();
        engine::RaycastHit hit;
        if (cam && engine::Physics::Raycast(cam->ScreenPointToRay({p.x, p.y, 0}), 1000,
                                            GameGloble::LayerMask_Map | GameGloble::LayerMask_Actor, hit)) {
            const GamePos cell = MapItemManager::ToMapPos(hit.transform->position());
            engine::Log::Info(fmt::format("mapview: {0} at cell ({1}, {2})",
                                          hit.transform->gameObject()->name(), cell.X, cell.Y));
        }
    }
    void OnDrag(engine::Vector2 d) override { CameraControler::Instance()->Move(d); }
    void OnScale(float v) override { CameraControler::Instance()->Scale(v); }
    void OnRotate(float v) override { CameraControler::Instance()->RotateView(v); }
    void OnCancel(InputType) override {}
    void OnMove(engine::Vector2) override {}
    void OnChangeActor() override {}
    void OnChangeRound() override {}
};

bool ToInt(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
    std::string map, screenshot, input, data;
    int units = 6, frames = -1;
    bool headless = false, software = false, overview = false, models = false;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        const bool hasValue = a + 1 < argc;
        if (arg == "--map" && hasValue) {
            map = argv[++a];
        } else if (arg == "--units" && hasValue && ToInt(argv[a + 1], units) && units >= 0) {
            ++a;
        } else if (arg == "--frames" && hasValue && ToInt(argv[a + 1], frames) && frames >= 1) {
            ++a;
        } else if (arg == "--screenshot" && hasValue) {
            screenshot = argv[++a];
        } else if (arg == "--input" && hasValue) {
            input = argv[++a];
        } else if (arg == "--data" && hasValue) {
            data = argv[++a];
        } else if (arg == "--models" && hasValue && std::string(argv[a + 1]) == "all") {
            models = true;
            ++a;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--software") {
            software = true;
        } else if (arg == "--overview") {
            overview = true;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (map.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    engine::CommandLine cmd;
    cmd.dataDir = data;
    engine::Paths::SetContentRoot(engine::UserFolders::Resolve(cmd, engine::ExecutableDir()).contentRoot);
    // A headless run or a screenshot needs one frame unless more are asked for.
    // The models' templates arrive over a few frames.
    if ((headless || !screenshot.empty()) && frames < 0)
        frames = models ? 8 : 1;

    engine::Catalog::LoadFolder(engine::Paths::CatalogPath());
    GameGloble::LoadTable();
    engine::App app({headless, frames, screenshot});
    app.SetInputScript(input);
    app.SetSoftwareRenderer(software);
    if (!app.Start())
        return 1;
    CameraControler* camera = BattleMapView::Show(map, models ? 0 : units);
    if (!camera)
        return 1;
    ActorManager actors;
    if (models) {
        ActorLooks::RegisterAll();
        actors.Init();
        const auto& cells = BattleMapView::FreeCells();
        std::size_t next = 0;
        for (const auto& row : GameGloble::tbActorsModel.Items) {
            if (next >= cells.size())
                break;
            engine::GameObject* go =
                actors.AddActor(row->ModelID, *row, "", MapItemManager::GetLandPos(cells[next]));
            if (!go)
                continue;
            // Alternate facings so every view of the figures shows.
            go->GetComponent<ActorController>()->SetDir(static_cast<ActorDir>(next % 4));
            ++next;
        }
    }
    if (overview) {
        camera->viewDistanceMax = std::max(
            12.0f, 6 + 1.5f * static_cast<float>(std::max(MapItemManager::sizeX(), MapItemManager::sizeZ())));
        camera->viewDistance = camera->viewDistanceMax;
        camera->UpdateCamera();
    }
    ViewControls controls;
    GameControler::Instance()->Init();
    GameControler::Instance()->AddControler(&controls);
    app.SetStep([](double realDelta) {
        engine::Engine::Step(realDelta);
        if (engine::Input::hasFocus())
            GameControler::Instance()->Update();
    });
    app.SetRender([](engine::Backend& b) { engine::Graphics::Render(b); });
    const int code = app.Run();
    engine::Engine::Reset();
    return code;
}
