// Meshes keep their corners placed in the world between frames and drop at once those wholly off
// screen: every renderer gives the same faces (and counts the same culled ones) as when it is taken
// apart afresh, and a frame drawn so is the frame drawn afresh, after any change of where a mesh
// stands; looking at a map's edge, where boxes stand partly on screen, and through boxes that reach
// behind the near plane.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderers.h"
#include "support/ScreenShots.h"

namespace {

using engine::GameObject;
using engine::RenderList;
using engine::Vector3;

bool SameItem(const RenderList::Item& a, const RenderList::Item& b) {
    if (a.depth != b.depth || a.order != b.order || a.picture != b.picture || a.corners != b.corners ||
        a.upright != b.upright || a.height != b.height || a.source != b.source)
        return false;
    for (int i = 0; i < a.corners; ++i)
        if (a.v[i].x != b.v[i].x || a.v[i].y != b.v[i].y || !(a.v[i].color == b.v[i].color) ||
            a.v[i].u != b.v[i].u || a.v[i].v != b.v[i].v)
            return false;
    return true;
}

class KeptMeshesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Screen::Reset();
        engine::Graphics::SetCaching(true);
        engine::Graphics::SetKeptMeshes(true);
        backend = testsupport::HeadlessBackend(320, 180);
        ASSERT_TRUE(backend);
        // The battle view over the corner of a 12 × 12 map: most blocks lie off the picture, the
        // edge ones partly on it.
        GameObject* eye = GameObject::Create("Main Camera");
        eye->transform()->setEulerAngles({55, -45, 0});
        camera = eye->AddComponent<engine::Camera>();
        camera->fieldOfView = 45;
        eye->transform()->setPosition(Vector3{0, 0, 0} - eye->transform()->forward() * 7);
        map = GameObject::Create("Map");
        for (int x = 0; x < 12; ++x)
            for (int z = 0; z < 12; ++z)
                Block(map->transform(), {static_cast<float>(x), 0, static_cast<float>(z)}, {1, 0.5f, 1});
        // Across the near plane, level along the view from behind the eye: a bar below it, in the
        // picture, and one beside it, off the picture.
        const engine::Transform* view = eye->transform();
        for (const Vector3 at : {view->position() - Vector3{0, 1.5f, 0},
                                 view->position() - Vector3{0, 1.5f, 0} + view->right() * 3.0f}) {
            GameObject* bar = Block(nullptr, at, {1, 1, 1});
            bar->transform()->setEulerAngles({0, -45, 0});
            // Five blocks in one mesh: the faces behind the eye are dropped, those in front kept.
            auto mesh = std::make_shared<engine::Mesh>();
            for (int k = -2; k <= 2; ++k) {
                const auto block =
                    engine::Mesh::Cube({0, 0.5f, 0.9f * static_cast<float>(k)}, {0.4f, 0.2f, 0.8f});
                const int base = static_cast<int>(mesh->vertices.size());
                mesh->vertices.insert(mesh->vertices.end(), block->vertices.begin(), block->vertices.end());
                for (int i : block->triangles)
                    mesh->triangles.push_back(base + i);
            }
            bar->GetComponent<engine::MeshRenderer>()->mesh = mesh;
        }
        // Off the picture: a block beyond its left edge, a moving one beyond its right edge.
        aside = Block(nullptr, {-6, 0, 6}, {1, 1, 1});
        mover = Block(nullptr, {6, 0, -6}, {1, 1, 1});
        mover->GetComponent<engine::MeshRenderer>()->isStatic = false;
    }
    void TearDown() override {
        engine::Graphics::SetKeptMeshes(true);
        engine::Engine::Reset();
    }

    GameObject* Block(engine::Transform* parent, Vector3 at, Vector3 size) {
        GameObject* go = GameObject::Create("Block", parent);
        go->transform()->setPosition(at);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::Mesh::Cube({0, 0.5f, 0}, size);
        r->material().color = {0.4f + 0.04f * at.x, 0.6f, 0.3f + 0.04f * at.z, 1};
        r->isStatic = true;
        return go;
    }
    engine::RgbImage Frame() {
        engine::Graphics::Render(*backend);
        return backend->ReadPixelsRGB();
    }
    // The same frame with every mesh placed and taken apart afresh.
    engine::RgbImage Afresh() {
        engine::Graphics::SetKeptMeshes(false);
        engine::RgbImage frame = Frame();
        engine::Graphics::SetKeptMeshes(true);
        return frame;
    }
    // Each renderer, collected with its kept corners and then afresh, gives the same faces: a
    // renderer dropped whole gave none before either. Returns how many gave none.
    int ExpectSameFaces(bool cull) {
        int none = 0;
        for (engine::Renderer* r : engine::Renderer::Enabled()) {
            if (!r || !r->IsVisibleTo(*camera))
                continue;
            RenderList kept, fresh;
            for (RenderList* list : {&kept, &fresh}) {
                list->frameWidth = camera->pixelWidth();
                list->frameHeight = camera->pixelHeight();
                list->cull = cull;
            }
            fresh.keptMeshes = false;
            r->Collect(*camera, kept);
            r->Collect(*camera, fresh);
            EXPECT_EQ(kept.culled, fresh.culled);
            EXPECT_EQ(kept.items.size(), fresh.items.size());
            for (std::size_t i = 0; i < kept.items.size() && i < fresh.items.size(); ++i)
                EXPECT_TRUE(SameItem(kept.items[i], fresh.items[i])) << "face " << i;
            none += kept.items.empty() ? 1 : 0;
        }
        return none;
    }

    std::unique_ptr<engine::Backend> backend;
    engine::Camera* camera = nullptr;
    GameObject* map = nullptr;
    GameObject* aside = nullptr;
    GameObject* mover = nullptr;
};

TEST_F(KeptMeshesTest, AFrameIsTheFrameDrawnAfreshAfterEveryChangeOfWhereAMeshStands) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool shows = true;  // the picture changes
    };
    auto meshOf = [](GameObject* go) { return go->GetComponent<engine::MeshRenderer>(); };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a static block moved into the picture",
         [&] {
             aside->transform()->setPosition({1, 1, 1});
         }},
        {"a moving block moved into the picture",
         [&] {
             mover->transform()->setPosition({1, 1, 0});
         }},
        {"the parent of the map moved",
         [&] {
             map->transform()->setPosition({-3, 0, -3});
         }},
        {"a static block turned into the picture",
         [&] {
             aside->transform()->RotateAround({-2.5f, 0, 3.5f}, Vector3::up(), 180);
         }},
        {"a static block scaled into the picture",
         [&] {
             aside->transform()->setLocalScale({14, 1, 1});
         }},
        {"a static block put under a parent in the picture",
         [&] {
             GameObject* parent = GameObject::Create("Parent");
             parent->transform()->setPosition({7, 1, -5});
             aside->transform()->SetParent(parent->transform(), false);
         }},
        {"a static block given a mesh reaching into the picture",
         [&] {
             meshOf(aside)->mesh = engine::Mesh::Cube({6, 1, -5}, {1, 1, 1});
             // The layer sees a new mesh only of a renderer that gave it faces, or with any other
             // change of the scenery.
             map->transform()->setPosition({0, 0, 0});
         }},
        {"a copy of a block off the picture moved into it",
         [&] {
             engine::Instantiate(aside)->transform()->setPosition({2, 1, 0});
         }},
        {"the camera turned",
         [&] {
             camera->transform()->RotateAround({0, 0, 0}, Vector3::up(), 30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Frame();
        const engine::RgbImage before = Frame();
        c.change();
        const engine::RgbImage after = Frame();
        EXPECT_EQ(after.pixels != before.pixels, c.shows);
        EXPECT_TRUE(after.pixels == Afresh().pixels);
        // Boxes off the picture are dropped whole, those across its edges and the near plane are not.
        EXPECT_GT(ExpectSameFaces(true), 30);
        TearDown();
    }
    // Without culling every face is kept, off the picture or not.
    SetUp();
    engine::Graphics::SetCulling(false);
    Frame();
    EXPECT_EQ(ExpectSameFaces(false), 0);
    engine::Graphics::SetCulling(true);
}

}  // namespace
