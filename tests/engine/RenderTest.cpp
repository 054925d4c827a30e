// Cameras, the painter's-order renderer and ray casts: projection round trips, which faces are kept,
// what is drawn in front, what a camera clears, and picking by layer mask.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "support/ImageRead.h"
#include "support/ScreenShots.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Vector3;

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Screen::Reset();
    }
    void TearDown() override { engine::Engine::Reset(); }

    // The battle view: turned (55, -45, 0), 45 degrees, ten units back from (5, 0, 5).
    Camera* BattleCamera() {
        GameObject* go = GameObject::Create("Main Camera");
        go->transform()->setEulerAngles({55, -45, 0});
        Camera* cam = go->AddComponent<Camera>();
        cam->fieldOfView = 45;
        go->transform()->setPosition(Vector3{5, 0, 5} - go->transform()->forward() * 10);
        return cam;
    }
    static GameObject* Block(const char* name, Vector3 at, engine::ColorF color, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->setPosition(at);
        go->setLayer(layer);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::Mesh::Cube({0, 0.5f, 0});
        r->material().color = color;
        return go;
    }
};

float DistanceToRay(const engine::Ray& ray, Vector3 p) {
    const Vector3 d = p - ray.origin;
    const Vector3 along = ray.direction * Vector3::Dot(d, ray.direction);
    return (d - along).magnitude();
}

TEST_F(RenderTest, ScreenPointsAndRaysRoundTrip) {
    Camera* cam = BattleCamera();
    EXPECT_EQ(Camera::main(), cam);
    const Vector3 centre = cam->WorldToScreenPoint({5, 0, 5});
    EXPECT_NEAR(centre.x, 640, 0.01);
    EXPECT_NEAR(centre.y, 360, 0.01);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{8, 2, 3}, Vector3{5, 1, 9}, Vector3{-2, 0, 7}}) {
        const Vector3 s = cam->WorldToScreenPoint(p);
        const engine::Ray ray = cam->ScreenPointToRay(s);
        EXPECT_LT(DistanceToRay(ray, p), 1e-3f) << p.x << "," << p.y << "," << p.z;
        EXPECT_GT(Vector3::Dot(p - ray.origin, ray.direction), 0);
        EXPECT_NEAR(std::abs(ray.direction.magnitude()), 1, 1e-5);
    }
    // Screen points start at the bottom left: a higher world point is higher on screen.
    EXPECT_GT(cam->WorldToScreenPoint({5, 2, 5}).y, centre.y);
    // A render texture's size is the frame of its camera.
    cam->targetTexture = std::make_shared<engine::RenderTexture>(200, 100);
    EXPECT_NEAR(cam->WorldToScreenPoint({5, 0, 5}).x, 100, 0.01);
}

TEST_F(RenderTest, KeepsTheFacesTheCameraSeesAndSortsFarToNear) {
    Camera* cam = BattleCamera();
    Block("near", {5, 0, 5}, {1, 0, 0, 1});
    // Seen from above at a corner, a cube shows its top and two sides: six triangles of twelve.
    engine::RenderList list = engine::Graphics::Collect(*cam);
    EXPECT_EQ(list.items.size(), 6u);
    EXPECT_EQ(list.culled, 6);
    // The corner away from the camera at the bottom belongs only to faces that face away.
    const Vector3 hidden = cam->WorldToScreenPoint({4.5f, 0, 5.5f});
    const Vector3 seen = cam->WorldToScreenPoint({5.5f, 1, 4.5f});
    int hiddenCorners = 0, seenCorners = 0;
    for (const auto& item : list.items) {
        for (int k = 0; k < 3; ++k) {
            hiddenCorners +=
                std::abs(item.v[k].x - hidden.x) < 0.01f && std::abs(item.v[k].y - (720 - hidden.y)) < 0.01f;
            seenCorners +=
                std::abs(item.v[k].x - seen.x) < 0.01f && std::abs(item.v[k].y - (720 - seen.y)) < 0.01f;
        }
    }
    EXPECT_EQ(hiddenCorners, 0);
    EXPECT_GT(seenCorners, 0);
    Block("far", {5 + 3, 0, 5 - 3 + 6}, {0, 0, 1, 1});  // behind, along the view
    Block("off", {500, 0, 5}, {0, 1, 0, 1});            // off screen
    list = engine::Graphics::Collect(*cam);
    ASSERT_EQ(list.items.size(), 12u);
    for (std::size_t i = 1; i < list.items.size(); ++i)
        EXPECT_GE(list.items[i - 1].depth, list.items[i].depth);
    // A layer the camera does not draw is left out.
    cam->cullingMask = ~(1 << 3);
    GameObject::Find("far")->setLayer(3);
    EXPECT_EQ(engine::Graphics::Collect(*cam).items.size(), 6u);
}

TEST_F(RenderTest, LinesAndFlatSpritesAreDrawnWhereTheyLie) {
    Camera* cam = BattleCamera();
    GameObject* path = GameObject::Create("Path");
    auto* line = path->AddComponent<engine::LineRenderer>();
    line->SetPositions({{4, 1, 4}, {5, 1, 5}, {6, 1, 5}});
    GameObject* mark = GameObject::Create("Mark");
    mark->transform()->setPosition({5, 1.01f, 5});
    mark->AddComponent<engine::SpriteRenderer>()->size = {1, 1};
    const engine::RenderList list = engine::Graphics::Collect(*cam);
    // Two band pieces, and the mark as two triangles seen from above whichever way they wind.
    ASSERT_EQ(list.items.size(), 4u);
    const engine::Vector3 mid = cam->WorldToScreenPoint({5, 1, 5});
    int quads = 0;
    for (const auto& item : list.items) {
        if (item.corners == 4) {
            ++quads;
            EXPECT_NEAR(item.v[1].x, item.v[2].x, 30);  // a band only some pixels wide
        }
    }
    EXPECT_EQ(quads, 2);
    EXPECT_GT(mid.x, 0);
}

TEST_F(RenderTest, TheNearerObjectCoversTheFartherOneOnScreen) {
    auto backend = testsupport::HeadlessBackend(320, 180);
    ASSERT_TRUE(backend);
    Camera* cam = BattleCamera();
    // The far block is made first, the near one after; painter's order must still draw the near one last.
    Block("far", Vector3{5, 0, 5} + cam->transform()->forward() * 4, {0, 0, 1, 1});
    Block("near", {5, 0, 5}, {1, 0, 0, 1});
    GameObject* figure = GameObject::Create("figure");
    figure->transform()->setPosition({-20, 0, -20});  // behind the camera: never drawn
    auto* sprite = figure->AddComponent<engine::SpriteRenderer>();
    sprite->upright = true;
    sprite->sprite = engine::SpriteAtlas::World().GetSprite("no-such-figure");
    engine::Graphics::Render(*backend);
    const engine::RgbImage frame = backend->ReadPixelsRGB();
    const engine::Vector3 at = cam->WorldToScreenPoint({5, 1, 5});
    const engine::Color32 px =
        testsupport::PixelAt(frame, static_cast<int>(at.x), 180 - static_cast<int>(at.y) + 2);
    EXPECT_GT(px.r, 100);
    EXPECT_EQ(px.b, 0);
    EXPECT_EQ(engine::Graphics::lastStats().cameras, 1);
}

TEST_F(RenderTest, CamerasWithARenderTextureAndSlotCapturesReadTheirOwnPicture) {
    auto backend = testsupport::HeadlessBackend(320, 180);
    ASSERT_TRUE(backend);
    BattleCamera()->backgroundColor = {0, 1, 0, 1};
    GameObject* other = GameObject::Create("Preview");
    other->transform()->setPosition({5, 0.5f, 0});
    Camera* preview = other->AddComponent<Camera>();
    preview->backgroundColor = {0, 0, 0, 1};
    preview->targetTexture = std::make_shared<engine::RenderTexture>(160, 90);
    Block("block", {5, 0, 5}, {1, 0, 0, 1});
    engine::Graphics::Render(*backend);
    const engine::RgbImage& picture = preview->targetTexture->ReadPixelsRGB();
    ASSERT_EQ(picture.width, 160);
    EXPECT_GT(testsupport::PixelAt(picture, 80, 45).r, 100);  // the block, straight ahead
    EXPECT_EQ(testsupport::PixelAt(picture, 2, 2), (engine::Color32{0, 0, 0, 255}));
    EXPECT_EQ(testsupport::PixelAt(backend->ReadPixelsRGB(), 2, 2), (engine::Color32{0, 255, 0, 255}));
    // A capture of the preview alone draws it into the frame.
    preview->targetTexture.reset();
    engine::Graphics::RenderCameras(*backend, {preview});
    EXPECT_EQ(testsupport::PixelAt(backend->ReadPixelsRGB(), 2, 2), (engine::Color32{0, 0, 0, 255}));
}

// A figure of one colour, a world unit square, standing upright at `at`.
GameObject* Figure(engine::SpriteAtlas& atlas, const std::string& key, engine::Color32 colour, Vector3 at) {
    std::vector<std::uint8_t> px(16 * 16 * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = colour.r;
        px[i + 1] = colour.g;
        px[i + 2] = colour.b;
        px[i + 3] = 255;
    }
    atlas.Add(key, 16, 16, px, 16);
    GameObject* go = GameObject::Create(key);
    go->transform()->setPosition(at);
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->upright = true;
    sprite->sprite = atlas.GetSprite(key);
    return go;
}

engine::Color32 PixelOf(engine::Backend& backend, const Camera& cam, Vector3 world) {
    const Vector3 s = cam.WorldToScreenPoint(world);
    return testsupport::PixelAt(backend.ReadPixelsRGB(), static_cast<int>(s.x),
                                backend.height() - 1 - static_cast<int>(s.y));
}

TEST_F(RenderTest, AGreyMaterialGreysTheFigurePictureItselfNotOnlyItsTint) {
    auto backend = testsupport::HeadlessBackend(320, 180);
    ASSERT_TRUE(backend);
    Camera* cam = BattleCamera();
    engine::SpriteAtlas atlas(64);
    // The tint stays white, as a unit's does: only the picture holds the colour.
    GameObject* acted = Figure(atlas, "acted", {220, 40, 30, 255}, {4, 0, 6});
    GameObject* fresh = Figure(atlas, "fresh", {220, 40, 30, 255}, {6, 0, 4});
    acted->GetComponent<engine::SpriteRenderer>()->material().shader = engine::Shader::Find("Unlit/Gray");
    engine::Graphics::Render(*backend);
    const engine::Color32 grey = PixelOf(*backend, *cam, {4, 0.5f, 6});
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    EXPECT_NEAR(grey.r, (77 * 220 + 151 * 40 + 28 * 30 + 128) >> 8, 1);
    EXPECT_EQ(PixelOf(*backend, *cam, {6, 0.5f, 4}), (engine::Color32{220, 40, 30, 255}));

    // A picture packed after the grey one was made is grey too.
    GameObject* late = Figure(atlas, "late", {30, 200, 40, 255}, {5, 0, 5});
    late->GetComponent<engine::SpriteRenderer>()->material().shader = engine::Shader::Find("Unlit/Gray");
    engine::Graphics::Render(*backend);
    const engine::Color32 lateGrey = PixelOf(*backend, *cam, {5, 0.5f, 5});
    EXPECT_EQ(lateGrey.r, lateGrey.b);
    EXPECT_NEAR(lateGrey.g, (77 * 30 + 151 * 200 + 28 * 40 + 128) >> 8, 1);
    // Back to its colours.
    acted->GetComponent<engine::SpriteRenderer>()->material().shader = engine::Shader::Find("Unlit/Texture");
    engine::Graphics::Render(*backend);
    EXPECT_EQ(PixelOf(*backend, *cam, {4, 0.5f, 6}), (engine::Color32{220, 40, 30, 255}));
    (void)fresh;
}

// Scenery is static: drawn into the cached layer, its nearer faces drawn again over what moves. The
// one sort of everything (caching off, a render texture's camera) draws the same picture.
TEST_F(RenderTest, AUnitStaysVisibleInsideTheItemOfItsCellAndBehindTheNextOneIsHidden) {
    struct Case {
        const char* name;
        bool caching;
        bool target;  // drawn into a render texture
    };
    engine::RgbImage layered[2];  // the cached layer's frames, which the others match pixel for pixel
    for (const Case c : {Case{"cached layer", true, false}, Case{"one sort", false, false},
                         Case{"render texture", true, true}}) {
        // A house up to above the figure's head, and a tower whose top lies far nearer the camera.
        for (const int tall : {0, 1}) {
            const float height = tall ? 3.0f : 1.4f;
            SCOPED_TRACE(std::string(c.name) + (tall ? ", tower" : ", house"));
            engine::Engine::Reset();
            engine::Graphics::SetCaching(c.caching);
            auto backend = testsupport::HeadlessBackend(320, 180);
            ASSERT_TRUE(backend);
            Camera* cam = BattleCamera();
            if (c.target)
                cam->targetTexture = std::make_shared<engine::RenderTexture>(320, 180);
            engine::SpriteAtlas atlas(64);
            auto item = [](const char* name, Vector3 at, Vector3 size) {
                GameObject* go = Block(name, at, {0, 0, 1, 1});
                auto* r = go->GetComponent<engine::MeshRenderer>();
                r->mesh = engine::Mesh::Cube({0, size.y / 2, 0}, size);
                r->isStatic = true;
                return go;
            };
            // The item filling its cell, the figure standing in it.
            item("house", {5, 0, 5}, {1, height, 1});
            Figure(atlas, "inside", {0, 255, 0, 255}, {5, 0, 5});
            // A wall on the cell in front of a second figure, toward the camera.
            const Vector3 toCamera =
                Vector3{cam->transform()->position().x - 5, 0, cam->transform()->position().z - 5}
                    .normalized();
            const Vector3 behind = Vector3{2, 0, 8};
            const Vector3 wallAt{behind.x + std::round(toCamera.x), 0, behind.z + std::round(toCamera.z)};
            item("wall", wallAt, {1, 2.5f, 1});
            Figure(atlas, "behind", {255, 255, 0, 255}, behind);
            engine::Graphics::Render(*backend);
            const engine::RgbImage shown =
                c.target ? cam->targetTexture->ReadPixelsRGB() : backend->ReadPixelsRGB();
            auto pixelOf = [&](Vector3 world) {
                const Vector3 s = cam->WorldToScreenPoint(world);
                return testsupport::PixelAt(shown, static_cast<int>(s.x),
                                            shown.height - 1 - static_cast<int>(s.y));
            };
            for (float y : {0.25f, 0.5f, 0.9f})
                EXPECT_EQ(pixelOf({5, y, 5}), (engine::Color32{0, 255, 0, 255})) << y;
            const engine::Color32 hidden = pixelOf({behind.x, 0.3f, behind.z});
            EXPECT_NE(hidden, (engine::Color32{255, 255, 0, 255}));
            EXPECT_GT(hidden.b, 100);
            if (c.caching && !c.target)
                layered[tall] = shown;
            else
                EXPECT_TRUE(shown.pixels == layered[tall].pixels);
        }
    }
    engine::Graphics::SetCaching(true);
}

// A camera drawn after the battle camera either clears the frame to its own colour or leaves the
// battle camera's picture (its cached scenery layer too) and draws over it.
TEST_F(RenderTest, ACameraClearsToItsColourOrLeavesWhatTheCamerasBeforeItDrew) {
    auto backend = testsupport::HeadlessBackend(320, 180);
    ASSERT_TRUE(backend);
    Camera* cam = BattleCamera();
    cam->backgroundColor = {0, 1, 0, 1};
    cam->cullingMask = ~(1 << 3);
    Block("scenery", {5, 0, 5}, {1, 0, 0, 1})->GetComponent<engine::MeshRenderer>()->isStatic = true;
    Block("own", {3, 0, 7}, {1, 1, 0, 1}, 3);
    GameObject* go = GameObject::Create("Over");
    go->transform()->setPosition(cam->transform()->position());
    go->transform()->setRotation(cam->transform()->rotation());
    Camera* over = go->AddComponent<Camera>();
    over->fieldOfView = cam->fieldOfView;
    over->depth = 1;
    over->cullingMask = 1 << 3;
    over->backgroundColor = {0, 0, 1, 1};
    using Flags = engine::CameraClearFlags;
    const engine::Color32 green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    for (const Flags flags : {Flags::SolidColor, Flags::Depth, Flags::Skybox, Flags::Nothing}) {
        SCOPED_TRACE(static_cast<int>(flags));
        over->clearFlags = flags;
        const bool clears = flags == Flags::SolidColor || flags == Flags::Skybox;
        engine::Graphics::Render(*backend);
        EXPECT_EQ(testsupport::PixelAt(backend->ReadPixelsRGB(), 2, 2), clears ? blue : green);
        const engine::Color32 scenery = PixelOf(*backend, *cam, {5, 1, 5});
        if (clears)
            EXPECT_EQ(scenery, blue);
        else
            EXPECT_GT(scenery.r, 100);
        // The camera's own block shows either way.
        const engine::Color32 own = PixelOf(*backend, *over, {3, 1, 7});
        EXPECT_GT(own.r, 100);
        EXPECT_GT(own.g, 100);
    }
    // Into a render texture there is nothing below: such a camera clears whatever it is told.
    over->clearFlags = Flags::Nothing;
    over->targetTexture = std::make_shared<engine::RenderTexture>(160, 90);
    engine::Graphics::Render(*backend);
    EXPECT_EQ(testsupport::PixelAt(over->targetTexture->ReadPixelsRGB(), 2, 2), blue);
}

// A see-through mark lying flat on the ground, as the range and selection tiles do.
GameObject* Mark(const char* name, Vector3 at, float size, engine::ColorF colour, bool scenery) {
    GameObject* go = GameObject::Create(name);
    go->transform()->setPosition(at);
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->size = {size, size};
    sprite->color = colour;
    sprite->isStatic = scenery;
    sprite->depthOffset = 0.35f;
    return go;
}

// A depth test would hide the part of a ground mark behind a figure standing on it: the figure is
// drawn whole over the mark of its cell, the mark shows round its feet; a mark lying higher in front of
// the figure still covers it.
TEST_F(RenderTest, AMarkOnTheGroundNeverCoversTheFigureStandingOnItButARaisedOneDoes) {
    struct Case {
        const char* name;
        bool scenery;  // the mark drawn into the cached layer, else sorted with the figure
        bool caching;  // off: one sort of everything
    };
    for (const Case c : {Case{"scenery mark", true, true}, Case{"moving mark", false, true},
                         Case{"one sort", true, false}}) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        engine::Graphics::SetCaching(c.caching);
        engine::BackendOptions options;
        options.headless = true;
        options.width = 320;
        options.height = 180;
        auto backend = engine::Backend::Create(options);
        ASSERT_TRUE(backend);
        Camera* cam = BattleCamera();
        cam->backgroundColor = {0, 0, 0, 1};
        engine::SpriteAtlas atlas(64);
        const engine::Color32 green{0, 255, 0, 255};
        Figure(atlas, "unit", green, {5, 0, 5})->GetComponent<engine::SpriteRenderer>()->size = {0.5f, 1};
        Mark("under", {5, 0.08f, 5}, 1, {1, 0, 0, 0.5f}, c.scenery);
        const Vector3 toCamera =
            Vector3{cam->transform()->position().x - 5, 0, cam->transform()->position().z - 5}.normalized();
        const Vector3 side = Vector3::Cross(Vector3{0, 1, 0}, toCamera);
        // A small mark lying between the camera and the figure's head.
        const Vector3 raisedAt = Vector3{5, 1.2f, 5} - cam->transform()->forward() * 0.2f;
        Mark("raised", raisedAt, 0.2f, {0, 0, 1, 0.5f}, c.scenery);
        engine::Graphics::Render(*backend);
        for (float y : {0.1f, 0.25f, 0.4f})
            EXPECT_EQ(PixelOf(*backend, *cam, {5, y, 5}), green) << y;
        // Beside its feet and in front of them, the mark's red over the black ground.
        for (Vector3 at : {Vector3{5, 0.08f, 5} + side * 0.4f, Vector3{5, 0.08f, 5} - side * 0.4f,
                           Vector3{5, 0.08f, 5} + toCamera * 0.3f}) {
            const engine::Color32 px = PixelOf(*backend, *cam, at);
            EXPECT_GT(px.r, 40) << at.x << " " << at.z;
            EXPECT_EQ(px.g, 0) << at.x << " " << at.z;
            EXPECT_EQ(px.b, 0) << at.x << " " << at.z;
        }
        // The head shows through the blue of the raised mark.
        const engine::Color32 covered = PixelOf(*backend, *cam, raisedAt);
        EXPECT_GT(covered.b, 40);
        EXPECT_GT(covered.g, 60);
        EXPECT_LT(covered.g, 200);
        EXPECT_EQ(covered.r, 0);
    }
    engine::Graphics::SetCaching(true);
}

TEST_F(RenderTest, RaysHitTheNearestColliderOfTheMask) {
    Camera* cam = BattleCamera();
    GameObject* block = GameObject::Create("block");
    block->transform()->setPosition({5, 0, 5});
    block->setLayer(8);
    block->AddComponent<engine::BoxCollider>()->center = {0, 0.5f, 0};
    GameObject* tile = GameObject::Create("tile");
    tile->transform()->setPosition({5, 1.01f, 5});
    tile->setLayer(10);
    tile->AddComponent<engine::BoxCollider>()->size = {1, 0.02f, 1};
    GameObject* unit = GameObject::Create("unit");
    unit->transform()->setPosition({7, 1, 3});
    unit->setLayer(9);
    unit->AddComponent<engine::CapsuleCollider>()->center = {0, 1, 0};

    const engine::Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint({5, 1, 5}));
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(ray, 100, 1 << 10, hit));
    EXPECT_EQ(hit.transform->gameObject(), tile);
    ASSERT_TRUE(engine::Physics::Raycast(ray, 100, 1 << 8, hit));
    EXPECT_EQ(hit.transform->gameObject(), block);
    EXPECT_NEAR(hit.point.y, 1, 1e-3);
    EXPECT_FALSE(engine::Physics::Raycast(ray, 5, 1 << 8, hit));  // too short
    EXPECT_FALSE(engine::Physics::Raycast(ray, 100, 1 << 9, hit));
    const engine::Ray toUnit = cam->ScreenPointToRay(cam->WorldToScreenPoint({7, 1, 3}));
    ASSERT_TRUE(engine::Physics::Raycast(toUnit, 100, 1 << 9, hit));
    EXPECT_EQ(hit.transform->gameObject(), unit);
    // A disabled volume is not hit.
    tile->GetComponent<engine::BoxCollider>()->setEnabled(false);
    ASSERT_TRUE(engine::Physics::Raycast(ray, 100, -1, hit));
    EXPECT_EQ(hit.transform->gameObject(), block);
}

TEST_F(RenderTest, UnknownSpriteGivesThePlaceholderAndWarnsOnce) {
    engine::LogCapture log;
    engine::SpriteAtlas atlas(64);
    auto a = atlas.GetSprite("Hero_Missing");
    auto b = atlas.GetSprite("Hero_Missing");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(log.Count("Hero_Missing"), 1);
    const std::uint8_t broken[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
    EXPECT_FALSE(engine::Picture::Decode(broken, "broken.png"));
    EXPECT_TRUE(log.Contains("broken.png"));
}

}  // namespace
