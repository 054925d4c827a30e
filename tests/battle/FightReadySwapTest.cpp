// Swapping deployed heroes in the ready phase through the controller's clicks, on the ready-phase
// fixture level loaded into the run's engine: slots S1 (1,1) and S2 (2,1) hold heroes 1 and 2.
#include <gtest/gtest.h>

#include "battle/BattleScreens.h"
#include "battle/GameEngine.h"
#include "battle/GameFight.h"
#include "battle/GoToFightSystem.h"
#include "data/GameGloble.h"
#include "data/GameRecordData.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "level/GameLevel.h"
#include "presentation/OperateHelper.h"
#include "support/RecordManagers.h"
#include "units/ActorData.h"
#include "units/AreaManager.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

#include "CampaignBattle.h"

namespace {

// No fixture class is used, so the test builds its scene here and undoes it itself at the end. The
// first round of clicks ends in a cancel, so the second round starts with no pick and has to draw
// a new marker before the swap.
TEST(FightReadySwap, PickingTwiceSwapsPickingOneAgainDoesNothingAndCancelDropsTheMarker) {
    LoadCampaignBattle();
    GameRecordManager& records = testsupport::NewRecordManager();
    records.NowGameRecordData = std::make_shared<GameRecordData>();
    // SetFight below names its heroes by id, so heroes 1 and 2 join the fresh record's roster
    // first.
    for (int hero = 1; hero <= 2; ++hero) {
        auto data = std::make_shared<ActorData>();
        data->Init(hero, 3, ActorGroupType::Our, false);
        ASSERT_TRUE(records.AddOwnHero(data));
    }
    // Capturing starts before the game does, because the wait for the ready phase looks for a line
    // in this log.
    engine::LogCapture log;
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->AddComponent<engine::Camera>();
    OperateHelper::Create();
    engine::GameObject::Create("AreaManager")->AddComponent<AreaManager>()->UseGeneratedTemplates();
    GameFight* fight = engine::GameObject::Create("GameFight")->AddComponent<GameFight>();
    GameEngine* eng = GameEngine::Instance();
    // Instance() hands out one shared engine, so leftovers are cleared before Init.
    eng->Clear(true);
    eng->Init(false);
    eng->GameState = GameState::Null;
    auto text = engine::ReadTextFile(TAVREL_SOURCE_DIR "/tests/fixtures/levels/ready_slots.xml");
    ASSERT_TRUE(text);
    std::shared_ptr<GameLevel> level = GameLevel::LoadText(*text, "ready_slots");
    ASSERT_NE(level, nullptr);
    engine::Task<void> load = eng->LoadLevel(level);
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return load.IsCompleted(); }, 600));
    const std::vector<MapNode>& nodes = MapNodeManager::NodeList();
    ASSERT_FALSE(nodes.empty());
    // The terrain height comes from the first node alone, with 1.05 added to its top; front()
    // needs the non-empty check above.
    OperateHelper::Instance()->InitTerrain(
        MapNodeManager::GetNodesPos(),
        static_cast<float>(MapItemManager::GetMaxY(nodes.front().Pos)) + 1.05f);
    ASSERT_TRUE(eng->StartGame(nullptr));
    // A true result from StartGame is not taken as the ready phase being up; frames run until the
    // panel logs that it opened.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return log.Contains("UIFightReady open"); }, 600));
    GoToFightSystem::SetFight(1, true);
    GoToFightSystem::SetFight(2, true);
    eng->ViewMap();
    fight->Ready_ChangePos();
    // Gives null for an empty cell, so callers assert on it before they ask for an id.
    auto unitOn = [](int x, int y) {
        engine::GameObject* obj = MapNodeManager::FindMapNodeActorObj(GamePos(x, y));
        return obj ? obj->GetComponent<GameActor>() : nullptr;
    };
    // The camera goes 20 units above the cell and looks straight down before the cell is turned
    // into a screen point. A failed ASSERT_TRUE leaves only this lambda, not the test.
    auto click = [&](GamePos cell) {
        cam->transform()->setPosition(MapItemManager::ToWorldPos(cell) + engine::Vector3{0, 20, 0});
        cam->transform()->setEulerAngles({90, 0, 0});
        std::optional<engine::Vector2> at = GameFight::CellScreenPoint(cell);
        ASSERT_TRUE(at);
        fight->OnClick(*at);
    };
    GameActor* a = unitOn(1, 1);
    GameActor* b = unitOn(2, 1);
    ASSERT_TRUE(a && b);
    // Ids are kept rather than pointers, so the check after the swap holds whether units move or
    // are rebuilt.
    const int heroA = a->ActorId();
    const int heroB = b->ActorId();

    click({1, 1});
    EXPECT_EQ(fight->ReadySelectedActor(), a);
    ASSERT_NE(fight->ChangePosView(), nullptr);
    const auto* look = fight->ChangePosView()->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(look && look->mesh) << "the swap marker is drawn";
    EXPECT_FALSE(look->mesh->triangles.empty());
    click({1, 1});  // the same hero again: nothing
    EXPECT_EQ(fight->ReadySelectedActor(), a);
    fight->OnCancel(InputType::Mouse);  // cancel drops the pick and its marker
    EXPECT_EQ(fight->ReadySelectedActor(), nullptr);
    EXPECT_EQ(fight->ChangePosView(), nullptr);

    click({1, 1});
    // Taken before the swapping click, so the test can later ask whether this very object is gone.
    // One frame runs before that check, which lets a destruction deferred to the frame's end
    // count.
    engine::Ref<engine::GameObject> marker = fight->ChangePosView();
    click({2, 1});
    engine::Engine::Step();
    EXPECT_FALSE(marker);
    EXPECT_EQ(fight->ReadySelectedActor(), nullptr);
    ASSERT_TRUE(unitOn(1, 1) && unitOn(2, 1));
    EXPECT_EQ(unitOn(1, 1)->ActorId(), heroB);
    EXPECT_EQ(unitOn(2, 1)->ActorId(), heroA);

    // These states outlive the test, so each is reset for the next one; the engine goes last,
    // after the code that works on its objects.
    eng->Clear(true);
    eng->GameState = GameState::Null;
    GoToFightSystem::Clear();
    engine::Engine::Reset();
}

}  // namespace
