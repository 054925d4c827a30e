// A battle captured into the save record, written and read back through the record files, and
// resumed: at the level's beginning (the ready phase again) and in the middle of a battle (our turn
// of round 2). The fixture level is the ready phase's (slots 10, 11, later slot 12, fixed hero 5).
#include <memory>
#include <string>
#include <vector>

#include "LevelSetupFixture.h"
#include "battle/GoToFightSystem.h"
#include "data/BattleStateSource.h"
#include "data/GameRecordFileHandler.h"
#include "level/GL_Nodes.h"
#include "level/GL_TrapManager.h"
#include "level/GL_TriggerManager.h"
#include "level/TaskSystem.h"
#include "support/TempDir.h"
#include "units/ActorController.h"

namespace {

class BattleResume : public LevelSetupTest {
  protected:
    void SetUp() override {
        LevelSetupTest::SetUp();
        for (int hero = 1; hero <= 3; ++hero)
            Own(hero);
        Load(Fixture("ready_slots"));
        ASSERT_TRUE(eng->StartGame(nullptr));
        ASSERT_GE(FramesUntil([&] { return log.Contains("UIFightReady open"); }), 1);
        for (int hero : {1, 2, 3})
            GoToFightSystem::SetFight(hero, true);
    }

    // What the record manager takes from the battle before a save.
    void Capture() {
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
        ASSERT_TRUE(written);
        std::shared_ptr<GameRecordData> read;
        handler->LoadData<GameRecordData>(dir.File("Record0.dat"),
                                          [&](std::shared_ptr<GameRecordData> r) { read = std::move(r); });
        ASSERT_GE(FramesUntil([&] { return read != nullptr; }, 10), 0);
        records->NowGameRecordData = read;
    }
    void Resume() {
        engine::Task<void> load = eng->LoadLevelFromRecord(Fixture("ready_slots"));
        ASSERT_GE(FramesUntil([&] { return load.IsCompleted(); }), 0);
        ASSERT_TRUE(load.IsCompletedSuccessfully());
        GameGloble::LoadFromRecordFlag = true;
        ASSERT_TRUE(eng->StartGameFromRecord(nullptr));
        EXPECT_FALSE(GameGloble::LoadFromRecordFlag);
    }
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
    Capture();
    WriteAndRead();
    Resume();
    EXPECT_EQ(eng->GameState, GameState::Ready);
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
    eng->ReadyBackFight();
    ASSERT_GE(FramesUntil([&] { return eng->NowOpGroup == ActorGroupType::Our; }), 1);
    eng->NowRounds = 2;
    UnitOn(1, 1)->SetActorOPTypeInfo(ActorOPType::FinishAll);
    UnitOn(9, 8)->OwnActorData()->actorHP = 0;
    ASSERT_TRUE(eng->taskSystem->Logic_TakeTask(800));
    eng->triggerManager->Find(41)->Enabled = true;
    eng->triggerManager->Remove(40, false);
    eng->triggerManager->Update();
    Capture();
    WriteAndRead();
    Resume();

    EXPECT_EQ(eng->NowRounds, 2);
    EXPECT_EQ(eng->NowOpGroup, ActorGroupType::Our);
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

    ASSERT_GE(FramesUntil([&] { return eng->GameState == GameState::Playing; }), 1);
    EXPECT_TRUE(log.Contains("RecordStartOperate........"));
    eng->DoLevelNode(eng->NowLevel->GetActor(12).get());
    engine::Engine::Step();
    EXPECT_EQ(OnSlots(), (std::vector<int>{1, 2, 3}));
}

TEST_F(BattleResume, BadRowsAreSkippedAndTheRestRestored) {
    eng->ReadyBackFight();
    ASSERT_GE(FramesUntil([&] { return eng->NowOpGroup == ActorGroupType::Our; }), 1);
    eng->NowRounds = 1;
    Capture();
    GameRecordData& record = *records->NowGameRecordData;
    record.allTriggerRecordData.insert(record.allTriggerRecordData.begin(), TriggerRecordData{999, true});
    ASSERT_FALSE(record.ourActors.empty());
    auto stranger = std::make_shared<ActorData>(*record.ourActors.front());
    stranger->actorID = 9999;
    stranger->ActorGuid = 77;
    record.ourActors.insert(record.ourActors.begin(), stranger);
    WriteAndRead();
    Resume();
    EXPECT_TRUE(log.Contains("找不到存档里记录的触发器！Guid:999"));
    EXPECT_TRUE(eng->triggerManager->Find(40)->Enabled);
    EXPECT_EQ(eng->FindActor(77), nullptr);
    EXPECT_EQ(OnSlots(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(UnitOn(5, 1)->ActorId(), 5);
}

TEST_F(BattleResume, StartWithoutALevelIsRefused) {
    GameEngine fresh;
    EXPECT_FALSE(fresh.StartGameFromRecord(nullptr));
    EXPECT_TRUE(log.Contains("StartGameFromRecord NowLevel Is Null Or Init Null,NowOpGroup:0,NowRounds:0"));
}

}  // namespace
