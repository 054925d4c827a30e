// Tweens on their three clocks, animator state machines driven by triggers, integers and clip ends,
// and particle emitters through play, stop, delay, loop and simulate.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderers.h"

namespace {

using engine::Engine;

// Tests leave their objects and tweens behind, so the engine is reset on both sides of each one.
class AnimationTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(AnimationTest, TweensEaseArriveAndCompleteOnce) {
    EXPECT_FLOAT_EQ(engine::Tween::Evaluate(engine::Ease::Linear, 0, 10, 0.5f), 5);
    // 10 * sin(45°) is 7.071; InOutSine is symmetric and passes through the middle, 5, at half
    // time.
    EXPECT_NEAR(engine::Tween::Evaluate(engine::Ease::OutSine, 0, 10, 0.5f), 7.071f, 0.01f);
    EXPECT_NEAR(engine::Tween::Evaluate(engine::Ease::InOutSine, 0, 10, 0.5f), 5, 0.01f);
    float v = -1;
    int done = 0;
    auto t = engine::Tween::To(0, 1, 0.5f, [&](float x) { v = x; });
    t->OnComplete([&] { ++done; });
    // The setter has already run with the start value when To returns, before any frame: v was -1.
    EXPECT_EQ(v, 0);
    // Frames are a sixtieth of a second, so 15 of them are 0.25 s, half of the tween. The 20 that
    // follow pass its end at frame 30, and the value stops exactly on 1.
    Engine::RunFrames(15);
    EXPECT_NEAR(v, 0.5f, 0.02f);
    Engine::RunFrames(20);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t->isActive());
    // Killed: stops where it is, no completion; killed complete: the end and the completion.
    auto k = engine::Tween::To(0, 1, 1, [&](float x) { v = x; });
    k->OnComplete([&] { ++done; });
    Engine::RunFrames(6);
    k->Kill();
    const float held = v;
    Engine::RunFrames(60);
    EXPECT_EQ(v, held);
    EXPECT_EQ(done, 1);
    auto c = engine::Tween::To(0, 1, 1, [&](float x) { v = x; });
    c->OnComplete([&] { ++done; });
    // No frame runs between the kill and the checks, so the end value and the callback both come
    // from Kill itself.
    c->Kill(true);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(done, 2);
}

TEST_F(AnimationTest, TweenClocksAtTimeScaleTwo) {
    engine::Time::setTimeScale(2);
    float scaled = 0, unscaled = 0, real = 0;
    engine::Tween::To(
        0, 1, 1, [&](float x) { scaled = x; }, engine::Ease::Linear, engine::TweenClock::Scaled);
    engine::Tween::To(
        0, 1, 1, [&](float x) { unscaled = x; }, engine::Ease::Linear, engine::TweenClock::Unscaled);
    engine::Tween::To(
        0, 1, 1, [&](float x) { real = x; }, engine::Ease::Linear, engine::TweenClock::ScaledOnRealTime);
    Engine::RunFrames(15);  // a quarter of a real second
    EXPECT_NEAR(scaled, 0.5f, 0.02f);
    EXPECT_NEAR(unscaled, 0.25f, 0.02f);
    EXPECT_NEAR(real, 0.5f, 0.02f);
    engine::Time::setTimeScale(1);  // a wait fixed at its start keeps its length
    // After 29 frames the scaled tween has 0.5 + 14/60, about 0.733. The real-time one had its
    // length fixed at 0.5 real seconds, or 30 frames, by the scale of 2 at its start, so it stands
    // near 29/30, within the tolerance of 0.983.
    Engine::RunFrames(14);
    EXPECT_NEAR(real, 0.983f, 0.02f);
    EXPECT_NEAR(scaled, 0.733f, 0.02f);
}

// A panel that fades in over half a second and then holds. Show is the one clip that doesn't loop,
// so its end can lead on to Shown.
std::shared_ptr<engine::AnimatorController> PanelController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Panel";
    c->defaultState = "Hidden";
    engine::AnimationClip show{"Show", 0.5f, false, {{"alpha", {{0, 0}, {0.5f, 1}}}}};
    engine::AnimationClip shown{"Shown", 1, true, {{"alpha", {{0, 1}}}}};
    engine::AnimationClip hidden{"Hidden", 1, true, {{"alpha", {{0, 0}}}}};
    c->states = {{"Hidden", hidden, 1}, {"Show", show, 1}, {"Shown", shown, 1}, {"Wide", shown, 1}};
    // Each row gives the state left, the state entered, a trigger, an integer with the value it
    // must have, and whether to wait for the clip's end. An empty first name matches whatever
    // state is current, so Hide and Mode 2 work from Shown and Hidden alike.
    c->transitions = {{"Hidden", "Show", "Show", "", 0, false},
                      {"Show", "Shown", "", "", 0, true},
                      {"", "Hidden", "Hide", "", 0, false},
                      {"", "Wide", "", "Mode", 2, false}};
    return c;
}

TEST_F(AnimationTest, AnimatorsFollowTriggersIntegersAndClipEnds) {
    engine::AnimatorController::Register(PanelController());
    auto* a = engine::GameObject::Create("Panel")->AddComponent<engine::Animator>();
    a->runtimeAnimatorController = engine::AnimatorController::Get("Panel");
    float alpha = -1;
    a->Bind("alpha", [&](float x) { alpha = x; });
    // The first step enters the default state and writes its alpha through the bound setter.
    Engine::Step();
    EXPECT_EQ(a->currentState(), "Hidden");
    EXPECT_EQ(alpha, 0);
    a->SetTrigger("Show");
    Engine::Step();
    EXPECT_EQ(a->currentState(), "Show");
    EXPECT_FALSE(a->IsTriggerSet("Show"));  // consumed
    Engine::RunFrames(15);
    EXPECT_NEAR(alpha, 0.5f, 0.05f);
    // 35 frames in all exceed the 0.5 s clip, so the transition at the clip's end has fired
    // without a trigger.
    Engine::RunFrames(20);
    EXPECT_EQ(a->currentState(), "Shown");
    EXPECT_EQ(alpha, 1);
    a->speed = 0;  // speed 0 holds, transitions still fire
    a->SetTrigger("Hide");
    Engine::Step();
    EXPECT_EQ(a->currentState(), "Hidden");
    a->SetTrigger("Show");
    // A trigger taken back before the next step is never seen by the transitions, so the state
    // stays Hidden.
    a->ResetTrigger("Show");
    Engine::Step();
    EXPECT_EQ(a->currentState(), "Hidden");
    a->SetInteger("Mode", 2);
    Engine::RunFrames(3);
    EXPECT_EQ(a->currentState(), "Wide");
    // Play samples the clip at once: alpha changes with no step and with speed still 0. A start of
    // 1 lands on the clip's end.
    EXPECT_TRUE(a->Play("Show", 0));
    EXPECT_EQ(alpha, 0);
    EXPECT_TRUE(a->Play("Show", 0, 1));
    EXPECT_EQ(alpha, 1);
}

TEST_F(AnimationTest, UnknownTriggersAndStatesAreReportedOnce) {
    engine::LogCapture log;
    engine::AnimatorController::Register(PanelController());
    auto* a = engine::GameObject::Create("A")->AddComponent<engine::Animator>();
    auto* b = engine::GameObject::Create("B")->AddComponent<engine::Animator>();
    a->runtimeAnimatorController = b->runtimeAnimatorController = engine::AnimatorController::Get("Panel");
    a->SetTrigger("BlendToBlack");
    b->SetTrigger("BlendToBlack");
    a->SetTrigger("Spin");
    // Two animators set the same unknown trigger on one controller and a single line is logged,
    // while a different name gets its own.
    EXPECT_EQ(log.Count("no trigger BlendToBlack"), 1);
    EXPECT_EQ(log.Count("no trigger Spin"), 1);
    EXPECT_FALSE(a->IsTriggerSet("BlendToBlack"));
    EXPECT_FALSE(a->Play("Nowhere"));
    EXPECT_FALSE(engine::AnimatorController::Get("NoSuchController"));
}

TEST_F(AnimationTest, ParticlesPlayStopLoopAndSimulate) {
    auto* root = engine::GameObject::Create("Effect")->AddComponent<engine::ParticleSystem>();
    // Set before the first step, or that step would start the emitter and the stopped check below
    // would fail.
    root->playOnAwake = false;
    root->loop = false;
    root->duration = 1;
    root->startLifetime = 0.5f;
    root->startDelay = 0.5f;
    auto* child =
        engine::GameObject::Create("Sparks", root->transform())->AddComponent<engine::ParticleSystem>();
    child->playOnAwake = false;
    // The child emits nothing, so it shows only whether Play and Stop reach it.
    child->rateOverTime = 0;
    Engine::Step();
    EXPECT_TRUE(root->isStopped());
    root->Play();
    EXPECT_TRUE(child->isPlaying());
    Engine::RunFrames(24);  // inside the delay
    EXPECT_EQ(root->particleCount(), 0);
    // 54 frames are 0.9 s since Play, of which the first 0.5 s was delay.
    Engine::RunFrames(30);
    EXPECT_GE(root->particleCount(), 3);  // 0.4 s at 10 a second
    EXPECT_TRUE(root->IsAlive());
    // 114 frames are 1.9 s. Emission ended at 1.5 s, the delay plus the duration, and a particle
    // born then lives until 2.0 s, so the count is checked only after the next 40 frames.
    Engine::RunFrames(60);  // the duration is over; the last particles run out
    EXPECT_FALSE(root->isPlaying());
    Engine::RunFrames(40);
    EXPECT_EQ(root->particleCount(), 0);
    // Play on the root started the child too, so it is stopped before the root is asked whether
    // anything is still alive.
    child->Stop();
    EXPECT_FALSE(root->IsAlive());
    // Looping with emission off plays on and emits nothing; Simulate(0) resets to a stopped start.
    root->loop = true;
    root->emissionEnabled = false;
    // False leaves the child out. The 120 frames are 2 s, longer than delay and duration together,
    // so only looping keeps the emitter playing.
    root->Play(false);
    Engine::RunFrames(120);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_EQ(root->particleCount(), 0);
    root->emissionEnabled = true;
    // Simulate advances the 2 s in one call without running frames and leaves the emitter paused.
    // The count was 0 until here, so these particles come from the simulated time.
    root->Simulate(2, false);
    EXPECT_TRUE(root->isPaused());
    EXPECT_GT(root->particleCount(), 0);
    root->Simulate(0);
    EXPECT_TRUE(root->isStopped());
    EXPECT_EQ(root->time(), 0);
    root->Play();
    root->Pause();
    EXPECT_TRUE(root->isPaused());
    root->Clear();
    EXPECT_EQ(root->particleCount(), 0);
}

TEST_F(AnimationTest, ParticlesRiseInTheirConeAndAreDrawnFacingTheCamera) {
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->setPosition({0, 1, -6});
    engine::GameObject* fx = engine::GameObject::Create("Sparks");
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    ps->rateOverTime = 20;
    ps->startLifetime = 1;
    fx->AddComponent<engine::ParticleSystemRenderer>();
    Engine::RunFrames(30);
    // Half a second at 20 a second gives about 10 particles. The assertion also keeps the loop
    // below from passing on an empty list.
    ASSERT_GT(ps->particleCount(), 5);
    for (const auto& p : ps->particles()) {
        const engine::Vector3 at = p.position();
        EXPECT_GE(at.y, 0);
        // Particles start at the tip and stay within 25 degrees of the vertical: at height 1 they
        // may be at most 0.466 from the axis. The small addition absorbs rounding.
        EXPECT_LE(std::hypot(at.x, at.z), at.y * std::tan(25 * 3.14159f / 180) + 1e-4f);
    }
    // Nothing else in the scene has a renderer, so the list holds exactly one item for each
    // particle.
    const engine::RenderList list = engine::Graphics::Collect(*cam->GetComponent<engine::Camera>());
    EXPECT_EQ(static_cast<int>(list.items.size()), ps->particleCount());
}

}  // namespace
