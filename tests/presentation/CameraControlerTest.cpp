// The battle camera: which operations each control type allows, zoom limits, jumps, the move area,
// glides and their callbacks, following, the desktop keys, the turn and the quality hook.
#include "presentation/CameraControler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "framework/GameSettings.h"
#include "presentation/GameControler.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Ctr = CameraControler::CtrType;

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Screen::Reset();
        engine::Input::Reset();
        cam = CameraControler::Create();
        engine::Engine::Step();  // Start
    }
    void TearDown() override {
        engine::SetPointerOverUIQuery(nullptr);
        engine::Engine::Reset();
        engine::Input::Reset();
    }
    void Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
        EXPECT_NEAR(a.z, b.z, eps);
    }
    float Distance() const { return Vector3::Distance(cam->transform()->position(), cam->viewTarget); }
    CameraControler* cam = nullptr;
};

TEST_F(CameraTest, StartsLookingAtItsFirstPointFromTheBattleAngle) {
    EXPECT_EQ(CameraControler::Instance(), cam);
    EXPECT_EQ(engine::Camera::main(), cam->GetComponent<engine::Camera>());
    Near(cam->viewTarget, {5, 3, 5});
    EXPECT_NEAR(Distance(), 10, 1e-4);
    Near(cam->viewDir, cam->transform()->forward());
    EXPECT_EQ(cam->GetComponent<engine::Camera>()->fieldOfView, 45);
}

TEST_F(CameraTest, PansAndZoomsOnlyInFreeControl) {
    for (Ctr type : {Ctr::Auto, Ctr::Forlow, Ctr::Lock}) {
        cam->NowCtrType(type);
        const Vector3 target = cam->viewTarget;
        cam->Move({1, 1});
        cam->Scale(1);
        Near(cam->viewTarget, target);
        EXPECT_EQ(cam->viewDistance, 10);
    }
    cam->NowCtrType(Ctr::Free);
    cam->Move({1, 0});  // along the camera's right, the pan speed × 10 units
    Near(cam->viewTarget, Vector3{5, 3, 5} + cam->transform()->right() * (cam->PressMoveSpeed * 10), 1e-3f);
    EXPECT_NEAR(Distance(), 10, 1e-4);
    // Zoom stops at 5 and 12; nothing reports no change.
    cam->Scale(-20);
    EXPECT_EQ(cam->viewDistance, 5);
    EXPECT_NEAR(Distance(), 5, 1e-4);
    cam->Scale(20);
    EXPECT_EQ(cam->viewDistance, 12);
    cam->Scale(0);
    EXPECT_EQ(cam->viewDistance, 12);
}

TEST_F(CameraTest, JumpsTurnsAndResetsWorkInEveryControlType) {
    for (Ctr type : {Ctr::Free, Ctr::Auto, Ctr::Forlow, Ctr::Lock}) {
        cam->NowCtrType(type);
        cam->LookAtTarget({1, 0, 1}, -1);
        Near(cam->viewTarget, {1, 0, 1});
        cam->LookAtTarget({3, 0, 1}, 3);  // 2 away: stays
        Near(cam->viewTarget, {1, 0, 1});
        cam->LookAtTarget({4, 0, 1}, 3);  // exactly 3 away: jumps
        Near(cam->viewTarget, {4, 0, 1});
        const Vector3 before = cam->viewDir;
        cam->RotateView(10);  // 15 degrees round the target, still looking at it
        EXPECT_GT(Vector3::Distance(before, cam->viewDir), 0.1f);
        EXPECT_NEAR(Distance(), 10, 1e-3);
        Near(cam->viewTarget + (-cam->viewDir) * 10, cam->transform()->position(), 1e-3f);
        cam->ResetRotate();
        const Vector3 e = cam->transform()->eulerAngles();
        EXPECT_NEAR(e.x, 55, 1e-3);
        EXPECT_NEAR(e.y, 315, 1e-3);
        EXPECT_NEAR(Distance(), 10, 1e-4);
    }
}

TEST_F(CameraTest, TheMoveAreaClampsPansOnly) {
    cam->Move({-100, 0});
    EXPECT_LT(cam->viewTarget.x, -10);  // unlimited until the area is set
    cam->ClampMoveArea({0, 0}, {12, 10});
    cam->Move({-100, 0});
    EXPECT_GE(cam->viewTarget.x, 0);
    EXPECT_GE(cam->viewTarget.z, 0);
    EXPECT_LE(cam->viewTarget.x, 12);
    EXPECT_LE(cam->viewTarget.z, 10);
    cam->LookAtTarget({40, 0, 40}, -1);
    Near(cam->viewTarget, {40, 0, 40});
}

TEST_F(CameraTest, AGlideArrivesFreeAndThenRunsItsCallbackOnce) {
    std::vector<std::string> order;
    cam->AutoMoveTo({9, 0, 9}, 5, [&] {
        order.push_back(cam->NowCtrType() == Ctr::Free ? "done while free" : "done while not free");
        cam->Lock();
    });
    EXPECT_EQ(cam->NowCtrType(), Ctr::Auto);
    int frames = 0;
    while (cam->NowCtrType() == Ctr::Auto && frames < 600) {
        engine::Engine::Step();
        ++frames;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"done while free"}));
    EXPECT_EQ(cam->NowCtrType(), Ctr::Lock);  // what the callback set stays
    EXPECT_LT(Vector3::Distance(cam->viewTarget, {9, 0, 9}), 0.1f);
    EXPECT_GT(frames, 10);  // exponential: 5/60 of the way each frame
    engine::Engine::RunFrames(5);
    EXPECT_EQ(order.size(), 1u);
    // A rate that covers the whole way in one frame arrives in that frame.
    cam->AutoMoveTo({2, 0, 2}, 1000, nullptr);
    engine::Engine::Step();
    EXPECT_EQ(cam->NowCtrType(), Ctr::Free);
    Near(cam->viewTarget, {2, 0, 2});
}

TEST_F(CameraTest, AReplacedGlideRunsItsCallbackAtOnce) {
    std::vector<std::string> order;
    cam->AutoMoveTo({9, 0, 9}, 1, [&] { order.push_back("first"); });
    engine::Engine::Step();
    cam->AutoMoveTo({1, 0, 1}, 1, [&] { order.push_back("second"); });
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    EXPECT_EQ(cam->NowCtrType(), Ctr::Auto);
    Near(cam->AutoMoveTarget, {1, 0, 1});
    // Any other control type drops the glide the same way.
    cam->Lock();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(cam->AutoMoveEndAction);
    cam->Free();
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(CameraTest, GlidesAndFollowsGoOnOverTheInterfaceWhileFreeInputWaits) {
    engine::SetPointerOverUIQuery([] { return true; });
    cam->AutoMoveTo({9, 0, 9}, 6, nullptr);
    const Vector3 start = cam->viewTarget;
    engine::Engine::Step();
    EXPECT_GT(Vector3::Distance(start, cam->viewTarget), 0.01f);
    engine::GameObject* unit = engine::GameObject::Create("unit");
    unit->transform()->setPosition({0, 0, 0});
    cam->ForlowObject(unit, 3.5f);
    const Vector3 before = cam->viewTarget;
    engine::Engine::Step();
    EXPECT_LT(Vector3::Distance(cam->viewTarget, {0, 0, 0}), Vector3::Distance(before, {0, 0, 0}));
    // A destroyed target leaves the camera where it is, still following.
    engine::DestroyImmediate(unit);
    const Vector3 still = cam->viewTarget;
    engine::Engine::Step();
    Near(cam->viewTarget, still);
    EXPECT_EQ(cam->NowCtrType(), Ctr::Forlow);
    // Free control's arrow-key pan waits while the pointer is over the interface.
    cam->Free();
    engine::Input::Key(engine::KeyCode::RightArrow, true);
    engine::Engine::Step();
    Near(cam->viewTarget, still);
    engine::SetPointerOverUIQuery(nullptr);
    engine::Engine::Step();
    EXPECT_GT(Vector3::Distance(cam->viewTarget, still), 0.01f);
}

TEST_F(CameraTest, DesktopArrowsAndWheelInFreeControlOnly) {
    engine::ScriptedInput s =
        engine::ScriptedInput::Parse("0 key down UpArrow\n2 key up UpArrow\n3 scroll 2\n");
    const Vector3 start = cam->viewTarget;
    cam->Lock();
    for (int i = 0; i < 5; ++i) {
        s.Step();
        engine::Engine::Step();
    }
    Near(cam->viewTarget, start);
    EXPECT_EQ(cam->viewDistance, 10);
    cam->Free();
    s = engine::ScriptedInput::Parse("0 key down UpArrow\n2 key up UpArrow\n3 scroll 2\n");
    for (int i = 0; i < 5; ++i) {
        s.Step();
        engine::Engine::Step();
    }
    // Two frames of "Vertical" 1: 2/60 × the pan speed × 10 along the flattened view direction.
    Vector3 flat = cam->viewDir;
    flat.y = 0;
    Near(cam->viewTarget, start + flat.normalized() * (2.0f / 60 * cam->PressMoveSpeed * 10), 1e-3f);
    EXPECT_FLOAT_EQ(cam->viewDistance, 11);  // two wheel steps × 0.1 × 5
}

// What the battle controller does with the hub's drags and pinches.
struct ToCamera : IGameControler {
    void OnClick(Vector2) override {}
    void OnDrag(Vector2 d) override { CameraControler::Instance()->Move(d); }
    void OnScale(float v) override { CameraControler::Instance()->Scale(v); }
    void OnRotate(float v) override { CameraControler::Instance()->RotateView(v); }
    void OnCancel(InputType) override {}
    void OnMove(Vector2) override {}
    void OnChangeActor() override {}
    void OnChangeRound() override {}
};

TEST_F(CameraTest, AFingerDraggedRightMovesTheMapWithItAndAPinchZoomsOut) {
    ToCamera receiver;
    GameControler::Instance()->Init();
    GameControler::Instance()->AddControler(&receiver);
    engine::Input::MouseMove(0, 720);
    engine::ScriptedInput s = engine::ScriptedInput::Parse(
        "0 touch began 0 600 400\n1 touch moved 0 620 400\n2 touch moved 0 640 400\n3 touch moved 0 660 400\n"
        "4 touch moved 0 680 400\n5 touch moved 0 700 400\n6 touch ended 0\n"
        "8 touch began 0 500 400\n9 touch began 1 700 400\n10 touch moved 0 540 400\n10 touch moved 1 660 "
        "400\n"
        "11 touch ended 0\n11 touch ended 1\n");
    const Vector3 start = cam->viewTarget;
    for (int f = 0; f <= 7; ++f) {
        s.Step();
        GameControler::Instance()->Update();
    }
    // Two drags of 20 pixels: 20 × the drag step 0.1534 × -0.05 × (0.15 × 10) each, against the
    // camera's right.
    const Vector3 moved = cam->viewTarget - start;
    EXPECT_NEAR(Vector3::Dot(moved, cam->transform()->right()), -40 * 0.153412f * 0.05f * 1.5f, 1e-4);
    for (int f = 8; f <= 12; ++f) {
        s.Step();
        GameControler::Instance()->Update();
    }
    EXPECT_NEAR(cam->viewDistance, 10 + 80 * 0.02f * 0.05f * 5, 1e-4);  // fingers 80 pixels closer
    GameControler::Instance()->Init();
}

// The desktop feel, played through the hub as the battle plays it: a mouse drag carries the ground
// under the pointer along with it at every zoom, a held Q turns 60 degrees a second and a middle
// drag turns by how far it went, at 30 frames a second as at 60, and a wheel step zooms half a unit.
TEST_F(CameraTest, DragsTurnsAndTheWheelFeelAlikeAtEveryZoomAndFrameRate) {
    ToCamera receiver;
    GameControler::Instance()->Init();
    GameControler::Instance()->AddControler(&receiver);
    auto play = [&](const std::string& script, double frame) {
        engine::ScriptedInput s = engine::ScriptedInput::Parse(script);
        for (int f = 0; f <= s.lastFrame() + 1; ++f) {
            s.Step();
            GameControler::Instance()->Update();
            engine::Engine::Step(frame);
        }
    };
    engine::Camera* view = cam->GetComponent<engine::Camera>();
    for (const float distance : {5.0f, 10.0f, 12.0f}) {
        SCOPED_TRACE(distance);
        cam->viewDistance = distance;
        cam->LookAtTarget({5, 0, 5}, -1);
        const Vector3 ground = cam->viewTarget;
        const Vector3 before = view->WorldToScreenPoint(ground);
        // Three small moves make the press a drag; then 300 pixels to the right.
        std::string drag = "0 down 0 400 360\n1 move 401 360\n2 move 402 360\n3 move 403 360\n";
        for (int i = 1; i <= 10; ++i)
            drag += std::to_string(3 + i) + " move " + std::to_string(403 + 30 * i) + " 360\n";
        drag += "14 up 0\n";
        play(drag, 1.0 / 60);
        const Vector3 after = view->WorldToScreenPoint(ground);
        EXPECT_NEAR(after.x - before.x, 300, 6);
        EXPECT_NEAR(after.y - before.y, 0, 3);
    }
    for (const double frame : {1.0 / 60, 1.0 / 30}) {
        SCOPED_TRACE(frame);
        const int oneSecond = static_cast<int>(std::lround(1 / frame));
        cam->ResetRotate();
        play("0 key down Q\n" + std::to_string(oneSecond) + " key up Q\n", frame);
        EXPECT_NEAR(cam->transform()->eulerAngles().y, 315 - 60, 1.5);
        cam->ResetRotate();
        std::string middle = "0 move 400 360\n1 down 2 400 360\n";
        for (int f = 2; f <= 6; ++f)
            middle += std::to_string(f) + " move " + std::to_string(400 + 20 * (f - 1)) + " 360\n";
        middle += "7 up 2\n";
        play(middle, frame);
        EXPECT_NEAR(cam->transform()->eulerAngles().y, 315 + 100 * 0.002 * 60, 0.5);
    }
    cam->viewDistance = 10;
    play("0 scroll 1\n", 1.0 / 60);
    EXPECT_FLOAT_EQ(cam->viewDistance, 10.5f);
    GameControler::Instance()->Init();
}

TEST_F(CameraTest, TheQualitySettingSwitchesTheObscuranceEffect) {
    CameraQuality listener;
    ScopedInstall<IQualityListener> installed(&listener);
    GameSettings::quality(Quality::High);
    EXPECT_TRUE(cam->SSAO_Obscurance->enabled());
    GameSettings::quality(Quality::Low);
    EXPECT_FALSE(cam->SSAO_Obscurance->enabled());
    engine::DestroyImmediate(cam->gameObject());
    engine::Engine::Step();
    GameSettings::quality(Quality::High);  // no camera: nothing to switch
}

}  // namespace
