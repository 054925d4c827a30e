// The ready phase on the fixture level: slots S1 (cell 1,1, Guid 10) and S2 (2,1, Guid 11), the later
// slot L (3,1, Guid 12), the fixed hero 5 placed at load; the roster is chosen from heroes 1 to 4.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LevelSetupFixture.h"
#include "battle/ArmyAdviserSystem.h"
#include "battle/GoToFightSystem.h"
#include "framework/RunReset.h"
#include "level/GL_Nodes.h"
#include "units/ActorController.h"

namespace {

class ReadyPhaseTest : public LevelSetupTest {
  protected:
    void SetUp() override {
        LevelSetupTest::SetUp();
        log.Clear();
        for (int hero = 1; hero <= 4; ++hero)
            Own(hero);
        level = Fixture("ready_slots");
        Load(level);
        ASSERT_TRUE(eng->StartGame(nullptr));
        ASSERT_EQ(eng->GameState, GameState::Ready);
        ASSERT_GE(FramesUntil([&] { return log.Contains("UIFightReady open"); }), 1);
    }
    static void Choose(const std::vector<int>& heroes) {
        for (int hero : heroes)
            GoToFightSystem::SetFight(hero, true);
    }
    // The hero standing on each cell of S1, S2 and L, 0 for none.
    static std::vector<int> OnSlots() {
        std::vector<int> heroes;
        for (int x = 1; x <= 3; ++x) {
            GameActor* unit = UnitOn(x, 1);
            heroes.push_back(unit ? unit->ActorId() : 0);
        }
        return heroes;
    }
    void StartBattle() {
        eng->ReadyBackFight();
        ASSERT_GE(FramesUntil([&] { return eng->NowOpGroup == ActorGroupType::Our; }), 1);
    }
    // The script reaching the later slot.
    void ReachLaterSlot() {
        eng->DoLevelNode(level->GetActor(12).get());
        engine::Engine::Step();
    }
    std::vector<int> OurHeroes() const {
        std::vector<int> heroes;
        for (GameActor* unit : Units(eng->OurActors))
            heroes.push_back(unit->ActorId());
        std::sort(heroes.begin(), heroes.end());
        return heroes;
    }

    bool HasHero(int heroId) const {
        const std::vector<int> heroes = OurHeroes();
        return std::find(heroes.begin(), heroes.end(), heroId) != heroes.end();
    }

    std::shared_ptr<GameLevel> level;
};

TEST(ReadyPhaseRun, ANewRunStartsWithoutTheLastRunsSlotsSortieOrLaterPlaces) {
    GoToFightSystem::AddFightPos(10, {1, 1}, ActorDir::Up, engine::GameObject::Create("Marker"));
    GoToFightSystem::SetFight(3, true);
    GoToFightSystem::SetFight(4, true);
    ASSERT_EQ(GoToFightSystem::AddStoryFightPos(12, 1), 4);
    RunReset::ResetForNewRun();
    EXPECT_EQ(GoToFightSystem::PosCount(), 0);
    EXPECT_EQ(GoToFightSystem::ActorCount(), 0);
    EXPECT_TRUE(GoToFightSystem::StoryPosList().empty());
}

TEST_F(ReadyPhaseTest, TheMapViewShowsTheRosterAndTheStartPlacesIt) {
    Choose({1, 2, 3});
    GoToFightSystem::SetFight(2, true);
    EXPECT_TRUE(log.Contains("角色已经出战。ID:2"));
    EXPECT_EQ(eng->GetGtfCount(), 4);     // hero 5 on the map and three chosen
    EXPECT_EQ(eng->GetCanGtfCount(), 5);  // hero 5, two slots, the later slot, one extra
    EXPECT_TRUE(eng->CheckOurActorGoToFight(5));
    EXPECT_FALSE(eng->CheckOurActorGoToFight(1));

    eng->ViewMap();
    EXPECT_EQ(OnSlots(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(eng->ReadyActors().size(), 3u);
    ASSERT_EQ(GoToFightSystem::StoryPosList().size(), 1u);
    EXPECT_EQ(GoToFightSystem::StoryPosList()[0]->ToString(), "Guid:12 Actor:3");
    EXPECT_EQ(eng->FindActor(12)->ActorId(), 3);

    // A rousing plan (plot 6) on the later slot's hero: its marker follows him onto the map.
    hero_tables::Load(GameGloble::armyAdviserPlot);
    GameEngine::RegisterAdviserTemplates();
    eng->NowPlotData = ArmyAdviserSystem::FindPlotData(6);
    eng->NowPlanSelectActor = UnitOn(3, 1);
    eng->NowPlaneSelectPos = GamePos(3, 1);
    eng->Adviser_SetPlan(2);
    ASSERT_EQ(eng->AdviserPlans().size(), 1u);

    StartBattle();
    EXPECT_EQ(OnSlots(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(OurHeroes(), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(GoToFightSystem::ActorList(), (std::vector<int>{3}));
    EXPECT_EQ(GoToFightSystem::PosCount(), 0);
    ReachLaterSlot();
    EXPECT_EQ(OnSlots(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(eng->FindActor(12)->ActorId(), 3);
    EXPECT_EQ(GoToFightSystem::ActorCount(), 0);
    ASSERT_TRUE(eng->AdviserPlans()[0]->GameView);
    EXPECT_EQ(eng->AdviserPlans()[0]->GameView->transform()->parent(), UnitOn(3, 1)->transform());
}

TEST_F(ReadyPhaseTest, RostersLongerAndShorterThanTheSlots) {
    struct Case {
        std::vector<int> roster;
        std::vector<int> inView;
        std::vector<int> atStart;
        std::vector<int> leftOver;
    };
    const Case cases[] = {
        {{4}, {4, 0, 0}, {4, 0, 0}, {}},
        {{2, 1}, {2, 1, 0}, {2, 1, 0}, {}},
        {{3, 1, 4, 2}, {3, 1, 4}, {3, 1, 0}, {4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roster.size());
        TearDown();
        SetUp();
        Choose(c.roster);
        eng->ViewMap();
        EXPECT_EQ(OnSlots(), c.inView);
        std::vector<engine::Ref<engine::GameObject>> markers;
        for (const auto& slot : GoToFightSystem::PosList())
            markers.push_back(slot->Obj);
        StartBattle();
        EXPECT_EQ(OnSlots(), c.atStart);
        EXPECT_TRUE(std::none_of(markers.begin(), markers.end(), [](const auto& m) { return bool(m); }));
        EXPECT_EQ(GoToFightSystem::ActorList(), c.leftOver);
    }
}

TEST_F(ReadyPhaseTest, SwappingASlotHeroWithALaterSlotHero) {
    Choose({1, 2, 3});
    eng->ViewMap();
    GameActor* onSlot = UnitOn(1, 1);
    GameActor* onLater = UnitOn(3, 1);
    ASSERT_TRUE(onSlot && onLater);
    eng->ChangeReadyActor(onSlot, onLater);
    EXPECT_EQ(OnSlots(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(onLater->Guid(), 10);
    EXPECT_EQ(onSlot->Guid(), 12);
    EXPECT_EQ(onLater->MyController()->OwnActorDir(), ActorDir::Up);
    EXPECT_EQ(onSlot->MyController()->OwnActorDir(), ActorDir::Down);
    EXPECT_EQ(eng->actorManager->Find(10).get(), onLater->gameObject());
    EXPECT_EQ(GoToFightSystem::ActorList(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(GoToFightSystem::PosList()[0]->ActorId, 3);
    EXPECT_EQ(GoToFightSystem::StoryPosList()[0]->ActorId, 1);

    StartBattle();
    EXPECT_EQ(OnSlots(), (std::vector<int>{3, 2, 0}));
    ReachLaterSlot();
    EXPECT_EQ(OnSlots(), (std::vector<int>{3, 2, 1}));
}

// The story entry of a later slot names a hero that is no longer to be placed: the view replaced it,
// the hero was dropped, or the hero came onto a registered slot instead.
TEST_F(ReadyPhaseTest, TheLaterSlotNeverTakesADroppedOrPlacedHero) {
    Choose({1, 2, 3, 4});
    eng->ViewMap();
    EXPECT_EQ(OnSlots(), (std::vector<int>{1, 2, 3}));
    eng->ViewBackToReady();
    EXPECT_EQ(OnSlots(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(eng->ReadyActors().empty());
    GoToFightSystem::SetFight(3, false);
    eng->ViewMap();  // L now shows 4; the entry is replaced, not added
    EXPECT_EQ(OnSlots(), (std::vector<int>{1, 2, 4}));
    ASSERT_EQ(GoToFightSystem::StoryPosList().size(), 1u);
    EXPECT_EQ(GoToFightSystem::StoryPosList()[0]->ActorId, 4);
    eng->ViewBackToReady();
    // Hero 1 chosen again goes to the back: 2 and 4 take the slots, the entry's 4 is placed.
    GoToFightSystem::SetFight(1, false);
    GoToFightSystem::SetFight(1, true);
    StartBattle();
    EXPECT_EQ(OnSlots(), (std::vector<int>{2, 4, 0}));
    ReachLaterSlot();
    EXPECT_EQ(OnSlots(), (std::vector<int>{2, 4, 1}));
    EXPECT_EQ(OurHeroes(), (std::vector<int>{1, 2, 4, 5}));
}

// A hero planned for an ambush stays off the map at the start, whichever slot he stood on; the plan
// then names him by hero id.
TEST_F(ReadyPhaseTest, AnAmbusherIsNotPlacedAtTheStart) {
    hero_tables::Load(GameGloble::armyAdviserPlot);
    struct Case {
        int cellX;  // the ambusher's cell in the view: S1 or the later slot
        std::vector<int> atStart;
        std::vector<int> leftOver;
    };
    const Case cases[] = {{1, {0, 2, 0}, {3}}, {3, {1, 2, 0}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cellX);
        TearDown();
        SetUp();
        hero_tables::Load(GameGloble::armyAdviserPlot);
        Choose({1, 2, 3});
        eng->ViewMap();
        GameActor* ambusher = UnitOn(c.cellX, 1);
        ASSERT_NE(ambusher, nullptr);
        const int heroId = ambusher->ActorId();
        eng->NowPlotData = ArmyAdviserSystem::FindPlotData(1);
        eng->NowPlanSelectActor = ambusher;
        eng->NowPlaneSelectPos = GamePos(7, 7);
        eng->Adviser_SetPlan(2);
        ASSERT_EQ(eng->AdviserPlans().size(), 1u);
        StartBattle();
        EXPECT_EQ(OnSlots(), c.atStart);
        EXPECT_EQ(UnitOn(7, 7), nullptr);
        EXPECT_FALSE(HasHero(heroId));
        EXPECT_EQ(eng->AdviserPlans()[0]->ActorIndex, heroId);
        EXPECT_EQ(GoToFightSystem::ActorList(), c.leftOver);
        EXPECT_TRUE(GoToFightSystem::StoryPosList().empty() ||
                    GoToFightSystem::StoryPosList()[0]->ActorId != heroId);
    }
}

TEST_F(ReadyPhaseTest, ALaterSlotWithAnEmptyRosterBecomesASlot) {
    StartBattle();  // nobody chosen: only hero 5 fights
    EXPECT_EQ(OurHeroes(), (std::vector<int>{5}));
    ReachLaterSlot();
    EXPECT_TRUE(level->GetActor(12)->IsPlan);
    ASSERT_EQ(GoToFightSystem::PosCount(), 1);
    EXPECT_EQ(GoToFightSystem::PosList()[0]->Guid, 12);
    EXPECT_TRUE(GoToFightSystem::PosList()[0]->Obj);
    EXPECT_EQ(UnitOn(3, 1), nullptr);
}

}  // namespace
