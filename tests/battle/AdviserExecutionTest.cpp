// Plans fired at the start of our turn and traps sprung under a unit, counted in frames at time scale
// 1 (60 frames a second): the camera pause and the pause after the toast of each plan, plans of other
// rounds left waiting, a target gone from the field, the ambush and its failures, and the trap routine
// with and without the avoidance test.
#include "AdviserFixture.h"
#include "engine/async/Scheduler.h"
#include "support/ScriptedRolls.h"

namespace {

using C = ActorGroupType;

// Plans are queued first and then run by setting the round and polling the engine's coroutine
// frame by frame. The frame count is the main measurement, because the pauses show which steps a
// plan went through.
class AdviserExecutionTest : public AdviserTest {
  protected:
    // Frames until the round's plans are done.
    int RunRound(int round) {
        eng->NowRounds = round;
        // The task stays in a local because the condition polls it on each frame. A routine that
        // never has to wait is complete at once and gives 0.
        engine::Task<void> task = eng->DoAdviserPlanAsync();
        return FramesUntil([&] { return task.IsCompleted(); });
    }
    // Puts the plan straight into the engine's list, without a marker on the field. The guid 99 is
    // the one the ambusher gets when it appears, so tests look it up by that number. The returned
    // pointer shares the queued plan, so a change made through it still counts before the round
    // runs.
    std::shared_ptr<GameEngine::AdviserPlan> Ambush(GamePos cell, int round) {
        auto plan = std::make_shared<GameEngine::AdviserPlan>();
        plan->Type = AdviserPlanType::FuBing;
        plan->ActorGuid = 99;
        plan->ActorIndex = 6;  // the hero id, as the start leaves it
        plan->MapPos = cell;
        plan->RoundNum = round;
        GameEngineTestPeer::Plans(*eng).push_back(plan);
        return plan;
    }
    int Exp() const { return adviser().NowArmyAdviserData->exp; }
};

TEST_F(AdviserExecutionTest, PlansOfTheRoundFireInOrderEachWithItsTwoPauses) {
    GameActor* first = Unit(1, C::Enemy, {2, 2});
    GameActor* second = Unit(2, C::Enemy, {4, 4});
    // Gives the unit another AI type first, so that the later check for ZDCJ proves the plan
    // changed it.
    first->ChangeAIType(ActorAIActionType::JSFJ, GamePos(0, 0), 0);
    ASSERT_TRUE(Plan(3, first, 3));   // ChaoFeng: attacks
    ASSERT_TRUE(Plan(7, second, 3));  // GongXin: confused
    // Planned for round 4, so running round 3 must leave it in the list untouched.
    std::shared_ptr<GameEngine::AdviserPlan> later = Plan(8, first, 4);
    ASSERT_TRUE(later);
    engine::Ref<engine::GameObject> marker = eng->AdviserPlans().front()->GameView;
    {
        ScriptedRolls rolls;
        rolls.Int(1, 101, 100).Int(1, 101, 100);
        // The plans run one after the other, each with 30 frames for the camera and 60 after the
        // toast, which makes 180.
        EXPECT_EQ(RunRound(3), 2 * (30 + 60));
    }
    EXPECT_EQ(feedback.msgs,
              (std::vector<std::string>{"触发了计策：嘲讽，计策成功", "触发了计策：攻心，计策成功"}));
    // The taunt adds only the success effect. The confusion first shows its state effect on the
    // target and then the success effect.
    EXPECT_EQ(feedback.EffectNames(),
              (std::vector<std::string>{"Effect_Hit_JiCeChengGong", "Effect_State_HunLuan",
                                        "Effect_Hit_JiCeChengGong"}));
    EXPECT_EQ(first->AIType(), ActorAIActionType::ZDCJ);
    EXPECT_TRUE(second->InTargetState(ActorState::HunLuan));
    EXPECT_EQ(Exp(), 15 + 20);
    // A plan that has fired takes its marker off the field and leaves the list.
    EXPECT_FALSE(marker);
    ASSERT_EQ(eng->AdviserPlans().size(), 1u);
    EXPECT_EQ(eng->AdviserPlans().front(), later);
}

TEST_F(AdviserExecutionTest, AMissShowsTheAvoidanceAndTheFailureAndEarnsNothing) {
    GameActor* target = Unit(1, C::Enemy, {2, 2});
    target->OwnActorData()->actorBaseINT = 1000;  // a threshold of 100: never hit
    ASSERT_TRUE(Plan(7, target, 2));
    {
        ScriptedRolls rolls;
        rolls.Int(1, 101, 100);
        // A failed plan keeps both pauses, so it takes the same 90 frames as one that succeeds.
        EXPECT_EQ(RunRound(2), 30 + 60);
    }
    EXPECT_EQ(feedback.EffectNames(),
              (std::vector<std::string>{"Effect_Hit_ShiPo", "Effect_Hit_JiCeShiBai"}));
    // The avoidance effect is placed 1.5 units above the target's own position.
    EXPECT_FLOAT_EQ(feedback.effects.front().localPos.y, target->transform()->position().y + 1.5f);
    EXPECT_EQ(feedback.msgs, (std::vector<std::string>{"触发了计策：攻心，计策失败"}));
    EXPECT_FALSE(target->InTargetState(ActorState::HunLuan));
    EXPECT_EQ(Exp(), 0);
    EXPECT_TRUE(eng->AdviserPlans().empty());
}

TEST_F(AdviserExecutionTest, APlanWhoseTargetIsGoneIsDroppedSilently) {
    GameActor* target = Unit(1, C::Enemy, {2, 2});
    ASSERT_TRUE(Plan(3, target, 2));
    engine::Ref<engine::GameObject> marker = eng->AdviserPlans().front()->GameView;
    // With no HP the target can no longer be found, which is the same to the plan as a unit that
    // has left the field.
    target->OwnActorData()->actorHP = 0;
    // The target is looked up before the camera moves, so neither pause is spent.
    EXPECT_EQ(RunRound(2), 0);
    // The marker is destroyed at the end of a frame, and no frame has run so far.
    engine::Engine::Step();
    EXPECT_TRUE(feedback.msgs.empty());
    EXPECT_TRUE(feedback.effects.empty());
    EXPECT_FALSE(marker);
    EXPECT_TRUE(eng->AdviserPlans().empty());
}

TEST_F(AdviserExecutionTest, AnAmbushConfusesTheLivingEnemiesAroundItsCell) {
    std::vector<GameActor*> around = {Unit(1, C::Enemy, {3, 3}), Unit(2, C::Enemy, {4, 5}),
                                      Unit(3, C::Enemy, {5, 4})};
    GameActor* dead = Unit(4, C::Enemy, {5, 5});
    dead->OwnActorData()->actorHP = 0;
    GameActor* friendNear = Unit(5, C::Friend, {3, 4});
    Ambush({4, 4}, 3);
    // Each confused enemy adds 30 frames between the two usual pauses: 30 + 90 + 60 = 180. The
    // dead enemy and the friendly unit add none.
    EXPECT_EQ(RunRound(3), 30 + 3 * 30 + 60);
    GameActor* ambusher = eng->FindActor(99);
    ASSERT_TRUE(ambusher);
    EXPECT_EQ(ambusher->ActorId(), 6);
    EXPECT_EQ(ambusher->MapPos(), GamePos(4, 4));
    for (GameActor* enemy : around)
        EXPECT_TRUE(enemy->InTargetState(ActorState::HunLuan)) << enemy->Guid();
    EXPECT_FALSE(dead->InTargetState(ActorState::HunLuan));
    EXPECT_FALSE(friendNear->InTargetState(ActorState::HunLuan));
    EXPECT_EQ(feedback.msgs, (std::vector<std::string>{"触发了计策：伏兵，计策成功"}));
    // The experience is earned once for the plan, not once for each of the three enemies.
    EXPECT_EQ(Exp(), 20);
}

TEST_F(AdviserExecutionTest, AnAmbushFailsOnATakenCellOffTheGridOrWithoutItsHero) {
    Unit(1, C::Enemy, {4, 4});
    struct Row {
        GamePos cell;
        int heroId;
    };
    // The first cell is held by the enemy placed above, the second lies outside the grid, and the
    // third is free but its hero cannot be sent.
    const std::vector<Row> rows = {{{4, 4}, 6}, {{20, 20}, 6}, {{2, 2}, 3}};  // 3: not ours
    for (const Row& row : rows) {
        feedback.msgs.clear();
        feedback.effects.clear();
        // The hero is changed after the plan was queued, which works because the list holds the
        // same object.
        Ambush(row.cell, 3)->ActorIndex = row.heroId;
        // No enemy is confused, so only the two fixed pauses remain.
        EXPECT_EQ(RunRound(3), 30 + 60) << row.cell.X;
        EXPECT_EQ(feedback.EffectNames(), (std::vector<std::string>{"Effect_Hit_JiCeShiBai"}));
        EXPECT_EQ(feedback.msgs, (std::vector<std::string>{"触发了计策：伏兵，计策失败"}));
        EXPECT_EQ(eng->FindActor(99), nullptr);
    }
    EXPECT_EQ(Exp(), 0);
    EXPECT_TRUE(eng->AdviserPlans().empty());
}

// A trap of 30 damage on the enemy's cell, and a marker on the stack that shows when it goes on.
class TrapTest : public AdviserExecutionTest {
  protected:
    void SetUp() override {
        // The base must be set up first, since the lines below already need its engine to place
        // the unit and push an entry.
        AdviserExecutionTest::SetUp();
        enemy = Unit(1, C::Enemy, {2, 2});
        enemy->OwnActorData()->actorBaseINT = 95;  // threshold 9
        trap = std::make_shared<GL_Trap>();
        trap->Guid = 70;
        trap->Camp = C::Our;
        // Damage is a signed change of HP, so -30 takes 30 away.
        trap->Damage = -30;
        trap->Effect = "Effect_Trap_GunMu";
        // The trap is given this record and not the actor, so the guid must match for the damage
        // to reach the enemy.
        unit.Guid = enemy->Guid();
        unit.Camp = C::Enemy;
        eng->PushAction([this] { ++continued; }, "after the trap");
    }
    int HP() const { return enemy->OwnActorData()->ActorHP(); }

    GameActor* enemy = nullptr;
    std::shared_ptr<GL_Trap> trap;
    LevelUnit unit;
    int continued = 0;
};

TEST_F(TrapTest, ATrapHitsOrIsAvoidedAndTheStackGoesOnAfterBothPauses) {
    for (bool avoided : {false, true}) {
        feedback.effects.clear();
        const int before = HP();
        // A finished trap uses up one entry, so each pass pushes its own.
        eng->PushAction([this] { ++continued; }, "after the trap");
        continued = 0;
        ScriptedRolls rolls;
        // A roll up to and including the threshold avoids the trap. With a threshold of 9, 9 is
        // the highest roll that avoids it and 10 the lowest that hits.
        rolls.Int(1, 101, avoided ? 9 : 10);
        eng->DoTrap(trap, unit);
        // Both outcomes take 114 frames, 54 before the second pause and 60 for it.
        EXPECT_EQ(FramesUntil([&] { return continued > 0; }), 54 + 60) << avoided;
        EXPECT_EQ(HP(), avoided ? before : before - 30) << avoided;
        std::vector<std::string> effects = {"Effect_Trap_GunMu"};
        if (avoided)
            effects.push_back("Effect_Hit_ShiPo");
        EXPECT_EQ(feedback.EffectNames(), effects);
    }
}

TEST_F(TrapTest, AnAdviserTrapLosesItsMarkerAndEarnsOnlyWhenItHits) {
    // The avoided pass comes first because experience adds up: it must still be 0 there, and 12
    // after the hit.
    for (bool avoided : {true, false}) {
        trap->AdviserPlotId = 13;  // 滚木, 12 exp
        // Each pass needs a new marker, since the trap destroys the one it was given even when it
        // is avoided.
        trap->AdviserObj = GameEngine::MakeAdviserTrapMarker({2, 0, 2}, GameGloble::mapCells.Find(107));
        engine::Ref<engine::GameObject> marker = trap->AdviserObj;
        ASSERT_TRUE(marker);
        eng->PushAction([this] { ++continued; }, "after the trap");
        continued = 0;
        ScriptedRolls rolls;
        rolls.Int(1, 101, avoided ? 1 : 100);
        eng->DoTrap(trap, unit);
        FramesUntil([&] { return continued > 0; });
        engine::Engine::Step();
        EXPECT_FALSE(marker) << avoided;
        EXPECT_EQ(Exp(), avoided ? 0 : 12) << avoided;
    }
}

TEST_F(TrapTest, OurUnitOnATrapCanNoLongerTakeItsMoveBack) {
    GameActor* ours = Unit(6, C::Our, {5, 5});
    trap->Camp = C::Enemy;
    LevelUnit mine;
    mine.Guid = ours->Guid();
    mine.Camp = C::Our;
    ScriptedRolls rolls;
    rolls.Int(1, 101, 100);
    eng->DoTrap(trap, mine);
    // Checked before any frame runs: the limit is set in the call itself, so the move cannot be
    // taken back while the trap is still playing.
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::CantCancel);
    // Lets the routine finish while the scripted rolls still exist.
    FramesUntil([&] { return continued > 0; });
}

// A script's trap skips the avoidance roll, so the damage is certain. It also does not continue
// the stack, which stays with the script that sprang it.
TEST_F(TrapTest, TheScriptsTrapAlwaysHitsAndLeavesTheStackAlone) {
    ScriptedRolls noDraws;  // any draw fails the test
    const int before = HP();
    GameEngineTestPeer::ScriptTrap(*eng, trap, unit);
    // 200 frames are more than the 114 of an ordinary trap, so a late continuation would show in
    // the counter.
    for (int frame = 0; frame < 200; ++frame)
        engine::Engine::Step();
    EXPECT_EQ(HP(), before - 30);
    EXPECT_EQ(continued, 0);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::None);
}

}  // namespace

namespace {

TEST_F(AdviserExecutionTest, TheAppointmentLeavesWithItsHeroOwnedOrNot) {
    struct Row {
        int adviser, leaving, after;
    };
    // An adviser id of 0 means that no one is appointed. The post is cleared when the leaving id
    // equals the adviser's, whether or not we own that hero; when hero 1 leaves, adviser 6 stays.
    const std::vector<Row> rows = {{6, 6, 0}, {12, 12, 0}, {6, 1, 6}};  // 12 is no hero of ours
    for (const Row& row : rows) {
        // Set again for each row because the row before may have cleared it.
        adviser().NowArmyAdviserData->actorID = row.adviser;
        GL_Action leave;
        leave.ActionType = GL_ActionType::HeroChange;
        leave.HC_Type = HeroChangeType::Leave;
        leave.HeroId = row.leaving;
        eng->DoLevelAction(&leave);
        EXPECT_EQ(adviser().GetActorID(), row.after) << row.leaving;
    }
}

}  // namespace
