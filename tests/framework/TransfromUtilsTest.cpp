/*
 * Checks the transform helpers on small object trees: setters that answer false for a null
 * transform and true once applied, component lookup by child path, and projection of a world point
 * to the screen. The same setters are also reached through a TBehaviour, which applies them to its
 * own transform. Each case builds its objects after an engine reset, and the camera case relies on
 * that to start with no camera.
 */
#include "framework/TransfromUtils.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "framework/TBehaviour.h"

using namespace engine;

namespace {

struct TransfromUtilsTest : ::testing::Test {
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

// Carries no data; the path lookup only needs a component type to search for.
struct Label : Behaviour {};

struct Mover : TBehaviour {};

}  // namespace

TEST_F(TransfromUtilsTest, SettersRefuseNullAndForwardOtherwise) {
    Transform* none = nullptr;
    // Each entry binds one setter to valid arguments, so the loop below can put all of them
    // through the same null and live checks.
    const std::function<bool(Transform*)> setters[] = {
        [](Transform* t) { return TransfromUtils::Set_Name(t, "n"); },
        [](Transform* t) {
            return TransfromUtils::Set_Position(t, {1, 2, 3}, true);
        },
        [](Transform* t) { return TransfromUtils::Set_Rotation(t, Quaternion::Euler(0, 90, 0), false); },
        [](Transform* t) {
            return TransfromUtils::Set_EulerAngles(t, {0, 90, 0}, true);
        },
        [](Transform* t) {
            return TransfromUtils::Set_Scale(t, {2, 2, 2});
        },
        [](Transform* t) {
            return TransfromUtils::Set_Forward(t, {1, 0, 0});
        },
    };
    GameObject* go = GameObject::Create("go");
    for (const auto& set : setters) {
        EXPECT_FALSE(set(none));
        EXPECT_TRUE(set(go->transform()));
    }
    EXPECT_EQ(go->name(), "n");
    // An empty name is refused like a null transform, and the old name stays.
    EXPECT_FALSE(TransfromUtils::Set_Name(go->transform(), ""));
    EXPECT_EQ(go->name(), "n");

    GameObject* parent = GameObject::Create("parent");
    parent->transform()->setPosition({5, 0, 0});
    // The loop above has moved this object, so its position is set again before the parenting
    // check.
    go->transform()->setPosition({1, 0, 0});
    EXPECT_FALSE(TransfromUtils::Set_Parent(go->transform(), nullptr));
    EXPECT_TRUE(TransfromUtils::Set_Parent(go->transform(), parent->transform()));
    EXPECT_EQ(go->transform()->parent(), parent->transform());
    // The parent is neither turned nor scaled, so the local x is the plain difference 1 - 5 = -4.
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, -4);  // world position kept
    // Setting the parent it already has counts as success, not as a refusal.
    EXPECT_TRUE(TransfromUtils::Set_Parent(go->transform(), parent->transform()));
    EXPECT_FALSE(TransfromUtils::Set_Look(go->transform(), nullptr));

    // TBehaviour forwards to the same setters on its own transform.
    Mover* mover = GameObject::Create("m")->AddComponent<Mover>();
    // From the origin, the parent at x = 5 lies straight along +x, so after SetLook the forward
    // vector should be close to (1, 0, 0).
    EXPECT_TRUE(mover->SetPosition({0, 0, 0}, false));
    EXPECT_TRUE(mover->SetLook(parent->transform()));
    EXPECT_NEAR(mover->transform()->forward().x, 1, 1e-5);
    EXPECT_TRUE(mover->SetName("Mover"));
    EXPECT_EQ(mover->gameObject()->name(), "Mover");
}

TEST_F(TransfromUtilsTest, GetComponentFollowsAPath) {
    GameObject* panel = GameObject::Create("Panel");
    GameObject* info = GameObject::Create("Info", panel->transform());
    GameObject::Create("Name", info->transform())->AddComponent<Label>();
    GameObject::Create("Bare", info->transform());
    // The path starts below the transform passed in, so "Panel" is not part of it.
    EXPECT_NE(TransfromUtils::Get_Component<Label>(panel->transform(), "Info/Name"), nullptr);
    // Three different misses all give null: a child without the component, a path with no such
    // child, and a null starting transform.
    EXPECT_EQ(TransfromUtils::Get_Component<Label>(panel->transform(), "Info/Bare"), nullptr);
    EXPECT_EQ(TransfromUtils::Get_Component<Label>(panel->transform(), "Info/Missing"), nullptr);
    EXPECT_EQ(TransfromUtils::Get_Component<Label>(nullptr, "Info/Name"), nullptr);
}

TEST_F(TransfromUtilsTest, WorldToScreenPointGoesThroughTheMainCameraOntoTheScreenPlane) {
    // This has to come before the camera is created: with none to project through, the result is
    // the zero vector.
    EXPECT_EQ(TransfromUtils::WorldToScreenPoint({1, 2, 3}), engine::Vector3::zero());
    GameObject* go = GameObject::Create("Main Camera");
    go->AddComponent<engine::Camera>();
    // The world origin now lies on the camera's axis, 10 units away, so it should land at half the
    // screen's width and height.
    go->transform()->setPosition({0, 0, -10});
    const engine::Vector3 s = TransfromUtils::WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(s.x, engine::Screen::width() / 2.0f, 1e-3);
    EXPECT_NEAR(s.y, engine::Screen::height() / 2.0f, 1e-3);
    EXPECT_EQ(s.z, 0);  // the camera's depth of the point is dropped
}
