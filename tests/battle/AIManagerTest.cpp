// The computer sides: the rules by which a unit picks its target, its cell or its march, medicines,
// the unit loop's pacing, pauses and ends, an exception inside a step, a side turn on a campaign map,
// and the state machine and ranking record the computer side defines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "battle/AIManager.h"
#include "battle/AIStateMachine.h"
#include "battle/TargetSortNode.h"
#include "data/DbMapData.h"
#include "engine/async/Scheduler.h"
#include "units/GameActor.h"
#include "units/IActorEngine.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

namespace {

using Group = ActorGroupType;
using AI = ActorAIActionType;

// One frame at 60 frames a second. The timing checks allow 1.5 of these, 0.025 s, because a wait
// can only end on a frame.
constexpr double kFrame = 1.0 / 60.0;

// Keeps Guids instead of pointers, so a record can still be read after the turn has destroyed the
// unit. The time is in real seconds, not scaled ones.
struct BlowSeen {
    int striker = 0;
    int target = 0;
    double at = 0;
};

// A task that is finished as soon as it runs, so awaiting it costs no frame.
engine::Task<void> Done() {
    co_return;
}

// Runs the real engine and computer loop over stubbed battle rules. Blows and medicines are only
// recorded, so a test sees what a unit chose without damage or strike animations changing the
// outcome.
class AIManagerTest : public BattleTest {
  protected:
    // Tests with a table call this and TearDown by hand for each row, on top of the calls the
    // framework makes. Both therefore have to stand being run twice in a row.
    void SetUp() override {
        BattleTest::SetUp();
        ai = AIManager::Instance();
        // The manager is shared by all tests, so a loop left by an earlier one is ended before
        // anything is recorded.
        ai->EndAI();
        blows.clear();
        eaten.clear();
        onBlow = nullptr;
        BattleUnitRules& rules = BattleUnitRules::Current();
        // One blow a side, struck at once: the exchange ends within the call that started it.
        rules.AttackLogicAsync = [this](GameActor& striker, GameActor& target, bool active) {
            // Only the striking side's own call is recorded, so the order in `blows` is the order
            // in which units chose to attack.
            if (active) {
                blows.push_back({striker.Guid(), target.Guid(), engine::Time::realtimeSinceStartup()});
                if (onBlow)
                    onBlow(striker, target);
            }
            return Done();
        };
        // With double blows, answers, repeats and other skills switched off, an attack leaves
        // exactly one record, which lets tests compare plain counts.
        rules.CanDoubleAttack = [](const GameActor&, bool) { return false; };
        rules.CanAttackBack = [](const GameActor&, const GameActor&) { return false; };
        rules.CanAttackAgain = [](const GameActor&, const GameActor&, bool) { return false; };
        rules.CanUseOtherTypeSkill = [](const GameActor&, SkillOtherType, bool) { return false; };
        // Heals to the maximum, so a unit that drank is no longer below half. Taking the medicine
        // out of the unit's supplies is left to the code under test.
        rules.EatMedicine = [this](GameActor& actor, int id) {
            eaten.push_back(id);
            actor.OwnActorData()->SetActorHP(actor.OwnActorData()->ActorMaxHP());
        };
    }
    void TearDown() override {
        // The loop ends before the base class takes the battle apart, so no pending step outlives
        // its units.
        ai->EndAI();
        BattleTest::TearDown();
    }

    // A unit of the hero with the default sword, its rule and its hero row's worth.
    GameActor* Unit(int heroId, Group side, GamePos cell, AI rule = AI::ZDCJ, int worth = 0) {
        // Worth lives in the hero's table row, not in the unit. A call without a worth writes 0,
        // and two units of one hero would share the value.
        GameGloble::actors.Find(heroId)->worth = worth;
        GameActor* actor = Put(heroId, side, cell);
        battle_units::Arm(actor, 11);
        // Units of our side get no rule, whatever the caller passes.
        actor->SetAIType(side == Group::Our ? AI::None : rule);
        return actor;
    }

    // A computer side's whole turn through the engine: the hand-over, the card, the loop, the change.
    // True when the side changed.
    bool PlaySide(Group side) {
        // Sets the side before the wanted one and lets the engine move on: Friend leads to Enemy,
        // and Our leads to Friend.
        GameEngineTestPeer::SetSide(*eng, side == Group::Enemy ? Group::Friend : Group::Our);
        eng->ChangeOperateGroup();
        // FramesUntil gives a negative number when 3000 frames pass without the change, so a stuck
        // loop fails the test instead of hanging it.
        return FramesUntil([&] { return eng->NowOpGroup != side; }, 3000) >= 0;
    }

    // The loop alone on the Enemy side at time scale 3, as the engine starts it after the card.
    void StartEnemyLoop(float delay = 1) {
        GameEngineTestPeer::SetSide(*eng, Group::Enemy);
        engine::Time::setTimeScale(3);
        ai->UseEngine(eng.get());
        // With false the list is only handed over and the state is Stop; nothing moves until
        // StartAI below.
        ai->RunActorsAI(Group::Enemy, &eng->EnemyActors, false);
        ASSERT_EQ(ai->RunState(), AIRunState::Stop);
        // Taken just before the start, so the first blow is expected `delay` / 3 real seconds
        // after it.
        startedAt = engine::Time::realtimeSinceStartup();
        ASSERT_TRUE(ai->StartAI(delay));
    }

    // The first blow of the unit, or nothing if it never struck.
    std::optional<BlowSeen> BlowBy(const GameActor* actor) const {
        for (const BlowSeen& blow : blows)
            if (blow.striker == actor->Guid())
                return blow;
        return std::nullopt;
    }

    static void Place(GameActor* actor, GamePos cell) {
        // The unit's object and the grid's record of it are moved together; a test that changed
        // only one would leave the computer side a map that contradicts the units.
        actor->MyController()->SetActorPosition(MapItemManager::GetLandPos(cell));
        MapNodeManager::RefreshMapNodeActorInfo(cell, actor->gameObject(), actor->Camp());
    }

    AIManager* ai = nullptr;
    std::vector<BlowSeen> blows;
    std::vector<int> eaten;
    // Called inside the attack, after the blow is recorded, so a test can push actions while the
    // unit's step is still under way. Empty means nothing extra happens.
    std::function<void(GameActor&, GameActor&)> onBlow;
    double startedAt = 0;
};

// ---- which target, which cell ----

struct TargetRow {
    const char* name;
    Group side;  // of the acting unit
    AI rule;
    GamePos start;
    struct Other {
        int hero;
        Group side;
        GamePos cell;
        int worth;
        bool chest = false;
    };
    // The order matters: `preferred` and `attacked` count into it.
    std::vector<Other> others;
    int preferred;  // index into others of AITargetActor, -1 for none
    int attacked;   // index into others, -1 for no attack; -2: the target list's first
    bool stays;     // the acting unit ends where it began
};

// A target's score is its worth plus the move points left at the cell it is attacked from. In the
// second row, worth 50 against 10 outweighs the three extra steps to the farther unit. In the
// third the worths are equal, so one step to reach {0, 2} beats two steps to reach {3, 0}.
TEST_F(AIManagerTest, TargetChoiceRows) {
    const Group E = Group::Enemy, F = Group::Friend, O = Group::Our;
    // clang-format off
    const std::vector<TargetRow> rows = {
        {"AITargetActor beats a higher worth", E, AI::ZDCJ, {0, 0},
         {{2, O, {3, 0}, 10}, {4, O, {0, 3}, 90}}, 0, 0, false},
        {"higher MoveValue plus worth", E, AI::ZDCJ, {0, 0},
         {{2, O, {1, 0}, 10}, {4, O, {0, 4}, 50}}, -1, 1, false},
        {"equal worth: the nearer attack cell", E, AI::FSCJ, {0, 0},
         {{2, O, {3, 0}, 20}, {4, O, {0, 2}, 20}}, -1, 1, false},
        {"equal scores: the target list's first", E, AI::FSCJ, {0, 0},
         {{2, O, {2, 0}, 20}, {4, O, {0, 2}, 20}}, -1, -2, false},
        {"on its move cell it attacks without moving", E, AI::FSCJ, {0, 0},
         {{2, O, {1, 0}, 20}}, -1, 0, true},
        {"JSFJ beside a hostile of worth 0", E, AI::JSFJ, {0, 0},
         {{2, O, {1, 0}, 0}}, -1, -1, true},
        {"JSFJ with a target two cells beyond reach", E, AI::JSFJ, {0, 0},
         {{2, O, {3, 0}, 50}}, -1, -1, true},
        {"JSFJ picks the worthier neighbour", E, AI::JSFJ, {3, 3},
         {{2, O, {3, 4}, 10}, {4, O, {4, 3}, 40}}, -1, 1, true},
        {"FSCJ without a target stays", E, AI::FSCJ, {0, 0},
         {{2, O, {7, 7}, 50}}, -1, -1, true},
        {"BDCJ never acts", E, AI::BDCJ, {0, 0},
         {{2, O, {1, 0}, 50}}, -1, -1, true},
        {"Friend passes a chest by", F, AI::FSCJ, {0, 0},
         {{5, E, {1, 0}, 30, true}, {2, O, {7, 7}, 0}}, -1, -1, true},
        {"Enemy attacks a chest", E, AI::FSCJ, {0, 0},
         {{5, O, {1, 0}, 30, true}, {2, O, {7, 7}, 0}}, -1, 0, true},
    };
    // clang-format on
    for (const TargetRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a battle of its own, so worth, countries and positions from the row before
        // cannot leak into it.
        SetUp();
        if (row.side == Group::Friend || std::none_of(row.others.begin(), row.others.end(),
                                                      [](const auto& o) { return o.side == Group::Our; }))
            Unit(6, Group::Our, {7, 0});  // our side needs a unit of its own
        GameActor* actor = Unit(3, row.side, row.start, row.rule);
        std::vector<GameActor*> others;
        for (const TargetRow::Other& o : row.others) {
            // A chest is an ordinary unit whose hero row has the chest country. It is written
            // before the unit is created from that row.
            if (o.chest)
                GameGloble::actors.Find(o.hero)->country = static_cast<int>(ActorCountry::BaoXiang);
            others.push_back(Unit(o.hero, o.side, o.cell, AI::None, o.worth));
        }
        if (row.preferred >= 0)
            actor->SetAITargetActor(others[row.preferred]->Guid());
        int expected = row.attacked >= 0 ? others[row.attacked]->Guid() : 0;
        // Which of two equal targets comes first is decided by the grid's search, so the expected
        // one is read from the same list the computer side would get.
        if (row.attacked == -2) {
            // The second entry's worth makes up for its fewer points left, so the two scores tie.
            const auto area = MapNodeManager::GetMoveArea(actor, true);
            const auto list =
                MapNodeManager::GetMoveAreaTargetList(*area, actor->GetAttackRange(), actor->Camp(), true);
            ASSERT_EQ(list.size(), 2u);
            GameActor* first = list[0].Actor->GetComponent<GameActor>();
            GameActor* second = list[1].Actor->GetComponent<GameActor>();
            // For example, with worth 20 and move values 5 and 4 the second unit gets 20 + 5 - 4 =
            // 21, and both score 25.
            GameGloble::actors.Find(second->ActorId())->worth =
                first->OwnTbActorData()->worth + list[0].MoveValue - list[1].MoveValue;
            expected = first->Guid();
        }

        ASSERT_TRUE(PlaySide(row.side));
        if (row.attacked == -1) {
            EXPECT_TRUE(blows.empty());
        } else {
            // Only the first blow is compared: the row asks whom the unit chose, not how the
            // exchange went on.
            ASSERT_FALSE(blows.empty());
            EXPECT_EQ(blows.front().striker, actor->Guid());
            EXPECT_EQ(blows.front().target, expected);
        }
        if (row.stays) {
            EXPECT_EQ(actor->MapPos(), row.start);
        }
        EXPECT_EQ(ai->RunState(), AIRunState::Idle);
        TearDown();
    }
}

// ---- the march ----

// A corridor, the enemy in the middle, nothing within reach: it walks as far as it can toward its goal.
TEST_F(AIManagerTest, TheMarchGoesForTheTargetActorElseTheMainUnitElseOurFirstLiving) {
    // The goals are tried in the order of the test's name. The first row names a main unit on the
    // other side as well, to prove that AITargetActor wins.
    struct Row {
        const char* name;
        int preferred;  // 0 none, 1 the left unit, 2 the right unit
        int main;
        int towards;  // -1 left, +1 right
    };
    const std::vector<Row> rows = {
        {"AITargetActor", 1, 2, -1},
        {"the main unit", 0, 1, -1},
        {"our first living, not a scene object", 0, 0, +1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // Replaces the grid made by SetUp with one row of 21 cells. It has to come before any unit
        // is placed.
        gridfix::Build(std::vector<std::string>{std::string(21, '.')});
        GameGloble::actors.Find(7)->country = static_cast<int>(ActorCountry::SceneObj);
        Unit(7, Group::Our, {20, 0});  // first of our list, but a scene object
        // Created before the left unit, so it is the earlier of the two in our list; the last row
        // depends on that.
        GameActor* right = Unit(2, Group::Our, {19, 0});
        GameActor* left = Unit(4, Group::Our, {0, 0});
        GameActor* enemy = Unit(3, Group::Enemy, {10, 0}, AI::ZDCJ);
        const int reach = enemy->GetMoveValue(true);
        // The nearer end is 9 cells away, and the sword strikes one cell past the last step. A
        // reach of 7 gives 8 and still falls short; a reach of 8 would turn the march into an
        // attack.
        ASSERT_LT(reach + 1, 9);  // neither end is within reach
        // Guid 0 stands for no unit, which makes the computer side fall through to its next
        // choice.
        auto guid = [&](int which) { return which == 1 ? left->Guid() : which == 2 ? right->Guid() : 0; };
        enemy->SetAITargetActor(guid(row.preferred));
        eng->levelFacts.OurMainActorGuid = guid(row.main);

        ASSERT_TRUE(PlaySide(Group::Enemy));
        EXPECT_TRUE(blows.empty());
        // The unit must use up its whole move: with a reach of 5 it ends at 5 when going left and
        // at 15 when going right.
        EXPECT_EQ(enemy->MapPos(), (GamePos{10 + row.towards * reach, 0}));
        EXPECT_EQ(enemy->ActorOPTypeInfo(), ActorOPType::FinishAll);
        TearDown();
    }
}

TEST_F(AIManagerTest, YXCTOnItsCellBecomesJSFJAndThenOnlyAttacksInPlace) {
    // The worth of 30 makes this a target JSFJ would take, so the missing blows below come from
    // distance and not from a worth of 0.
    GameActor* target = Unit(2, Group::Our, {6, 0}, AI::None, 30);
    GameActor* runner = Unit(3, Group::Enemy, {0, 0}, AI::YXCT);
    runner->SetAITargetPos({3, 0});
    // No unit has this Guid. It shows that the march goes by the cell and that arriving clears the
    // target unit too.
    runner->SetAITargetActor(99);

    ASSERT_TRUE(PlaySide(Group::Enemy));
    EXPECT_EQ(runner->MapPos(), (GamePos{3, 0}));
    EXPECT_EQ(runner->AIType(), AI::JSFJ);
    EXPECT_EQ(runner->AITargetPos(), (GamePos{0, 0}));
    EXPECT_EQ(runner->AITargetActor(), 0);
    EXPECT_TRUE(blows.empty());

    ASSERT_TRUE(PlaySide(Group::Enemy));  // the target is within a move but not within reach
    EXPECT_EQ(runner->MapPos(), (GamePos{3, 0}));
    EXPECT_TRUE(blows.empty());

    // Now the target is next to the runner at {3, 0}, so the third turn can attack without a step.
    Place(target, {4, 0});
    ASSERT_TRUE(PlaySide(Group::Enemy));
    ASSERT_EQ(blows.size(), 1u);
    EXPECT_EQ(blows.front().target, target->Guid());
    EXPECT_EQ(runner->MapPos(), (GamePos{3, 0}));
}

TEST_F(AIManagerTest, YXCTAttacksTheUnitOnItsTargetCell) {
    // Even with worth 0 the unit is attacked, because it stands on the cell the runner has to
    // reach.
    GameActor* blocker = Unit(2, Group::Our, {3, 0}, AI::None, 0);
    GameActor* runner = Unit(3, Group::Enemy, {0, 0}, AI::YXCT);
    runner->SetAITargetPos({3, 0});
    ASSERT_TRUE(PlaySide(Group::Enemy));
    ASSERT_FALSE(blows.empty());
    EXPECT_EQ(blows.front().target, blocker->Guid());
    const GamePos at = runner->MapPos();
    // The runner stops on a neighbouring cell; {2, 0} gives 1 + 0 = 1. As it has not arrived, it
    // keeps its rule.
    EXPECT_EQ(std::abs(at.X - 3) + std::abs(at.Y), 1);
    EXPECT_EQ(runner->AIType(), AI::YXCT);
}

// ---- medicines ----

TEST_F(AIManagerTest, AMedicineIsDrunkInsteadOfAttackingBelowHalfHPOnlyWhenOneIsCarried) {
    struct Row {
        int hp;
        GameItem item;
        bool drinks;
    };
    // The limit is strict: 49 of 100 drinks and 50 does not. The last two rows lack a count or an
    // id, and either one missing means nothing is carried.
    const std::vector<Row> rows = {
        {49, {1, 1}, true},
        {50, {1, 1}, false},
        {49, {1, 0}, false},
        {49, {0, 1}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "hp " << row.hp << " id " << row.item.Id << " count " << row.item.Count);
        SetUp();
        // A worthwhile target within reach, so a unit that does not drink has something to attack
        // and the blow count tells the two cases apart.
        Unit(2, Group::Our, {1, 0}, AI::None, 10);
        GameActor* hurt = Unit(3, Group::Enemy, {0, 0}, AI::JSFJ);
        // With a maximum of 100 the row's hp is also its percentage.
        hurt->OwnActorData()->SetActorMaxHP(100);
        hurt->OwnActorData()->SetActorHP(row.hp);
        hurt->SetWuZi(row.item);

        ASSERT_TRUE(PlaySide(Group::Enemy));
        EXPECT_EQ(eaten.size(), row.drinks ? 1u : 0u);
        EXPECT_EQ(hurt->WuZi().Count, row.item.Count - (row.drinks ? 1 : 0));
        EXPECT_EQ(blows.size(), row.drinks ? 0u : 1u);  // a unit that drinks does nothing else
        TearDown();
    }
}

TEST_F(AIManagerTest, ARuleOutsideTheKnownOnesIsLoggedAndPassedOver) {
    Unit(2, Group::Our, {1, 0});
    // 9 is none of the named rules. The unit is logged and skipped, and the turn still has to end,
    // which PlaySide checks.
    GameActor* odd = Unit(3, Group::Enemy, {0, 0}, static_cast<AI>(9));
    ASSERT_TRUE(PlaySide(Group::Enemy));
    EXPECT_TRUE(log.Contains("Now Actor AIType Error. Actor:3 AIType:9"));
    EXPECT_TRUE(blows.empty());
    EXPECT_EQ(odd->MapPos(), (GamePos{0, 0}));
}

// ---- the loop ----

TEST_F(AIManagerTest, TheLoopPacesUnitsAndSkipsTheDeadThenTheSideChanges) {
    // Far from the fight, this unit is only there because our side needs one when the turn comes
    // round to it.
    Unit(8, Group::Our, {7, 7});
    Unit(2, Group::Friend, {1, 0}, AI::None);
    Unit(4, Group::Friend, {1, 4}, AI::None);
    // The three enemies are created in the order the loop should take them. The first and third
    // each have a Friend unit beside them, so JSFJ strikes without walking.
    GameActor* first = Unit(3, Group::Enemy, {0, 0}, AI::JSFJ);
    GameActor* dead = Unit(5, Group::Enemy, {0, 2}, AI::JSFJ);
    GameActor* third = Unit(6, Group::Enemy, {0, 4}, AI::JSFJ);
    GameGloble::actors.Find(2)->worth = 10;
    GameGloble::actors.Find(4)->worth = 10;
    // Killed before the loop starts, so the unit is still in the list the loop walks.
    dead->OwnActorData()->SetActorHP(0);
    // The turn's cleanup destroys the dead unit: only its Guid outlives the loop.
    const int deadGuid = dead->Guid();

    StartEnemyLoop(1);
    ASSERT_GE(FramesUntil([&] { return eng->NowOpGroup == Group::Our; }), 0);
    const auto a = BlowBy(first);
    const auto c = BlowBy(third);
    ASSERT_TRUE(a && c);
    EXPECT_TRUE(std::none_of(blows.begin(), blows.end(),
                             [deadGuid](const BlowSeen& blow) { return blow.striker == deadGuid; }));
    // 1 s, then 0.1 s to the dead one and 0.1 s past it, all at time scale 3.
    EXPECT_NEAR(a->at - startedAt, 1.0 / 3, 1.5 * kFrame);
    // 0.2 / 3 is about 0.067 s, four frames. Skipping the dead unit without its own wait would
    // give two frames and fail.
    EXPECT_NEAR(c->at - a->at, 0.2 / 3, 1.5 * kFrame);
    EXPECT_EQ(first->ActorOPTypeInfo(), ActorOPType::FinishAll);
    EXPECT_EQ(third->ActorOPTypeInfo(), ActorOPType::FinishAll);
    EXPECT_EQ(ai->RunState(), AIRunState::Idle);
}

TEST_F(AIManagerTest, ALastUnitPassedOverEndsTheListIdle) {
    Unit(8, Group::Our, {7, 7});
    Unit(2, Group::Friend, {1, 0}, AI::None, 10);
    GameActor* acts = Unit(3, Group::Enemy, {0, 0}, AI::JSFJ);
    GameActor* done = Unit(5, Group::Enemy, {5, 5}, AI::JSFJ);
    // Already finished, so the loop meets a living unit at the end of its list that it must not
    // take up again.
    done->SetActorOPTypeInfo(ActorOPType::FinishAll);

    StartEnemyLoop(1);
    double changedAt = 0;
    ASSERT_GE(FramesUntil([&] { return eng->NowOpGroup == Group::Our; }), 0);
    changedAt = engine::Time::realtimeSinceStartup();
    ASSERT_TRUE(BlowBy(acts));
    // One wait of 0.1 s leads to the finished unit and another past it to the end of the list,
    // again 0.2 / 3 real seconds.
    EXPECT_NEAR(changedAt - BlowBy(acts)->at, 0.2 / 3, 1.5 * kFrame);
    EXPECT_EQ(ai->RunState(), AIRunState::Idle);
}

TEST_F(AIManagerTest, WithoutUnitsNothingStartsAndTheEngineChangesSide) {
    Unit(8, Group::Our, {7, 7});
    GameEngine::ActorList empty;
    // Passes true, unlike StartEnemyLoop, and an empty list still leaves the manager Idle and
    // keeps no list.
    ai->RunActorsAI(Group::Enemy, &empty, true);
    EXPECT_EQ(ai->RunState(), AIRunState::Idle);
    EXPECT_EQ(ai->NowAIList(), nullptr);
    EXPECT_FALSE(ai->StartAI(0.1f));

    ai->StopAI();  // not Idle, but with no list: the engine hands the turn on
    GameEngineTestPeer::SetSide(*eng, Group::Enemy);
    eng->DoActionQueue();
    EXPECT_EQ(eng->NowOpGroup, Group::Our);
}

TEST_F(AIManagerTest, StopAIDuringAWaitHoldsTheLoopUntilStartAIAndTheOldWaitStaysDead) {
    Unit(2, Group::Friend, {1, 0}, AI::None, 10);
    Unit(4, Group::Friend, {1, 4}, AI::None, 10);
    GameActor* first = Unit(3, Group::Enemy, {0, 0}, AI::JSFJ);
    GameActor* second = Unit(5, Group::Enemy, {0, 4}, AI::JSFJ);
    StartEnemyLoop(1);
    // Ten frames are about 0.17 real seconds, or 0.5 s at time scale 3: halfway through the first
    // wait of 1 s.
    engine::Engine::RunFrames(10);
    ai->StopAI();
    // Two real seconds, far longer than the wait that was cut off, so a wait that survived StopAI
    // would have struck by now.
    engine::Engine::RunFrames(120);
    EXPECT_TRUE(blows.empty());
    EXPECT_TRUE(ai->StartAI(0.1f));
    EXPECT_TRUE(ai->StartAI(0.1f));  // running: not started twice
    ASSERT_GE(FramesUntil([&] { return !blows.empty(); }, 10), 0);
    EXPECT_EQ(blows.front().striker, first->Guid());
    // Exactly one blow shows that the second StartAI did not set a second loop going.
    ASSERT_EQ(blows.size(), 1u);

    // The next unit's 0.1 s wait is pending; a pause and a slower restart leave it without effect.
    ai->StopAI();
    ASSERT_TRUE(ai->StartAI(1));
    const double restartedAt = engine::Time::realtimeSinceStartup();
    ASSERT_GE(FramesUntil([&] { return blows.size() == 2; }, 60), 0);
    EXPECT_EQ(blows.back().striker, second->Guid());
    // The second unit strikes a full scaled second after the restart. Had the old wait survived,
    // the blow would have come after at most 0.1 / 3, about 0.03 s.
    EXPECT_NEAR(blows.back().at - restartedAt, 1.0 / 3, 1.5 * kFrame);
}

// Stands in for a long action such as a death scene. An action on the queue has to call
// DoActionQueue itself when it is done, or the units behind it would never get their turn. Both
// pointers must stay valid during the wait.
engine::Task<void> ChainOfThreeTenths(GameEngine* e, double* endedAt) {
    co_await engine::Delay(0.3);
    *endedAt = engine::Time::realtimeSinceStartup();
    e->DoActionQueue();
}

TEST_F(AIManagerTest, WhatAnAttackPushesRunsBeforeTheNextUnit) {
    Unit(8, Group::Our, {7, 7});
    Unit(2, Group::Friend, {1, 0}, AI::None, 10);
    Unit(4, Group::Friend, {1, 4}, AI::None, 10);
    GameActor* first = Unit(3, Group::Enemy, {0, 0}, AI::JSFJ);
    GameActor* second = Unit(5, Group::Enemy, {0, 4}, AI::JSFJ);
    double chainEnded = 0;
    // Only the first unit's blow pushes the chain, so the delay can be measured on the second one.
    onBlow = [&](GameActor& striker, GameActor&) {
        if (&striker == first)
            eng->PushAction([&] { engine::Start(ChainOfThreeTenths(eng.get(), &chainEnded), "Chain"); },
                            "DeathChain");
    };
    StartEnemyLoop(1);
    ASSERT_GE(FramesUntil([&] { return eng->NowOpGroup == Group::Our; }), 0);
    // Proves that the chain ran at all; with 0 the comparison below would mean nothing.
    ASSERT_GT(chainEnded, 0);
    ASSERT_TRUE(BlowBy(second));
    // Counted from the end of the chain, not from the first blow: the usual 0.1 s between units
    // begins only when the queue is empty again.
    EXPECT_NEAR(BlowBy(second)->at - chainEnded, 0.1 / 3, 1.5 * kFrame);
}

TEST_F(AIManagerTest, EndAIWithAWaitPendingThenUnitsOrEngineGoneDoNothing) {
    Unit(2, Group::Friend, {1, 0}, AI::None, 10);
    Unit(3, Group::Enemy, {0, 0}, AI::JSFJ);
    StartEnemyLoop(1);
    // Five frames are about 0.25 scaled seconds, so the first step is still waiting when the loop
    // is ended.
    engine::Engine::RunFrames(5);
    ai->EndAI();
    // The units are gone before the old wait would have ended. Running on for 120 frames shows
    // that nothing wakes up to use them.
    eng->actorManager->Clear(true);
    engine::Engine::RunFrames(120);
    EXPECT_TRUE(blows.empty());
    EXPECT_EQ(ai->RunState(), AIRunState::Idle);

    Unit(4, Group::Friend, {1, 3}, AI::None, 10);
    Unit(5, Group::Enemy, {0, 3}, AI::JSFJ);
    StartEnemyLoop(1);
    engine::Engine::RunFrames(5);
    eng.reset();  // the battle goes away with the step's wait pending
    // Destroying the engine must also take its list away from the manager, which lives on.
    EXPECT_EQ(ai->NowAIList(), nullptr);
    engine::Engine::RunFrames(120);
    EXPECT_TRUE(blows.empty());
}

// Fails once, at the first round question (a unit's round-end logic asks it).
struct FailingRounds : IActorEngine {
    bool armed = true;
    int NowRounds() const override {
        if (armed) {
            // Disarmed before the throw, so the next unit's question is answered. The method is
            // const, so the flag is changed through a cast, which is allowed because the test's
            // object is not const.
            const_cast<FailingRounds*>(this)->armed = false;
            throw std::runtime_error("rounds unavailable");
        }
        return 1;
    }
    std::vector<GameActor*> OurActors() const override { return {}; }
    // Units are still built while this is installed, so the model question goes on to the real
    // engine's rule.
    int FindActorModelID(const TbActorData& row, ActorGroupType camp, bool high) const override {
        return GameEngine::FindActorModelID(row, camp, high);
    }
};

// The first round question comes inside the step (a medicine ends the unit's round at once), or
// inside the finish the unit pushed before its attack.
TEST_F(AIManagerTest, AUnitWhoseStepOrPushedActionThrowsIsLoggedAndTheNextUnitActs) {
    // Either way the exception has to end only the failing unit's part, with the same log line,
    // and leave the rest of the turn intact.
    for (const bool inStep : {true, false}) {
        SCOPED_TRACE(inStep ? "in the step" : "in the pushed finish");
        SetUp();
        Unit(8, Group::Our, {7, 7});
        Unit(2, Group::Friend, {1, 4}, AI::None, 10);
        Unit(4, Group::Friend, {1, 0}, AI::None, 10);
        GameActor* failing = Unit(3, Group::Enemy, {0, 0}, AI::JSFJ);
        // 10 of 100 HP and one medicine make the unit drink, which asks for the round inside the
        // step. Otherwise it attacks first and the question comes with its finish.
        if (inStep) {
            failing->OwnActorData()->SetActorMaxHP(100);
            failing->OwnActorData()->SetActorHP(10);
            failing->SetWuZi({1, 1});
        }
        GameActor* next = Unit(5, Group::Enemy, {0, 4}, AI::JSFJ);
        FailingRounds rounds;
        // Installed by address, so it has to be taken out again before `rounds` goes out of scope
        // at the end of this pass.
        IActorEngine::Install(&rounds);

        StartEnemyLoop(1);
        ASSERT_GE(FramesUntil([&] { return eng->NowOpGroup == Group::Our; }), 0);
        EXPECT_TRUE(log.Contains("[Exception]DoAILogicAsync ex:rounds unavailable Actor:3"));
        // A unit that failed while drinking never struck; one that failed in its finish had
        // already done so.
        EXPECT_EQ(BlowBy(failing).has_value(), !inStep);
        // The second unit acts in both cases, so the loop went on after the exception.
        EXPECT_TRUE(BlowBy(next));
        IActorEngine::Install(nullptr);
        TearDown();
    }
}

// ---- a side turn on a campaign map ----

TEST_F(AIManagerTest, AnEnemyTurnOnCampaignMap002TakesUpEveryUnitAndLeavesTheGridMatchingThem) {
    // The cell and item tables are loaded before the grid is built, since the free cells below are
    // chosen by their cell data.
    hero_tables::Load(GameGloble::mapCells);
    hero_tables::Load(GameGloble::tbMapItems);
    DbMapData map;
    map.Init();
    ASSERT_TRUE(map.LoadFromFile(std::string(TAVREL_SOURCE_DIR) + "/assets/streaming/Data/Maps/002"));
    BuildBattleGrid(BattleMapInputFrom(map));

    // Free cells every arm class can stand on, spread over the map.
    std::vector<GamePos> free;
    // Taking only cells whose X and Y both leave 1 when divided by 3 keeps any two of them at
    // least three apart along one axis.
    for (const MapNode& node : MapNodeManager::NodeList())
        if (node.CellData && node.CellData->moveOffset1 < 0 && node.CellData->moveOffset2 < 0 &&
            node.CellData->moveOffset3 < 0 && node.Pos.X % 3 == 1 && node.Pos.Y % 3 == 1)
            free.push_back(node.Pos);
    // Four units of ours and eight enemies each need a cell of their own.
    ASSERT_GE(free.size(), 12u);

    const AI rules[] = {AI::ZDCJ, AI::BDCJ, AI::FSCJ, AI::JSFJ, AI::ZDHF, AI::ZDLS, AI::YXCT, AI::ZDCJ};
    std::vector<GameActor*> enemies;
    // The index i * size / 12 spreads the units over the whole list. With 24 cells ours take 0, 2,
    // 4 and 6 and the enemies 8 to 22; from 12 cells on no two share one.
    for (int i = 0; i < 4; ++i)
        Unit(1 + i, Group::Our, free[i * free.size() / 12], AI::None, 20 + i);
    for (int i = 0; i < 8; ++i) {
        GameActor* enemy = Unit(5 + i, Group::Enemy, free[(4 + i) * free.size() / 12], rules[i]);
        // The first free cell is held by one of our units, so this runner marches toward an
        // occupied goal.
        if (rules[i] == AI::YXCT)
            enemy->SetAITargetPos(free[0]);
        enemies.push_back(enemy);
    }
    // Remembered before the turn, because a move can only be seen by comparing with it.
    std::vector<GamePos> starts;
    for (GameActor* enemy : enemies)
        starts.push_back(enemy->MapPos());

    // Every unit the loop takes up becomes the selected unit for at least the 0.1 s before the next.
    std::set<GameActor*> taken;
    GameEngineTestPeer::SetSide(*eng, Group::Friend);
    eng->ChangeOperateGroup();
    ASSERT_GE(FramesUntil(
                  [&] {
                      taken.insert(eng->SelectedActor.get());
                      return eng->NowOpGroup != Group::Enemy;
                  },
                  3000),
              0);
    // No unit is selected in some frames, which puts a null into the set.
    taken.erase(nullptr);
    // Equality works both ways: no enemy was left out, and no unit of another side was taken up.
    EXPECT_EQ(taken, std::set<GameActor*>(enemies.begin(), enemies.end()));
    EXPECT_FALSE(log.Contains("[Exception]"));
    for (size_t i = 0; i < enemies.size(); ++i) {
        SCOPED_TRACE(i);
        GameActor* enemy = enemies[i];
        const bool moved = enemy->MapPos() != starts[i];
        const bool attacked = BlowBy(enemy).has_value();
        // Of the rules used here, only BDCJ forbids acting. FSCJ and JSFJ appear in neither
        // branch, as they may rightly find nothing within reach.
        if (rules[i] == AI::BDCJ) {
            EXPECT_FALSE(moved || attacked);
        } else if (rules[i] == AI::ZDCJ || rules[i] == AI::ZDHF || rules[i] == AI::ZDLS ||
                   rules[i] == AI::YXCT) {
            EXPECT_TRUE(moved || attacked);  // there is always a goal to march to
        }
        if (moved || attacked) {
            EXPECT_EQ(enemy->ActorOPTypeInfo(), ActorOPType::FinishAll);
        }
    }
    // The grid is checked from both ends: the entry under the unit's instance id must name its
    // cell, and that cell must name the unit. A move that updated only one of them fails here.
    for (GameActor* unit : Units(eng->AllActors)) {
        const auto& info = MapNodeManager::actorMapNodeInfo();
        const auto entry = info.find(unit->gameObject()->GetInstanceID());
        ASSERT_NE(entry, info.end());
        EXPECT_EQ(entry->second.cell, unit->MapPos());
        EXPECT_EQ(MapNodeManager::GetNode(unit->MapPos())->Actor.get(), unit->gameObject());
    }
}

// ---- the state machine and the ranking record ----

struct Trace : AIState<std::string*> {
    std::string name;
    explicit Trace(std::string n) : name(std::move(n)) {}
    void Enter(std::string* log) override { *log += "enter " + name + ";"; }
    void Execute(std::string* log) override { *log += "run " + name + ";"; }
    void Exit(std::string* log) override { *log += "exit " + name + ";"; }
};

TEST(AIStateMachine, FreshIsInNoneAndAChangeExitsBeforeItEnters) {
    std::string trace;
    AIStateMachine<std::string*> machine(&trace);
    Trace a("a"), b("b");
    EXPECT_TRUE(machine.IsInState(nullptr));
    EXPECT_FALSE(machine.IsInState(&a));
    // Without a state an update does nothing; the expected text therefore begins with "enter a".
    machine.AIStateMachineUpdate();
    machine.ChangeState(&a);
    machine.AIStateMachineUpdate();
    // b is entered but never run, because the next change comes before an update. Changing to null
    // leaves b and enters nothing.
    machine.ChangeState(&b);
    machine.ChangeState(nullptr);
    machine.AIStateMachineUpdate();
    EXPECT_EQ(trace, "enter a;run a;exit a;enter b;exit b;");
    EXPECT_TRUE(machine.IsInState(nullptr));
}

TEST(TargetSortNode, RanksTheLargerScoreFirstAndHasNoComparer) {
    // The null actors do no harm, as only the scores 3, 9 and 3 are compared.
    const TargetSortNode low(nullptr, {1, 1}, 3), high(nullptr, {2, 2}, 9), same(nullptr, {3, 3}, 3);
    // The larger score counts as smaller in the comparison, so an ordinary ascending sort puts the
    // best target first.
    EXPECT_LT(high.CompareTo(low), 0);
    EXPECT_GT(low.CompareTo(high), 0);
    EXPECT_EQ(low.CompareTo(same), 0);
    EXPECT_THROW(low.Compare(low, high), std::logic_error);
}

}  // namespace
