// The cached scenery layer: every change of what it drew shows on the next frame, the same pixels as
// the layer drawn afresh, and a frame where nothing of the scenery changed keeps it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderers.h"
#include "support/ScreenShots.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// A small scene seen by one camera: 36 stone blocks under one parent, two water blocks sharing one
// material, a flat static sprite and a walker that is not marked static. The tests alter one piece
// of it, render again, and compare both the pixels and the counts of layer redraws.
class SceneryLayerTest : public ::testing::Test {
  protected:
    // Runs before each test and again by hand for each case of the table test, so it begins with
    // the resets and assigns every scene member that a change may touch anew.
    void SetUp() override {
        engine::Engine::Reset();
        engine::Screen::Reset();
        engine::Graphics::SetCaching(true);
        backend = testsupport::HeadlessBackend(320, 180);
        ASSERT_TRUE(backend);
        GameObject* go = GameObject::Create("Main Camera");
        go->transform()->setEulerAngles({55, -45, 0});
        camera = go->AddComponent<engine::Camera>();
        camera->fieldOfView = 45;
        // Stands the camera nine units back from {3, 0, 3} along its own forward axis, so it looks
        // at that point. The rotation must be set first, because forward depends on it.
        go->transform()->setPosition(Vector3{3, 0, 3} - go->transform()->forward() * 9);
        ground = GameObject::Create("Ground");
        for (int x = 0; x < 6; ++x)
            for (int z = 0; z < 6; ++z)
                Block(ground->transform(), {static_cast<float>(x), 0, static_cast<float>(z)}, stone);
        water = std::make_shared<engine::Material>();
        water->color = {0.3f, 0.5f, 0.9f, 1};
        pool = Block(nullptr, {2, 1, 2}, water);
        Block(nullptr, {3, 1, 2}, water);
        // The water's faces show its picture.
        for (GameObject* go : {pool})
            go->GetComponent<engine::MeshRenderer>()->mesh->uv.assign(24, {0.5f, 0.5f});
        mark = GameObject::Create("Mark");
        mark->transform()->setPosition({1, 1.01f, 4});
        auto* sprite = mark->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = engine::SpriteAtlas::World().GetSprite("no-such-mark");
        sprite->size = {1, 1};
        sprite->isStatic = true;
        // The walker is left without the static flag, so its moves and colour changes must not
        // count as changes of the scenery.
        walker = GameObject::Create("Walker");
        walker->transform()->setPosition({0, 1, 0});
        auto* figure = walker->AddComponent<engine::MeshRenderer>();
        figure->mesh = engine::Mesh::Cube({0, 0.5f, 0}, {0.4f, 1, 0.4f});
        figure->material().color = {1, 0.8f, 0, 1};
    }
    void TearDown() override { engine::Engine::Reset(); }

    // The material is held by pointer, not copied: editing it later alters every block that was
    // given it. A null parent makes a block that stands by itself, as the two water blocks do.
    GameObject* Block(engine::Transform* parent, Vector3 at, const std::shared_ptr<engine::Material>& m) {
        GameObject* go = GameObject::Create("Block", parent);
        go->transform()->setPosition(at);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::Mesh::Cube({0, 0.5f, 0}, {1, 0.5f, 1});
        r->sharedMaterial = m;
        r->isStatic = true;
        return go;
    }
    engine::RgbImage Frame() {
        engine::Graphics::Render(*backend);
        return backend->ReadPixelsRGB();
    }
    // The frame with the kept layer, then the same with the layer drawn afresh.
    engine::RgbImage Fresh() {
        engine::Graphics::SetCaching(true);
        return Frame();
    }

    std::unique_ptr<engine::Backend> backend;
    engine::Camera* camera = nullptr;
    // Made once per test object, so it outlives the repeated SetUp calls of the table test. That
    // holds as long as no case edits it; a case that changes a material should use water, which
    // SetUp makes anew.
    std::shared_ptr<engine::Material> stone = [] {
        auto m = std::make_shared<engine::Material>();
        m->color = {0.6f, 0.6f, 0.55f, 1};
        return m;
    }();
    std::shared_ptr<engine::Material> water;
    GameObject* ground = nullptr;
    GameObject* pool = nullptr;
    GameObject* mark = nullptr;
    GameObject* walker = nullptr;
};

TEST_F(SceneryLayerTest, EveryChangeOfTheSceneryShowsOnTheNextFrame) {
    // One change of the scenery and the redraw it must cause. The flag part picks which of the two
    // counters goes up by one; the other must stay where it was.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool part;          // drawn again in part (a material's faces alone), not whole
        bool shows = true;  // the picture changes
    };
    // Each case starts from a scene of its own.
    auto sprite = [&] { return mark->GetComponent<engine::SpriteRenderer>(); };
    // Looks the renderer up when the change runs, not when the table is built, since SetUp has
    // replaced pool by then.
    auto poolRenderer = [&] { return pool->GetComponent<engine::MeshRenderer>(); };
    const Case cases[] = {
        {"a static block moved",
         [&] {
             pool->transform()->setPosition({2, 1.5f, 2});
         },
         false},
        {"the parent of static blocks moved",
         [&] {
             // Moves the parent alone, so the layer must notice blocks whose own local values did
             // not change.
             ground->transform()->setLocalPosition({0, -0.5f, 0});
         },
         false},
        {"a static block turned",
         [&] {
             pool->transform()->setLocalEulerAngles({0, 30, 0});
         },
         false},
        {"a static block scaled",
         [&] {
             pool->transform()->setLocalScale({1, 3, 1});
         },
         false},
        {"a static block put under another parent",
         [&] {
             GameObject* lifted = GameObject::Create("Lifted");
             lifted->transform()->setPosition({0, 1, 0});
             // The block keeps its local place under a parent lifted by 1, so it is drawn higher.
             // Were its world place kept instead, the picture would not change and the case would
             // fail.
             pool->transform()->SetParent(lifted->transform(), false);
         },
         false},
        {"a static block hidden", [&] { pool->SetActive(false); }, false},
        {"a static renderer disabled", [&] { poolRenderer()->setEnabled(false); }, false},
        {"a static block added",
         [&] {
             Block(nullptr, {4, 1, 4}, stone);
         },
         false},
        // Drawn over the layer now, the same pixels.
        {"a static block no longer static", [&] { poolRenderer()->isStatic = false; }, false, false},
        {"a static block on a layer the camera leaves out",
         [&] {
             // Clears bit 5 alone, so the rest of the scene stays visible while the block moved to
             // layer 5 drops out.
             camera->cullingMask = ~(1 << 5);
             pool->setLayer(5);
         },
         false},
        {"a static block given another mesh",
         [&] {
             poolRenderer()->mesh = engine::Mesh::Cube({0, 0.5f, 0}, {1, 2, 1});
         },
         false},
        {"a static block given another material",
         [&] {
             // Swapping the material object asks for a whole redraw, unlike the later cases that
             // edit the shared material in place.
             auto red = std::make_shared<engine::Material>();
             red->color = {1, 0, 0, 1};
             poolRenderer()->sharedMaterial = red;
         },
         false},
        {"a mark's colour",
         [&] {
             sprite()->color = {0, 1, 0, 1};
         },
         false},
        {"a mark's size",
         [&] {
             sprite()->size = {0.5f, 0.5f};
         },
         false},
        {"a shared material's colour",
         [&] {
             water->color = {0.9f, 0.2f, 0.2f, 1};
         },
         true},
        {"a shared material's picture",
         [&] {
             // 4 by 4 pixels of 4 bytes give 64 bytes, all 255; the loop then lowers the first
             // byte of each pixel to 60, which changes the colour the faces show.
             std::vector<std::uint8_t> px(4 * 4 * 4, 255);
             for (std::size_t i = 0; i < px.size(); i += 4)
                 px[i] = 60;
             water->mainTexture = std::make_shared<engine::Picture>(4, 4, px);
         },
         true},
        {"a shared material made see-through",
         [&] {
             // The colour is the one from SetUp with its alpha cut from 1 to 0.5. Although this
             // edits a material in place, a whole redraw is expected.
             water->color = {0.3f, 0.5f, 0.9f, 0.5f};
         },
         false},
        {"a shared material's shader", [&] { water->shader = engine::Shader::Find("Unlit/Gray"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const engine::RgbImage before = Frame();
        // A second frame without a change, so that the counts read next belong to a settled layer
        // and their difference comes from the change alone.
        Frame();
        const auto counts = engine::Graphics::layerCounts();
        c.change();
        const engine::RgbImage after = Frame();
        // Copied before Fresh() renders again, so a redraw made there does not enter the
        // difference.
        const auto drawn = engine::Graphics::layerCounts();
        // The first check shows that the change is visible or, for the block that stops being
        // static, that it is not; the second shows that the new picture is right.
        EXPECT_EQ(after.pixels != before.pixels, c.shows);
        EXPECT_EQ(after.pixels, Fresh().pixels);
        EXPECT_EQ(drawn.part - counts.part, c.part ? 1 : 0);
        EXPECT_EQ(drawn.whole - counts.whole, c.part ? 0 : 1);
        TearDown();
    }
}

// The material keeps pointing to the same picture object, so comparing pointers would miss this
// edit; the changed contents have to be noticed.
TEST_F(SceneryLayerTest, AFlipBookPictureEditedInPlaceShowsOnTheNextFrame) {
    std::vector<std::uint8_t> px(4 * 4 * 4, 200);
    auto picture = std::make_shared<engine::Picture>(4, 4, px);
    water->mainTexture = picture;
    const engine::RgbImage before = Frame();
    for (std::size_t i = 0; i < picture->EditPixels().size(); i += 4)
        picture->EditPixels()[i] = 20;
    const engine::RgbImage after = Frame();
    EXPECT_NE(after.pixels, before.pixels);
    EXPECT_EQ(after.pixels, Fresh().pixels);
}

TEST_F(SceneryLayerTest, FramesThatChangeNothingOfTheSceneryKeepTheLayer) {
    Frame();
    // Read after the first frame, which has already drawn the layer, so any later rise means an
    // unwanted redraw.
    const auto counts = engine::Graphics::layerCounts();
    // A figure walking, a material nobody static uses, a transform outside the scenery.
    walker->transform()->setPosition({1, 1, 1});
    Frame();
    walker->GetComponent<engine::MeshRenderer>()->material().color = {0, 1, 0, 1};
    GameObject::Create("Elsewhere")->transform()->setPosition({9, 9, 9});
    // Both counters must still match after this third frame, and the kept layer must give the same
    // picture as Fresh().
    const engine::RgbImage kept = Frame();
    const auto after = engine::Graphics::layerCounts();
    EXPECT_EQ(after.whole, counts.whole);
    EXPECT_EQ(after.part, counts.part);
    EXPECT_EQ(kept.pixels, Fresh().pixels);
    // Setting a value to what it was is no change of the picture, but may count as one: it is drawn
    // again, never left stale.
    const engine::RgbImage again = Frame();
    EXPECT_EQ(again.pixels, kept.pixels);
}

}  // namespace
