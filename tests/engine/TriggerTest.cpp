// Trigger volumes: after each step's Updates, colliders that begin or stop overlapping a trigger are
// reported to its object's listeners; 2D meets 2D only; the trigger components filter by layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "framework/TriggerComponents.h"

namespace {

using engine::GameObject;

class TriggerTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }
    // Makes an object with one collider of type C, placed and layered before the first step looks
    // at it. The trigger flag decides whether it reports overlaps or is only reported.
    template <class C>
    static GameObject* Volume(const char* name, engine::Vector3 at, int layer, bool trigger) {
        GameObject* go = GameObject::Create(name);
        go->transform()->setPosition(at);
        go->setLayer(layer);
        go->AddComponent<C>()->isTrigger = trigger;
        return go;
    }
};

TEST_F(TriggerTest, EnterAndLeaveReachTheFilteredCallback) {
    GameObject* zone = Volume<engine::BoxCollider>("Zone", {0, 0, 0}, 0, true);
    auto* t3 = zone->AddComponent<Trigger3D>();
    // The mask has one bit per layer: bit 9 lets Unit through, while Rock on layer 8 is filtered
    // out although it overlaps the zone from the start.
    t3->_layers = 1 << 9;
    std::vector<std::string> heard;
    t3->SetAction([&](bool in, GameObject* other) { heard.push_back((in ? "+" : "-") + other->name()); });
    GameObject* unit = Volume<engine::CapsuleCollider>("Unit", {5, 0, 0}, 9, false);
    GameObject* rock = Volume<engine::BoxCollider>("Rock", {0.5f, 0, 0}, 8, false);  // other layer
    engine::Engine::Step();
    EXPECT_TRUE(heard.empty());
    unit->transform()->setPosition({0.6f, 0, 0});
    engine::Engine::Step();
    // The second step finds the same overlap and must add nothing: entering is reported once, not
    // on each step inside.
    engine::Engine::Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"+Unit"}));
    unit->transform()->setPosition({0, 0, 9});
    engine::Engine::Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"+Unit", "-Unit"}));
    (void)rock;

    // Destroyed while inside: gone without a report.
    unit->transform()->setPosition({0, 0, 0});
    // Coming back in adds a third entry, "+Unit". The step after the destruction adds none, so the
    // count stays at 3.
    engine::Engine::Step();
    engine::DestroyImmediate(unit);
    engine::Engine::Step();
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(TriggerTest, TwoDimensionalVolumesMeetInTheXYPlaneOnly) {
    GameObject* zone = Volume<engine::BoxCollider2D>("Zone2D", {0, 0, 0}, 0, true);
    auto* t2 = zone->AddComponent<TavrelFrame::Trigger2D>();
    // Bit 0 lets layer 0 through, which both volumes below are on, so the filter is not what keeps
    // Box3D out.
    t2->_layers = 1;
    std::vector<std::string> heard;
    t2->SetAction([&](bool in, GameObject* other) { heard.push_back((in ? "+" : "-") + other->name()); });
    // Forty units away in z, it still overlaps in x and y, which is all that 2D volumes compare.
    // Box3D sits at the very same point and goes unreported.
    Volume<engine::BoxCollider2D>("Far in z", {0.5f, 0.5f, 40}, 0, false);
    Volume<engine::BoxCollider>("Box3D", {0, 0, 0}, 0, false);
    engine::Engine::Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"+Far in z"}));
}

}  // namespace
