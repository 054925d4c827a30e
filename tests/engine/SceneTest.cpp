/*
 * Checks which objects and scenes remain after single loads, additive loads, unloads and failed
 * loads. The fixture registers three scenes that each create one root object, so looking up a root
 * by name tells whether its scene's objects exist. Engine state is global, so it is reset before
 * and after each test.
 */
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

struct SceneTest : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        SceneManager::RegisterScene("Logo", [] { GameObject::Create("LogoRoot"); });
        SceneManager::RegisterScene("Start", [] { GameObject::Create("StartRoot"); });
        SceneManager::RegisterScene("Panels", [] { GameObject::Create("PanelRoot"); });
    }
    void TearDown() override { Engine::Reset(); }
};

struct Keeper : Behaviour {};

}  // namespace

TEST_F(SceneTest, SingleLoadKeepsOnlyObjectsMarkedToSurvive) {
    SceneManager::LoadScene("Logo");
    // A Ref tests as false once its object is destroyed, so it can still be checked after the load
    // below, where a raw pointer would dangle.
    Ref<GameObject> logoRoot = GameObject::Find("LogoRoot");
    GameObject* manager = GameObject::Create("GameManager");
    manager->AddComponent<Keeper>();
    GameObject* child = GameObject::Create("Child", manager->transform());
    DontDestroyOnLoad(child);  // keeps the whole root
    Ref<GameObject> loose = GameObject::Create("Loose");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Logo");

    Scene panels = SceneManager::LoadScene("Panels", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Logo");
    EXPECT_EQ(GameObject::Find("PanelRoot")->sceneHandle(), panels.handle());

    // The default mode replaces both loaded scenes, Logo and the additive Panels, so the count
    // falls from 2 to 1; the surviving manager does not add to it.
    SceneManager::LoadScene("Start");
    EXPECT_FALSE(logoRoot);
    EXPECT_FALSE(loose);
    EXPECT_FALSE(panels.isLoaded());
    EXPECT_EQ(GameObject::Find("PanelRoot"), nullptr);
    // The path lookup also proves that the child is still attached to its parent.
    EXPECT_NE(GameObject::Find("GameManager/Child"), nullptr);
    EXPECT_NE(FindObjectOfType<Keeper>(), nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
    EXPECT_EQ(GameObject::Find("StartRoot")->sceneHandle(), SceneManager::GetActiveScene().handle());
    // The manager must also outlast the next engine step, not just the load itself.
    Engine::Step();
    EXPECT_NE(GameObject::Find("GameManager"), nullptr);
}

TEST_F(SceneTest, UnknownOrUnloadedScenesChangeNothing) {
    SceneManager::LoadScene("Logo");
    LogCapture log;
    // This is a single load, which would normally replace Logo, yet an unknown name must leave the
    // current scene's objects in place.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere").IsValid());
    EXPECT_TRUE(log.Contains("Nowhere"));
    EXPECT_NE(GameObject::Find("LogoRoot"), nullptr);

    Scene panels = SceneManager::LoadScene("Panels", LoadSceneMode::Additive);
    EXPECT_TRUE(SceneManager::UnloadScene(panels));
    // The Scene value is still held after the unload, and using it a second time must report
    // failure.
    EXPECT_FALSE(SceneManager::UnloadScene(panels));
    EXPECT_EQ(GameObject::Find("PanelRoot"), nullptr);
    EXPECT_NE(GameObject::Find("LogoRoot"), nullptr);
}
