#include "framework/Game.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "battle/GameFight.h"
#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "framework/AudioSystem.h"
#include "framework/CameraSystem.h"
#include "framework/GameSettings.h"
#include "framework/SceneSystem.h"
#include "framework/UISystem.h"
#include "game/Launcher.h"
#include "screens/UIStart.h"
#include "support/FreshUser.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::Engine;

namespace {

// The campaign's catalog with two panels added for the switch: one in "Start" and one in "Hall"
// whose template is not registered until a test registers it.
class GameEnterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        testsupport::UseShippedContentAndFreshUser(tmp_.path());
        engine::SystemInfo::SetOverride(engine::HardwareInfo{4, 4096, 1024});
        engine::Catalog::LoadFolder(engine::Paths::CatalogPath());
        for (const char* key : {"UI_Probe", "UI_Hall"}) {
            engine::CatalogEntry e;
            e.key = e.target = e.reference = key;
            e.group = key == std::string("UI_Probe") ? "Start" : "Hall";
            e.sort = 5;
            engine::Catalog::Add("UIStoreSO", e);
        }
        engine::Templates::Register("UI_Probe", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::Create("UI_Probe", parent);
            go->AddComponent<UIPanel>();
            return go;
        });
    }
    void TearDown() override {
        Reset();
        engine::PlayerPrefs::Open("");
        engine::SystemInfo::SetOverride(std::nullopt);
        engine::Templates::Unregister("UI_Hall");
    }
    static void Reset() { testsupport::ResetRun(); }
    // Loads the first scene; the first switch ("Logo") starts a few frames later.
    void Launch() {
        Launcher::RegisterFirstScene();
        engine::SceneManager::LoadScene(Launcher::kFirstScene);
    }
    static bool Done(const engine::Task<void>& task, int frames = 600) {
        return Engine::RunUntil([&] { return task.IsCompleted(); }, frames);
    }
    static UIPool* Pool(const char* key) { return Game::UI()->Store()->GetAsset(key); }
    // Where each line containing `part` stands in the log, in order.
    std::vector<std::size_t> Positions(std::string_view part) const {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < log_.Lines().size(); ++i) {
            if (log_.Lines()[i].text.find(part) != std::string::npos)
                at.push_back(i);
        }
        return at;
    }

    TempDir tmp_{"tavrel_enter"};
    engine::LogCapture log_;
};

}  // namespace

TEST_F(GameEnterTest, AnEnterDuringARunningSwitchIsQueuedBehindIt) {
    Launch();
    // The logo scene asks for the title while its own switch is still loading.
    ASSERT_TRUE(Engine::RunUntil([] { return Game::Scene() && Game::Scene()->_Style == "Logo"; }, 60));
    engine::Task<void> start = Game::Enter("Start", false);
    engine::Task<void> again = Game::Enter("Start", false);
    EXPECT_FALSE(start.IsCompleted());
    ASSERT_TRUE(Done(again));
    EXPECT_FALSE(start.IsFaulted());
    EXPECT_FALSE(again.IsFaulted());
    const auto logo = Positions("场景Logo切换完成!");
    const auto title = Positions("场景Start切换完成!");
    ASSERT_EQ(logo.size(), 1u);
    ASSERT_EQ(title.size(), 1u);  // the second one found the key current
    EXPECT_LT(logo[0], title[0]);
    EXPECT_EQ(Game::Scene()->_Style, "Start");
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Scene_Start").isLoaded());
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Scene_Logo").isLoaded());
    ASSERT_NE(Game::UI()->PopPanel(), nullptr);
    // The start menu, with the first menu's update notes over it.
    EXPECT_NE(dynamic_cast<UIStart*>(Game::UI()->Stack().front().get()), nullptr);
    EXPECT_TRUE(Game::UI()->PopPanel()->isRuning);
    EXPECT_EQ(Game::Task_Loding.Valid(), false);  // no loading panel on this way
}

TEST_F(GameEnterTest, TheLoadingPanelRaisesItsGoalsAroundTheSteps) {
    Launch();
    ASSERT_TRUE(Engine::RunUntil([&] { return log_.Contains("场景Logo切换完成!"); }, 120));
    ASSERT_TRUE(Done(Game::Enter("Start", false)));
    engine::Ref<UIPanel> title = Pool("UI_Start")->Asset();
    ASSERT_TRUE(title);
    Game::Instance->IsTest = true;
    Game::Instance->gameDifficulty = GameDifficulty::Hard;

    engine::Task<void> fight = Game::Enter("Fight", true);
    UILoading* loading = Game::UI()->Loading();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isRuning);  // pushed and entered
    EXPECT_FALSE(loading->Content().empty());
    std::vector<float> goals;
    bool fightRanAfterTheBar = true;
    Engine::RunUntil(
        [&] {
            const float goal = loading->Bar()->Goal();
            if (goals.empty() || goals.back() != goal)
                goals.push_back(goal);
            if (log_.Contains("GameFight.Run") && Game::Task_Loding.Valid() &&
                !Game::Task_Loding.IsCompleted())
                fightRanAfterTheBar = false;
            return fight.IsCompleted();
        },
        600);
    ASSERT_TRUE(fight.IsCompleted());
    EXPECT_FALSE(fight.IsFaulted());
    EXPECT_EQ(goals, (std::vector<float>{20, 60, 100, 0}));  // then the bar resets
    EXPECT_TRUE(fightRanAfterTheBar);
    ASSERT_NE(GameFight::Instance(), nullptr);
    EXPECT_EQ(GameFight::Instance()->关卡, "001");  // the test level, without a next level
    EXPECT_EQ(GameGloble::NextLevel, "001");
    EXPECT_EQ(GameGloble::gameDifficulty, GameDifficulty::Hard);
    Engine::Step();
    EXPECT_FALSE(title);  // "Fight" does not list the title panel
    EXPECT_TRUE(Pool("UI_Start")->All().empty());
    EXPECT_EQ(Game::Audio()->Players->Loads().size(), 2u);  // both players are in every group
    EXPECT_TRUE(Game::Camera()->Main());
}

TEST_F(GameEnterTest, AFailedSwitchLeavesBothKeysEnterable) {
    Launch();
    ASSERT_TRUE(Engine::RunUntil([&] { return log_.Contains("场景Logo切换完成!"); }, 120));
    ASSERT_TRUE(Done(Game::Enter("Start", false)));
    ASSERT_TRUE(Pool("UI_Probe")->Asset());

    engine::Task<void> hall = Game::Enter("Hall", true);  // its panel has no template
    ASSERT_TRUE(Done(hall));
    EXPECT_TRUE(hall.IsFaulted());
    EXPECT_EQ(Game::Scene()->_Style, "");
    EXPECT_FALSE(log_.Contains("场景Hall切换完成!"));
    engine::Task<void> failedBar = Game::Task_Loding;
    ASSERT_FALSE(failedBar.IsCompleted());

    ASSERT_TRUE(Done(Game::Enter("Start", true)));
    EXPECT_TRUE(failedBar.IsCanceled());  // the failed switch's bar did not move the new one
    EXPECT_EQ(log_.Count("场景Start切换完成!"), 2);
    EXPECT_TRUE(Pool("UI_Probe")->Asset());  // the previous group's entries are loaded again
    EXPECT_TRUE(Pool("UI_Start")->Asset());
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Scene_Start").isLoaded());

    engine::Templates::Register("UI_Hall", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("UI_Hall", parent);
        go->AddComponent<UIPanel>();
        return go;
    });
    engine::Task<void> again = Game::Enter("Hall", false);
    ASSERT_TRUE(Done(again));
    EXPECT_FALSE(again.IsFaulted());
    EXPECT_TRUE(log_.Contains("场景Hall切换完成!"));
    EXPECT_TRUE(Pool("UI_Hall")->Asset());
}

TEST_F(GameEnterTest, EnteringTheCurrentKeyDoesNothingAndExitCancelsLoads) {
    Launch();
    ASSERT_TRUE(Engine::RunUntil([&] { return log_.Contains("场景Logo切换完成!"); }, 120));
    log_.Clear();
    engine::Task<void> same = Game::Enter("Logo", true);
    EXPECT_TRUE(same.IsCompleted());
    EXPECT_TRUE(log_.Lines().empty());

    Game::Exit();
    engine::Task<void> start = Game::Enter("Start", false);
    ASSERT_TRUE(Done(start));
    EXPECT_TRUE(start.IsCanceled());  // the panel loads await the cancelled load token
}

TEST_F(GameEnterTest, WithoutTheGamesStepsTheRunWarnsAndStillEntersItsGroup) {
    Launch();
    GameSteps::Install(nullptr);
    ASSERT_TRUE(Engine::RunUntil([&] { return log_.Contains("场景Logo切换完成!"); }, 120));
    EXPECT_TRUE(log_.Contains("Game.Run: no start-up step installed"));
    EXPECT_FALSE(log_.Contains("GameManager Init...."));
    EXPECT_EQ(log_.Count("[Exception]"), 0);
    ASSERT_TRUE(Done(Game::Enter("Start", false)));
    // The title panel is the game's own last step of "Start".
    EXPECT_EQ(dynamic_cast<UIStart*>(Game::UI()->PopPanel()), nullptr);
}

TEST_F(GameEnterTest, ARootSystemDestroyedWhileTheScenesLoadFailsTheSwitchCleanly) {
    Launch();
    ASSERT_TRUE(Engine::RunUntil([&] { return log_.Contains("场景Logo切换完成!"); }, 120));
    engine::Task<void> start = Game::Enter("Start", false);
    Engine::RunFrames(1);  // the unload step is over: the scene system is loading the group's scenes
    ASSERT_FALSE(start.IsCompleted());
    engine::DestroyImmediate(Game::UI()->gameObject());
    ASSERT_TRUE(Done(start));
    EXPECT_TRUE(start.IsFaulted());
    EXPECT_FALSE(log_.Contains("场景Start切换完成!"));
    EXPECT_EQ(Game::Scene()->_Style, "");
}

namespace {

// Battles run in tests without the root record; their end still enters a scene.
TEST_F(GameEnterTest, AnEnterWithoutAGameLogsOneLineInsteadOfAnException) {
    ASSERT_EQ(Game::Instance, nullptr);
    engine::Start(Game::Enter("End", false), "GameEnterTest.End");
    Engine::RunFrames(3);
    EXPECT_EQ(Positions("Game.Enter End: no game is running").size(), 1u);
    EXPECT_TRUE(Positions("[Exception]").empty());
}

}  // namespace
