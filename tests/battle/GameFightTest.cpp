// The battle controller on a small battle: its operation-state writes, the per-frame gate, the
// clicks that select and cancel, the unit commands and the operate menu it fills.
#include <string>
#include <vector>

#include "FightFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Renderers.h"
#include "level/GL_Nodes.h"
#include "level/GameLevel.h"
#include "presentation/CameraControler.h"
#include "support/RecordManagers.h"
#include "units/ActorData.h"
#include "units/GameActor.h"

namespace {

using Group = ActorGroupType;
using Op = GameOperateType;

IUIFightOperate& Menu() {
    return UIFightOperate();
}

TEST_F(FightTest, WritingTheStateShowsTheButtonsAndClosesTheMenuWhenLeavingIt) {
    struct Case {
        Op state;
        bool menu;
        bool cancel;
    };
    // Each row is written over the state of the row before, so buttons must go off as well as on:
    // from Idle to SelectedActor the menu button disappears and the cancel button appears.
    const Case cases[] = {{Op::Idle, true, false},          {Op::SelectedActor, false, true},
                          {Op::SelectedOther, false, true}, {Op::Moving, false, false},
                          {Op::SelectTarget, false, true},  {Op::ViewInfo, true, false},
                          {Op::ChangePos, true, false},     {Op::ReadyView, false, false}};
    for (const Case& c : cases) {
        fight->GameOpType(c.state);
        EXPECT_EQ(UIFightStandInHud().menuVisible, c.menu) << static_cast<int>(c.state);
        EXPECT_EQ(UIFightStandInHud().cancelVisible, c.cancel) << static_cast<int>(c.state);
    }
    // This part is about the operate menu, not the HUD's menu button. It is shown by hand, so the
    // write of Idle is what has to close it.
    fight->GameOpType(Op::SelectOperate);
    Menu().Show();
    fight->GameOpType(Op::Idle);
    EXPECT_FALSE(Menu().IsShowing());
}

TEST_F(FightTest, TheGateReadsInputOnlyOnOurFocusedTurnOutsideTheUi) {
    struct Case {
        const char* name;
        bool focused;
        bool overUi;
        bool operate;
        Op state;
        bool open;
    };
    // The first row is the open case, and the next three each change one condition and close the
    // gate. The last row is stopped too, yet open, because ViewInfo belongs to the ready phase,
    // where the player may look around without having the turn.
    const Case cases[] = {
        {"our turn", true, false, true, Op::Idle, true},
        {"no focus", false, false, true, Op::Idle, false},
        {"over the UI", true, true, true, Op::Idle, false},
        {"stopped", true, false, false, Op::Idle, false},
        {"ready phase while stopped", true, false, false, Op::ViewInfo, true},
    };
    for (const Case& c : cases) {
        engine::Input::Focus(c.focused);
        // The lambda refers to the loop's current row, so it is replaced in each round and removed
        // after the loop, before the gate is asked again.
        GameFight::PointerOverUI = [&](engine::Vector2) { return c.overUi; };
        if (c.operate)
            fight->StartOperate();
        else
            fight->StopOperate();
        fight->GameOpType(c.state);
        EXPECT_EQ(fight->InputGateOpen(), c.open) << c.name;
    }
    GameFight::PointerOverUI = nullptr;
    engine::Input::Focus(true);
    fight->StartOperate();
    fight->GameOpType(Op::ReadyView);
    // Focus, pointer and operation all allow input here, so the game state alone makes the
    // difference: ReadyView still passes during a story, Idle does not.
    eng->GameState = GameState::Story;
    EXPECT_TRUE(fight->InputGateOpen());
    fight->GameOpType(Op::Idle);
    EXPECT_FALSE(fight->InputGateOpen());
}

// The gate asks about the pointer where it is now, not where the last event it let through left it.
TEST_F(FightTest, TheGateAsksAboutThePointerWhereItIsNow) {
    fight->StartOperate();
    fight->GameOpType(Op::Idle);
    // Everything right of x = 600 counts as UI, so 700 is over it and 10 or 100 is not.
    GameFight::PointerOverUI = [](engine::Vector2 at) { return at.x > 600; };
    // The stored position says free ground while the real pointer is at 700. A gate that used the
    // stored one would be open here.
    fight->pointerPos = {10, 10};
    engine::Input::MouseMove(700, 10);
    EXPECT_FALSE(fight->InputGateOpen());
    // The reverse: the stored position lies over the UI, the real pointer at 100 does not, so the
    // gate has to open.
    fight->pointerPos = {700, 10};
    engine::Input::MouseMove(100, 10);
    EXPECT_TRUE(fight->InputGateOpen());
    GameFight::PointerOverUI = nullptr;
}

TEST_F(FightTest, AClickOverTheUiIsIgnored) {
    GameActor* hero = Put(1, Group::Our, {2, 2});
    // A function that always answers true puts the whole screen under the UI. The same click is
    // repeated once it is removed, so the hook is the only difference.
    GameFight::PointerOverUI = [](engine::Vector2) { return true; };
    Click({2, 2});
    EXPECT_EQ(eng->SelectedActor.get(), nullptr);
    GameFight::PointerOverUI = nullptr;
    Click({2, 2});
    // One selection shows in three places that have to agree: the engine's selected unit, the
    // controller's state and the unit's own state.
    EXPECT_EQ(eng->SelectedActor.get(), hero);
    EXPECT_EQ(fight->GameOpType(), Op::SelectedActor);
    EXPECT_EQ(hero->ActorOPTypeInfo(), ActorOPType::Selected);
}

TEST_F(FightTest, SelectingOthersFinishedUnitsAndDetails) {
    GameActor* enemy = Put(13, Group::Enemy, {5, 5});
    GameActor* done = Put(2, Group::Our, {1, 1});
    // A unit that is done for this round cannot be picked; the click leaves the selection empty
    // and logs the reason.
    done->SetActorOPTypeInfo(ActorOPType::FinishAll);
    Click({1, 1});
    EXPECT_EQ(eng->SelectedActor.get(), nullptr);
    EXPECT_TRUE(log.Contains("已经完成本回合操作，请选择其他角色"));

    Click({5, 5});
    EXPECT_EQ(eng->SelectedActor.get(), enemy);
    EXPECT_EQ(fight->GameOpType(), Op::SelectedOther);
    // The first click on an enemy only selects it, so the panel must not have been opened yet.
    EXPECT_EQ(UIFightHeroInfoStandInPanel().opened, 0);
    Click({5, 5});  // the second click on the selected enemy opens its details
    EXPECT_EQ(UIFightHeroInfoStandInPanel().actor.get(), enemy);
    fight->OnCancel(InputType::Mouse);
    EXPECT_EQ(eng->SelectedActor.get(), nullptr);
    EXPECT_EQ(fight->GameOpType(), Op::Idle);
}

TEST_F(FightTest, CancelIsRefusedUnderALimitAndPutsTheUnitBackOtherwise) {
    GameActor* hero = Put(1, Group::Our, {2, 2});
    Click({2, 2});
    ASSERT_EQ(fight->GameOpType(), Op::SelectedActor);
    // Two separate limits can refuse a cancel. Each is set while the other is off, so each has to
    // block on its own, and the last cancel runs with both lifted.
    eng->OpLimitType = GL_OpLimitType::CantCancel;
    fight->OnCancel(InputType::Mouse);
    EXPECT_EQ(fight->GameOpType(), Op::SelectedActor);
    eng->OpLimitType = GL_OpLimitType::None;
    eng->MoveLimit = true;
    fight->OnCancel(InputType::Mouse);
    EXPECT_EQ(fight->GameOpType(), Op::SelectedActor);
    eng->MoveLimit = false;
    fight->OnCancel(InputType::Mouse);
    EXPECT_EQ(fight->GameOpType(), Op::Idle);
    EXPECT_EQ(eng->SelectedActor.get(), nullptr);
    // Back to Waiting rather than finished: a cancelled selection does not cost the unit its turn.
    EXPECT_EQ(hero->ActorOPTypeInfo(), ActorOPType::Waiting);
}

TEST_F(FightTest, NextUnitScansFromTheIndexWithoutWrapping) {
    GameActor* first = Put(1, Group::Our, {1, 1});
    // With units 1 and 2 of the list finished, only index 0 has anyone waiting. A scan from index
    // 1 or 2 must therefore find nobody, as it does not go round to the start.
    Put(2, Group::Our, {2, 2})->SetActorOPTypeInfo(ActorOPType::FinishAll);
    Put(3, Group::Our, {3, 3})->SetActorOPTypeInfo(ActorOPType::FinishAll);
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<CameraControler>();
    fight->OnChangeActor();  // the index reaches 0, the first unit
    EXPECT_EQ(GamePos(camera->viewTarget), first->MapPos());
    // Emptying the target makes the next two calls visible: if it is still zero after them,
    // neither moved the camera.
    camera->viewTarget = {};
    fight->OnChangeActor();  // 1: nothing waiting from there on
    fight->OnChangeActor();  // 2
    EXPECT_EQ(camera->viewTarget, engine::Vector3{});
    // The index itself does go round: after 0, 1 and 2 the fourth call is at 0 again and finds the
    // first unit.
    fight->OnChangeActor();  // back to 0
    EXPECT_EQ(GamePos(camera->viewTarget), first->MapPos());
}

// A fallen unit's last words take the battle from the player while they play, as a script does.
TEST_F(FightTest, LastWordsStopThePlayersOperationWhileTheyPlay) {
    GameActor* ours = Put(1, Group::Our, {1, 1});
    GameActor* enemy = Put(13, Group::Enemy, {2, 1});
    auto level = std::make_shared<GameLevel>();
    auto node = std::make_shared<GL_Actor>();
    // The shared Guid ties the level's node, and so its last words, to the unit on the field.
    node->Guid = enemy->Guid();
    node->LastWords = "此仇……必报……";
    level->Actors.push_back(node);
    ASSERT_TRUE(level->UpdateGameInfo());
    eng->NowLevel = level;
    ASSERT_TRUE(fight->CanOperate());
    // The death is reported directly with the HP already at 0, so no attack has to be played
    // first.
    enemy->OwnActorData()->actorHP = 0;
    eng->OnActorDie(enemy, ours);
    EXPECT_TRUE(fight->CanOperate());  // pushed: the words wait for the step under way
    // Running the queue starts the words, and the player loses control in the same call, before a
    // frame passes.
    eng->DoActionQueue();
    EXPECT_FALSE(fight->CanOperate());
    ASSERT_GE(FramesUntil([&] { return log.Contains("此仇……必报……"); }, 10), 0);
    // Asked again once the text has appeared, since control must stay away while the words play,
    // not only at their start.
    EXPECT_FALSE(fight->CanOperate());
    eng->NowLevel = nullptr;
}

TEST_F(FightTest, EndTurnOnlyFromIdleOnOurSide) {
    Put(1, Group::Our, {1, 1});
    Put(13, Group::Enemy, {6, 6});
    // With a unit selected the call must change nothing; the same call from Idle then ends the
    // turn.
    fight->GameOpType(Op::SelectedActor);
    fight->OnChangeRound();
    EXPECT_EQ(eng->NowOpGroup, Group::Our);
    fight->GameOpType(Op::Idle);
    fight->OnChangeRound();
    // Fixes only that the turn has left our side, not which camp comes next.
    EXPECT_NE(eng->NowOpGroup, Group::Our);
}

TEST_F(FightTest, HoverWorksOncePerEnteredCellAndDetailsStepThroughHeroesOnly) {
    Put(1, Group::Our, {2, 2});
    Click({2, 2});
    const std::optional<engine::Vector2> at = GameFight::CellScreenPoint({2, 5});
    ASSERT_TRUE(at);
    fight->OnMove(*at);
    EXPECT_EQ(GameCursor::CurrMapPos, GamePos(2, 5));
    // A world position maps to a cell by x and z, with y as the height, so {2, 1, 5} is cell (2,
    // 5), where the cursor already stands. Show answers false when it had nothing to do.
    EXPECT_FALSE(GameCursor::Show(engine::Vector3{2, 1, 5}, true));  // the same cell: nothing again
    EXPECT_EQ(GameCursor::CursorType(), MouseCursorType::Move);

    GameActor* bandit = Put(15, Group::Enemy, {6, 6});
    Put(18, Group::Enemy, {7, 7});  // a chest
    Put(13, Group::Enemy, {6, 7});
    fight->CheckActorInfo(bandit);
    // Of the four units on the field two are counted, 15 and 13: our hero is in another camp and
    // the chest is left out.
    ASSERT_EQ(fight->ActorGroups.size(), 2u);  // the chest is no hero
    EXPECT_EQ(UIFightHeroInfoStandInPanel().actor.get(), bandit);
}

TEST_F(FightTest, MovingTheDetailsToAnotherCampsUnitClosesThePanelFirst) {
    GameActor* bandit = Put(15, Group::Enemy, {6, 6});
    UIFightHeroInfoStandIn& panel = UIFightHeroInfoStandInPanel();
    fight->ChangerActorInfo({}, bandit);
    EXPECT_EQ(panel.closed, 1);
    // openedAtClose holds how often the panel had been opened when it was closed. A 0 there with
    // one open in total proves the order: close first, then open.
    EXPECT_EQ(panel.openedAtClose, 0);  // closed before it reopened on the unit
    EXPECT_EQ(panel.opened, 1);
    EXPECT_EQ(panel.record, bandit->OwnActorData());
    EXPECT_TRUE(panel.arrows);
}

// ---- commands ----

TEST_F(FightTest, ClickingTheOwnCellOpensTheMenuWithoutAMove) {
    GameActor* hero = Put(1, Group::Our, {2, 2});
    Click({2, 2});
    // The first click selects, the second is an order to go to the cell where the unit already
    // stands. It skips the Moving state and goes to the menu at once.
    Click({2, 2});
    EXPECT_EQ(fight->GameOpType(), Op::SelectOperate);
    EXPECT_TRUE(Menu().IsShowing());
    EXPECT_EQ(hero->MapPos(), GamePos(2, 2));
    EXPECT_EQ(hero->ActorOPTypeInfo(), ActorOPType::WaitOperate);
}

TEST_F(FightTest, EnemiesAndFriendsUnderTheSelectedUnitsClick) {
    Put(1, Group::Our, {2, 2});
    Put(13, Group::Enemy, {7, 7});  // outside every area: nothing but the forecast
    Put(2, Group::Friend, {2, 3});
    Click({2, 2});
    // The click on the far enemy and the one on the friend both leave the unit selected, so the
    // player can still give an order.
    Click({7, 7});
    EXPECT_EQ(fight->GameOpType(), Op::SelectedActor);
    Click({2, 3});
    EXPECT_EQ(fight->GameOpType(), Op::SelectedActor);
    GameActor* near = Put(13, Group::Enemy, {3, 2});
    // The near enemy arrived while the unit was already selected, so the selection is dropped and
    // made again before the attack; the areas are then worked out with the enemy in place.
    fight->OnCancel(InputType::Mouse);
    Click({2, 2});
    Click({3, 2});  // inside the attack area: attacks from where it stands
    EXPECT_EQ(fight->GameOpType(), Op::Attacking);
    EXPECT_NE(near, nullptr);
}

TEST_F(FightTest, MovingToAFreeCellOpensTheMenuOnArrival) {
    GameActor* hero = Put(1, Group::Our, {2, 2});
    Click({2, 2});
    Click({2, 4});
    // Checked before any frame runs: the click itself starts the walk, and the menu opens only
    // once the unit has arrived.
    EXPECT_EQ(fight->GameOpType(), Op::Moving);
    EXPECT_EQ(hero->ActorOPTypeInfo(), ActorOPType::Moving);
    EXPECT_GE(FramesUntil([&] { return fight->GameOpType() == Op::SelectOperate; }), 0);
    EXPECT_EQ(hero->MapPos(), GamePos(2, 4));
    EXPECT_TRUE(Menu().IsShowing());
}

TEST_F(FightTest, TargetOrdersRefuseUnsuitedTargetsWithALogLine) {
    GameActor* healer = Put(5, Group::Our, {2, 2});
    GameActor* ally = Put(1, Group::Our, {2, 3});
    ally->SetActorOPTypeInfo(ActorOPType::FinishAll);
    Click({2, 2});
    Click({2, 2});
    ASSERT_EQ(fight->GameOpType(), Op::SelectOperate);
    // Calling the order directly skips the menu press; the unit now waits for a target for its
    // art.
    fight->ShuLogic();
    ASSERT_EQ(fight->GameOpType(), Op::SelectTarget);
    Click({2, 3});  // full HP: no heal
    EXPECT_TRUE(log.Contains("加血，因为他满血"));
    // A refusal keeps the target state, so another target can be clicked without opening the menu
    // again.
    EXPECT_EQ(fight->GameOpType(), Op::SelectTarget);

    // Only the unit's own state is switched to attack. The controller stays in SelectTarget, so
    // the same click on the same ally now meets the attack's rules and gets the attack's message.
    healer->SetActorOPTypeInfo(ActorOPType::OperateAttack);
    Click({2, 3});  // attack on a friend
    EXPECT_TRUE(log.Contains("不能攻击我军部队,name:"));
    EXPECT_EQ(fight->GameOpType(), Op::SelectTarget);
}

TEST_F(FightTest, TargetChoiceMarksEveryAttackableEnemyWithAVisibleMarker) {
    Put(1, Group::Our, {2, 2});
    Put(13, Group::Enemy, {3, 2});
    Click({2, 2});
    Click({2, 2});
    ASSERT_EQ(fight->GameOpType(), Op::SelectOperate);
    fight->ReadyAttack();
    // One enemy stands in reach, so there is exactly one marker; front() below relies on that.
    ASSERT_EQ(fight->ShownCanAttackAnims().size(), 1u);
    const engine::GameObject* marker = fight->ShownCanAttackAnims().front().get();
    ASSERT_TRUE(marker && marker->activeSelf());
    const auto* look = marker->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(look && look->mesh);
    // An active object with an empty mesh would draw nothing, so the triangles are checked as
    // well.
    EXPECT_FALSE(look->mesh->triangles.empty());
}

TEST_F(FightTest, TheUnexpectedStateWarningsNameTheState) {
    Put(1, Group::Our, {2, 2});
    // Written by hand to reach a combination that normal clicks do not give. The log must carry
    // the state's name, not its number.
    fight->GameOpType(Op::SelectTarget);  // a target state with no unit selected
    Click({5, 5});
    EXPECT_TRUE(log.Contains("此处不应该执行到:SelectTarget"));
    // A state that clicks have no handling for logs two lines, one for the unhandled type and one
    // for the place that should not be reached.
    fight->GameOpType(Op::Eating);
    Click({5, 5});
    EXPECT_TRUE(log.Contains("未处理的操作类型:Eating"));
    EXPECT_TRUE(log.Contains("此处不应该执行到:Eating"));
}

TEST_F(FightTest, PluckRefusesAnUnfinishedUnitAndRestoresAFinishedOne) {
    GameActor* player = Put(8, Group::Our, {2, 2});
    GameActor* ally = Put(2, Group::Our, {3, 2});
    // Pluck is offered only next to a finished ally, so this has to be set before the menu is
    // filled.
    ally->SetActorOPTypeInfo(ActorOPType::FinishAll);
    Click({2, 2});
    Click({2, 2});
    ASSERT_TRUE(Contains(Menu().CurOperateType(), OperateType::Pluck));
    ASSERT_TRUE(Menu().Press(OperateType::Pluck));
    ASSERT_EQ(fight->GameOpType(), Op::SelectTarget);
    // Changed after the menu offered Pluck, so the refusal has to come from the check on the
    // clicked target. The state stays SelectTarget and the second click needs no new menu.
    ally->SetActorOPTypeInfo(ActorOPType::Waiting);
    Click({3, 2});
    EXPECT_TRUE(log.Contains(" 使用弹奏"));
    EXPECT_EQ(fight->GameOpType(), Op::SelectTarget);
    ally->SetActorOPTypeInfo(ActorOPType::FinishAll);
    Click({3, 2});
    // Waiting again means that the ally can act once more this round; the player of the tune pays
    // with its own turn, as the last check shows.
    EXPECT_EQ(ally->ActorOPTypeInfo(), ActorOPType::Waiting);
    EXPECT_EQ(fight->GameOpType(), Op::Attacking);
    const int frames = FramesUntil([&] { return fight->GameOpType() == Op::Idle; });
    // The action takes at least 90 frames; 6 more are allowed before the return to Idle counts as
    // late.
    EXPECT_GE(frames, 90);
    EXPECT_LE(frames, 96);
    EXPECT_EQ(player->ActorOPTypeInfo(), ActorOPType::FinishAll);
}

TEST_F(FightTest, SummonKeepsTheTurnOnAnOccupiedCellAndSpendsItWhenTheHeroIsOwned) {
    GameRecordManager& records = testsupport::NewRecordManager();
    records.InitNewGameRecord(0);
    // The order matters. Nothing here marks the hero as owned by hand: the second pass expects it
    // to be owned because the first pass summoned it.
    for (const bool owned : {false, true}) {
        SCOPED_TRACE(owned ? "owned" : "free");
        GameActor* caller = Put(5, Group::Our, {2, 2});
        Put(13, Group::Enemy, {1, 2});  // the first summon cell is taken
        // Selecting the caller directly and filling the menu at once replaces the two clicks that
        // would lead here.
        eng->SelectedActor = caller;
        fight->ShowOperateUI(true);
        ASSERT_TRUE(Menu().Press(OperateType::Summon));
        Click({1, 2});
        // Either refusal will do; what counts is that the taken cell leaves the caller in
        // SelectTarget with its turn unspent.
        EXPECT_TRUE(log.Contains("因为有其他部队") ||
                    log.Contains("SelectActorDoSummon targetPoint has actor"));
        EXPECT_EQ(fight->GameOpType(), Op::SelectTarget);
        // Counted after the refused click, so only the click on the free cell can change the
        // number: one more unit in the first pass, none in the second.
        const std::size_t before = eng->OurActors.size();
        Click({2, 1});
        EXPECT_EQ(fight->GameOpType(), Op::Idle);
        // Holds in both passes: the caller's turn is spent even when the hero is already owned and
        // nobody appears.
        EXPECT_EQ(caller->ActorOPTypeInfo(), ActorOPType::FinishAll);
        EXPECT_EQ(eng->OurActors.size(), owned ? before : before + 1);
        if (!owned) {
            GameActor* fox = eng->GetActorOnMapPos({2, 1});
            ASSERT_NE(fox, nullptr);
            EXPECT_EQ(fox->ActorId(), 17);
            EXPECT_EQ(fox->Guid(), lastGuid + 1);  // above every Guid on the field
            // The summoned unit leaves the field again, so cell (2, 1) is free for the second
            // pass.
            eng->ActorRetreat(fox->Guid(), true);
        }
        eng->ActorRetreat(caller->Guid(), true);
        engine::Engine::Step();
        // Otherwise the refusal logged in the first pass would satisfy the check of the second.
        log.Clear();
    }
}

// ---- the operate menu ----

TEST_F(FightTest, TheMenuOffersWhatTheUnitCanDo) {
    // shown lists the entries that the menu displays, click those that can be pressed; a limit
    // narrows the second and leaves the first alone.
    struct Case {
        const char* name;
        int hero;
        bool silenced;
        bool canAct;
        GL_OpLimitType limit;
        OperateType shown;
        OperateType click;
    };
    const OperateType def = DefaultOperate;
    // All rows have an enemy on the next cell. The silenced row still gets only the default
    // entries. OnlyWait shows Attack but lets Wait alone be pressed, and CantCancel takes just the
    // Cancel bit out of what can be pressed.
    const Case cases[] = {
        {"sword next to an enemy", 1, false, true, GL_OpLimitType::None, def | OperateType::Attack,
         def | OperateType::Attack},
        {"halberd silenced", 9, true, true, GL_OpLimitType::None, def, def},
        {"cannot act", 1, false, false, GL_OpLimitType::None, def | OperateType::Attack, def},
        {"only wait", 1, false, true, GL_OpLimitType::OnlyWait, def | OperateType::Attack, OperateType::Wait},
        {"cannot cancel", 1, false, true, GL_OpLimitType::CantCancel, def | OperateType::Attack,
         (def | OperateType::Attack) & ~OperateType::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameActor* unit = Put(c.hero, Group::Our, {2, 2});
        GameActor* enemy = Put(13, Group::Enemy, {3, 2});
        if (c.silenced)
            unit->AddActorState(ActorState::ChenMo, nullptr);
        // Set before the menu is filled, since the clickable entries are worked out at that
        // moment.
        eng->OpLimitType = c.limit;
        eng->SelectedActor = unit;
        fight->ShowOperateUI(c.canAct);
        EXPECT_EQ(Menu().CurOperateType(), c.shown);
        EXPECT_EQ(Menu().CurOperateClick(), c.click);
        // Leaving the menu's state closes it before the selection goes; both units then retreat so
        // that the next row can use the same cells.
        fight->GameOpType(Op::Idle);
        eng->OpLimitType = GL_OpLimitType::None;
        eng->SelectedActor = nullptr;
        eng->ActorRetreat(unit->Guid(), true);
        eng->ActorRetreat(enemy->Guid(), true);
        engine::Engine::Step();
    }
}

TEST_F(FightTest, ACasterGetsShuWithItsShortNameAndNeverAttack) {
    GameActor* healer = Put(5, Group::Our, {2, 2});
    GameActor* hurt = Put(1, Group::Our, {2, 3});
    // An enemy within reach, so the missing Attack entry cannot be put down to a lack of targets.
    Put(13, Group::Enemy, {3, 2});
    // A heal is refused at full HP, so the ally is brought down to 1 to give the art someone to
    // work on.
    hurt->OwnActorData()->SetActorHP(1);
    eng->SelectedActor = healer;
    fight->ShowOperateUI(true);
    EXPECT_TRUE(Contains(Menu().CurOperateType(), OperateType::Shu));
    EXPECT_FALSE(Contains(Menu().CurOperateType(), OperateType::Attack));
    EXPECT_EQ(UIFightOperateStandInMenu().captions[OperateType::Shu], "回春");
}

TEST_F(FightTest, PluckIsOfferedToHeroEightOnlyNextToAFinishedAlly) {
    // Both passes place the same two units on the same cells; only the ally's finished state
    // differs, so it alone decides the entry.
    for (const bool finished : {false, true}) {
        GameActor* player = Put(8, Group::Our, {2, 2});
        GameActor* ally = Put(1, Group::Our, {2, 3});
        if (finished)
            ally->SetActorOPTypeInfo(ActorOPType::FinishAll);
        eng->SelectedActor = player;
        fight->ShowOperateUI(true);
        EXPECT_EQ(Contains(Menu().CurOperateType(), OperateType::Pluck), finished);
        fight->GameOpType(Op::Idle);
        eng->SelectedActor = nullptr;
        eng->ActorRetreat(player->Guid(), true);
        eng->ActorRetreat(ally->Guid(), true);
        engine::Engine::Step();
    }
}

// ---- ready phase ----

TEST_F(FightTest, ViewingUnitsInTheReadyPhase) {
    GameActor* a = Put(1, Group::Our, {2, 2});
    GameActor* b = Put(13, Group::Enemy, {5, 5});
    eng->GameState = GameState::Ready;
    fight->Ready_ViewInfo();
    EXPECT_TRUE(fight->InputGateOpen());
    Click({2, 2});
    EXPECT_EQ(fight->ReadySelectedActor(), a);
    // The pick has to draw the unit's move area; the last check of this test looks for that area
    // to be gone again.
    const std::size_t aAreas = AreaManager::Instance()->MoveAreas().size();
    EXPECT_GT(aAreas, 0u);
    Click({5, 5});
    EXPECT_EQ(fight->ReadySelectedActor(), b);
    // The details open on a second click on the same unit. This was the first on b, although a was
    // picked before it.
    EXPECT_EQ(UIFightHeroInfoStandInPanel().opened, 0);
    Click({5, 5});  // again: its details
    EXPECT_EQ(UIFightHeroInfoStandInPanel().actor.get(), b);
    Click({0, 7});  // empty ground clears the pick
    EXPECT_EQ(fight->ReadySelectedActor(), nullptr);
    // The areas may be removed or merely hidden, so an inactive first one passes as well as an
    // empty list.
    EXPECT_TRUE(AreaManager::Instance()->MoveAreas().empty() ||
                !AreaManager::Instance()->MoveAreas().front()->activeSelf());
}

TEST_F(FightTest, OnlyDeployedHeroesWithAMarkerCanBeSwapped) {
    Put(1, Group::Our, {2, 2});
    fight->Ready_ChangePos();
    // The hero was put straight on the field and not deployed through the ready phase, so the
    // click neither picks it nor draws a marker.
    Click({2, 2});  // not a ready-phase unit
    EXPECT_EQ(fight->ReadySelectedActor(), nullptr);
    EXPECT_EQ(fight->ChangePosView(), nullptr);
    fight->Ready_ShowMenu();
    EXPECT_EQ(fight->GameOpType(), Op::ReadyView);
    Click({2, 2});  // the map menu is open: nothing
    EXPECT_EQ(fight->ReadySelectedActor(), nullptr);
}

}  // namespace
