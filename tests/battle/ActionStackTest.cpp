// The action stack, the engine's state changes, the order of sides and rounds, the camera at a side's start,
// and level end.
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "data/GameRecordManager.h"
#include "presentation/CameraControler.h"
#include "support/RecordManagers.h"
#include "units/GameActor.h"

namespace {

using Group = ActorGroupType;

// Each call takes the entry off the back of the stack before running it. The pushes are A, B, an
// empty entry and C, so the calls give c, then nothing, then b, then a.
TEST_F(BattleTest, StackRunsLastPushedFirstOneEntryPerCall) {
    std::string order;
    eng->PushAction([&] { order += "a"; }, "A");
    eng->PushAction([&] { order += "b"; }, "B");
    eng->PushAction(nullptr, "Empty");
    eng->PushAction([&] { order += "c"; }, "C");
    eng->NowOpGroup = Group::Our;
    eng->DoActionQueue();
    EXPECT_EQ(order, "c");
    eng->DoActionQueue();  // the empty entry ends the call without running anything
    EXPECT_EQ(order, "c");
    // A and B are left. The empty entry was removed too, so it costs one call and does not block
    // the entries beneath it.
    EXPECT_EQ(eng->ActionQueue.size(), 2u);
    eng->DoActionQueue();
    eng->DoActionQueue();
    EXPECT_EQ(order, "cba");
}

// An entry has to leave the stack before its function runs, otherwise the nested DoActionQueue
// would start Top again without end. Here Top pushes Pushed above Under, the first nested call
// runs Pushed, and the call inside that one runs Under, so one outer call empties the stack.
TEST_F(BattleTest, AnEntryMayPushAndContinueTheStackFromInside) {
    std::string order;
    eng->NowOpGroup = Group::Our;
    eng->PushAction([&] { order += "under"; }, "Under");
    eng->PushAction(
        [&] {
            order += "top,";
            eng->PushAction(
                [&] {
                    order += "pushed,";
                    eng->DoActionQueue();
                },
                "Pushed");
            eng->DoActionQueue();
        },
        "Top");
    eng->DoActionQueue();
    EXPECT_EQ(order, "top,pushed,under");
    EXPECT_TRUE(eng->ActionQueue.empty());
}

TEST_F(BattleTest, TheTraceNamesEachPushedAndRunOperation) {
    // DebugLogic is static and outlives the engine of this test, so it must be false again by the
    // end or later tests would trace as well.
    GameEngine::DebugLogic = true;
    eng->NowOpGroup = Group::Our;
    eng->PushAction([] {}, "OpenMenu");
    eng->DoActionQueue();
    EXPECT_TRUE(log.Contains("[Logic] Push Action : OpenMenu"));
    EXPECT_TRUE(log.Contains("[Logic] Do Action : OpenMenu"));
    GameEngine::DebugLogic = false;
    // The lines of the traced half are still in the log and would make the last check fail.
    log.Clear();
    eng->PushAction([] {}, "Quiet");
    eng->DoActionQueue();
    EXPECT_FALSE(log.Contains("[Logic]"));
}

// End stops the call before it takes an entry, so the late entry is neither run nor dropped and
// the size stays 1.
TEST_F(BattleTest, AfterTheLevelEndedNothingOnTheStackRuns) {
    bool ran = false;
    eng->PushAction([&] { ran = true; }, "Late");
    eng->GameState = GameState::End;
    eng->DoActionQueue();
    EXPECT_FALSE(ran);
    EXPECT_EQ(eng->ActionQueue.size(), 1u);
}

// Each row: the state before, what is done, the state after.
TEST_F(BattleTest, GameStateRows) {
    EXPECT_EQ(GameEngine().GameState, GameState::Null);  // construction
    struct Row {
        GameState from;
        const char* op;
        GameState to;
    };
    // End is final: neither the end of a script nor an empty stack leads out of it. Story and
    // Ready both give way to Playing on either of those two events.
    const std::vector<Row> rows = {
        {GameState::Story, "OnLevelLogicEnd", GameState::Playing},
        {GameState::Ready, "OnLevelLogicEnd", GameState::Playing},
        {GameState::End, "OnLevelLogicEnd", GameState::End},
        {GameState::Null, "EmptyStackOnOurTurn", GameState::Playing},
        {GameState::Story, "EmptyStackOnOurTurn", GameState::Playing},
        {GameState::Ready, "EmptyStackOnOurTurn", GameState::Playing},
        {GameState::End, "EmptyStackOnOurTurn", GameState::End},
        {GameState::Playing, "LevelWin", GameState::End},
        {GameState::Story, "GameOver", GameState::End},
        {GameState::Ready, "GameEnd", GameState::End},
    };
    GameSettings::AutoChangeRound(false);  // an empty stack on our turn then keeps the turn
    for (const Row& row : rows) {
        // A new engine for each row keeps the state, stack and side of one row out of the next.
        GameEngine e;
        e.NowOpGroup = Group::Our;
        e.GameState = row.from;
        // As a std::string the name is compared by its text; comparing the const char* values
        // would compare addresses.
        const std::string op = row.op;
        if (op == "OnLevelLogicEnd")
            e.OnLevelLogicEnd();
        else if (op == "EmptyStackOnOurTurn")
            e.DoActionQueue();
        else if (op == "LevelWin")
            GameEngineTestPeer::LevelWin(e, "002");
        else if (op == "GameOver")
            GameEngineTestPeer::GameOver(e);
        else
            e.GameEnd();
        EXPECT_EQ(e.GameState, row.to) << op << " from " << static_cast<int>(row.from);
    }
    engine::Engine::Reset();  // the End scene switch GameEnd started
}

// The order is Our, Friend, Enemy and back to Our. The round number changes only on the step to
// Our, so it stays 1 through the Friend and Enemy turns and becomes 2 on the fourth change.
TEST_F(BattleTest, SidesFollowOurFriendEnemyAndTheRoundGrowsWhenOurSideBegins) {
    GameActor* our = Put(1, Group::Our, {1, 1});
    Put(2, Group::Friend, {2, 2});
    Put(3, Group::Enemy, {5, 5});
    eng->ChangeOperateGroup();
    EXPECT_EQ(eng->NowOpGroup, Group::Our);
    EXPECT_EQ(eng->NowRounds, 1);
    // The list returned is the engine's own member and not a copy, which is why addresses are
    // compared.
    EXPECT_EQ(eng->NowOpActorList(), &eng->OurActors);
    EXPECT_EQ(our->ActorOPTypeInfo(), ActorOPType::Waiting);
    EXPECT_EQ(UIFightStandInHud().lines.front(), "<color=white>第1回合</color>");

    eng->ChangeOperateGroup();
    EXPECT_EQ(eng->NowOpGroup, Group::Friend);
    EXPECT_EQ(eng->NowRounds, 1);
    // The friendly side plays at triple time scale. The scale has to be 1 again when our side
    // begins, as checked after the fourth change.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 3);
    eng->ChangeOperateGroup();
    EXPECT_EQ(eng->NowOpGroup, Group::Enemy);
    eng->ChangeOperateGroup();
    EXPECT_EQ(eng->NowOpGroup, Group::Our);
    EXPECT_EQ(eng->NowRounds, 2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

    eng->GameState = GameState::Story;  // an end-turn request during a script is ignored
    eng->ChangeOperateGroup();
    EXPECT_EQ(eng->NowOpGroup, Group::Our);
}

TEST_F(BattleTest, ASideWithoutUnitsThatActIsSkippedWithoutACard) {
    Put(1, Group::Our, {1, 1});
    GameActor* still = Put(2, Group::Friend, {2, 2});
    // With AI type None the unit is on the field but never acts, so its side counts as having
    // nobody to play.
    still->SetAIType(ActorAIActionType::None);
    Put(3, Group::Enemy, {5, 5});
    GameEngineTestPeer::SetSide(*eng, Group::Our);
    eng->ChangeOperateGroup();
    EXPECT_EQ(eng->NowOpGroup, Group::Enemy);
    // A result of 0 means the condition held before a frame was run, so the enemy card was already
    // logged inside ChangeOperateGroup.
    EXPECT_EQ(FramesUntil([&] { return log.Contains("round card 3"); }, 10), 0);
    EXPECT_FALSE(log.Contains("round card 2"));
}

// With country 11 in its record, our unit does not count as one that can carry on the fight. The
// first side change therefore ends the level with Fail and does not open round 1, even though
// OurActors is not empty.
TEST_F(BattleTest, OurSideOfSceneObjectsOnlyLosesAtOnce) {
    GameGloble::actors.Find(1)->country = 11;
    Put(1, Group::Our, {1, 1});
    Put(3, Group::Enemy, {5, 5});
    GameResult result = GameResult::Null;
    eng->OnLevelEnd = [&](GameResult r) { result = r; };
    eng->ChangeOperateGroup();
    EXPECT_EQ(result, GameResult::Fail);
    EXPECT_EQ(eng->GameState, GameState::End);
    EXPECT_TRUE(UIFightStandInHud().lines.empty());  // no round line, no passes
    // Our card normally comes 60 frames after the side change, so 120 frames are enough to catch
    // one that was still scheduled.
    engine::Engine::RunFrames(120);
    EXPECT_FALSE(log.Contains("round card"));
    // The callback is cleared once the level has ended, so it cannot report a second result.
    EXPECT_FALSE(eng->OnLevelEnd);
}

// Death and removal are separate steps. A unit with 0 HP is no longer found by FindActor but keeps
// its place in the lists until the next side change, so code that walks the lists before then must
// expect dead units.
TEST_F(BattleTest, TheSideChangeRemovesTheDeadAndLiftsCantCancelOnly) {
    GameActor* alive = Put(1, Group::Our, {1, 1});
    GameActor* dead = Put(2, Group::Our, {2, 2});
    Put(3, Group::Enemy, {5, 5});
    dead->OwnActorData()->SetActorHP(0);
    // The Ref turns false once its object is destroyed, whereas the raw pointer dead must not be
    // used after that.
    engine::Ref<GameActor> deadRef(dead);
    EXPECT_EQ(eng->FindActor(dead->Guid()), nullptr);
    EXPECT_EQ(Units(eng->OurActors).size(), 2u);  // the dead stay listed until the change

    eng->OpLimitType = GL_OpLimitType::CantCancel;
    eng->ChangeOperateGroup();
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::None);
    EXPECT_EQ(Units(eng->OurActors), std::vector<GameActor*>{alive});
    // The living unit of ours and the enemy remain; the dead one has left the common list as well
    // as its side's list.
    EXPECT_EQ(Units(eng->AllActors).size(), 2u);
    engine::Engine::Step();
    EXPECT_FALSE(deadRef);  // its object is destroyed at the end of the frame

    // Puts the engine on the enemy side so that the next change begins our turn again. The limit
    // OnlyAttack has to survive that change.
    eng->NowOpGroup = Group::Enemy;
    eng->OpLimitType = GL_OpLimitType::OnlyAttack;
    eng->ChangeOperateGroup();
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyAttack);
}

// Finishing a unit marks it FinishAll, drops the selection and lifts the limit. Whether the turn
// then passes is decided separately, when the stack is empty and the setting allows it.
TEST_F(BattleTest, TheLastOwnUnitFinishingHandsTheTurnOnOnlyWithAutoChange) {
    GameActor* our = Put(1, Group::Our, {1, 1});
    Put(3, Group::Enemy, {5, 5});
    GameEngineTestPeer::SetSide(*eng, Group::Our);
    our->SetActorOPTypeInfo(ActorOPType::Waiting);
    eng->SelectedActor = our;
    eng->OpLimitType = GL_OpLimitType::OnlyWait;
    GameSettings::AutoChangeRound(false);
    eng->OnSelectedActorFinishOperate();
    EXPECT_EQ(our->ActorOPTypeInfo(), ActorOPType::FinishAll);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::None);
    EXPECT_EQ(eng->SelectedActor, nullptr);
    EXPECT_EQ(eng->NowOpGroup, Group::Our);

    GameSettings::AutoChangeRound(true);
    // The stack is empty and all our units are finished, so with the setting on this call passes
    // the turn. There is no friendly unit, so the enemy follows directly.
    eng->DoActionQueue();
    EXPECT_EQ(eng->NowOpGroup, Group::Enemy);
    EXPECT_FALSE(our->MyController()->IsGray());  // finished units get their colours back
}

TEST_F(BattleTest, AQuietRoundShowsOurCardAfterOneSecondThenTheComputerSidePlays) {
    Put(1, Group::Our, {1, 1});
    GameActor* enemy = Put(3, Group::Enemy, {5, 5});
    eng->ChangeOperateGroup();
    // 60 frames are one second at 60 frames a second.
    EXPECT_EQ(FramesUntil([&] { return log.Contains("round card 1"); }), 60);
    engine::Engine::RunFrames(2);
    EXPECT_EQ(eng->GameState, GameState::Playing);
    EXPECT_EQ(eng->NowOpGroup, Group::Our);

    // The turn passes on an empty stack only when every unit of ours has finished, so they are
    // marked here without being played.
    for (GameActor* actor : Units(eng->OurActors))
        actor->SetActorOPTypeInfo(ActorOPType::FinishAll);
    eng->DoActionQueue();
    EXPECT_EQ(eng->NowOpGroup, Group::Enemy);
    // Checks that the enemy turn reaches round 2 by itself. The exact frame is left open because
    // it depends on how long the march takes.
    EXPECT_GE(FramesUntil([&] { return eng->NowRounds == 2; }), 0);
    // Unarmed, it marches toward our unit and finishes.
    EXPECT_NE(enemy->MapPos(), (GamePos{5, 5}));
    EXPECT_EQ(enemy->ActorOPTypeInfo(), ActorOPType::FinishAll);
    EXPECT_EQ(UIFightStandInHud().lines.front(), "<color=white>第2回合</color>");
}

TEST_F(BattleTest, LevelWinNamesTheNextLevelAndZeroesTheDeathCounters) {
    GameRecordManager* records = &testsupport::NewRecordManager();
    // The engine reads both death counters from the current record, so one with level data must
    // exist before they are asked for.
    records->NowGameRecordData = std::make_shared<GameRecordData>();
    records->NowGameRecordData->levelData->OurDeadCount = 2;
    records->NowGameRecordData->levelData->EnemyDeadCount = 5;
    EXPECT_EQ(eng->OurActorDieCount(), 2);
    EXPECT_EQ(eng->EnemyActorDieCount(), 5);
    int calls = 0;
    // The state is already End when the callback runs, so a handler never sees a won level that is
    // still being played.
    eng->OnLevelEnd = [&](GameResult r) {
        ++calls;
        EXPECT_EQ(r, GameResult::Win);
        EXPECT_EQ(eng->GameState, GameState::End);
    };
    eng->PushAction([] {}, "Left");
    // Starts from another value, so that 002 can only have come from the argument of LevelWin.
    GameGloble::NextLevel = "001";
    GameEngineTestPeer::LevelWin(*eng, "002");
    EXPECT_EQ(GameGloble::NextLevel, "002");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(eng->OnLevelEnd);
    EXPECT_EQ(eng->ActionQueue.size(), 1u);  // a win leaves the stack; nothing on it runs
    EXPECT_EQ(eng->OurActorDieCount(), 0);
    EXPECT_EQ(eng->EnemyActorDieCount(), 0);
    // NextLevel is static, so the name would otherwise remain for the tests that follow.
    GameGloble::NextLevel.clear();
}

// Unlike a win, which leaves its entries in place, a defeat clears the stack as well as reporting
// the result.
TEST_F(BattleTest, ADefeatEmptiesTheStack) {
    eng->PushAction([] {}, "Left");
    GameResult result = GameResult::Null;
    eng->OnLevelEnd = [&](GameResult r) { result = r; };
    GameEngineTestPeer::GameOver(*eng);
    EXPECT_TRUE(eng->ActionQueue.empty());
    EXPECT_EQ(result, GameResult::Fail);
}

// Stands for cards that cannot be shown. Returning false drops the callback, so the caller has to
// run it itself, and the round card is finished as soon as it is awaited.
struct MissingCards : IUIFightAwards, IUIFightAnim {
    bool ShowVictory(const std::vector<GameAward>&, std::function<void()>) override { return false; }
    engine::Task<void> ShowRoundAsync(ActorGroupType) override { co_return; }
    bool ShowOver(std::function<void()>) override { return false; }
};

TEST_F(BattleTest, CardsCallBackOnALaterFrameAndAMissingCardAtOnce) {
    int calls = 0;
    eng->PlayFightWin({}, [&] { ++calls; });
    eng->PlayFightOver([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    // One frame is enough for both callbacks, and neither runs within the Play call itself.
    engine::Engine::Step();
    EXPECT_EQ(calls, 2);

    MissingCards missing;
    IUIFightAwards::Install(&missing);
    IUIFightAnim::Install(&missing);
    eng->PlayFightWin({}, [&] { ++calls; });
    eng->PlayFightOver([&] { ++calls; });
    // The installed pointer refers to a local object, so it is taken out before that object goes
    // out of scope.
    IUIFightAwards::Install(nullptr);
    IUIFightAnim::Install(nullptr);
    // Two more calls without a frame in between: on a false result the engine calls back at once,
    // so the flow does not wait for a card that never closes.
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(log.Contains("PlayFightWin no victory card"));
}

}  // namespace

namespace {

TEST_F(BattleTest, TheCameraGoesToTheSidesMainUnitOrElseItsFirstLivingOne) {
    for (bool mainDead : {false, true}) {
        // GoogleTest already calls SetUp and TearDown around the test body, so the calls in this
        // loop mean that both must bear being run twice in a row.
        SetUp();
        CameraControler* camera = CameraControler::Create();
        engine::Engine::Step();
        GameSettings::AutoLookMainActor(true);
        // The two units stand far apart, so the final camera target shows clearly which was
        // chosen. With the main unit dead, first is the first living one in the list.
        GameActor* first = Put(1, ActorGroupType::Our, {1, 1});
        GameActor* main = Put(2, ActorGroupType::Our, {6, 6});
        eng->levelFacts.OurMainActorGuid = main->Guid();
        if (mainDead)
            main->OwnActorData()->SetActorHP(0);
        GameEngineTestPeer::SetSide(*eng, ActorGroupType::Our);
        GameEngineTestPeer::OnRoundChange(*eng);
        // Five seconds at 60 frames a second give the camera time to arrive before its target is
        // compared.
        engine::Engine::RunFrames(300);
        const engine::Vector3 expected = (mainDead ? first : main)->transform()->position();
        EXPECT_LT(engine::Vector3::Distance(camera->viewTarget, expected), 0.2f) << "main dead " << mainDead;
        TearDown();
    }
}

}  // namespace
