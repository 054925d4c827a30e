// The level actions that neither another test nor a shipped level runs, each carried out by the
// runner on a small battle and judged by what a player finds afterwards: the record's gold, counters
// and heroes, the statistics, the level's end, the units' computer rules, HP and turn, the sound and
// music playing, and whether the chain went on to the node after the action.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "data/GameRecordData.h"
#include "data/GameStat.h"
#include "framework/AudioSystem.h"
#include "level/GL_Nodes.h"
#include "level/GL_TrapManager.h"
#include "support/HostedAudio.h"
#include "support/RecordManagers.h"
#include "units/ActorController.h"
#include "units/ActorData.h"
#include "units/GameActor.h"

namespace {

// Runs one table of cases, each on a freshly built battle. The node after the action leaves a mark
// on the operation limit, which is how a case learns whether the chain went on.
class LevelActionsTest : public LevelTest {
  protected:
    // Our main unit 1 at (7,7), a friend 2 at (4,4) and two enemies 3 (the enemy's main unit) and 4 at
    // (6,6) and (1,1); a record of 100 gold whose first counter is 5 and whose hero 4 is away; the
    // statistics; the spike trap's prototype of level 1 (20 HP).
    void Scene() {
        // Starts the Guid count over, so the units are numbered 1 to 4 in the order they are put:
        // ours first, then the friend, then the two enemies. The cases name units by these
        // numbers.
        lastGuid = 0;
        OurTurn();
        Put(2, ActorGroupType::Friend, {4, 4});
        Put(13, ActorGroupType::Enemy, {6, 6});
        Put(13, ActorGroupType::Enemy, {1, 1});
        // Half of the full HP leaves room both ways: a heal is not cut off at 100 and a hit does
        // not kill.
        for (GameActor* unit : Units(eng->AllActors)) {
            unit->OwnActorData()->actorMaxHP = 100;
            unit->OwnActorData()->actorHP = 50;
        }
        level->Init = std::make_shared<GL_Init>();
        // The two march cases name no target themselves. The units they order about get theirs
        // from here: 3 for the friends, 1 for the enemies.
        level->Init->OurMainActorGuid = 1;
        level->Init->EnemyMainActorGuid = 3;
        records = &testsupport::NewRecordManager();
        records->NowGameRecordData = std::make_shared<GameRecordData>();
        records->NowGameRecordData->gold = 100;
        (*records->NowGameRecordData->levelData->Numbers)[0] = 5;
        auto away = std::make_shared<ActorData>();
        away->Init(4, 1, ActorGroupType::Our, false);
        away->isLeave = true;
        ASSERT_TRUE(records->AddOwnHero(away));
        stat = engine::GameObject::Create("GameManager")->AddComponent<GameStat>();
        // The statistics are not there as soon as the component is added, so up to 10 frames are
        // allowed for them before a case may use them.
        ASSERT_GE(FramesUntil([&] { return stat->StatData != nullptr; }, 10), 0);
        TbMapCells cells("map_cells");
        // The trap comes from a table written here, so its damage is fixed by the test: an
        // HPOffset of -20 takes a unit from 50 to 30.
        cells.LoadFromString(
            "ID,Name,AssetName,Type,level,HPOffset,fleeOffset,DEFOffset,stateValue,moveOffset1,moveOffset2,"
            "moveOffset3,moveOffset4\n"
            "101,地刺陷阱,Effect_Trap_DiCi,11,1,-20,0,0,0,-1,-1,-1,-1\n");
        eng->trapManager = std::make_shared<GL_TrapManager>();
        eng->trapManager->InitFrom(cells);
    }
    void TearDown() override {
        // Runs after every case, including those that hosted no audio, and before the base takes
        // the battle down.
        testsupport::DropAudio();
        LevelTest::TearDown();
    }
    // Whether a handed-out player is playing the clip of the key, within a second.
    static bool Heard(const std::string& key) {
        return FramesUntil(
                   [&] {
                       // The test for a clip comes before its name is read, so a player without
                       // one is passed over and not dereferenced.
                       for (AudioPlayer* p : engine::FindObjectsOfType<AudioPlayer>(true))
                           if (p->isRuning && p->IsHaveClip() && p->_Source->isPlaying() &&
                               p->_Source->clip->name() == key)
                               return true;
                       return false;
                   },
                   60) >= 0;
    }
    GameActor* Unit(int guid) const { return eng->FindActor(guid); }
    int HP(int guid) const { return Unit(guid)->OwnActorData()->ActorHP(); }

    // Scene fills the records and the statistics anew for every case. The checks capture the
    // fixture and not these pointers, so they read the ones of the running case.
    GameRecordManager* records = nullptr;
    GameStat* stat = nullptr;
    // Set by the music case alone, whose check needs the system to find its music player and
    // mixer.
    AudioSystem* audio = nullptr;
    // Written by the engine's level-end callback and put back to Null after each case.
    GameResult result = GameResult::Null;
};

TEST_F(LevelActionsTest, EachActionLeavesWhatAPlayerSees) {
    using T = GL_ActionType;
    using C = GL_ActorCtrType;
    using AI = ActorAIActionType;
    // One row: arrange fills in the action node once the scene stands, and check runs after the
    // chain has gone on or the wait for it has run out.
    struct Case {
        const char* what;
        std::function<void(GL_Action&)> arrange;
        std::function<void()> check;
        // False for the level's end alone, where the chain must stop at the action.
        bool goesOn = true;  // to the node after the action
    };
    const Case cases[] = {
        {"an achievement is granted",
         [](GL_Action& a) {
             a.ActionType = T::GetAchievement;
             a.AchievementId = 7;
         },
         [this] { EXPECT_TRUE(stat->HasAchievementUnlocked(7)); }},
        {"gold is taken",
         [](GL_Action& a) {
             a.ActionType = T::DecGold;
             a.Gold = 30;
         },
         [this] { EXPECT_EQ(records->NowGameRecordData->gold, 70); }},
        {"the level ends won, naming the next",
         [](GL_Action& a) {
             a.ActionType = T::LevelEnd;
             a.NextLevel = "002";
         },
         [this] {
             // The result comes through the OnLevelEnd callback, while the next level's name is
             // left in a global, so both paths are checked.
             EXPECT_EQ(result, GameResult::Win);
             EXPECT_EQ(GameGloble::NextLevel, "002");
             EXPECT_EQ(eng->GameState, GameState::End);
         },
         false},
        {"every friend marches on the enemy's main unit",
         [](GL_Action& a) {
             a.ActionType = T::AllFriendsChangeAI;
             a.AIType = AI::BDCJ;
         },
         [this] {
             EXPECT_EQ(Unit(2)->AIType(), AI::BDCJ);
             EXPECT_EQ(Unit(2)->AITargetActor(), 3);
         }},
        {"every enemy marches on our main unit",
         [](GL_Action& a) {
             a.ActionType = T::AllEnemiesChangeAI;
             a.AIType = AI::JSFJ;
         },
         [this] {
             for (int guid : {3, 4}) {
                 EXPECT_EQ(Unit(guid)->AIType(), AI::JSFJ);
                 EXPECT_EQ(Unit(guid)->AITargetActor(), 1);
             }
         }},
        {"a hero who left comes back",
         [](GL_Action& a) {
             a.ActionType = T::HeroChange;
             a.HC_Type = HeroChangeType::Back;
             a.HeroId = 4;
         },
         [this] { EXPECT_FALSE(records->FindOwnActorData(4)->isLeave); }},
        {"a trap springs on the unit it names",
         [](GL_Action& a) {
             a.ActionType = T::DoTrap;
             a.TrapType = GL_TrapType::DiCi;
             a.TrapLevel = 1;
             a.TargetType = GL_ActionTargetType::Actor;
             a.TargetGuid = 4;
         },
         [this] {
             // The chain has gone on before the trap hits: at least one more frame must pass
             // before the HP leaves 50. Unit 3 keeps its 50, which shows that the named unit alone
             // was hit.
             ASSERT_GE(FramesUntil([&] { return HP(4) != 50; }, 120), 1);
             EXPECT_EQ(HP(4), 30);
             EXPECT_EQ(HP(3), 50);
         }},
        {"a counter goes down",
         [](GL_Action& a) {
             a.ActionType = T::NumberSet;
             a.NumberIndex = 0;
             a.SetType = NumberSetType::Dec;
             a.SetValue = 2;
         },
         [this] { EXPECT_EQ((*records->NowGameRecordData->levelData->Numbers)[0], 3); }},
        {"a unit takes a medicine and its turn is over",
         [](GL_Action& a) {
             a.ActionType = T::ActorCtr;
             a.ActorCtrType = C::UseItem;
             a.ActorGuid = 3;
             a.ItemId = 1;
         },
         [this] {
             // The medicine gives 30: 50 becomes 80, still under the maximum of 100, so the full
             // amount can be seen.
             EXPECT_EQ(HP(3), 80);
             EXPECT_EQ(Unit(3)->ActorOPTypeInfo(), ActorOPType::FinishAll);
         }},
        {"a unit plays an animation",
         [](GL_Action& a) {
             a.ActionType = T::ActorCtr;
             a.ActorCtrType = C::Anim;
             a.ActorGuid = 3;
             a.AnimName = "Skill";
         },
         [this] { EXPECT_EQ(Unit(3)->MyController()->LastTrigger(), "Skill"); }},
        {"a unit holds a cell",
         [](GL_Action& a) {
             a.ActionType = T::ActorCtr;
             a.ActorCtrType = C::ChangeAI;
             a.ActorGuid = 3;
             a.AIType = AI::YXCT;
             a.TargetPos = {2, 5};
         },
         [this] {
             EXPECT_EQ(Unit(3)->AIType(), AI::YXCT);
             EXPECT_EQ(Unit(3)->AITargetPos(), GamePos(2, 5));
         }},
        {"a sound plays its clip",
         [this](GL_Action& a) {
             // Audio is hosted here and not in Scene because two cases alone need it. It has to be
             // in place before the action runs.
             testsupport::HostAudio();
             a.ActionType = T::PlayAudio;
             a.AudioType = GL_AudioType::Sound;
             a.AudioFile = "Effect-XiaoShi";
         },
         [] { EXPECT_TRUE(Heard("Effect-XiaoShi")); }},
        {"the level music starts",
         [this](GL_Action& a) {
             audio = testsupport::HostAudio();
             a.ActionType = T::PlayAudio;
             a.AudioType = GL_AudioType::BGM;
             a.AudioFile = "BGM_Fight_QingShi";
         },
         [this] {
             EXPECT_TRUE(Heard("BGM_Fight_QingShi"));
             ASSERT_NE(audio->BGMPlayer, nullptr);
             EXPECT_TRUE(audio->BGMPlayer->_Source->loop);
             EXPECT_EQ(audio->BGMPlayer->_Source->outputAudioMixerGroup, audio->MusicMixer());
         }},
        {"a unit's turn is ended",
         [](GL_Action& a) {
             a.ActionType = T::ActorCtr;
             a.ActorCtrType = C::EndAction;
             a.ActorGuid = 1;
         },
         [this] { EXPECT_EQ(Unit(1)->ActorOPTypeInfo(), ActorOPType::FinishAll); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nodes are appended to the level's lists, so each case needs an empty level. It is made
        // before SetUp because SetUp hands it to the engine.
        level = std::make_shared<GameLevel>();
        // The framework has already called SetUp once before this body and calls TearDown once
        // more after it, so both must bear being repeated.
        SetUp();
        Scene();
        eng->OnLevelEnd = [this](GameResult r) { result = r; };
        // Reaching node 99 sets OnlyWait, the sign that the frame wait below looks for.
        Mark(99, GL_OpLimitType::OnlyWait);
        auto action = Node<GL_Action>(10, {99});
        c.arrange(*action);
        Run(action);
        // Gives a negative count when the mark never comes. The level-end case therefore runs
        // through all 200 frames, to show that nothing follows later.
        const int frames = FramesUntil([&] { return eng->OpLimitType == GL_OpLimitType::OnlyWait; }, 200);
        EXPECT_EQ(frames >= 0, c.goesOn) << frames;
        c.check();
        // The result is a member and the next level's name a global. Neither is renewed by SetUp
        // here, so they are cleared before the next case.
        result = GameResult::Null;
        GameGloble::NextLevel.clear();
        TearDown();
    }
}

}  // namespace
