// Floating numbers: hit and heal texts live 2 s of real time whatever the game speed; a poison text
// starts 30 above its point, rises 50 and fades out in 1 s divided by the game speed; a delay is
// divided by the game speed; a style outside the three is logged; the older manager's pair.
#include "presentation/NumberAnimationManager.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

// Shows floating numbers through the managers and follows them by counting the manager's children,
// since each number is a child object that is destroyed when its time is up. Frames are a sixtieth
// of a second of real time, so lifetimes are checked by stopping a few frames before and after the
// expected end. The time scale is global and is put back to 1 after each test.
class Numbers : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        // Has to come before the step below, as Start can load only templates that are already
        // registered.
        NumberAnimationManager::RegisterTemplates();
        manager = engine::GameObject::Create("Numbers")->AddComponent<NumberAnimationManager>();
        engine::Engine::Step();  // Start loads the templates
    }
    void TearDown() override {
        engine::Time::setTimeScale(1);
        engine::Engine::Reset();
    }
    int Shown() const { return static_cast<int>(manager->transform()->children().size()); }
    // A plain pointer into the scene, good only while that number lives; a test that waits for the
    // end holds a Ref instead.
    engine::GameObject* Text(int i = 0) const { return manager->transform()->GetChild(i)->gameObject(); }
    static void Frames(int n) { engine::Engine::RunFrames(n); }

    NumberAnimationManager* manager = nullptr;
    engine::LogCapture log;
};

TEST_F(Numbers, HitAndHealTextsLastTwoRealSecondsAtAnySpeed) {
    // Both speeds have to pass the same frame counts, which they could not if the lifetime ran on
    // the scaled clock.
    for (const float speed : {1.0f, 2.0f}) {
        engine::Time::setTimeScale(speed);
        manager->ShowNumber("暴击-12", {100, 200, 0}, 0, NumberType::Hit);
        manager->ShowNumber("+8", {10, 20, 0}, 0, NumberType::Health);
        ASSERT_EQ(Shown(), 2);
        EXPECT_EQ(Text(0)->GetComponent<engine::ui::Text>()->text, "暴击-12");
        EXPECT_EQ(engine::ui::RectTransform::Of(Text(0))->anchoredPosition, (engine::Vector2{100, 200}));
        // Two seconds are 120 frames. The checks fall at 118 and 122, leaving two frames either
        // way for the start and the removal.
        Frames(118);
        EXPECT_EQ(Shown(), 2) << speed;
        Frames(4);
        EXPECT_EQ(Shown(), 0) << speed;
    }
}

TEST_F(Numbers, PoisonRisesFromThirtyAboveAndFades) {
    struct Case {
        float speed;
        // One second divided by the speed, in frames: 60 at speed 1 and 30 at speed 2.
        int riseFrames;
    };
    for (const Case c : {Case{1, 60}, Case{2, 30}}) {
        SCOPED_TRACE(c.speed);
        engine::Time::setTimeScale(c.speed);
        manager->ShowNumber("-5", {100, 200, 0}, 0, NumberType::Poisoning);
        ASSERT_EQ(Shown(), 1);
        // A Ref turns false once its object is destroyed, which is how the end of the animation is
        // seen without touching a dead object.
        engine::Ref<engine::GameObject> text = Text();
        engine::Ref<engine::ui::RectTransform> rect = engine::ui::RectTransform::Of(text.get());
        engine::Ref<engine::ui::Text> label = text->GetComponent<engine::ui::Text>();
        EXPECT_EQ(rect->anchoredPosition, (engine::Vector2{100, 230}));
        // At speed 1 this is frame 28, before the fade begins at 30, and the next check is at 32.
        // At speed 2 the two fall at 13 and 17, around 15.
        Frames(c.riseFrames / 2 - 2);
        EXPECT_FLOAT_EQ(label->color.a, 1);  // the fade starts halfway
        Frames(4);
        EXPECT_LT(label->color.a, 1);
        // Brings the total to 59 of 60, or 29 of 30, the last moment before the text goes. It
        // should then be almost at 230 + 50 = 280, and the tolerance covers the missing frame.
        Frames(c.riseFrames / 2 - 3);
        ASSERT_TRUE(text);
        EXPECT_NEAR(rect->anchoredPosition.y, 280, 2);
        Frames(5);
        EXPECT_FALSE(text);
    }
}

TEST_F(Numbers, DelayIsDividedByTheGameSpeed) {
    engine::Time::setTimeScale(2);
    manager->ShowNumber("-3", {}, 1, NumberType::Hit);
    // A delay of 1 at speed 2 is half a second, or 30 frames: nothing at 28, shown at 31.
    Frames(28);
    EXPECT_EQ(Shown(), 0);
    Frames(3);
    EXPECT_EQ(Shown(), 1);
}

TEST_F(Numbers, AStyleOutsideTheThreeIsLogged) {
    // The cast makes a value that none of the styles has. It must be reported with its number, and
    // no empty object may be left behind.
    manager->ShowNumber("-3", {}, 0, static_cast<NumberType>(7));
    EXPECT_TRUE(log.Contains("[Error] NumberAnimationManager ShowNumber type:7,targetPref is null!"));
    EXPECT_EQ(Shown(), 0);
}

TEST_F(Numbers, EveryTemplateLoadsAndTheOlderPairShows) {
    EXPECT_TRUE(manager->hitTemplate && manager->healthTemplate && manager->poisoningTemplate);
    auto* older = engine::GameObject::Create("Older")->AddComponent<HitNumberManager>();
    // The older manager loads its templates in its own Start, so it needs a step before they can
    // be checked or used.
    engine::Engine::Step();
    ASSERT_TRUE(older->hitTemplate && older->helthTemplate);
    older->ShowHelthNumber("+4", {5, 6, 0}, 0);
    Frames(1);
    EXPECT_EQ(older->transform()->children().size(), 1u);
    // Together with the frame before, this makes 122, just past two seconds.
    Frames(121);
    EXPECT_EQ(older->transform()->children().size(), 0u);
}

}  // namespace
