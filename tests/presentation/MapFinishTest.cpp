// The map's finish: billboards turning to the camera plane (and keeping still where no turn is
// defined), the water layers on real and scaled time, and the battle's edge pan.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "presentation/Billboard.h"
#include "presentation/CameraControler.h"
#include "presentation/WaterController.h"
#include "screens/UIAreaMove.h"

namespace {

using engine::Vector3;

// Drives the billboard, water and edge-pan components by engine frames and direct calls, then
// reads back transforms, material state and the camera's target. Engine, screen, input and time
// scale are global, so SetUp puts all four in a known state before each test. The water tests let
// whole frames pass and count changes, because Start and the per-frame work do everything there.
// The billboard and pan tests mostly call the working method themselves, so each case is measured
// on its own.
class MapFinishTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Screen::Reset();
        engine::Input::Reset();
        engine::Time::setTimeScale(1);
    }
    void TearDown() override {
        // The edge-pan test installs a query that refers to its loop variable, so it has to be
        // gone before anything can ask it again.
        engine::SetPointerOverUIQuery(nullptr);
        engine::Time::setTimeScale(1);
        engine::Engine::Reset();
        engine::Input::Reset();
    }
    // Each component has its own tolerance. The default leaves room for the float rounding that
    // comes from building directions out of Euler angles.
    static void Near(Vector3 a, Vector3 b, float eps = 1e-3f) {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
        EXPECT_NEAR(a.z, b.z, eps);
    }
};

// ---- billboards ----

TEST_F(MapFinishTest, BillboardFacesAlongTheViewAxisOrTheCameraWhenBehindAndKeepsStillWhereUndefined) {
    auto* camObj = engine::GameObject::Create("Main Camera");
    auto* camera = camObj->AddComponent<engine::Camera>();
    camObj->transform()->setPosition({0, 10, -10});
    camObj->transform()->setEulerAngles({45, 30, 0});
    // Taken once while the camera holds this pose. The cases at the end turn the camera, so f
    // describes the view only up to there.
    const Vector3 f = camObj->transform()->forward();

    auto* label = engine::GameObject::Create("Label");
    auto* board = label->AddComponent<Billboard>();

    // In front, far to one side: parallel to every other billboard, looking back along the axis.
    label->transform()->setPosition({6, 0, 4});
    board->Rot(*camera);
    Near(label->transform()->forward(), -f);
    label->transform()->setPosition({-5, 1, 9});
    // Now the component's own per-frame work runs instead of a direct call. A board aimed at the
    // camera's position would point elsewhere from this new place, while one following the view
    // axis keeps -f.
    engine::Engine::Step();
    Near(label->transform()->forward(), -f);

    // Behind the camera: towards the camera's position.
    const Vector3 behind = Vector3{0, 10, -10} - f * 4 + Vector3{1, 0, 0};
    // The depth along the view axis is -4 plus f.x, and since f has length one this is at most -3,
    // clearly behind. The sideways unit makes the direction to the camera differ from f, so the
    // two rules cannot be confused.
    label->transform()->setPosition(behind);
    board->Rot(*camera);
    Near(label->transform()->forward(), (Vector3{0, 10, -10} - behind).normalized());

    // On the camera plane, and under a camera looking straight down: the rotation stays.
    struct Still {
        Vector3 camEuler;
        Vector3 pos;
    };
    // The first label is offset along the camera's right axis only, so its depth is exactly zero;
    // right() is read here, before the loop turns the camera. In the second the view axis is
    // vertical and gives no heading to turn to.
    const std::vector<Still> stills = {{{45, 30, 0}, Vector3{0, 10, -10} + camObj->transform()->right() * 3},
                                       {{90, 0, 0}, {2, 0, 3}}};
    for (const auto& s : stills) {
        camObj->transform()->setEulerAngles(s.camEuler);
        // A yaw that neither rule would produce, set again for each case, so that any turn shows
        // up as a difference from before.
        label->transform()->setEulerAngles({0, 77, 0});
        const Vector3 before = label->transform()->forward();
        label->transform()->setPosition(s.pos);
        board->Rot(*camera);
        Near(label->transform()->forward(), before);
        EXPECT_FALSE(std::isnan(label->transform()->forward().x));
    }
}

// ---- water ----

struct Water {
    // The test shares ownership of the materials, so they can still be read after the engine has
    // destroyed the component that wrote to them.
    std::shared_ptr<engine::Material> top = std::make_shared<engine::Material>();
    std::shared_ptr<engine::Material> side = std::make_shared<engine::Material>();
    std::shared_ptr<engine::Material> star = std::make_shared<engine::Material>();
    std::shared_ptr<engine::Material> caustics = std::make_shared<engine::Material>();
    std::vector<std::shared_ptr<engine::Picture>> frames;
    WaterController* water = nullptr;

    Water() {
        // Each picture is a separate object, which is what lets Index tell the frames apart. Its
        // four bytes all hold the frame number.
        for (int i = 0; i < 4; ++i)
            frames.push_back(std::make_shared<engine::Picture>(
                1, 1, std::vector<unsigned char>(4, static_cast<unsigned char>(i))));
        // The fields are filled before any frame runs, so Start already finds the materials and
        // pictures. The engine owns the component, and the pointer is good only until the next
        // reset.
        water = engine::GameObject::Create("Water")->AddComponent<WaterController>();
        water->matWaterTop = top;
        water->texWaterTops = frames;
        water->matWaterSide = side;
        water->matWaterStar = star;
        water->matCaustics = caustics;
        water->texCaustics = frames;
        water->CausticsChangeTime = 0.15f;
    }
    // Compares picture identity, not pixels. The result is -1 when the material has no picture or
    // one from outside the list.
    int Index(const engine::Material& m) const {
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (m.mainTexture == frames[i])
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(MapFinishTest, SurfaceFlipBookHoldsItsFirstFrameTwoPeriodsThenCyclesOnRealTime) {
    Water w;
    // On the scaled clock, double speed would bring about twice as many changes in the same
    // frames, and the expected list of six would not match.
    engine::Time::setTimeScale(2);  // flip-books do not follow the game speed
    engine::Engine::Step();         // Start
    std::vector<int> shown = {w.Index(*w.top)};
    double last = w.water->lastChangeTextureTime;
    for (int frame = 0; frame < 40; ++frame) {  // two thirds of a second
        engine::Engine::Step();
        // The change time is the signal, not the picture: the first change puts frame 0 up again,
        // and a comparison of pictures would miss it.
        if (w.water->lastChangeTextureTime != last)
            shown.push_back(w.Index(*w.top));
        last = w.water->lastChangeTextureTime;
    }
    // Frame 0 shown at start and again at the first change: 0, 0, 1, 2, 3, 0, ...
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 2, 3, 0}));
    // The caustics run on their own period, so only the fact that one of the frames is showing is
    // checked, not which one.
    EXPECT_GE(w.Index(*w.caustics), 0);
}

TEST_F(MapFinishTest, WaterfallFollowsTheGameSpeedSparkleStepsAndQuitRestoresTheSharedMaterials) {
    float oneSpeed = 0;
    // Scale 1 has to come first, as it records the offset that the second pass is compared with.
    for (float scale : {1.0f, 2.0f}) {
        engine::Engine::Reset();
        engine::Time::setTimeScale(scale);
        Water w;
        engine::Engine::RunFrames(30);
        if (scale == 1)
            oneSpeed = w.side->mainTextureOffset.y;
        else
            EXPECT_NEAR(w.side->mainTextureOffset.y, 2 * oneSpeed, 1e-4f);
        // The bound is the same in both passes: 30 frames bring the sparkle past five steps of
        // 0.33, or 1.65.
        EXPECT_GT(w.star->mainTextureOffset.x, 0.33f * 5);
        // The small nudge handles a sum that rounding left just under a multiple. Six steps adding
        // up to 1.9799 would leave a remainder of 0.3299; with the nudge it is 1.9809, which
        // leaves 0.0009 and passes.
        EXPECT_NEAR(std::fmod(w.star->mainTextureOffset.x + 1e-3f, 0.33f), 0, 2e-3f);
        // The materials are shared and outlive the scene, so quitting has to undo the scrolling
        // and put the first frames back.
        engine::Engine::Quit();
        EXPECT_EQ(w.side->mainTextureOffset, (engine::Vector2{0, 0}));
        EXPECT_EQ(w.star->mainTextureOffset, (engine::Vector2{0, 0}));
        EXPECT_EQ(w.Index(*w.top), 0);
        EXPECT_EQ(w.Index(*w.caustics), 0);
    }
    // 30 frames are half a second, so 0.1 a second gives 0.05. One frame more or less changes this
    // by under 0.002, well inside the tolerance.
    EXPECT_NEAR(oneSpeed, 0.1f * 0.5f, 0.01f);
}

TEST_F(MapFinishTest, AbsentWaterLayersAreLeftAlone) {
    Water w;
    // Layers are taken away before the first frame, so Start, the updates and the quit all meet
    // them missing. The top keeps its material but loses its pictures; the caustics keep their
    // pictures but lose the material.
    w.water->matWaterSide = nullptr;
    w.water->matWaterStar = nullptr;
    w.water->texWaterTops.clear();
    w.water->matCaustics = nullptr;
    w.top->mainTexture = nullptr;
    engine::Engine::RunFrames(30);
    EXPECT_EQ(w.top->mainTexture, nullptr);
    EXPECT_EQ(w.Index(*w.caustics), -1);
    // Restoring the materials has to cope with the missing layers too; getting through this call
    // is the check.
    engine::Engine::Quit();
}

// ---- edge pan ----

TEST_F(MapFinishTest, EdgePanMovesTheCameraTowardsTheEdgeAtOneSpeed) {
    // The points in the table are chosen for this size: the right band begins at 1915 and the top
    // band at 1075.
    engine::Screen::SetResolution(1920, 1080, false);
    CameraControler* cam = CameraControler::Create();
    auto* area = engine::GameObject::Create("AreaMove")->AddComponent<UIAreaMove>();
    EXPECT_EQ(UIAreaMove::Instance, area);
    engine::Engine::Step();

    struct Case {
        const char* name;
        float x, y;  // bottom-left screen point
        bool on;
        bool focus;
        bool overUI;
        // The depth into a band five pixels wide, signed towards the edge: x 2 gives 2 - 5 = -3,
        // and 1917, 1078 gives 1917 - 1915 = 2 and 1078 - 1075 = 3. At x 5 the depth is zero, so
        // nothing pans.
        engine::Vector2 input;  // the stored edge input when the step gets that far
        bool pans;
    };
    const std::vector<Case> cases = {
        {"left edge", 2, 540, true, true, false, {-3, 0}, true},
        {"top right corner", 1917, 1078, true, true, false, {2, 3}, true},
        {"x 5 exactly", 5, 540, true, true, false, {0, 0}, false},
        {"over a HUD button", 2, 540, true, true, true, {0, 0}, false},
        {"outside", -3, 540, true, true, false, {0, 0}, false},
        {"focus off", 2, 540, true, false, false, {0, 0}, false},
        {"HUD paused", 2, 540, false, true, false, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Input::Reset();
        engine::Input::Focus(c.focus);
        // The table counts y from the bottom and the mouse event from the top, so 1078 is sent as
        // 2.
        engine::Input::MouseMove(c.x, 1080 - c.y);
        engine::SetPointerOverUIQuery([&c] { return c.overUI; });
        area->SetMove(c.on);
        // Cleared by hand, so a zero afterwards means this step stored no edge input, not that an
        // old value happened to match.
        area->mMove = {0, 0};
        const Vector3 before = cam->viewTarget;
        area->CheckMove();
        const Vector3 moved = cam->viewTarget - before;
        EXPECT_EQ(area->mMove, c.input);
        EXPECT_EQ(moved.magnitude() > 1e-6f, c.pans);
        if (c.pans) {
            // Same length whatever the depth into the band, along the normalised input.
            const float h = Vector3::Dot(moved, cam->moveRight);
            const float v = Vector3::Dot(moved, cam->moveUp);
            // The cross product is zero when the movement is parallel to the input: for {2, 3}, h
            // and v must be as 2 to 3. The next check, a positive dot product, rules out the
            // opposite direction.
            EXPECT_NEAR(h * c.input.y, v * c.input.x, 1e-5f);
            EXPECT_GT(h * c.input.x + v * c.input.y, 0);
        }
    }
    // The same band depth once more and twice as deep pan the same distance.
    area->SetMove(true);
    engine::SetPointerOverUIQuery(nullptr);
    engine::Input::Reset();
    std::vector<float> lengths;
    // These give inputs of -1 and -4, which have the same length once normalised.
    for (float x : {4.0f, 1.0f}) {
        engine::Input::MouseMove(x, 540);
        const Vector3 before = cam->viewTarget;
        area->CheckMove();
        lengths.push_back((cam->viewTarget - before).magnitude());
    }
    EXPECT_NEAR(lengths[0], lengths[1], 1e-6f);
}

TEST_F(MapFinishTest, EdgePanWithoutABattleCameraDoesNothing) {
    engine::Screen::SetResolution(1920, 1080, false);
    auto* area = engine::GameObject::Create("AreaMove")->AddComponent<UIAreaMove>();
    area->SetMove(true);
    engine::Input::MouseMove(1, 540);
    area->CheckMove();
    // The input is still stored, 1 - 5 = -4, although there is no camera to move.
    EXPECT_EQ(area->mMove, (engine::Vector2{-4, 0}));
}

}  // namespace
