// Weapon shots: bows and crossbows fly their arrow after the delay over the time scale and put it
// back in its place, spell weapons send an effect copy that is destroyed on arrival, other weapons
// show nothing, and a target that moves is followed while one that is destroyed ends the shot.
#include "units/WeaponController.h"

#include <gtest/gtest.h>

#include "engine/assets/Addressables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/ActorScene.h"

namespace {

class WeaponControllerTest : public ActorSceneTest {
  protected:
    Game::WeaponController* Weapon(const std::string& key, engine::Vector3 at = {0, 1, 0}) {
        auto handle = engine::Addressables::LoadAssetAsync<engine::ObjectTemplate>(key);
        engine::Engine::Step();
        auto* tmpl = dynamic_cast<engine::ObjectTemplate*>(handle.Result());
        engine::GameObject* go = tmpl->Build(nullptr, true);
        go->transform()->setPosition(at);
        engine::Engine::Step();  // Start remembers the arrow's pose
        return go->GetComponent<Game::WeaponController>();
    }
    static engine::GameObject* Target(engine::Vector3 at) {
        engine::GameObject* t = engine::GameObject::Create("Target");
        t->transform()->setPosition(at);
        return t;
    }
    static int Copies() {
        int n = 0;
        for (engine::GameObject* o : engine::AllGameObjects())
            n += o->name() == "Effect(Clone)" ? 1 : 0;
        return n;
    }
};

TEST_F(WeaponControllerTest, ACrossbowLaunchesAfterTheScaledDelayAndPutsItsArrowBack) {
    Game::WeaponController* w = Weapon("Weapon/w10_a");
    ASSERT_TRUE(w->ObjJian && w->Effect);
    ASSERT_EQ(w->weaponType, WeaponType::Nu);
    engine::GameObject* arrow = w->ObjJian.get();
    const engine::Vector3 basePos = arrow->transform()->localPosition();
    const engine::Vector3 start = arrow->transform()->position();
    engine::Time::setTimeScale(2);
    w->OnAttack(Target({5, 1, 0}));
    engine::Engine::RunFrames(14);  // 0.233 s: still waiting
    EXPECT_EQ(arrow->transform()->parent(), w->transform());
    EXPECT_EQ(arrow->transform()->position(), start);
    engine::Engine::RunFrames(2);  // 0.267 s: away
    EXPECT_EQ(arrow->transform()->parent(), nullptr);
    EXPECT_TRUE(w->Effect->activeSelf());
    const float x0 = arrow->transform()->position().x;
    engine::Engine::Step();
    // 10 units a second of game time, at time scale 2.
    EXPECT_NEAR(arrow->transform()->position().x - x0, 10 * 2 / 60.0f, 0.02f);
    bool reached = false;
    for (int i = 0; i < 120 && !reached; ++i) {
        const engine::Vector3 p = arrow->transform()->position();
        reached = arrow->transform()->parent() != nullptr;
        if (!reached && engine::Vector3::Distance(p, {5, 1.6f, 0}) < 0.05f)
            reached = true;
        engine::Engine::Step();
    }
    EXPECT_TRUE(reached);
    EXPECT_EQ(arrow->transform()->parent(), w->transform());
    EXPECT_EQ(arrow->transform()->localPosition(), basePos);
    EXPECT_FALSE(w->Effect->activeSelf());
}

TEST_F(WeaponControllerTest, ASpellWithoutArrowSendsAnEffectCopyFromTheWeapon) {
    Game::WeaponController* w = Weapon("Weapon/w14_a", {1, 1, 1});
    ASSERT_FALSE(w->ObjJian);
    w->OnAttack(Target({1, 1, 4}));
    ASSERT_EQ(Copies(), 1);
    engine::Engine::RunFrames(20);
    EXPECT_EQ(Copies(), 1);
    ASSERT_TRUE(engine::Engine::RunUntil([] { return Copies() == 0; }, 120));

    // A sword shows nothing.
    Game::WeaponController* sword = Weapon("Weapon/w01_a");
    const auto before = engine::AllGameObjects().size();
    sword->OnAttack(Target({3, 1, 3}));
    engine::Engine::RunFrames(60);
    EXPECT_EQ(engine::AllGameObjects().size(), before + 1);  // the target alone
}

TEST_F(WeaponControllerTest, AMovingTargetIsFollowedAndADestroyedOneEndsTheShot) {
    Game::WeaponController* w = Weapon("Weapon/w09_a");
    engine::GameObject* arrow = w->ObjJian.get();
    engine::GameObject* target = Target({4, 1, 0});
    w->OnAttack(target);
    engine::Engine::RunFrames(35);
    target->transform()->setPosition({4, 1, 3});
    float closest = 100;
    for (int i = 0; i < 120 && arrow->transform()->parent() == nullptr; ++i) {
        closest = std::min(closest, engine::Vector3::Distance(arrow->transform()->position(), {4, 1.6f, 3}));
        engine::Engine::Step();
    }
    EXPECT_LT(closest, 0.2f);
    EXPECT_EQ(arrow->transform()->parent(), w->transform());

    // Destroyed in flight: the arrow goes back as on arrival, an effect copy goes away.
    engine::GameObject* doomed = Target({8, 1, 0});
    w->OnAttack(doomed);
    engine::Engine::RunFrames(40);
    ASSERT_EQ(arrow->transform()->parent(), nullptr);
    engine::DestroyImmediate(doomed);
    engine::Engine::Step();
    EXPECT_EQ(arrow->transform()->parent(), w->transform());
    EXPECT_FALSE(w->Effect->activeSelf());

    Game::WeaponController* spell = Weapon("Weapon/w21_a");
    engine::GameObject* gone = Target({0, 1, 9});
    spell->OnAttack(gone);
    engine::Engine::RunFrames(40);
    ASSERT_EQ(Copies(), 1);
    engine::DestroyImmediate(gone);
    engine::Engine::RunFrames(2);
    EXPECT_EQ(Copies(), 0);
}

TEST_F(WeaponControllerTest, AShotEndsWithItsWeapon) {
    // Destroyed before the launch: the effect copy goes too.
    Game::WeaponController* spell = Weapon("Weapon/w14_a");
    spell->OnAttack(Target({0, 1, 5}));
    ASSERT_EQ(Copies(), 1);
    engine::Destroy(spell->gameObject());
    engine::Engine::RunFrames(2);
    EXPECT_EQ(Copies(), 0);

    // Destroyed in flight: the arrow does not stay where it lands.
    Game::WeaponController* bow = Weapon("Weapon/w09_a");
    engine::Ref<engine::GameObject> arrow(bow->ObjJian.get());
    bow->OnAttack(Target({3, 1, 0}));
    engine::Engine::RunFrames(35);
    ASSERT_EQ(arrow->transform()->parent(), nullptr);
    engine::Destroy(bow->gameObject());
    EXPECT_TRUE(engine::Engine::RunUntil([&] { return !arrow; }, 120));
}

}  // namespace
