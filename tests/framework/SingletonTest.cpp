/*
 * Exercises singleton bases that differ in who makes the instance and what becomes of a second
 * one. Component versions are made by InitManager or found in the scene on first use; plain
 * versions are made on demand or handed in by the caller; configuration versions fall back to
 * default values. A delayed action, run as a coroutine on one of the components, is tested as
 * well. The engine is reset around each test, so scene objects do not carry over.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "framework/ScriptableSingleton.h"
#include "framework/ScriptableSingletonLoad.h"
#include "framework/Singleton.h"
#include "framework/SingletonBehaviour.h"
#include "framework/Singleton_Mono.h"

using namespace engine;

namespace {

struct SingletonTest : ::testing::Test {
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

struct AudioManager : SingletonBehaviour<AudioManager> {
    int created = 0;
    void OnCreated() override {
        // Called explicitly because this override replaces the base version; the counter then
        // shows how often the hook ran.
        SingletonBehaviour<AudioManager>::OnCreated();
        ++created;
    }
};

struct GameFight : SingletonMono<GameFight> {};

struct UIRoundHint : Singleton_Mono<UIRoundHint> {};

}  // namespace

TEST_F(SingletonTest, InitManagerMakesOneKeptObjectAndAgainAfterDestroy) {
    SceneManager::RegisterScene("Start", [] {});
    AudioManager::InitManager("AudioManager");
    // Finds a live instance and makes nothing: created stays 1 and the scene holds a single
    // component.
    AudioManager::InitManager("AudioManager");
    AudioManager* first = AudioManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->created, 1);
    EXPECT_EQ(first->gameObject()->name(), "AudioManager");
    EXPECT_EQ(FindObjectsOfType<AudioManager>().size(), 1u);
    // A scene load replaces ordinary objects, so getting the same pointer afterwards shows that
    // the manager's object is kept across scenes.
    SceneManager::LoadScene("Start");
    EXPECT_EQ(AudioManager::Instance(), first);

    DestroyImmediate(first->gameObject());
    EXPECT_EQ(AudioManager::Instance(), nullptr);
    AudioManager::InitManager("AudioManager");
    // Not compared with first, since that object is destroyed and its address may be used again.
    ASSERT_NE(AudioManager::Instance(), nullptr);
    EXPECT_NE(AudioManager::Instance()->GetInstanceID(), 0u);
    EXPECT_EQ(FindObjectsOfType<AudioManager>().size(), 1u);

    // No duplicate test: a later component becomes Instance and the earlier one lives on.
    Ref<AudioManager> earlier = AudioManager::Instance();
    AudioManager* later = GameObject::Create("other")->AddComponent<AudioManager>();
    EXPECT_EQ(AudioManager::Instance(), later);
    EXPECT_TRUE(earlier);

    GameFight::InitManager("GameFight");
    EXPECT_NE(GameFight::Instance(), nullptr);
}

TEST_F(SingletonTest, SingletonMonoIsFoundOrMadeAndLaterCopiesDestroyThemselves) {
    // Nothing in the scene has this component yet, so the first use makes an object named after
    // the type; the next call returns the same one.
    UIRoundHint* made = UIRoundHint::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "UIRoundHint");
    EXPECT_EQ(UIRoundHint::Instance(), made);

    Ref<GameObject> copyObject = GameObject::Create("copy");
    copyObject->AddComponent<UIRoundHint>();
    // The copy removes itself in the course of a frame, so a step must pass before the Ref is
    // checked. Its whole GameObject goes, not just the component.
    Engine::Step();
    EXPECT_FALSE(copyObject);
    EXPECT_EQ(UIRoundHint::Instance(), made);

    // Once destroyed, an object already in the scene is found before a new one is made.
    DestroyImmediate(made->gameObject());
    GameObject* holder = GameObject::Create("holder");
    holder->AddComponent<UIRoundHint>();
    EXPECT_EQ(UIRoundHint::Instance()->gameObject(), holder);
}

namespace {

struct Counter : Behaviour {};

}  // namespace

TEST_F(SingletonTest, DelayDoActionWaitsScaledTimeThenActs) {
    AudioManager::InitManager("AudioManager");
    AudioManager* host = AudioManager::Instance();

    // With no time and no action it still yields once.
    auto routine = host->DelayDoAction(0, nullptr);
    // Driven by hand: the first MoveNext yields a wait in seconds even for a delay of 0, and the
    // second passes over the null action and ends the routine.
    EXPECT_TRUE(routine->MoveNext());
    EXPECT_EQ(routine->Current().kind, YieldInstruction::Kind::Seconds);
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_THROW(routine->Reset(), NotSupportedException);
    Routine once = host->StartCoroutine(host->DelayDoAction(0, nullptr));
    EXPECT_TRUE(once.IsRunning());
    Engine::Step();
    EXPECT_FALSE(once.IsRunning());

    int calls = 0;
    Time::setTimeScale(2);
    host->StartCoroutine(host->DelayDoAction(1, [&] { ++calls; }));
    // At time scale 2 the scaled second takes half a real one. The action comes on frame 30, not
    // 29, which fits steps of 1/60 s: 30 * 2 / 60 = 1.
    Engine::RunFrames(29);
    EXPECT_EQ(calls, 0);
    Engine::Step();
    EXPECT_EQ(calls, 1);
}

namespace {

struct GameEngine : Singleton<GameEngine> {
    int round = 0;
};

class Hidden : public Singleton_Class<Hidden> {
    // The constructor is private, so the base class needs this friendship to make the instance.
    friend class Singleton_Class<Hidden>;
    Hidden() = default;

  public:
    int value = 1;
};

struct Plain : Singleton_New<Plain> {
    int value = 0;
};

struct ActorConfig : ScriptableSingleton<ActorConfig> {
    // Counts HandleEnable calls; repeated use of Instance must leave it at 1.
    int enables = 0;
    int maxLevel = 50;
    void HandleEnable() override { ++enables; }
};

}  // namespace

TEST_F(SingletonTest, PlainAndConfigurationSingletons) {
    GameEngine::Instance()->round = 3;
    EXPECT_EQ(GameEngine::Instance()->round, 3);

    Hidden* h = Hidden::Instance();
    EXPECT_EQ(Hidden::Instance(), h);
    Hidden::SetInstance(nullptr);
    EXPECT_NE(Hidden::Instance(), nullptr);  // made again on next use

    // This base makes nothing on demand: Instance is null until SetInstance takes over an object
    // made by the caller.
    EXPECT_EQ(Plain::Instance(), nullptr);
    auto p = std::make_unique<Plain>();
    p->value = 4;
    Plain::SetInstance(std::move(p));
    EXPECT_EQ(Plain::Instance()->value, 4);

    LogCapture log;
    EXPECT_EQ(ActorConfig::FileName(), "ActorConfig");
    EXPECT_EQ(ActorConfig::ResourcePath(), "ActorConfig");
    ActorConfig* config = ActorConfig::Instance();
    EXPECT_EQ(ActorConfig::Instance(), config);
    EXPECT_EQ(config->maxLevel, 50);
    EXPECT_EQ(config->enables, 1);
    // No data file is provided, so the first use logs this once and keeps the default object; the
    // later call returns it without a second message.
    EXPECT_EQ(log.Count("No instance of ActorConfig found, using default values"), 1);
}
