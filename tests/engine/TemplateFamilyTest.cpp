// Template families behind a catalog prefix build the names they know and fail the load of the rest;
// upright figures with a back view show four facings apart against the camera.
#include <gtest/gtest.h>

#include "engine/assets/Addressables.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderers.h"

namespace {

using engine::GameObject;

// Each test gets an empty engine, screen and catalog. All three are reached through static calls,
// so a loaded catalog or a leftover object would otherwise carry over into the next test.
class TemplateFamilyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Screen::Reset();
        engine::Catalog::Reset();
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Catalog::Reset();
    }
};

TEST_F(TemplateFamilyTest, APrefixEntryBuildsByTheRestOfTheKey) {
    // The entry's key is a prefix: "Thing/cube" matches "Thing/" and the rest, "cube", is handed
    // to the family registered as "Things".
    ASSERT_TRUE(engine::Catalog::LoadText(
        "Models", R"({"entries": [{"key": "Thing/", "kind": "family", "target": "Things"}]})",
        "models.json"));
    engine::Templates::RegisterFamily("Things", [](std::string_view rest) -> engine::ObjectTemplate::Builder {
        // An empty builder is how a family says it does not know a name; the load of that key then
        // ends with a null result.
        if (rest != "cube")
            return {};
        return [](engine::Transform* parent) { return GameObject::Create("Cube", parent); };
    });
    auto good = engine::Addressables::LoadAssetAsync<engine::ObjectTemplate>("Thing/cube");
    auto bad = engine::Addressables::LoadAssetAsync<engine::ObjectTemplate>("Thing/sphere");
    // Both loads are finished by this step, so results are read only after it.
    engine::Engine::Step();
    auto* tmpl = dynamic_cast<engine::ObjectTemplate*>(good.Result());
    ASSERT_NE(tmpl, nullptr);
    // The template carries the full key as its name, while the object it builds keeps the name its
    // builder gave.
    EXPECT_EQ(tmpl->name(), "Thing/cube");
    EXPECT_EQ(tmpl->Build(nullptr, true)->name(), "Cube");
    EXPECT_TRUE(bad.IsDone());
    EXPECT_EQ(bad.Result(), nullptr);
    // A failed load leaves no count behind, so there is nothing to release for it.
    EXPECT_EQ(engine::Addressables::LoadCount("Thing/sphere"), 0);
    EXPECT_EQ(engine::Catalog::Resolve("Thing/"), nullptr);  // the prefix alone names nothing
}

TEST_F(TemplateFamilyTest, FourFacingsReadApartAgainstTheCamera) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform()->setEulerAngles({55, -45, 0});
    auto* cam = camGo->AddComponent<engine::Camera>();
    // Ten units back along its own forward, the camera has the figure at (5, 0, 5) straight ahead.
    camGo->transform()->setPosition(engine::Vector3{5, 0, 5} - camGo->transform()->forward() * 10);
    auto picture = [](std::uint8_t shade) {
        // 2 × 2 pixels of four bytes make the 16; the shade only tells the two pictures apart.
        return std::make_shared<engine::Picture>(2, 2, std::vector<std::uint8_t>(16, shade));
    };
    auto front = std::make_shared<engine::Sprite>(engine::Sprite{"front", picture(10), {0, 0, 2, 2}, 100});
    auto back = std::make_shared<engine::Sprite>(engine::Sprite{"back", picture(20), {0, 0, 2, 2}, 100});
    GameObject* figure = GameObject::Create("Figure");
    figure->transform()->setPosition({5, 0, 5});
    auto* r = figure->AddComponent<engine::SpriteRenderer>();
    r->sprite = front;
    r->backSprite = back;
    r->upright = true;
    const struct {
        float yaw;
        // The four yaws give each pairing of back and mirrored once. With the camera turned to
        // -45, between two axes, no quarter turn is seen exactly from the side.
        bool back, mirrored;
    } cases[] = {{0, true, false}, {90, false, false}, {180, false, true}, {270, true, true}};
    for (const auto& k : cases) {
        figure->transform()->setEulerAngles({0, k.yaw, 0});
        const engine::RenderList list = engine::Graphics::Collect(*cam);
        ASSERT_EQ(list.items.size(), 1u);
        const auto& item = list.items[0];
        EXPECT_EQ(item.picture, (k.back ? back : front)->picture.get()) << k.yaw;
        // A mirrored picture has its u running backwards from the first corner to the second.
        EXPECT_EQ(item.v[0].u > item.v[1].u, k.mirrored) << k.yaw;
    }
}

}  // namespace
