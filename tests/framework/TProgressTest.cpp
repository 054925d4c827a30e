#include "framework/TProgress.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

struct TProgressTest : ::testing::Test {
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

class Bar : public TProgress {
  public:
    std::vector<float> shown;
    void Use(TLerp lerp) { mLerp = lerp; }
    float Num() const { return mNum; }
    float Max() const { return mMax; }
    float ShownPercent() const { return Percent(); }

  protected:
    void SetPercent(float percent) override { shown.push_back(percent); }
};

Bar* MakeBar(TLerp lerp) {
    Bar* bar = GameObject::Create("bar")->AddComponent<Bar>();
    bar->Use(lerp);
    bar->Deploy(0, 100, 0.25f);
    return bar;
}

}  // namespace

TEST_F(TProgressTest, NoneJumpsToEachGoalAndWaitEndsAfterTheTarget) {
    Bar* bar = MakeBar(TLerp::None);
    Task<void> wait = bar->Wait(100);
    bar->Arrive(20);
    EXPECT_EQ(bar->shown, (std::vector<float>{0.2f}));
    Engine::RunFrames(5);
    EXPECT_FLOAT_EQ(bar->Num(), 20);
    bar->Arrive(100);
    EXPECT_FLOAT_EQ(bar->shown.back(), 1.0f);
    Engine::Step();  // the wait sees the target reached
    EXPECT_FALSE(wait.IsCompleted());
    Engine::Step();  // and ends one frame later, values back to 0
    EXPECT_TRUE(wait.IsCompleted());
    EXPECT_EQ(bar->Num(), 0);
    EXPECT_EQ(bar->Max(), 0);
    EXPECT_EQ(bar->shown.size(), 2u);
}

TEST_F(TProgressTest, InterpolatingBarWaitsAtGoalsAndHoldsWhilePaused) {
    Bar* bar = MakeBar(TLerp::Lerp);
    bar->Arrive(10);
    Task<void> wait = bar->Wait(100);
    // 0.25 of the range per unit of bar time, 0.02 of bar time per frame: 0.5 a frame.
    EXPECT_FLOAT_EQ(bar->Num(), 0.5f);
    Engine::RunFrames(30);
    EXPECT_FLOAT_EQ(bar->Num(), 10.0f);  // waits at the goal
    bar->Pause();
    bar->Arrive(100);
    Engine::RunFrames(10);
    EXPECT_FLOAT_EQ(bar->Num(), 10.0f);
    bar->Resume();
    Engine::Step();
    EXPECT_FLOAT_EQ(bar->Num(), 10.5f);  // goes on from the same bar time
    EXPECT_TRUE(Engine::RunUntil([&] { return wait.IsCompleted(); }, 400));
    EXPECT_EQ(bar->Num(), 0);
    EXPECT_FLOAT_EQ(bar->shown[bar->shown.size() - 1], 1.0f);

    // Smooth step: slow at the ends, exact at the middle.
    Bar* smooth = MakeBar(TLerp::Step);
    smooth->Arrive(100);
    smooth->Run(100);
    Engine::RunFrames(99);  // bar time 2.0: fraction 0.5
    EXPECT_NEAR(smooth->Num(), 50.0f, 1e-3f);
}

TEST_F(TProgressTest, EmptyRangeGivesMinusOneAndADestroyedBarStopsWaiting) {
    Bar* bar = MakeBar(TLerp::None);
    bar->Deploy(0, 0, 0.5f);
    EXPECT_EQ(bar->ShownPercent(), -1);
    bar->Arrive(5);
    EXPECT_EQ(bar->shown.back(), -1);

    Bar* other = MakeBar(TLerp::Lerp);
    other->Arrive(100);
    Task<void> wait = other->Wait(100);
    Engine::RunFrames(2);
    Destroy(other->gameObject());
    Engine::RunFrames(2);
    EXPECT_TRUE(wait.IsCanceled());
}
