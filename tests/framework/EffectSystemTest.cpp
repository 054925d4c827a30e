// The keyed effect system: the four placing forms of Allot, a negative delay that places without
// playing, and a key without a pool (a failed task when the player was to run, none otherwise).
#include "framework/EffectSystem.h"

#include "StoreFixture.h"
#include "engine/core/Time.h"

namespace {

class EffectSystemTest : public StoreFixture {
  protected:
    // The base fixture is set up first, then the template and the catalog entry, and last the
    // system that draws on both. Tests begin two frames after Run.
    void SetUp() override {
        StoreFixture::SetUp();
        engine::Templates::Register("Spark", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::Create("Spark", parent);
            auto* system = go->AddComponent<engine::ParticleSystem>();
            // A looping system would not end by itself, and the first test waits for the player to
            // stop without being told to.
            system->loop = false;
            system->duration = 0.5f;
            system->startLifetime = 0.5f;
            go->AddComponent<EffectPlayer>()->OnValidate();
            return go;
        });
        engine::Catalog::Add("EffectStoreSO", Entry("Spark", "Fight"));
        effects = engine::GameObject::Create("EffectSystem")->AddComponent<EffectSystem>();
        auto store = std::make_shared<EffectStoreSO>();
        store->LoadCatalog("EffectStoreSO");
        effects->SetStore(store);
        effects->Run();
        engine::Engine::RunFrames(2);
    }
    // Finishes the task and unwraps its player. Null stands both for a task that failed or never
    // completed and for one that completed without a player, so a test that must tell these apart
    // looks at the task itself.
    EffectPlayer* Get(engine::Task<EffectPlayer*> task) {
        Finish(task);
        return task.IsCompleted() && !task.IsFaulted() ? task.Result() : nullptr;
    }
    EffectSystem* effects = nullptr;
};

TEST_F(EffectSystemTest, AllotPlacesAndRunsOnlyWithADelayOfZeroOrMore) {
    engine::GameObject* parent = engine::GameObject::Create("Unit");
    // The parent stands away from the origin so that local and world places differ: local (1, 2,
    // 3) must be kept as given, not turned into an offset from (10, 0, 10).
    parent->transform()->setPosition({10, 0, 10});
    EffectPlayer* placed =
        Get(effects->Allot("Spark", {1, 2, 3}, {0, 90, 0}, {2, 2, 2}, parent->transform(), -1));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform()->parent(), parent->transform());
    EXPECT_EQ(placed->transform()->localPosition(), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(placed->transform()->localScale(), (engine::Vector3{2, 2, 2}));
    engine::Engine::RunFrames(3);
    EXPECT_FALSE(placed->isRun);

    // Without a parent the given place is the world position, and a delay of 0 is enough to start
    // the player by the next step.
    EffectPlayer* world = Get(effects->Allot("Spark", {4, 0, 5}, nullptr, 0));
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->transform()->position(), (engine::Vector3{4, 0, 5}));
    engine::Engine::Step();
    EXPECT_TRUE(world->isRun);
    // One play of 1 s (lifetime + duration), then back to the pool.
    engine::Engine::RunFrames(62);
    EXPECT_FALSE(world->isRun);
}

TEST_F(EffectSystemTest, AKeyWithoutAPoolFailsOnlyWhenThePlayerWasToRun) {
    engine::Task<EffectPlayer*> run = effects->Allot("Nothing", 0);
    Finish(run);
    EXPECT_TRUE(run.IsFaulted());
    engine::Task<EffectPlayer*> placeOnly = effects->Allot("Nothing", -1);
    Finish(placeOnly);
    EXPECT_FALSE(placeOnly.IsFaulted());
    EXPECT_EQ(placeOnly.Result(), nullptr);
}

TEST_F(EffectSystemTest, ACopyPlaysItsOwnSystems) {
    EffectPlayer* original = Get(effects->Allot("Spark", -1));
    ASSERT_NE(original, nullptr);
    engine::GameObject* copy = engine::Instantiate(original->gameObject());
    EffectPlayer* player = copy->GetComponent<EffectPlayer>();
    ASSERT_EQ(player->mSystems.size(), 1u);
    // The copy's list has to point at the copy's own component. A pointer carried over from the
    // original would make the copy play the original's particles.
    EXPECT_EQ(player->mSystems[0].get(), copy->GetComponent<engine::ParticleSystem>());
}

}  // namespace
