// Unit moves: the model walks cell by cell at its row's speed, arrival hands over to the arrival
// checks and then the end event, a replaced or broken-off walk ends once, a scripted move ends on the
// nearest free cell, and Init's seed source fixes the draws.
#include <functional>
#include <vector>

#include "BattleFixture.h"
#include "data/BattleStateSource.h"
#include "engine/core/Time.h"
#include "framework/MT19937.h"
#include "level/LevelBattle.h"
#include "presentation/OperateHelper.h"
#include "units/ActorController.h"
#include "units/GameActor.h"
#include "units/MapNodeManager.h"

namespace {

// The end event has to come from a later frame, not from inside ActorMove, and it has to come
// once. The target is given as a world position, whose x and z become the cell's X and Y:
// Vector3{2, 0, 1} is cell (2,1).
TEST_F(BattleTest, AMoveArrivesOnTheTargetCellThenCallsItsEndEvent) {
    GameActor* actor = Put(1, ActorGroupType::Our, {1, 1});
    // Raised by hand, so the check at the end passes only if the move itself lowers it.
    eng->MoveLimit = true;
    int ended = 0;
    eng->ActorMove(actor, engine::Vector3{2, 0, 1}, true, [&] { ++ended; });
    EXPECT_EQ(ended, 0);
    // The model walks the cell: about half a second at 1.8 cells a second.
    EXPECT_GT(FramesUntil([&] { return ended > 0; }), 20);
    // A few frames more, so that a second call of the end event would show in the count.
    engine::Engine::RunFrames(3);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(actor->MapPos(), GamePos(2, 1));
    EXPECT_EQ(eng->GetActorOnMapPos({2, 1}), actor);
    // The old cell must be released too, or a lookup there would still find the unit that left.
    EXPECT_EQ(eng->GetActorOnMapPos({1, 1}), nullptr);
    EXPECT_FALSE(eng->MoveLimit);
}

// A caller may be waiting on the end event to go on, so losing the unit must not swallow it. Both
// overloads of ActorMove are held to this.
TEST_F(BattleTest, AMoveWhoseUnitIsDestroyedOnItsWayStillCallsItsEndEvent) {
    for (const bool byPath : {false, true}) {
        SCOPED_TRACE(byPath ? "along a path" : "to a cell");
        GameActor* actor = Put(1, ActorGroupType::Our, {1, 1});
        int ended = 0;
        if (byPath) {
            MovePath<GamePos> path;
            path.PushNode({2, 1}, ActorDir::Right);
            eng->ActorMove(actor, path, false, [&] { ++ended; });
        } else {
            eng->ActorMove(actor, engine::Vector3{2, 0, 1}, false, [&] { ++ended; });
        }
        // Removed before a single frame has run, so the end event cannot come from a normal
        // arrival.
        eng->actorManager->Remove(actor->Guid(), true);
        engine::Engine::RunFrames(2);
        EXPECT_EQ(ended, 1);
    }
}

TEST_F(BattleTest, AWalkTurnsToEachStepAtItsSpeedAndAReplacedWalkNeverArrives) {
    for (const float scale : {1.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        // The framework has already run SetUp once before the body and runs TearDown once after
        // it, so both must bear being called twice in a row. The extra calls give each time scale
        // a fresh field.
        SetUp();
        // At scale 1 the three cells take 3 / 1.8 * 60 = 100 frames, at scale 3 about 33.
        engine::Time::setTimeScale(scale);
        GameActor* actor = Put(1, ActorGroupType::Our, {1, 1});
        ActorController* ctr = actor->MyController();
        const float height = actor->transform()->position().y;
        MovePath<GamePos> replaced;
        replaced.PushNode({1, 2}, ActorDir::Up);
        MovePath<GamePos> path;
        // Nodes are pushed from the goal back to the start: the unit walks (2,1), (2,2), (2,3), so
        // it faces Right once and then Up.
        path.PushNode({2, 3}, ActorDir::Up);
        path.PushNode({2, 2}, ActorDir::Up);
        path.PushNode({2, 1}, ActorDir::Right);
        int replacedEnded = 0;
        int ended = 0;
        eng->ActorMove(actor, replaced, false, [&] { ++replacedEnded; });
        // Given in the same frame as the first move, so the walk to (1,2) is replaced before it
        // gets anywhere.
        eng->ActorMove(actor, path, false, [&] { ++ended; });
        // Read before any frame runs. The expected list begins with Right, so a unit still facing
        // Up for the replaced walk would fail here.
        std::vector<ActorDir> facings{ctr->OwnActorDir()};
        const int frames = FramesUntil([&] {
            if (ctr->OwnActorDir() != facings.back())
                facings.push_back(ctr->OwnActorDir());
            return ended > 0;
        });
        engine::Engine::RunFrames(3);
        EXPECT_EQ(facings, (std::vector<ActorDir>{ActorDir::Right, ActorDir::Up}));
        // Three cells at 1.8 a second, the scaled frame time, and a few frames for the templates.
        EXPECT_NEAR(frames, 3 / 1.8 * 60 / scale, 8);
        EXPECT_EQ(ended, 1);
        // Unlike a destroyed unit's move, a replaced one drops its end event; calling it would
        // report an arrival that never happened.
        EXPECT_EQ(replacedEnded, 0);
        const engine::Vector3 at = actor->transform()->position();
        // The walk must settle on the cell's exact coordinates, with no overshoot left from the
        // last frame's step, and at the height it started from.
        EXPECT_FLOAT_EQ(at.x, 2);
        EXPECT_FLOAT_EQ(at.z, 3);
        EXPECT_FLOAT_EQ(at.y, height);
        EXPECT_EQ(eng->GetActorOnMapPos({2, 3}), actor);
        TearDown();
    }
}

TEST_F(BattleTest, AShownPathLosesAMarkPerCellAndClearsOnArrival) {
    OperateHelper* helper = OperateHelper::Create();
    engine::Engine::Step();
    std::function<void(bool)> step;
    // This rule stands in for the walk: the unit stays put and the test plays the steps itself
    // through the callback, passing false for a cell passed and true for the arrival.
    BattleUnitRules::Current().Move = [&step](GameActor&, MovePath<GamePos>, std::function<void(bool)> onStep,
                                              std::function<void(engine::GameObject*)>) { step = onStep; };
    GameActor* actor = Put(1, ActorGroupType::Our, {1, 1});
    MovePath<GamePos> path;
    path.PushNode({3, 1}, ActorDir::Right);
    path.PushNode({2, 1}, ActorDir::Right);
    eng->ActorMove(actor, path, false, nullptr);
    EXPECT_TRUE(helper->PathNodes.empty());
    // The third argument decides whether the path is shown. The same path leaves no marks with
    // false and one mark per node, here two, with true.
    eng->ActorMove(actor, path, true, nullptr);
    ASSERT_EQ(helper->PathNodes.size(), 2u);
    EXPECT_NEAR(helper->PathNodes[0]->transform()->position().y, actor->transform()->position().y + 0.06f,
                1e-4);
    ASSERT_TRUE(step);
    step(false);
    EXPECT_EQ(helper->PathNodes.size(), 1u);
    step(true);
    EXPECT_TRUE(helper->PathNodes.empty());
}

TEST_F(BattleTest, AScriptedMoveToAnOccupiedCellEndsOnTheNearestFreeOne) {
    GameActor* walker = Put(1, ActorGroupType::Our, {1, 1});
    Put(2, ActorGroupType::Enemy, {4, 4});
    eng->ActorCtrMove(walker, {4, 4}, false);
    // Any count from 0 up will do: the walk has to end, but how long it takes is left open.
    ASSERT_GE(FramesUntil([&] { return !walker->MyController()->PathMoving(); }), 0);
    EXPECT_NE(walker->MapPos(), GamePos(4, 4));
    EXPECT_EQ(eng->GetActorOnMapPos(walker->MapPos()), walker);
    const GamePos at = walker->MapPos();
    // One cell at most on each axis, diagonals included, so (3,4) or (5,5) would do. With (4,4)
    // ruled out above, the eight neighbours remain and the choice among them is left open.
    EXPECT_LE(std::abs(at.X - 4), 1);
    EXPECT_LE(std::abs(at.Y - 4), 1);
}

TEST_F(BattleTest, InitSeedsTheGeneratorFromItsSource) {
    GameEngine::SeedSource = [] { return 321u; };
    eng->Init(false);
    // The first draw after Init equals the first draw after a direct seeding with 321 only if Init
    // seeds from the source and draws nothing afterwards.
    const std::uint64_t first = MT19937::Rand_int32();
    MT19937::Init(321);
    EXPECT_EQ(first, MT19937::Rand_int32());
    // The source is static and would otherwise fix the seed for later tests as well.
    GameEngine::SeedSource = nullptr;
}

}  // namespace

namespace {

TEST_F(BattleTest, ASaveReadsTheRunningBattleThroughTheInstalledSource) {
    eng->Init(false);
    BattleStateSource* source = BattleStateSource::Installed();
    ASSERT_NE(source, nullptr);
    GameActor* actor = Put(1, ActorGroupType::Our, {1, 1});
    eng->ActorMove(actor, engine::Vector3{3, 0, 1}, false, nullptr);
    ASSERT_GE(FramesUntil([&] { return actor->MapPos() == GamePos(3, 1); }), 0);
    // Changed after Init, so the source must read the engine's current value and not one kept from
    // the start.
    eng->NowRounds = 4;
    EXPECT_EQ(source->NowRounds(), 4);
    const std::vector<std::shared_ptr<ActorData>> ours = source->CampActorDatas(ActorGroupType::Our);
    ASSERT_EQ(ours.size(), 1u);
    // Compares pointers: the save gets the unit's own data object, which is why the cell it has
    // just reached shows up in it.
    EXPECT_EQ(ours[0], actor->OwnActorData());
    EXPECT_EQ(ours[0]->ActorPosition, GamePos(3, 1));
    EXPECT_TRUE(source->CampActorDatas(ActorGroupType::None).empty());
    // The source goes with the engine, so the pointer taken above must not be used after this.
    eng.reset();
    EXPECT_EQ(BattleStateSource::Installed(), nullptr);
}

}  // namespace

namespace {

TEST_F(BattleTest, AMoveKeepsTheCellsWalked) {
    GameActor* actor = Put(1, ActorGroupType::Our, {1, 1});
    MovePath<GamePos> path;
    path.PushNode({3, 1}, ActorDir::Right);
    path.PushNode({2, 1}, ActorDir::Right);
    eng->ActorMove(actor, path, false, nullptr);
    // Two cells need about 67 frames at 1.8 a second, so finding 2 after one frame means the
    // distance is booked when the walk begins, not on arrival.
    engine::Engine::Step();
    EXPECT_EQ(actor->OwnActorData()->moveDis, 2);
}

TEST_F(BattleTest, TheUnitRulesAndTheLevelTablesReachTheRunningBattleUntilItGoes) {
    eng->Init(false);
    GameActor* ours = Put(1, ActorGroupType::Our, {1, 1});
    GameActor* enemy = Put(2, ActorGroupType::Enemy, {2, 2});
    // Set after Init, so the lookup below has to read the level facts as they are now.
    eng->levelFacts.EnemyMainActorGuid = enemy->Guid();
    EXPECT_EQ(IActorEngine::Find(ours->Guid()), ours);
    EXPECT_EQ(IActorEngine::Find(99), nullptr);
    EXPECT_EQ(IActorEngine::EnemyMainGuid(), enemy->Guid());

    GameEngine::DebugLogic = true;
    EXPECT_TRUE(ILevelBattle::Get().DebugLogic());
    LevelUnit unit;
    unit.Guid = ours->Guid();
    // With no trap given, the call logs Guid 0 for it and leaves the unit at full HP.
    ILevelBattle::Get().DoTrap(nullptr, unit);
    EXPECT_TRUE(log.Contains("DoTrap Guid:0 on unit Guid:1"));
    EXPECT_EQ(ours->OwnActorData()->ActorHP(), ours->OwnActorData()->ActorMaxHP());

    eng.reset();
    // Guid 1 was found a moment ago; without an engine the lookup falls back to null.
    EXPECT_EQ(IActorEngine::Find(1), nullptr);
    EXPECT_FALSE(ILevelBattle::Get().DebugLogic());  // the default, whatever the engine's flag
}

}  // namespace
