// The operation markers on map 001 drawn headless by the software renderer, compared pixel for pixel
// with tests/fixtures/hud/markers.png: the selection frame and arrow over a unit, the ring under it,
// a move path that turns twice, two threat arcs and the leave-area marker. Nothing here is text, so
// the picture does not depend on the font. TAVREL_UPDATE_GOLDEN=1 writes the picture instead.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/platform/Backend.h"
#include "engine/render/Graphics.h"
#include "presentation/BattleMapView.h"
#include "presentation/CameraControler.h"
#include "presentation/OperateHelper.h"
#include "support/Golden.h"
#include "support/ScreenShots.h"
#include "units/MapItemManager.h"

namespace {

const std::string kGolden = TAVREL_FIXTURES_DIR "/hud/markers.png";

TEST(MarkersShot, PathCornersArcsAndSelectionDrawAsRecorded) {
    engine::Engine::Reset();
    engine::Paths::SetContentRoot(std::string(TAVREL_SOURCE_DIR) + "/assets");
    engine::Catalog::Reset();
    engine::Catalog::LoadFolder(engine::Paths::CatalogPath());
    GameGloble::LoadTable();
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    CameraControler* camera = BattleMapView::Show("001", 0);
    ASSERT_NE(camera, nullptr);
    OperateHelper* helper = OperateHelper::Create();
    engine::Engine::Step();
    const auto& cells = BattleMapView::FreeCells();
    ASSERT_GE(cells.size(), 3u);
    // The first free cell with open ground (no tree or house above the land) beside it for the path.
    auto open = [](GamePos c) {
        const int h = MapItemManager::ColumnHeight(c.X, c.Y);
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -1; dy <= 2; ++dy)
                if (MapItemManager::ColumnHeight(c.X + dx, c.Y + dy) != h)
                    return false;
        return true;
    };
    const auto found = std::find_if(cells.begin(), cells.end(), open);
    ASSERT_NE(found, cells.end());
    const GamePos at = *found;
    const engine::Vector3 land = MapItemManager::GetLandPos(at);
    camera->LookAtTarget(land, -1);
    helper->ShowSelect(land, true, true);
    helper->ShowSelectedEffect(land, engine::Quaternion::Euler(90, 0, 0), {0, 1, 1, 1});
    MovePath<GamePos> path;
    const std::pair<GamePos, ActorDir> walk[] = {{{at.X + 1, at.Y}, ActorDir::Right},
                                                 {{at.X + 2, at.Y}, ActorDir::Right},
                                                 {{at.X + 2, at.Y + 1}, ActorDir::Up},
                                                 {{at.X + 2, at.Y + 2}, ActorDir::Up},
                                                 {{at.X + 1, at.Y + 2}, ActorDir::Left}};
    for (auto it = std::rbegin(walk); it != std::rend(walk); ++it)
        path.PushNode(it->first, it->second);
    helper->ShowPath(path, land.y + 0.06f);
    helper->ShowAtkLines(MapItemManager::GetLandPos(GamePos{at.X + 1, at.Y + 2}),
                         {land + engine::Vector3{4, 0, 3}, land + engine::Vector3{-3, 0, 4}});
    helper->ShowLeaveArea(land + engine::Vector3{-2, 0, 0});
    engine::Engine::Step();

    backend->Clear({0, 0, 0, 255});
    engine::Graphics::Render(*backend);
    const engine::RgbImage frame = backend->ReadPixelsRGB();
    if (testsupport::CompareWithGolden(frame, kGolden))
        GTEST_SKIP() << "wrote " << kGolden;
    engine::Engine::Reset();
}

}  // namespace
