// The level runner on small levels built in code: how a chain walks its links, ends, collects
// awards, branches, carries out actions, and how the unit hooks start trigger chains.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "battle/AIManager.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "level/GL_Nodes.h"
#include "level/GL_TrapManager.h"
#include "level/GL_TriggerManager.h"
#include "level/GameLevel.h"
#include "level/TaskSystem.h"
#include "presentation/GameCursor.h"
#include "units/ActorData.h"
#include "units/GameActor.h"
#include "units/MapItemManager.h"

namespace {

// Most tests here tell how far a chain came by the operation limit: a Mark node sets a value of
// its own when reached, and None means that the chain is still waiting or never got there. Run
// refreshes the level's and the triggers' tables before the first node, so nodes may be added
// between runs.
class LevelRunnerTest : public LevelTest {
  protected:
    // Each camp's all-fallen trigger (enemies 41, ours 42, friends 43) leads to a node that leaves its
    // own mark on the operation limit (OnlyTalk, OnlyAttack, OnlyWait).
    void ArmAllFallenChains() {
        Mark(91, GL_OpLimitType::OnlyTalk);
        Mark(92, GL_OpLimitType::OnlyAttack);
        Mark(93, GL_OpLimitType::OnlyWait);
        // The links are set after the trigger has gone into the table. That works because the
        // table and the level share the same node.
        Trigger(41, GL_TriggerType::EnemyAllDie, true)->LinkNext = {91};
        Trigger(42, GL_TriggerType::OurAllDie, true)->LinkNext = {92};
        Trigger(43, GL_TriggerType::FriendAllDie, true)->LinkNext = {93};
    }
};

TEST_F(LevelRunnerTest, LinksArmTriggersAndRunTheLastOtherLinkThenTheStackGoesOn) {
    // Starts disabled, so that being linked to is what arms it.
    auto search = Trigger(10, GL_TriggerType::SearchPoint, false);
    search->Pos = {2, 3};
    // Stands between the trigger and the last link. Its words must not show up on the screen,
    // since of the links that are not triggers the last one alone is run.
    auto skipped = Node<GL_Story>(11);
    skipped->Type = GL_Story::StoryType::HintInfo;
    skipped->Words = "跳过";
    auto limit = Node<GL_Action>(12);
    limit->ActionType = GL_ActionType::MoveLimit;
    limit->TargetPos = {4, 4};
    // The three links take three ways: 10 is enabled, 11 is passed over and 12 is carried out.
    auto first = Mark(1, GL_OpLimitType::OnlyTalk, {10, 11, 12});
    OurTurn();
    // Counts an action that was already on the stack. It must run once, after the chain has ended.
    int before = 0;
    eng->PushAction([&] { ++before; }, "Before");

    Run(first);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyTalk);
    EXPECT_TRUE(search->Enabled);
    EXPECT_TRUE(eng->MoveLimit);
    EXPECT_EQ(eng->MoveLimitPos, GamePos(4, 4));
    EXPECT_FALSE(HudHas("跳过"));
    // The limit ran last and ended the chain; the engine still names it, so a save records it.
    EXPECT_EQ(eng->NowLevelNode, limit.get());
    EXPECT_EQ(eng->GameState, GameState::Playing);
    EXPECT_EQ(before, 1);

    // Put on the cell of the search trigger, (2,3), so the query depends on nothing but whether
    // the trigger is enabled.
    eng->SelectedActor = Put(1, ActorGroupType::Our, {2, 3});
    EXPECT_TRUE(eng->CheckSelectedActorCanSearchPoint());
    auto close = Node<GL_Action>(20);
    close->ActionType = GL_ActionType::CloseTrigger;
    close->TargetGuid = 10;
    // Turned on for the [Logic] line that is checked below.
    GameEngine::DebugLogic = true;
    Run(close);
    EXPECT_TRUE(log.Contains("[Logic] 关闭触发器:10"));
    EXPECT_FALSE(search->Enabled);
    EXPECT_FALSE(eng->CheckSelectedActorCanSearchPoint());
}

TEST_F(LevelRunnerTest, TheOpeningChainEndsWithTheFirstTurn) {
    Put(1, ActorGroupType::Our, {1, 1});
    Put(2, ActorGroupType::Enemy, {5, 5});
    // No side is in turn yet. This is what makes the chain's end lead to the first turn and not
    // back to a turn already going on.
    ASSERT_EQ(eng->NowOpGroup, ActorGroupType::None);
    Run(Mark(1, GL_OpLimitType::None));
    EXPECT_EQ(eng->GameState, GameState::Playing);
    // The start card with the level's camp names stands between the chain's end and the first turn,
    // once however often a chain ends meanwhile.
    EXPECT_EQ(eng->NowOpGroup, ActorGroupType::None);
    eng->OnLevelLogicEnd();
    // At least one frame must pass, since the card stands first. The count after it shows that the
    // second chain end brought no second card.
    ASSERT_GE(FramesUntil([&] { return eng->NowOpGroup == ActorGroupType::Our; }), 1);
    EXPECT_EQ(log.Count("UIFightAnim start card 我军 敌军"), 1);
}

TEST_F(LevelRunnerTest, NodesThatAreNotRunEndTheChain) {
    OurTurn();
    auto task = Node<GL_Task>(3);
    // A task node cannot be carried out. It is logged and the chain ends, so the battle does not
    // stay in Story.
    Run(task);
    EXPECT_EQ(eng->GameState, GameState::Playing);
    EXPECT_TRUE(log.Contains("Unknow level node. Type:Task"));
    // A null node is answered with false and leaves the state as it was.
    EXPECT_FALSE(eng->DoLevelNode(nullptr));
    EXPECT_EQ(eng->GameState, GameState::Playing);
}

TEST_F(LevelRunnerTest, DelayDoActionRunsAtOnceOrAfterTheScaledWait) {
    int ran = 0;
    // A delay of 0 runs the action inside the call, before any frame.
    eng->DelayDoAction(0, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    // At a scale of 1.5 the 1500 ms pass in one real second, which is 60 frames. After 55 frames
    // the action has not run, after 65 it has.
    engine::Time::setTimeScale(1.5f);
    eng->DelayDoAction(1500, [&] { ++ran; });
    engine::Engine::RunFrames(55);  // 0.92 s
    EXPECT_EQ(ran, 1);
    engine::Engine::RunFrames(10);
    EXPECT_EQ(ran, 2);
    // An empty action is allowed: its 10 ms run out within the two frames and nothing is called.
    eng->DelayDoAction(10, nullptr);
    engine::Engine::RunFrames(2);
}

TEST_F(LevelRunnerTest, AwardsBeforeAStoryWaitForTheChainEndAndBeforeOtherNodesShowAtOnce) {
    OurTurn();
    auto story = Node<GL_Story>(2);
    story->Type = GL_Story::StoryType::HintInfo;
    story->Words = "之后";
    auto gold = Node<GL_Action>(1, {2});
    gold->ActionType = GL_ActionType::Award;
    gold->AwardType = GameAwardType::Gold;
    gold->AwardValue = 50;
    // With a story next, the gold is held in the list while the story's card is open. One frame
    // later the card is done, the list is empty and the award is on the screen.
    Run(gold);
    EXPECT_TRUE(HudHas("之后"));
    ASSERT_EQ(eng->TempAwardList.size(), 1u);
    EXPECT_EQ(eng->GameState, GameState::Story);  // the card is open
    engine::Engine::Step();
    EXPECT_TRUE(eng->TempAwardList.empty());
    EXPECT_TRUE(HudHas("获得：<color=green>金钱</color>x50"));
    EXPECT_EQ(eng->GameState, GameState::Playing);

    auto after = Mark(4, GL_OpLimitType::OnlyWait);
    // Stands between the award and the mark, so the award is followed by a node that is not a
    // story and is shown without waiting for the chain's end.
    auto sleep = Node<GL_Action>(3, {4});
    sleep->ActionType = GL_ActionType::Sleep;
    auto more = Node<GL_Action>(5, {3});
    more->ActionType = GL_ActionType::Award;
    more->AwardValue = 7;
    Run(more);
    // The shown award holds the chain, so the mark is not reached within the same call. One frame
    // is enough for the award and the sleep to pass.
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::None);
    engine::Engine::Step();
    EXPECT_TRUE(eng->TempAwardList.empty());
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);
}

TEST_F(LevelRunnerTest, JudgeTakesTheTrueOrTheFalseItem) {
    OurTurn();
    // The first item of each judge leads here and is the answer for true; the second leads to 101
    // and is the answer for false.
    Mark(100, GL_OpLimitType::OnlyTalk);
    Mark(101, GL_OpLimitType::OnlyAttack);
    Trigger(50, GL_TriggerType::Talk, true);
    Trigger(51, GL_TriggerType::Talk, false);
    // Read from the unit and not written as a number, because OurTurn has already put one unit and
    // taken a Guid.
    const int living = Put(1, ActorGroupType::Our, {1, 1})->Guid();
    struct Case {
        GL_JudgeType type;
        int value;
        int index;
        GL_OpLimitType expected;
    };
    const Case cases[] = {
        {GL_JudgeType::ActorLife, living, 0, GL_OpLimitType::OnlyTalk},
        {GL_JudgeType::ActorLife, 99, 0, GL_OpLimitType::OnlyAttack},
        {GL_JudgeType::TriggerEnabled, 50, 0, GL_OpLimitType::OnlyTalk},
        {GL_JudgeType::TriggerEnabled, 51, 0, GL_OpLimitType::OnlyAttack},
        {GL_JudgeType::GoldGreater, 1000, 0, GL_OpLimitType::OnlyTalk},  // no save record: true
        {GL_JudgeType::HaveTask, 7, 0, GL_OpLimitType::OnlyTalk},        // no such task: true
        {GL_JudgeType::GlobalNumbersGreater, 0, 100, GL_OpLimitType::OnlyAttack},
    };
    // Raised before use, so the judges are numbered 201 to 207. The seventh, with the counter
    // index out of range, is the 207 in the log line below.
    int guid = 200;
    for (const Case& c : cases) {
        auto judge = Node<GL_Logic>(++guid);
        judge->LogicType = GL_LogicType::Judge;
        judge->JudgeType = c.type;
        judge->JudgeValue = c.value;
        judge->JudgeNumberIndex = c.index;
        judge->Items = {{"", 100}, {"", 101}};
        // Cleared before each run, so a mark left by the case before cannot pass for this one's.
        eng->OpLimitType = GL_OpLimitType::None;
        Run(judge);
        EXPECT_EQ(eng->OpLimitType, c.expected) << static_cast<int>(c.type) << " " << c.value;
    }
    EXPECT_TRUE(log.Contains("[Error] 逻辑判断时全局计数的索引越界. GUID:207 Index:100"));
}

TEST_F(LevelRunnerTest, RandomDifficultyAndOptionsChooseTheirItem) {
    OurTurn();
    Mark(100, GL_OpLimitType::OnlyTalk);
    Mark(101, GL_OpLimitType::OnlyAttack);
    Mark(102, GL_OpLimitType::OnlyWait);
    auto random = Node<GL_Logic>(1);
    random->LogicType = GL_LogicType::Random;
    // The draw is compared with the running sum of the weights, the limit included: 0 and 5000
    // fall to the first item, 5001 to the second.
    random->Items = {{"5000", 100}, {"5000", 101}};
    const std::pair<int, GL_OpLimitType> draws[] = {
        {0, GL_OpLimitType::OnlyTalk}, {5000, GL_OpLimitType::OnlyTalk}, {5001, GL_OpLimitType::OnlyAttack}};
    for (const auto& [r, expected] : draws) {
        FixedDraw draw(r);
        engine::Random::SetSource(&draw);
        Run(random);
        EXPECT_EQ(eng->OpLimitType, expected) << r;
        // The source is a local of this loop, so it is taken back before it goes out of scope.
        engine::Random::SetSource(nullptr);
    }

    auto byDifficulty = Node<GL_Logic>(2);
    byDifficulty->LogicType = GL_LogicType::Difficulty;
    byDifficulty->Items = {{"", 100}, {"", 101}, {"", 102}};
    // The difficulty picks the item by position: Hard takes the third, which leads to 102.
    GameGloble::gameDifficulty = GameDifficulty::Hard;
    Run(byDifficulty);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);

    auto question = Node<GL_Logic>(3);
    question->LogicType = GL_LogicType::Options;
    question->Items = {{"是", 100}, {"否", 101}};
    Run(question);
    EXPECT_EQ(eng->GameState, GameState::Story);
    // Answers are counted from 1. A third answer to a question with two is ignored and the
    // question stays open; the second leads to 101.
    eng->OnSelectOption(3);
    EXPECT_EQ(eng->GameState, GameState::Story);
    eng->OnSelectOption(2);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyAttack);
    EXPECT_EQ(eng->GameState, GameState::Playing);

    auto options = Node<GL_Options>(4, {100, 102});
    Run(options);
    // Running an Options node is logged as an unknown kind and ends the chain, so the node is made
    // the current one by hand before it is answered. Its second answer takes its second link, 102.
    eng->NowLevelNode = options.get();
    eng->OnSelectOption(3);
    EXPECT_TRUE(log.Contains("Error Option Order:3"));
    eng->OnSelectOption(2);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);
}

TEST_F(LevelRunnerTest, ActionsOnMissingUnitsAndUnknownKindsGoOnAtOnce) {
    OurTurn();
    const int living = Put(1, ActorGroupType::Our, {1, 1})->Guid();
    // The chain runs 1, 2, 3, 9. Each of the first three has nothing it can carry out: no such
    // unit, no such target, a kind the action runner does not know.
    auto end = Mark(9, GL_OpLimitType::OnlyWait);
    auto camera = Node<GL_Action>(3, {9});
    camera->ActionType = GL_ActionType::CameraCtr;
    auto attack = Node<GL_Action>(2, {3});
    attack->ActionType = GL_ActionType::ActorCtr;
    attack->ActorCtrType = GL_ActorCtrType::Attack;
    attack->ActorGuid = living;
    attack->TargetGuid = 88;
    auto missing = Node<GL_Action>(1, {2});
    missing->ActionType = GL_ActionType::ActorCtr;
    missing->ActorCtrType = GL_ActorCtrType::Dir;
    missing->ActorGuid = 77;
    // No frame is stepped after this, so the final mark also shows that none of the three waited.
    Run(missing);
    EXPECT_TRUE(log.Contains("Not find actor on DoAcion. Guid:77"));
    EXPECT_TRUE(log.Contains("DoAction Unknow Type:CameraCtr"));
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);
    EXPECT_EQ(eng->GameState, GameState::Playing);
}

// Units meet across a side of their cells only at the same height: a block up or down is too far.
TEST_F(LevelRunnerTest, AMeetingNeedsBothUnitsOnTheSameHeight) {
    engine::Templates::Register("MapItem/Step", [](engine::Transform* parent) {
        return engine::GameObject::Create("MapItem/Step", parent);
    });
    // Handed on by address, so it is declared outside the loop and outlives the items made from
    // it.
    TbMapItemData block;
    block.ID = 1;
    block.HaveCollider = true;
    struct Case {
        int moverBlocks, otherBlocks;
        bool meet;
    };
    const Case cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}, {1, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.moverBlocks) + " / " + std::to_string(c.otherBlocks));
        // Every row needs a new battle, as the triggers and units of the last one would still take
        // part.
        SetUp();
        const std::shared_ptr<engine::ObjectTemplate> step = engine::Templates::Make("MapItem/Step");
        MapItemManager::Init(false);
        MapItemManager::ResetSize(8, 4, 8);
        // Blocks are counted from 1, so 0 adds none. They go down before the units are put, on the
        // two neighbouring cells (2,2) and (3,2).
        for (int y = 1; y <= c.moverBlocks; ++y)
            MapItemManager::AddItem(step.get(), &block, {2, static_cast<float>(y), 2}, 0);
        for (int y = 1; y <= c.otherBlocks; ++y)
            MapItemManager::AddItem(step.get(), &block, {3, static_cast<float>(y), 2}, 0);
        GameActor* mover = Put(1, ActorGroupType::Our, {2, 2});
        GameActor* other = Put(2, ActorGroupType::Enemy, {3, 2});
        auto meet = Trigger(60, GL_TriggerType::Meet, true);
        meet->LimitActor = mover->Guid();
        meet->LimitActor2 = other->Guid();
        eng->triggerManager->Update();
        // Called directly, without a real move: the meeting is looked for when a unit's move ends.
        eng->OnActorMoveEnd(mover->gameObject());
        // No frame has been stepped, so a trigger that fired is still waiting in the queue and can
        // be read by name.
        EXPECT_EQ(QueueNames(),
                  c.meet ? std::vector<std::string>{"DoTrigger:60"} : std::vector<std::string>{});
        // The map items are held in static state, so they are emptied here or they would reach
        // into the next row and the next test.
        MapItemManager::Clear();
        MapItemManager::ResetSize(0, 0, 0);
        TearDown();
    }
    engine::Templates::Unregister("MapItem/Step");
}

TEST_F(LevelRunnerTest, TalkQueryPrefersTheUpCellAndHonoursReservations) {
    GameActor* me = Put(1, ActorGroupType::Our, {3, 3});
    GameActor* right = Put(2, ActorGroupType::Friend, {4, 3});
    GameActor* up = Put(3, ActorGroupType::Friend, {3, 4});
    eng->SelectedActor = me;
    EXPECT_FALSE(eng->CheckSelectedActorTalkFlag());
    // The second argument says for whom the talk is kept: 0 is anyone, another value that unit
    // alone. The upper unit is first kept for someone else, so the right one is found although up
    // is preferred.
    eng->SetActorCanTalk(right->Guid(), 0);
    eng->SetActorCanTalk(up->Guid(), me->Guid() + 50);
    EXPECT_TRUE(eng->CheckSelectedActorTalkFlag());
    EXPECT_EQ(eng->CanTalkActor.get(), right);
    // Now both may talk with the selected unit, and the upper cell wins.
    eng->SetActorCanTalk(up->Guid(), me->Guid());
    EXPECT_TRUE(eng->CheckSelectedActorTalkFlag());
    EXPECT_EQ(eng->CanTalkActor.get(), up);
    eng->SetActorCanTalk(404, 0);
    EXPECT_TRUE(log.Contains("Not find can talk actor. GUID:404"));

    auto talk = Trigger(30, GL_TriggerType::Talk, true);
    talk->LimitActor = me->Guid();
    talk->LimitActor2 = up->Guid();
    talk->LinkNext = {31};
    Mark(31, GL_OpLimitType::OnlyTalk);
    // The talk itself starts this chain and not Run, so the tables that Run would refresh are
    // refreshed here.
    ASSERT_TRUE(level->UpdateGameInfo());
    eng->triggerManager->Update();
    OurTurn();
    int finished = 0;
    EXPECT_TRUE(eng->OnActorTalk([&] { ++finished; }));
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyTalk);
    // The callback comes once, after the chain has ended. The talk is then used up: the flag, the
    // found unit and the trigger are all gone.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(up->CanTalk);
    EXPECT_EQ(eng->CanTalkActor.get(), nullptr);
    EXPECT_EQ(eng->triggerManager->Find(30), nullptr);
}

// A round trigger of our side runs its chain before our play and is used up; a round without one
// goes straight on.
TEST_F(LevelRunnerTest, ARoundTriggerRunsItsChainBeforeTheSidePlays) {
    OurTurn();
    Mark(51, GL_OpLimitType::OnlyWait);
    auto round = Trigger(50, GL_TriggerType::EnterRound, true);
    round->LimitRound = 2;
    round->LimitCamp = ActorGroupType::Our;
    round->LinkNext = {51};
    ASSERT_TRUE(level->UpdateGameInfo());
    eng->triggerManager->Update();
    // The round is set by hand. In round 1 the trigger does not match and must stay in the table;
    // in round 2 it runs and leaves it.
    eng->NowRounds = 1;
    GameEngineTestPeer::OnRoundChange(*eng);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::None);
    EXPECT_NE(eng->triggerManager->Find(50), nullptr);
    eng->NowRounds = 2;
    GameEngineTestPeer::OnRoundChange(*eng);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);
    EXPECT_EQ(eng->triggerManager->Find(50), nullptr);
}

TEST_F(LevelRunnerTest, ALastEnemyDeathPushesItsWordsThenItsDeathThenTheWipeOut) {
    GameActor* killer = Put(1, ActorGroupType::Our, {1, 1});
    GameActor* enemy = Put(2, ActorGroupType::Enemy, {2, 1});
    // The node carries the enemy's own Guid, which is how the dying unit is matched with its last
    // words.
    auto node = Node<GL_Actor>(enemy->Guid());
    node->LastWords = "撤退……";
    auto die = Trigger(40, GL_TriggerType::PeopleDie, true);
    die->LimitActor2 = enemy->Guid();
    Trigger(41, GL_TriggerType::EnemyAllDie, true);
    ASSERT_TRUE(level->UpdateGameInfo());
    eng->triggerManager->Update();
    enemy->OwnActorData()->actorHP = 0;
    eng->OnActorDie(enemy, killer);
    // Nothing has been run yet, so all three entries are still waiting. The list reads from the
    // wipe-out back to the last words.
    EXPECT_EQ(QueueNames(), (std::vector<std::string>{"DoTrigger:41", "DoTrigger:40", "ActorTalk"}));
    // The cell is free at once, without waiting for the words or the triggers.
    EXPECT_EQ(MapNodeManager::FindMapNodeActorObj(GamePos(2, 1)), nullptr);
}

// A level must still end when the script takes a camp's last unit off the field instead of killing
// it: each retreat below is a step, and the camp's all-fallen chain runs only once none of it stands.
TEST_F(LevelRunnerTest, TheLastUnitOfACampRetreatingRunsItsAllFallenChain) {
    OurTurn();
    // The unit that OurTurn put is the only one of our camp, so its retreat empties the camp.
    GameActor* ours = Units(eng->OurActors).front();
    GameActor* guard = Put(2, ActorGroupType::Enemy, {2, 1});
    GameActor* boss = Put(2, ActorGroupType::Enemy, {4, 1});
    GameActor* ally = Put(3, ActorGroupType::Friend, {6, 1});
    ArmAllFallenChains();
    struct Step {
        GameActor* unit;
        int fired;  // 0: none
        GL_OpLimitType reached;
    };
    // The guard leaves first and fires nothing because the boss still stands. Each of the three
    // later steps takes the last unit of its camp, so each fires that camp's trigger.
    const Step steps[] = {
        {guard, 0, GL_OpLimitType::None},
        {boss, 41, GL_OpLimitType::OnlyTalk},
        {ally, 43, GL_OpLimitType::OnlyWait},
        {ours, 42, GL_OpLimitType::OnlyAttack},
    };
    int guid = 200;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.unit->Guid());
        auto retreat = Node<GL_Action>(++guid);
        retreat->ActionType = GL_ActionType::ActorCtr;
        retreat->ActorCtrType = GL_ActorCtrType::Retreat;
        retreat->ActorGuid = step.unit->Guid();
        eng->OpLimitType = GL_OpLimitType::None;
        Run(retreat);
        const std::vector<std::string> pushed =
            step.fired ? std::vector<std::string>{"DoTrigger:" + std::to_string(step.fired)}
                       : std::vector<std::string>{};
        // Right after the run the trigger is queued and not yet carried out, because the retreat
        // has first to be shown.
        EXPECT_EQ(QueueNames(), pushed);
        ASSERT_GE(FramesUntil([&] { return eng->ActionQueue.empty() && eng->GameState != GameState::Story; }),
                  1);
        // Leaves time for anything that might start late, so None also proves that no chain
        // followed.
        engine::Engine::RunFrames(2);
        EXPECT_EQ(eng->OpLimitType, step.reached);
        if (step.fired) {
            // A trigger that ran is out of the table, so it cannot fire twice.
            EXPECT_EQ(eng->triggerManager->Find(step.fired), nullptr);
        }
    }
}

// A camp emptied by turning its last unit, or all the friends, runs the same chain as its last death.
TEST_F(LevelRunnerTest, TheLastUnitOfACampTurnedOrAMutinyRunsItsAllFallenChain) {
    OurTurn();
    GameActor* ours = Units(eng->OurActors).front();
    GameActor* guard = Put(2, ActorGroupType::Enemy, {2, 1});
    GameActor* boss = Put(2, ActorGroupType::Enemy, {4, 1});
    Put(3, ActorGroupType::Friend, {6, 1});
    ArmAllFallenChains();
    struct Step {
        GameActor* unit;  // null: the friends' mutiny
        ActorGroupType camp;
        int fired;  // 0: none
        GL_OpLimitType reached;
    };
    // The steps build on each other. The guard and then the boss join the one friend, so the
    // mutiny turns three units and leaves no friend. The second mutiny finds nobody and must stay
    // silent.
    const Step steps[] = {
        {guard, ActorGroupType::Friend, 0, GL_OpLimitType::None},
        {boss, ActorGroupType::Enemy, 0, GL_OpLimitType::None},  // to its own camp: still there
        {boss, ActorGroupType::Friend, 41, GL_OpLimitType::OnlyTalk},
        {nullptr, ActorGroupType::Enemy, 43, GL_OpLimitType::OnlyWait},
        {nullptr, ActorGroupType::Enemy, 0, GL_OpLimitType::None},  // no friend left to turn
        {ours, ActorGroupType::Enemy, 42, GL_OpLimitType::OnlyAttack},
    };
    int guid = 200;
    // Gathers the triggers that ran so far, so each step can also check that those of the other
    // camps are still there.
    std::vector<int> fired;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.unit ? step.unit->Guid() : 0);
        auto turn = Node<GL_Action>(++guid);
        if (step.unit) {
            turn->ActionType = GL_ActionType::ActorCtr;
            turn->ActorCtrType = GL_ActorCtrType::ChangeCamp;
            turn->ActorGuid = step.unit->Guid();
            turn->ActorCamp = step.camp;
        } else {
            turn->ActionType = GL_ActionType::AllFriendsMutiny;
        }
        eng->OpLimitType = GL_OpLimitType::None;
        Run(turn);
        // Unlike a retreat, a turn may be over without a frame passing, so 0 is accepted.
        ASSERT_GE(FramesUntil([&] { return eng->ActionQueue.empty() && eng->GameState != GameState::Story; }),
                  0);
        engine::Engine::RunFrames(2);
        EXPECT_EQ(eng->OpLimitType, step.reached);
        if (step.fired)
            fired.push_back(step.fired);
        // A trigger leaves the level once it ran: only the fallen camps' are gone.
        for (int trigger : {41, 42, 43})
            EXPECT_EQ(eng->triggerManager->Find(trigger) == nullptr,
                      std::find(fired.begin(), fired.end(), trigger) != fired.end())
                << trigger;
    }
}

}  // namespace

namespace {

TEST_F(LevelRunnerTest, ATaskChangeIsAnnouncedOnlyWhenTheTaskChanged) {
    OurTurn();
    eng->taskSystem = std::make_shared<TaskSystem>();
    auto task = Node<GL_Task>(60);
    task->Type = TaskType::Main;
    task->Text = "击退山贼";
    // Known to the task system but not yet taken, so the first Take below is a real change.
    eng->taskSystem->AddTask(task);
    Mark(9, GL_OpLimitType::OnlyWait);
    // Each change leads to the mark, whose limit is cleared first. None afterwards means that the
    // chain waits for an announcement, OnlyWait that it went straight on.
    auto change = [&](int guid, TaskAction what, int target) {
        auto node = Node<GL_Action>(guid, {9});
        node->ActionType = GL_ActionType::TaskChange;
        node->TaskAction = what;
        node->TargetGuid = target;
        eng->OpLimitType = GL_OpLimitType::None;
        Run(node);
    };
    change(1, TaskAction::Take, 60);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::None);  // the narration is open
    EXPECT_TRUE(log.Contains("[Narrator] 主线任务：[C=red,击退山贼]"));
    // One frame closes the narration and lets the chain reach its mark.
    engine::Engine::Step();
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);
    change(2, TaskAction::Take, 60);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);  // already taken: no announcement
    change(3, TaskAction::Finish, 60);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::None);  // the narration is open
    EXPECT_TRUE(log.Contains("[Narrator] 主线任务：[C=red,击退山贼] 完成"));
    EXPECT_TRUE(HudHas("主线任务：<color=red>击退山贼</color> 完成"));
    engine::Engine::Step();
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);
    // No task has this Guid. The miss is logged and the chain goes on at once, as with a task that
    // did not change.
    change(4, TaskAction::Failed, 61);
    EXPECT_TRUE(log.Contains("找不到任务：61"));
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);
}

TEST_F(LevelRunnerTest, AStoryNodeOfAMissingFileGoesOnAtOnce) {
    OurTurn();
    Mark(9, GL_OpLimitType::OnlyWait);
    auto story = Node<GL_Story>(1, {9});
    story->Type = GL_Story::StoryType::FromFile;
    story->FileName = "no_such_story";
    // The file cannot be loaded, which is logged. The story counts as over within the same call,
    // so the mark is there without a frame.
    Run(story);
    EXPECT_TRUE(log.Contains("no_such_story.xml"));
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);
}

}  // namespace

namespace {

TEST_F(LevelRunnerTest, AStateActionReachesTheUnitsOfItsTargetAndWaitsOnlyWhenOneTookIt) {
    OurTurn();
    GameActor* inside = Put(2, ActorGroupType::Enemy, {6, 2});
    GameActor* outside = Put(3, ActorGroupType::Enemy, {2, 2});
    GameActor* friendUnit = Put(1, ActorGroupType::Friend, {5, 2});
    Mark(9, GL_OpLimitType::OnlyWait);
    struct Case {
        GL_ActionTargetType target;
        AreaSize area;
        std::vector<GameActor*> reached;
    };
    // The area takes in the units at x 5 and 6 and leaves out the one at x 2. Our own unit stands
    // at (7,7), outside it as well, so the AreaOur row reaches nobody.
    const Case cases[] = {
        {GL_ActionTargetType::AreaEnemy, AreaSize(3, 1, 10, 4), {inside}},  // Left above Right
        {GL_ActionTargetType::Area, AreaSize(3, 1, 10, 4), {inside, friendUnit}},
        {GL_ActionTargetType::AllEnemy, AreaSize(), {inside, outside}},
        {GL_ActionTargetType::AreaOur, AreaSize(3, 1, 10, 4), {}},
    };
    int guid = 20;
    for (const Case& c : cases) {
        // Wakes all three first, so a sleep given by the row before is not counted again.
        for (GameActor* unit : {inside, outside, friendUnit})
            unit->StateActorAwake();
        auto node = Node<GL_Action>(++guid, {9});
        node->ActionType = GL_ActionType::ActorState;
        node->ActorState = ActorState::ShuiMian;
        node->TargetType = c.target;
        node->Area = c.area;
        eng->OpLimitType = GL_OpLimitType::None;
        Run(node);
        std::vector<GameActor*> asleep;
        for (GameActor* unit : {inside, outside, friendUnit})
            if (unit->StateIsShuiMian())
                asleep.push_back(unit);
        // Both lists are sorted by address, since who was reached matters here and not in which
        // order.
        std::sort(asleep.begin(), asleep.end());
        std::vector<GameActor*> expected = c.reached;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(asleep, expected) << static_cast<int>(c.target);
        // A wait of a second when a unit took the state, none otherwise.
        EXPECT_EQ(eng->OpLimitType == GL_OpLimitType::OnlyWait, expected.empty())
            << static_cast<int>(c.target);
        // Just over a second at 60 frames. By then the chain has gone on in every row, whether it
        // had to wait or not.
        engine::Engine::RunFrames(61);
        EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);
    }
    auto unknown = Node<GL_Action>(40, {9});
    unknown->ActionType = GL_ActionType::ActorState;
    // A value outside the known target kinds. It must be logged by its number.
    unknown->TargetType = static_cast<GL_ActionTargetType>(12);
    Run(unknown);
    EXPECT_TRUE(log.Contains("未知的目标类型：12"));
}

TEST_F(LevelRunnerTest, UnitControlsContinueTheChainWhenTheirShowEnds) {
    OurTurn();
    GameActor* unit = Put(2, ActorGroupType::Enemy, {3, 3});
    Mark(9, GL_OpLimitType::OnlyWait);
    auto hide = Node<GL_Action>(1, {9});
    hide->ActionType = GL_ActionType::ActorCtr;
    hide->ActorCtrType = GL_ActorCtrType::Hide;
    hide->ActorGuid = unit->Guid();
    Run(hide);
    // The unit is hidden and its cell given up at once, although the chain still waits for the
    // effect to end.
    EXPECT_TRUE(unit->OwnActorData()->IsHide);
    EXPECT_EQ(eng->GetActorOnMapPos({3, 3}), nullptr);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::None);
    EXPECT_GE(FramesUntil([&] { return eng->OpLimitType == GL_OpLimitType::OnlyWait; }), 1);

    auto show = Node<GL_Action>(2, {9});
    show->ActionType = GL_ActionType::ActorCtr;
    show->ActorCtrType = GL_ActorCtrType::Show;
    show->ActorGuid = unit->Guid();
    // Shown on another cell than the one it left, so the test also sees that the unit is moved and
    // entered on the map there.
    show->TargetPos = {5, 6};
    show->Dir = ActorDir::Left;
    eng->OpLimitType = GL_OpLimitType::None;
    Run(show);
    EXPECT_FALSE(unit->OwnActorData()->IsHide);
    EXPECT_GE(FramesUntil([&] { return eng->OpLimitType == GL_OpLimitType::OnlyWait; }), 1);
    EXPECT_EQ(unit->MapPos(), GamePos(5, 6));
    EXPECT_EQ(eng->GetActorOnMapPos({5, 6}), unit);

    auto turn = Node<GL_Action>(3, {9});
    turn->ActionType = GL_ActionType::ActorCtr;
    turn->ActorCtrType = GL_ActorCtrType::Dir;
    turn->ActorGuid = unit->Guid();
    turn->Dir = ActorDir::Up;
    eng->OpLimitType = GL_OpLimitType::None;
    Run(turn);
    // A turn holds the chain for about half a second: not yet over after 25 frames (0.42 s), over
    // after 35 (0.58 s).
    engine::Engine::RunFrames(25);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::None);
    engine::Engine::RunFrames(10);
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);
}

}  // namespace

namespace {

TEST_F(LevelRunnerTest, CameraAndActorNodesGoOnOnceDone) {
    OurTurn();
    Mark(9, GL_OpLimitType::OnlyWait);
    // Made by hand because the fixture's Node has no list for camera nodes. It must be in the
    // level's own list like any other node.
    auto jump = std::make_shared<GL_CameraCtr>();
    jump->Guid = 1;
    jump->LinkNext = {9};
    jump->CtrType = GL_CameraCtrType::Move;
    jump->Pos = {2, 2};
    level->CameraCtrs.push_back(jump);
    Run(jump);  // speed 0 and no sleep: on in the same call
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);
    EXPECT_TRUE(GameCursor::IsShowing);
    EXPECT_EQ(GameCursor::CurrMapPos, GamePos(2, 2));
    // The cursor is static state shared between tests, so it is put away again.
    GameCursor::Hide();

    // A copy keeps the link to node 9 and changes just what is needed to aim at a missing unit.
    auto toMissing = std::make_shared<GL_CameraCtr>(*jump);
    toMissing->Guid = 2;
    toMissing->CtrType = GL_CameraCtrType::MoveToActor;
    toMissing->ActorGuid = 404;
    toMissing->SleepTime = 5000;
    level->CameraCtrs.push_back(toMissing);
    eng->OpLimitType = GL_OpLimitType::None;
    Run(toMissing);
    // No frame has passed, so the sleep of 5000 was not waited for: without the unit the node is
    // left at once.
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);

    auto enemy = Node<GL_Actor>(30, {9});
    enemy->ActorId = 2;
    enemy->Camp = ActorGroupType::Enemy;
    enemy->Pos = {4, 5};
    eng->OpLimitType = GL_OpLimitType::None;
    Run(enemy);  // placed by the battle's AddActor
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::OnlyWait);
}

}  // namespace

namespace {

// The campaign's first level, on the test grid: its opening chain reads the opening story, asks its
// question, and after the answer ends with the battle handed to play.
TEST_F(LevelRunnerTest, TheFirstLevelsOpeningChainRunsToPlay) {
    engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
    engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
    std::shared_ptr<GameLevel> first = GameLevel::Load("", "001");
    ASSERT_NE(first, nullptr);
    eng->NowLevel = first;
    // Loading the level does not fill the engine's trigger table. The fixture's Trigger does it
    // for built levels, so here each one is added by hand.
    for (const auto& trigger : first->Triggers)
        eng->triggerManager->Add(trigger->Guid, trigger);
    eng->triggerManager->Update();
    Put(1, ActorGroupType::Our, {1, 1});
    Put(2, ActorGroupType::Enemy, {6, 6});
    eng->DoLevelNode(first->GetNextNode(*first->Start, 0).get());
    // Without a dialogue panel the stand-in speaks each line and takes the first answer.
    const int frames = FramesUntil([&] { return eng->GameState != GameState::Story; });
    // The story plays over several frames. A chain that skipped it would be back in play sooner.
    EXPECT_GE(frames, 6);
    // The speaker's name is read from the actor table, so the expected line follows the data.
    const std::string lu = GameGloble::actors.Find(2)->name;
    EXPECT_TRUE(log.Contains("[Talk] " + lu + "：前面的林子太静了……小心，恐怕有山贼埋伏。"));
    EXPECT_TRUE(log.Contains("[Narrator] 暮春时节"));
    EXPECT_TRUE(log.Contains("→ 1 (no dialogue panel: first answer)"));
    EXPECT_EQ(eng->GameState, GameState::Playing);
    // The chain's end hands over to the first turn, which begins at least one frame later.
    EXPECT_GE(FramesUntil([&] { return eng->NowOpGroup != ActorGroupType::None; }), 1);
    // Every kind of node met on the way must be one that the runner knows.
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find("Unknow level node"), std::string::npos) << line.text;
}

}  // namespace

namespace {

TEST_F(LevelRunnerTest, AScriptedMoveContinuesTheChainOnArrival) {
    OurTurn();
    GameActor* unit = Put(2, ActorGroupType::Enemy, {1, 3});
    Mark(9, GL_OpLimitType::OnlyWait);
    auto move = Node<GL_Action>(1, {9});
    move->ActionType = GL_ActionType::ActorCtr;
    move->ActorCtrType = GL_ActorCtrType::Move;
    move->ActorGuid = unit->Guid();
    move->TargetPos = {4, 3};
    Run(move);
    // Three cells lie ahead, so the chain must still be waiting when the call returns. It goes on
    // only once the unit has walked to its target.
    EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::None);
    EXPECT_GE(FramesUntil([&] { return eng->OpLimitType == GL_OpLimitType::OnlyWait; }), 1);
    EXPECT_EQ(unit->MapPos(), GamePos(4, 3));
}

}  // namespace

namespace {

// A script node started during a computer side's turn pauses its loop; the chain's end restarts it
// after 0.1 s, and the wait begun before the pause does nothing.
TEST_F(LevelRunnerTest, AScriptNodePausesTheComputerSideUntilTheChainEnds) {
    Put(1, ActorGroupType::Our, {7, 7});
    Put(2, ActorGroupType::Enemy, {0, 0});
    // The computer's side has to be in turn, or the chain's end would hand the battle to the
    // player and restart nothing.
    GameEngineTestPeer::SetSide(*eng, ActorGroupType::Enemy);
    AIManager* ai = AIManager::Instance();
    ai->UseEngine(eng.get());
    ai->RunActorsAI(ActorGroupType::Enemy, &eng->EnemyActors, false);
    // Begins the loop with a wait. The script node comes in before that wait is over, so its
    // leftover must not act when its time comes.
    ASSERT_TRUE(ai->StartAI(1));
    auto first = Mark(1, GL_OpLimitType::OnlyWait);
    ASSERT_TRUE(level->UpdateGameInfo());
    eng->triggerManager->Update();
    eng->GameState = GameState::Playing;
    eng->DoLevelNode(first.get());
    engine::Engine::RunFrames(2);
    EXPECT_EQ(eng->GameState, GameState::Playing);  // the chain has ended
    EXPECT_EQ(ai->RunState(), AIRunState::Run);     // restarted by the empty stack
    EXPECT_EQ(ai->NowAIActorIndex, 0);
    // With the two frames before, 12 have passed, or 0.2 s, which is past the restart's 0.1 s. One
    // step has been taken.
    engine::Engine::RunFrames(10);
    EXPECT_EQ(ai->NowAIActorIndex, 1);  // the restarted step, not the one from before the pause
    // The manager is a shared instance that was given this test's engine and its list of enemies,
    // so its loop is stopped before they go away.
    ai->EndAI();
}

}  // namespace
