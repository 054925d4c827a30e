// A battle captured into the save record, written and read back through the record files, and
// resumed: at the level's beginning (the ready phase again) and in the middle of a battle (our turn
// of round 2). The fixture level is the ready phase's (slots 10, 11, later slot 12, fixed hero 5).
#include <memory>
#include <string>
#include <vector>

#include "LevelSetupFixture.h"
#include "battle/ArmyAdviserSystem.h"
#include "battle/GoToFightSystem.h"
#include "data/BattleStateSource.h"
#include "data/GameRecordFileHandler.h"
#include "level/GL_Nodes.h"
#include "level/GL_TrapManager.h"
#include "level/GL_TriggerManager.h"
#include "level/TaskSystem.h"
#include "presentation/CameraControler.h"
#include "support/TempDir.h"
#include "units/ActorController.h"

namespace {

// Drives a battle through a full save and resume. SetUp brings the fixture level to its ready
// phase with heroes 1 to 3 picked and hero 6 as adviser; a test then plays on to the point it
// wants and shapes the state there. Capture copies the live battle into the current record,
// WriteAndRead replaces that record with one read back from disk, and Resume loads the level again
// and starts it from the record. They must run in that order, since each works on what the one
// before left in records->NowGameRecordData.
class BattleResume : public LevelSetupTest {
  protected:
    void SetUp() override {
        LevelSetupTest::SetUp();
        hero_tables::Load(GameGloble::armyAdviserActor);
        hero_tables::Load(GameGloble::armyAdviserPlot);
        GameEngine::RegisterAdviserTemplates();
        adviser().Reset();
        // Hero 6 has to be owned before the adviser is set, because the result of
        // FindOwnActorData(6) is dereferenced at once.
        for (int hero = 1; hero <= 3; ++hero)
            Own(hero);
        Own(6);
        adviser().SetActorID(*records->FindOwnActorData(6));
        Load(Fixture("ready_slots"));
        ASSERT_TRUE(eng->StartGame(nullptr));
        ASSERT_GE(FramesUntil([&] { return log.Contains("UIFightReady open"); }), 1);
        // Heroes are only picked here, not placed. The tests see them on the slot cells after
        // ViewMap or ReadyBackFight.
        for (int hero : {1, 2, 3})
            GoToFightSystem::SetFight(hero, true);
    }

    void TearDown() override {
        // The adviser is one shared instance, so its picks and spent points would otherwise carry
        // over into the next test.
        adviser().Reset();
        LevelSetupTest::TearDown();
    }
    static ArmyAdviserSystem& adviser() { return *ArmyAdviserSystem::Instance(); }
    // In the map view: a spike trap (plot 11) on cell (6,6) and a rousing plan (plot 6) on the hero
    // of slot S2 for round 3.
    void PlanTrapAndPlan() {
        eng->NowPlotData = ArmyAdviserSystem::FindPlotData(11);
        ASSERT_TRUE(eng->Adviser_SetTrap(MapItemManager::GetLandPos(GamePos(6, 6))));
        eng->NowPlotData = ArmyAdviserSystem::FindPlotData(6);
        // The plan takes its target from the unit standing on (2,1), so ViewMap must have placed
        // the heroes before this helper is called.
        eng->NowPlanSelectActor = UnitOn(2, 1);
        eng->NowPlaneSelectPos = GamePos(2, 1);
        eng->Adviser_SetPlan(3);
        ASSERT_EQ(eng->AdviserPlans().size(), 1u);
    }
    // Holds after both kinds of resume: the plan keeps its round and its target by guid (11, the
    // hero on slot S2), and its view object exists again.
    void ExpectThePlan() const {
        ASSERT_EQ(eng->AdviserPlans().size(), 1u);
        const GameEngine::AdviserPlan& plan = *eng->AdviserPlans()[0];
        EXPECT_EQ(plan.Type, AdviserPlanType::JiJiang);
        EXPECT_EQ(plan.RoundNum, 3);
        EXPECT_EQ(plan.ActorGuid, 11);
        EXPECT_TRUE(plan.GameView);
    }

    // What the record manager takes from the battle before a save.
    void Capture() {
        // Goes through the installed source rather than the engine, so the test reads the battle
        // by the same interface the record manager uses.
        BattleStateSource* source = BattleStateSource::Installed();
        ASSERT_NE(source, nullptr);
        GameRecordData& record = *records->NowGameRecordData;
        record.viewData->levelRound = source->NowRounds();
        record.actorGroupType = source->NowOpGroup();
        record.gameState = source->NowGameState();
        record.nowLevelNodeGuid = source->NowLevelNodeGuid();
        record.ourActors = source->CampActorDatas(ActorGroupType::Our);
        record.friendActors = source->CampActorDatas(ActorGroupType::Friend);
        record.enemyActors = source->CampActorDatas(ActorGroupType::Enemy);
        // Fills the record's remaining lists. A change to the battle has to come before Capture to
        // be saved, while a test that wants a damaged record edits it afterwards.
        source->RefreshRecordLists(record);
    }
    // Through the record files and back, as the current record.
    void WriteAndRead() {
        TempDir dir("battle_resume");
        engine::Ref<GameRecordFileHandler> handler =
            engine::GameObject::Create("GameManager")->AddComponent<GameRecordFileHandler>();
        bool written = false;
        handler->SaveDataToFile(*records->NowGameRecordData, dir.File("Record0.dat"),
                                [&](bool ok) { written = ok; });
        // No frame is stepped between the save call and this check, so the save must report back
        // before it returns. The load below is given up to 10 frames.
        ASSERT_TRUE(written);
        std::shared_ptr<GameRecordData> read;
        handler->LoadData<GameRecordData>(dir.File("Record0.dat"),
                                          [&](std::shared_ptr<GameRecordData> r) { read = std::move(r); });
        // The wait has to end inside this function: the callback writes to the local `read`, and
        // the file lies in a temporary folder owned by `dir`.
        ASSERT_GE(FramesUntil([&] { return read != nullptr; }, 10), 0);
        // From here on the tests compare against the object built from the file, so a field lost
        // in writing or reading shows up after Resume.
        records->NowGameRecordData = read;
    }
    void Resume() {
        engine::Task<void> load = eng->LoadLevelFromRecord(Fixture("ready_slots"));
        ASSERT_GE(FramesUntil([&] { return load.IsCompleted(); }), 0);
        // A faulted task counts as completed too, so the wait above does not prove that the level
        // loaded.
        ASSERT_TRUE(load.IsCompletedSuccessfully());
        // Raised by the caller and expected to be lowered by StartGameFromRecord, so that a later
        // ordinary start is not taken for a resume.
        GameGloble::LoadFromRecordFlag = true;
        ASSERT_TRUE(eng->StartGameFromRecord(nullptr));
        EXPECT_FALSE(GameGloble::LoadFromRecordFlag);
    }
    // Hero ids on cells (1,1), (2,1) and (3,1) in that order, 0 for an empty cell. {1, 2, 0} means
    // heroes 1 and 2 stand on the first two and the third is free.
    static std::vector<int> OnSlots() {
        std::vector<int> heroes;
        for (int x = 1; x <= 3; ++x) {
            GameActor* unit = UnitOn(x, 1);
            heroes.push_back(unit ? unit->ActorId() : 0);
        }
        return heroes;
    }
};

TEST_F(BattleResume, LevelBeginRecordReopensTheReadyPhase) {
    eng->ViewMap();
    ASSERT_EQ(OnSlots(), (std::vector<int>{1, 2, 3}));
    PlanTrapAndPlan();
    const int sp = adviser().NowArmyAdviserData->SP;
    // The adviser starts with 10 points and the trap and the plan together take 8, leaving 2. The
    // resume must bring back the 2 and not charge for them again.
    EXPECT_EQ(sp, 10 - 3 - 5);
    Capture();
    WriteAndRead();
    Resume();
    EXPECT_EQ(eng->GameState, GameState::Ready);
    // Compares identity, not content: the adviser has to work on the record's own data, or points
    // spent after the resume would miss the next save.
    EXPECT_EQ(adviser().NowArmyAdviserData, records->NowGameRecordData->armyAdviserData);
    EXPECT_EQ(adviser().NowArmyAdviserData->SP, sp);
    ASSERT_EQ(eng->AdviserTraps().size(), 1u);
    const GameEngine::AdviserTrapInfo& trap = eng->AdviserTraps()[0];
    EXPECT_EQ(trap.Pos, GamePos(6, 6));
    EXPECT_EQ(trap.APData->plotID, 11);
    ASSERT_TRUE(trap.Obj);
    EXPECT_EQ(trap.Obj->name(), "Trap");
    ExpectThePlan();
    // The picks survive although no hero is on the map yet: the slots come back with ActorId 0 and
    // the cells empty, and the ViewMap at the end of the test places heroes 1 to 3 again.
    EXPECT_EQ(GoToFightSystem::ActorList(), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(GoToFightSystem::PosCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const GoToFightPos& slot = *GoToFightSystem::PosList()[i];
        EXPECT_EQ(slot.Guid, 10 + i);
        EXPECT_EQ(slot.ActorId, 0);
        EXPECT_TRUE(slot.Obj);
    }
    EXPECT_EQ(GoToFightSystem::PosList()[1]->Dir, ActorDir::Right);
    ASSERT_EQ(GoToFightSystem::StoryPosList().size(), 1u);
    // The slot that opens later already holds its hero: the third pick, hero 3, is bound to guid
    // 12.
    EXPECT_EQ(GoToFightSystem::StoryPosList()[0]->ToString(), "Guid:12 Actor:3");
    EXPECT_EQ(OnSlots(), (std::vector<int>{0, 0, 0}));
    ASSERT_EQ(Units(eng->OurActors).size(), 1u);  // the fixed hero only
    EXPECT_EQ(UnitOn(5, 1)->ActorId(), 5);
    EXPECT_EQ(eng->GetGtfCount(), 4);
    EXPECT_TRUE(eng->triggerManager->Find(40)->Enabled);
    EXPECT_EQ(eng->trapManager->Find(30)->Effect, "Effect_Trap_DiCi");

    eng->ViewMap();
    EXPECT_EQ(OnSlots(), (std::vector<int>{1, 2, 3}));
}

TEST_F(BattleResume, MidBattleRecordResumesOnOurTurn) {
    eng->ViewMap();
    PlanTrapAndPlan();
    eng->ReadyBackFight();
    ASSERT_GE(FramesUntil([&] { return eng->NowOpGroup == ActorGroupType::Our; }), 1);
    // From here to Capture the battle is bent by hand, so that each restored item differs from
    // what a fresh start of the level would give.
    eng->NowRounds = 2;
    UnitOn(1, 1)->SetActorOPTypeInfo(ActorOPType::FinishAll);
    // The enemy is still listed when the record is taken, but with no life left. The resume must
    // not put it back, which leaves the enemy side empty.
    UnitOn(9, 8)->OwnActorData()->actorHP = 0;
    ASSERT_TRUE(eng->taskSystem->Logic_TakeTask(800));
    eng->triggerManager->Find(41)->Enabled = true;
    eng->triggerManager->Remove(40, false);
    eng->triggerManager->Update();
    Capture();
    WriteAndRead();
    CameraControler::Create();
    engine::Engine::Step();
    // Cleared after the camera is set up and before Resume, so the log checks below see only what
    // the resume writes.
    log.Clear();
    Resume();

    EXPECT_EQ(eng->NowRounds, 2);
    EXPECT_EQ(eng->NowOpGroup, ActorGroupType::Our);
    // The third cell is empty because hero 3 waits for the later slot 12; he is the one pick left
    // in ActorList. Running that node at the end of the test puts him there.
    ASSERT_EQ(OnSlots(), (std::vector<int>{1, 2, 0}));
    EXPECT_TRUE(UnitOn(1, 1)->MyController()->IsGray());
    EXPECT_EQ(UnitOn(1, 1)->ActorOPTypeInfo(), ActorOPType::FinishAll);
    EXPECT_FALSE(UnitOn(2, 1)->MyController()->IsGray());
    EXPECT_EQ(UnitOn(5, 1)->ActorId(), 5);
    EXPECT_EQ(UnitOn(9, 8), nullptr);
    EXPECT_TRUE(Units(eng->EnemyActors).empty());
    EXPECT_EQ(eng->triggerManager->Find(40), nullptr);
    EXPECT_TRUE(eng->triggerManager->Find(41)->Enabled);
    EXPECT_EQ(eng->taskSystem->Find(800)->State, TaskState::Take);
    EXPECT_EQ(eng->taskSystem->Find(801)->State, TaskState::Idle);
    EXPECT_EQ(GoToFightSystem::PosCount(), 0);
    EXPECT_EQ(GoToFightSystem::ActorList(), (std::vector<int>{3}));
    EXPECT_EQ(adviser().NowArmyAdviserData->SP, 2);
    // Once the battle has begun the planned trap is no longer a ready-phase entry. It is looked up
    // among the level's traps by its plot id, 11.
    EXPECT_TRUE(eng->AdviserTraps().empty());
    std::shared_ptr<GL_Trap> laid;
    for (const auto& trap : eng->trapManager->FindAll())
        if (trap->AdviserPlotId == 11)
            laid = trap;
    ASSERT_NE(laid, nullptr);
    EXPECT_EQ(laid->Pos, (engine::Vector2Int{6, 6}));
    ASSERT_TRUE(laid->AdviserObj);
    EXPECT_EQ(laid->AdviserObj->name(), "Trap");
    ExpectThePlan();
    // The view must hang on the newly made unit, not merely exist, so that it follows the hero.
    EXPECT_EQ(eng->AdviserPlans()[0]->GameView->transform()->parent(), UnitOn(2, 1)->transform());

    // The round card, then the camera's glide to the main unit; the turn is ours when it arrives.
    EXPECT_TRUE(log.Contains("UIFightAnim round card 1"));
    engine::Engine::Step();
    engine::Engine::Step();
    // Two frames in, the battle is still Loading and our turn has not been announced; both change
    // only once the wait below is over.
    EXPECT_EQ(eng->GameState, GameState::Loading);
    EXPECT_FALSE(log.Contains("RecordStartOperate........"));
    ASSERT_GE(FramesUntil([&] { return eng->GameState == GameState::Playing; }), 1);
    EXPECT_TRUE(log.Contains("RecordStartOperate........"));
    eng->DoLevelNode(eng->NowLevel->GetActor(12).get());
    engine::Engine::Step();
    EXPECT_EQ(OnSlots(), (std::vector<int>{1, 2, 3}));
}

// A record names the last script node the battle ran; the resume does not take that chain up again
// but says which one it was.
TEST_F(BattleResume, TheLastNodeRunIsRecordedAndReportedOnResume) {
    eng->ReadyBackFight();
    ASSERT_GE(FramesUntil([&] { return eng->NowOpGroup == ActorGroupType::Our; }), 1);
    auto hint = std::make_shared<GL_Story>();
    hint->Guid = 60;
    hint->Type = GL_Story::StoryType::HintInfo;
    hint->Words = "援军将至";
    // The node is added to the running level only, not to the fixture file that Resume loads
    // again. The record can therefore carry guid 60 while the resumed battle has no such node to
    // return to.
    eng->NowLevel->Storys.push_back(hint);
    eng->DoLevelNode(hint.get());
    ASSERT_EQ(eng->GameState, GameState::Playing);
    eng->NowRounds = 2;
    Capture();
    EXPECT_EQ(records->NowGameRecordData->nowLevelNodeGuid, 60);
    WriteAndRead();
    log.Clear();
    Resume();
    EXPECT_TRUE(log.Contains("[Error]StartGameFromRecord NowLevelNode Is Null,LevelNodeGuid:60"));
    EXPECT_EQ(eng->NowLevelNode, nullptr);
}

TEST_F(BattleResume, BadRowsAreSkippedAndTheRestRestored) {
    eng->ReadyBackFight();
    ASSERT_GE(FramesUntil([&] { return eng->NowOpGroup == ActorGroupType::Our; }), 1);
    eng->NowRounds = 1;
    Capture();
    GameRecordData& record = *records->NowGameRecordData;
    // Bad rows go in front of the good ones, here and for the units and traps below. A restore
    // that stopped at the first bad row would then lose trigger 40 and the heroes.
    record.allTriggerRecordData.insert(record.allTriggerRecordData.begin(), TriggerRecordData{999, true});
    ASSERT_FALSE(record.ourActors.empty());
    // A copy, so that giving it an unknown hero id and guid 77 leaves the real first unit's row
    // intact.
    auto stranger = std::make_shared<ActorData>(*record.ourActors.front());
    stranger->actorID = 9999;
    stranger->ActorGuid = 77;
    record.ourActors.insert(record.ourActors.begin(), stranger);
    // Ready-phase traps: a plot without a row, a plot without a trap kind, then a good one.
    for (int plot : {999, 3, 11}) {
        auto row = std::make_shared<TrapRecordDataInReady>();
        row->TrapID = plot;
        row->PosX = 6;
        row->PosY = 6;
        record.allTrapRecordDataInReady.push_back(row);
    }
    WriteAndRead();
    Resume();
    EXPECT_TRUE(log.Contains("找不到存档里记录的触发器！Guid:999"));
    EXPECT_TRUE(log.Contains("plot 999 has no plot row"));
    EXPECT_TRUE(log.Contains("plot 3 has no trap prototype"));
    ASSERT_EQ(eng->AdviserTraps().size(), 1u);
    EXPECT_EQ(eng->AdviserTraps()[0].APData->plotID, 11);
    EXPECT_TRUE(eng->triggerManager->Find(40)->Enabled);
    EXPECT_EQ(eng->FindActor(77), nullptr);
    EXPECT_EQ(OnSlots(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(UnitOn(5, 1)->ActorId(), 5);
}

// Records are written on our turn; one naming another side hands that side its turn instead of
// leaving the battle loading.
TEST_F(BattleResume, AMidBattleRecordOnAnotherSidePlaysThatSide) {
    eng->ReadyBackFight();
    ASSERT_GE(FramesUntil([&] { return eng->NowOpGroup == ActorGroupType::Our; }), 1);
    eng->NowRounds = 2;
    Capture();
    // Set after Capture, which would otherwise overwrite it with our side, and before the write,
    // so that the changed side goes through the file.
    records->NowGameRecordData->actorGroupType = ActorGroupType::Enemy;
    WriteAndRead();
    Resume();
    EXPECT_EQ(eng->NowOpGroup, ActorGroupType::Enemy);
    ASSERT_GE(FramesUntil([&] { return eng->GameState == GameState::Playing; }), 1);
    EXPECT_TRUE(log.Contains("RecordStartOperate: the record resumes on side 3, not ours"));
    EXPECT_FALSE(log.Contains("RecordStartOperate........"));
}

TEST_F(BattleResume, StartWithoutALevelIsRefused) {
    // A separate engine that never had a level loaded, unlike the fixture's. The refusal must be a
    // false result and a log line showing side 0 and round 0, not a crash on the null level.
    GameEngine fresh;
    EXPECT_FALSE(fresh.StartGameFromRecord(nullptr));
    EXPECT_TRUE(log.Contains("StartGameFromRecord NowLevel Is Null Or Init Null,NowOpGroup:0,NowRounds:0"));
}

}  // namespace
