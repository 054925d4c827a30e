// A level file becoming a battle: the map with its items, units and deployment slots, the trigger,
// trap and task tables, the start; on campaign level 001 and on a small fixture level of map 001
// (two slots, a later slot, an ignored cell, an unowned fixed hero, three traps).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LevelSetupFixture.h"
#include "battle/GoToFightSystem.h"
#include "data/DbMapData.h"
#include "data/GameRecordData.h"
#include "engine/assets/Catalog.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Files.h"
#include "engine/core/Paths.h"
#include "framework/AALoader.h"
#include "framework/RELoader.h"
#include "level/GL_Nodes.h"
#include "level/GL_TrapManager.h"
#include "level/GL_TriggerManager.h"
#include "level/GameLevel.h"
#include "level/TaskSystem.h"
#include "presentation/CameraControler.h"
#include "support/RecordManagers.h"
#include "units/ActorData.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace {

std::string lateKey;
std::string missingKey;

// Map-item templates as the loader gives them, except that one key arrives two frames late and one
// is missing.
engine::Task<engine::ObjectTemplate*> OrderedSource(std::string key) {
    if (key == lateKey) {
        co_await engine::NextFrame();
        co_await engine::NextFrame();
    }
    if (key == missingKey)
        co_return nullptr;
    co_return co_await AALoader::LoadTemplate(key);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

TEST_F(LevelSetupTest, CampaignLevelOneBecomesABattleAndStartsOnce) {
    EXPECT_FALSE(eng->IsSameMap("001"));
    EXPECT_FALSE(eng->StartGame(nullptr));  // no level yet
    std::shared_ptr<GameLevel> level = GameLevel::Load("", "001");
    Load(level);
    EXPECT_EQ(eng->GameState, GameState::Loading);
    EXPECT_EQ(eng->NowLevel, level);
    EXPECT_EQ(GameGloble::NowLevel, level);
    ASSERT_NE(eng->MapData, nullptr);
    EXPECT_EQ(eng->MapData->SizeWidth, 12);
    EXPECT_EQ(MapNodeManager::mapSizeW(), 12);
    EXPECT_EQ(MapNodeManager::mapSizeH(), 10);
    EXPECT_FALSE(MapItemManager::lstItems().empty());
    EXPECT_TRUE(eng->IsSameMap("001"));
    EXPECT_FALSE(eng->IsSameMap("002"));
    // Heroes 1 and 2 join by script; the friend, the three bandits and the chest stand from the start.
    EXPECT_TRUE(Units(eng->OurActors).empty());
    EXPECT_EQ(Units(eng->FriendActors).size(), 1u);
    EXPECT_EQ(Units(eng->EnemyActors).size(), 4u);
    EXPECT_EQ(eng->levelFacts.OurMainActorGuid, 1);
    EXPECT_EQ(eng->levelFacts.EnemyMainActorGuid, 4);
    EXPECT_EQ(eng->triggerManager->FindAll().size(), 6u);
    EXPECT_EQ(eng->taskSystem->FindAll().size(), 3u);  // the main task, the defeat and the chest

    // The script runs from the Start node's first link (the opening story).
    ASSERT_TRUE(eng->StartGame(nullptr));
    EXPECT_EQ(eng->MaxRounds, 20);
    EXPECT_EQ(eng->NowRounds, 0);
    EXPECT_EQ(eng->GameState, GameState::Story);
}

TEST_F(LevelSetupTest, StartGameRunsOncePerLevel) {
    std::shared_ptr<GameLevel> level = Fixture("ready_slots");
    level->Start->LinkNext.clear();
    level->Init.reset();
    Load(level);
    EXPECT_FALSE(eng->StartGame(nullptr));  // no Init node
    level->Init = std::make_shared<GL_Init>();
    level->Init->MaxRound = 7;
    bool ended = false;
    ASSERT_TRUE(eng->StartGame([&](GameResult) { ended = true; }));
    EXPECT_EQ(eng->GameState, GameState::Playing);
    EXPECT_EQ(eng->MaxRounds, 7);
    EXPECT_FALSE(eng->StartGame(nullptr));
    ASSERT_TRUE(eng->OnLevelEnd);
    eng->OnLevelEnd(GameResult::Win);
    EXPECT_TRUE(ended);
}

TEST_F(LevelSetupTest, FixtureLevelPlacesSlotsUnitsTrapsTriggersAndTasks) {
    Load(Fixture("ready_slots"));
    // Slots: the two Init nodes with ActorId 0, each with a marker turned to its facing; the later
    // slot (Init false) and the reinforcement cell (-1) are not registered.
    ASSERT_EQ(GoToFightSystem::PosCount(), 2);
    const auto& slots = GoToFightSystem::PosList();
    EXPECT_EQ(slots[0]->Guid, 10);
    EXPECT_EQ(slots[1]->Guid, 11);
    EXPECT_EQ(slots[1]->Dir, ActorDir::Right);
    EXPECT_EQ(slots[0]->ActorId, 0);
    ASSERT_TRUE(slots[0]->Obj && slots[1]->Obj);
    EXPECT_EQ(slots[0]->Obj->name(), "ShowPos");
    const engine::Vector3 land = MapItemManager::GetLandPos(GamePos(2, 1));
    EXPECT_FLOAT_EQ(slots[1]->Obj->transform()->position().x, land.x);
    EXPECT_FLOAT_EQ(slots[1]->Obj->transform()->position().y, land.y);
    EXPECT_NEAR(slots[1]->Obj->transform()->eulerAngles().y, 90, 0.01);
    EXPECT_EQ(UnitOn(1, 1), nullptr);
    EXPECT_EQ(UnitOn(4, 1), nullptr);
    // The fixed hero 5 is not owned: made from its node all the same.
    ASSERT_EQ(Units(eng->OurActors).size(), 1u);
    EXPECT_EQ(Units(eng->OurActors)[0]->Guid(), 14);
    EXPECT_EQ(Units(eng->OurActors)[0]->ActorId(), 5);
    EXPECT_EQ(Units(eng->EnemyActors).size(), 1u);

    struct TrapCase {
        int guid;
        bool enabled;
        ActorGroupType camp;
        const char* effect;
    };
    // Level files name no trap camp: a trap of None is laid by the enemy.
    const TrapCase traps[] = {{30, true, ActorGroupType::Enemy, "Effect_Trap_DiCi"},
                              {31, false, ActorGroupType::Enemy, "Effect_Trap_HuoYan"},
                              {32, true, ActorGroupType::Enemy, ""}};
    for (const TrapCase& c : traps) {
        SCOPED_TRACE(c.guid);
        std::shared_ptr<GL_Trap> trap = eng->trapManager->Find(c.guid);
        ASSERT_NE(trap, nullptr);
        EXPECT_EQ(trap->Enabled, c.enabled);
        EXPECT_EQ(trap->Camp, c.camp);
        EXPECT_EQ(trap->Effect, c.effect);
    }
    EXPECT_TRUE(Logged("LoadLevel trap Guid:32: no map cell row 250"));
    EXPECT_TRUE(eng->triggerManager->Find(40)->Enabled);
    EXPECT_FALSE(eng->triggerManager->Find(41)->Enabled);
    ASSERT_NE(eng->taskSystem->Find(801), nullptr);
    EXPECT_EQ(eng->taskSystem->Find(801)->State, TaskState::Idle);
}

TEST_F(LevelSetupTest, AnOwnedFixedHeroIsTheSavedHero) {
    Own(5);
    Load(Fixture("ready_slots"));
    ASSERT_EQ(Units(eng->OurActors).size(), 1u);
    GameActor* hero = Units(eng->OurActors)[0];
    EXPECT_EQ(hero->OwnActorData(), records->FindOwnActorData(5));
    EXPECT_EQ(hero->OwnActorData()->actorLevel, 3);
    EXPECT_EQ(UnitOn(5, 1), hero);
}

TEST_F(LevelSetupTest, ASecondLevelOnTheSameMapKeepsTheMapAndDropsTheUnits) {
    Load(Fixture("ready_slots"));
    const std::shared_ptr<DbMapData> map = eng->MapData;
    const std::vector<engine::Ref<engine::GameObject>> items = MapItemManager::lstItems();
    ASSERT_NE(UnitOn(9, 8), nullptr);
    eng->Clear(false);
    eng->Init(false);
    std::shared_ptr<GameLevel> next = Fixture("ready_slots");
    next->Actors.clear();
    Load(next);
    EXPECT_EQ(eng->MapData, map);
    ASSERT_EQ(MapItemManager::lstItems().size(), items.size());
    EXPECT_TRUE(std::equal(items.begin(), items.end(), MapItemManager::lstItems().begin(),
                           [](const auto& a, const auto& b) { return a.get() == b.get() && a; }));
    EXPECT_EQ(UnitOn(9, 8), nullptr);
    EXPECT_EQ(MapNodeManager::mapSizeW(), 12);
}

// A battle torn down for the title screen keeps naming its level and tasks until the next load; the
// map it took away loads again even for a level on that same map.
TEST_F(LevelSetupTest, ClearKeepsTheLevelAndItsTasksAndATakenMapLoadsAgain) {
    Load(Fixture("ready_slots"));
    const std::shared_ptr<GameLevel> played = eng->NowLevel;
    ASSERT_FALSE(MapItemManager::lstItems().empty());
    eng->Clear(true);
    EXPECT_EQ(eng->NowLevel, played);
    EXPECT_EQ(eng->taskSystem->FindAll().size(), 2u);
    EXPECT_TRUE(MapItemManager::lstItems().empty());
    eng->Init(false);
    Load(Fixture("ready_slots"));
    EXPECT_FALSE(MapItemManager::lstItems().empty());
    EXPECT_NE(UnitOn(9, 8), nullptr);
}

TEST_F(LevelSetupTest, TrapPrototypesAreBuiltForTheBattleNotForTheEditor) {
    ASSERT_NE(eng->trapManager->GetTrap(GL_TrapType::DiCi, 1), nullptr);
    eng = std::make_unique<GameEngine>();
    eng->Init(true);
    EXPECT_EQ(eng->trapManager->GetTrap(GL_TrapType::DiCi, 1), nullptr);
    MapItemManager::Init(false);
}

TEST_F(LevelSetupTest, ItemsArePlacedAsTheyArriveAndBadOnesAreSkipped) {
    GameEngine::MapItemTemplateSource = OrderedSource;
    struct Reset {
        ~Reset() {
            lateKey.clear();
            missingKey.clear();
        }
    } reset;
    lateKey = "MapItem/Block_Grass";
    missingKey = "MapItem/Tree_Pine";
    // One item kind loses its table row.
    const std::string rowlessId = [] {
        for (const auto& row : GameGloble::tbMapItems.Items)
            if (row->AssetName == "MapItem/Rock")
                return std::to_string(row->ID);
        return std::string("none");
    }();
    std::string csv;
    for (const std::string& line : SplitLines(hero_tables::Read("assets/resources/Table/map_items.csv")))
        if (line.find("MapItem/Rock") == std::string::npos)
            csv += line + "\n";
    GameGloble::tbMapItems.Items.clear();
    GameGloble::tbMapItems.IDList.clear();
    GameGloble::tbMapItems.LoadFromString(csv);

    Load(GameLevel::Load("", "001"));
    std::vector<std::string> names;
    for (const auto& item : MapItemManager::lstItems())
        if (item)
            names.push_back(item->name());
    ASSERT_FALSE(names.empty());
    auto firstLate = std::find(names.begin(), names.end(), lateKey);
    ASSERT_NE(firstLate, names.end());
    EXPECT_TRUE(std::all_of(firstLate, names.end(), [](const std::string& n) { return n == lateKey; }));
    EXPECT_EQ(std::count(names.begin(), names.end(), missingKey), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "MapItem/Rock"), 0);
    EXPECT_TRUE(Logged("Not found mapItem`s asset, ID:"));
    EXPECT_TRUE(Logged("Asset:MapItem/Tree_Pine"));
    EXPECT_TRUE(Logged("Not found mapItem, ID:" + rowlessId));
}

TEST_F(LevelSetupTest, TheCameraLooksAtTheLevelsCellUnlessItIsZero) {
    CameraControler* camera = CameraControler::Create();
    engine::Engine::Step();
    const engine::Vector3 elsewhere{7, 1, 7};
    camera->LookAtTarget(elsewhere, -1);
    camera->transform()->setEulerAngles({30, 10, 0});
    Load(Fixture("ready_slots"));  // CameraPos (0, 0)
    EXPECT_EQ(camera->viewTarget, elsewhere);
    EXPECT_NEAR(camera->transform()->eulerAngles().x, 55, 0.01);
    EXPECT_TRUE(camera->limitArea());
    eng->Clear(false);
    eng->Init(false);
    Load(GameLevel::Load("", "001"));  // CameraPos (3, 3)
    EXPECT_EQ(camera->viewTarget, MapItemManager::GetLandPos(GamePos(3, 3)));
}
