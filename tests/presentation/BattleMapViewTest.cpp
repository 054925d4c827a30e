// The shipped battle maps on screen: every river, bridge, grass and forest cell that the overview
// camera sees shows the colour of its kind, and a point on screen picks the block under it.
#include "presentation/BattleMapView.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/GameGloble.h"
#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderers.h"
#include "presentation/CameraControler.h"
#include "presentation/MapItemLooks.h"
#include "support/ImageRead.h"
#include "support/ScreenShots.h"
#include "units/MapItemManager.h"

namespace {

using engine::Color32;

// One kind of terrain and how to recognise it in a drawn frame. The test for the colour works on a
// single pixel.
struct Kind {
    const char* name;
    int terrain;   // map_cells id
    float height;  // where the look's top is, above the cell's ground level 0
    std::function<bool(Color32)> looks;
};

// The tests compare channels with each other and not with exact colours, so shading may vary.
// Grass and forest are both mainly green and are told apart by brightness: a green of 130 or more
// can be grass, one below 125 forest, and values between are neither.
const Kind kKinds[] = {
    {"river", 7, 0.8f, [](Color32 c) { return c.b > c.r + 60 && c.b > c.g; }},
    {"bridge", 9, 1.0f, [](Color32 c) { return c.r > 90 && c.r > c.g * 1.3f && c.g > c.b; }},
    {"grass", 1, 1.0f, [](Color32 c) { return c.g >= 130 && c.g > c.r * 1.3f && c.g > c.b * 1.5f; }},
    {"forest", 4, 1.5f, [](Color32 c) { return c.g < 125 && c.g > c.r * 1.4f && c.g > c.b * 1.2f; }},
};

// A clean engine and screen over the shipped content and tables.
void StartOnTheShippedTables() {
    // The resets come first so that nothing of an earlier test stays, and the content root is set
    // before the tables are loaded from it.
    engine::Engine::Reset();
    engine::Screen::Reset();
    engine::Paths::SetContentRoot(std::string(TAVREL_SOURCE_DIR) + "/assets");
    GameGloble::LoadTable();
}

// A frame drawn with the scenery layer's cache on or off.
engine::RgbImage Frame(engine::Backend& backend, bool cache) {
    // The cache switch is global and keeps its value after this call, which is why the cache tests
    // turn it on again at their end.
    engine::Graphics::SetCaching(cache);
    engine::Graphics::Render(backend);
    return backend.ReadPixelsRGB();
}

// The pixels that differ between two frames of one size.
int Differing(const engine::RgbImage& a, const engine::RgbImage& b) {
    int n = 0;
    // A pixel is three bytes, hence the step. The comparison is a bool, so each differing pixel
    // adds one, however many of its channels differ. Both frames must have the same size, since
    // only the first one's length is looked at.
    for (std::size_t i = 0; i < a.pixels.size(); i += 3)
        n += a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] ||
             a.pixels[i + 2] != b.pixels[i + 2];
    return n;
}

// The parameter is a map's file name without its extension.
class BattleMapViewTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override { StartOnTheShippedTables(); }
    void TearDown() override { engine::Engine::Reset(); }
};

TEST_P(BattleMapViewTest, CellsShowTheColourOfTheirKind) {
    DbMapData map;
    map.Init();
    ASSERT_TRUE(map.LoadFromFile(std::string(TAVREL_SOURCE_DIR) + "/assets/streaming/Data/Maps/" +
                                 GetParam() + ".bytes"));
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    CameraControler* cam = BattleMapView::Show(map, 4);
    ASSERT_TRUE(cam);
    // The maximum is raised together with the distance so that the wanted value is not above it. A
    // map of 20 by 15 cells is viewed from 30. UpdateCamera then applies this at once, without
    // running a frame.
    cam->viewDistanceMax = cam->viewDistance = 1.5f * std::max(map.SizeWidth, map.SizeHeight);
    cam->UpdateCamera();
    engine::Graphics::Render(*backend);
    const engine::RgbImage frame = backend->ReadPixelsRGB();
    const engine::Camera* camera = engine::Camera::main();
    for (const Kind& kind : kKinds) {
        // Counts the cells of this kind in view and those with the right colour. The check below
        // wants at least 80 percent: of 50 cells seen, 40 must match.
        int seen = 0, right = 0;
        for (int y = 0; y < map.SizeHeight; ++y) {
            for (int x = 0; x < map.SizeWidth; ++x) {
                // Cells are stored row by row. On a map 20 cells wide, cell (6,5) is entry 106.
                if (map.CellsData()[static_cast<std::size_t>(x + y * map.SizeWidth)] != kind.terrain)
                    continue;
                // The map's y is the world's z. The point is taken at the top of the look, because
                // at ground level it would lie inside the block.
                const engine::Vector3 s =
                    camera->WorldToScreenPoint({static_cast<float>(x), kind.height, static_cast<float>(y)});
                // Screen points count y from the bottom, image rows from the top, so y is turned
                // over: in a frame 480 high, y 0 is row 479.
                const int px = static_cast<int>(s.x), py = frame.height - 1 - static_cast<int>(s.y);
                // Cells outside the frame count neither as seen nor as wrong.
                if (px < 0 || py < 0 || px >= frame.width || py >= frame.height)
                    continue;
                ++seen;
                right += kind.looks(testsupport::PixelAt(frame, px, py));
            }
        }
        if (seen == 0)
            continue;  // the map has none, or none in view
        // A few cells hide behind taller neighbours; the kind must still read as itself.
        EXPECT_GE(right * 10, seen * 8) << kind.name << ": " << right << " of " << seen;
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, BattleMapViewTest, ::testing::Values("001", "002", "003", "004", "005"));

// Uses the parameterised fixture only for its set-up and runs once. It has no parameter, so
// GetParam must not be called here.
TEST_F(BattleMapViewTest, EveryMapItemOfTheTableHasItsOwnLook) {
    engine::LogCapture log;
    // The number registered has to equal the number of table rows, so a new row without a look
    // fails here, and the log check below catches the same gap.
    EXPECT_EQ(MapItemLooks::RegisterAll(), static_cast<int>(GameGloble::tbMapItems.Items.size()));
    EXPECT_FALSE(log.Contains("no look"));
    EXPECT_FALSE(MapItemLooks::Register("MapItem/NoSuchThing"));  // a magenta block, and one warning
    EXPECT_EQ(log.Count("no look for MapItem/NoSuchThing"), 1);
}

TEST(BattleMapPicking, ATileOverABlockIsPickedByTheAreaMaskAndTheBlockByTheMapMask) {
    engine::Engine::Reset();
    engine::Paths::SetContentRoot(std::string(TAVREL_SOURCE_DIR) + "/assets");
    GameGloble::LoadTable();
    DbMapData map;
    map.Init();
    ASSERT_TRUE(map.LoadFromFile(std::string(TAVREL_SOURCE_DIR) + "/assets/streaming/Data/Maps/001.bytes"));
    CameraControler* cam = BattleMapView::Show(map, 0);
    ASSERT_TRUE(cam);
    const engine::Vector3 land = MapItemManager::GetLandPos(GamePos(6, 5));
    engine::GameObject* tile = engine::GameObject::Create("AreaTile");
    tile->setLayer(GameGloble::Layer_Area);
    // Lifted slightly so that it lies over the block, as a marker on the ground would. Both then
    // stand in the way of the same ray.
    tile->transform()->setPosition(land + engine::Vector3{0, 0.01f, 0});
    tile->AddComponent<engine::BoxCollider>()->size = {1, 0.02f, 1};
    const engine::Camera* camera = engine::Camera::main();
    // Goes from the land point to the screen and back to a ray, so the ray passes through cell
    // (6,5) wherever the camera stands.
    const engine::Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint(land));
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(ray, 1000, GameGloble::LayerMask_Area, hit));
    EXPECT_EQ(hit.transform->gameObject(), tile);
    // The same ray with another mask: only the mask decides whether the tile or the block beneath
    // it is hit.
    ASSERT_TRUE(engine::Physics::Raycast(ray, 1000, GameGloble::LayerMask_Map, hit));
    // Turning the block's position back into a cell must give the cell the ray was aimed at, the
    // reverse of GetLandPos above.
    EXPECT_EQ(MapItemManager::ToMapPos(hit.transform->position()), GamePos(6, 5));
    EXPECT_NE(hit.transform->gameObject()->GetComponent<MapItemCollider>(), nullptr);
    engine::Engine::Reset();
}

}  // namespace

namespace {

TEST(BattleMapCache, TheCachedSceneryLayerDrawsWhatAFullSortDraws) {
    StartOnTheShippedTables();
    DbMapData map;
    map.Init();
    ASSERT_TRUE(map.LoadFromFile(std::string(TAVREL_SOURCE_DIR) + "/assets/streaming/Data/Maps/002.bytes"));
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    ASSERT_TRUE(BattleMapView::Show(map, 12));
    auto frame = [&](bool cache) { return Frame(*backend, cache); };
    // The reference picture, drawn without the cache. The later frames are compared with it until
    // something in the scene is moved.
    const engine::RgbImage sorted = frame(false);
    // Dropping the faces blocks hide from each other changes nothing on screen.
    const std::size_t before = engine::Graphics::Collect(*engine::Camera::main()).items.size();
    // Gives each map item the full mesh of its look again, undoing the trimming of hidden faces. A
    // fresh object is built from the template just to take its mesh and is destroyed at once, so
    // that it does not appear in the next frame.
    for (const auto& item : MapItemManager::lstItems()) {
        const TbMapItemData* row = item->GetComponent<MapItem>()->dataMapItem;
        const std::shared_ptr<engine::ObjectTemplate> look = engine::Templates::Make(row->AssetName);
        engine::GameObject* fresh = look->Build(nullptr, true);
        item->GetComponent<engine::MeshRenderer>()->mesh = fresh->GetComponent<engine::MeshRenderer>()->mesh;
        engine::DestroyImmediate(fresh);
    }
    const engine::RgbImage whole = frame(false);
    // Shows that the swap had an effect: the full meshes give more items to draw. Without this,
    // equal pictures below would prove nothing.
    EXPECT_GT(engine::Graphics::Collect(*engine::Camera::main()).items.size(), before);
    EXPECT_EQ(Differing(whole, sorted), 0);
    // Trims again, so the cached frames are drawn from the same reduced meshes as the reference.
    MapItemLooks::TrimHiddenFaces();
    EXPECT_EQ(Differing(frame(true), sorted), 0);
    EXPECT_EQ(Differing(frame(true), sorted), 0);  // from the cache
    // A figure walks behind a house; scenery moves: the cache follows both.
    engine::GameObject::Find("Unit_0")->transform()->setPosition(MapItemManager::GetLandPos(GamePos(19, 14)));
    // Moves a piece of the scenery itself, so a cache that was not renewed would still draw it in
    // its old place.
    MapItemManager::lstItems().front()->transform()->setPosition({0, 3, 0});
    // The cached frame is drawn first and the full sort after it, with the scene unchanged in
    // between, so any difference comes from the cache.
    const engine::RgbImage cached = frame(true);
    EXPECT_EQ(Differing(cached, frame(false)), 0);
    // The last frame was drawn with the cache off, and the switch would otherwise stay off for
    // later tests.
    engine::Graphics::SetCaching(true);
    engine::Engine::Reset();
}

TEST(BattleMapCache, TheWaterOfAMapFlowsTogetherAndTheCachedLayerFollowsItsFrames) {
    StartOnTheShippedTables();
    DbMapData map;
    map.Init();
    ASSERT_TRUE(map.LoadFromFile(std::string(TAVREL_SOURCE_DIR) + "/assets/streaming/Data/Maps/002.bytes"));
    auto backend = testsupport::HeadlessBackend();
    ASSERT_TRUE(backend);
    CameraControler* cam = BattleMapView::Show(map, 0);
    ASSERT_TRUE(cam);
    cam->viewDistanceMax = cam->viewDistance = 1.5f * std::max(map.SizeWidth, map.SizeHeight);
    cam->UpdateCamera();
    // Rivers, shallows and the water under bridges: one shared surface, with picture coordinates.
    int wet = 0, surfaces = 0;
    // Counts wet cells by their table id and water surfaces by their material. The two totals must
    // agree, so a wet cell without a surface, or a surface on dry land, shows up as a difference.
    for (const auto& item : MapItemManager::lstItems()) {
        const int id = item->GetComponent<MapItem>()->dataMapItem->ID;
        wet += id == 8 || id == 9 || id == 10;
        for (engine::MeshRenderer* r : item->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            // Compares the material object itself, not its looks. The water can only flow together
            // if the cells share this one material, since a new frame is set on it once.
            if (r->sharedMaterial != MapItemLooks::WaterTop())
                continue;
            ++surfaces;
            // One texture coordinate for each vertex, as the picture could not be laid over the
            // surface otherwise.
            EXPECT_EQ(r->mesh->uv.size(), r->mesh->vertices.size());
        }
    }
    EXPECT_GT(wet, 0);
    EXPECT_EQ(surfaces, wet);
    auto frame = [&](bool cache) { return Frame(*backend, cache); };
    const auto& frames = MapItemLooks::WaterTopFrames();
    ASSERT_EQ(frames.size(), 4u);
    // Drawn with the cache on, so the layer already holds the first water frame when the animation
    // moves on.
    const engine::RgbImage still = frame(true);
    engine::Engine::RunFrames(20);  // a third of a second: the first frame's two periods are over
    EXPECT_EQ(MapItemLooks::WaterTop()->mainTexture, frames[1]);
    const engine::RgbImage flowed = frame(true);
    // The cached layer must not keep the old water, so the picture has to change. The next line
    // then checks that it changed to what a full sort draws.
    EXPECT_GT(Differing(flowed, still), 0);
    EXPECT_EQ(Differing(flowed, frame(false)), 0);
    // Leaving the scene leaves the shared surface on its first frame.
    engine::Engine::Reset();
    // The shared material outlives the scene. If it kept a later frame, the next scene would start
    // in the middle of the flow.
    EXPECT_EQ(MapItemLooks::WaterTop()->mainTexture, frames[0]);
    engine::Graphics::SetCaching(true);
}

}  // namespace
