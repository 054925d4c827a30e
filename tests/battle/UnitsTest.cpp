// Units entering and leaving the battle: the model by camp and tier, own heroes and recorded units
// with their bad input, the figure each unit gets from its model row and its body swap, hidden
// units, death, retreat, camp change, mutiny and medicines.
#include <cstdlib>
#include <memory>
#include <vector>

#include "BattleFixture.h"
#include "data/GameRecordManager.h"
#include "engine/physics/Physics.h"
#include "level/GL_Nodes.h"
#include "support/RecordManagers.h"
#include "units/ActorController.h"
#include "units/GameActor.h"
#include "units/MapNodeManager.h"

namespace {

using Group = ActorGroupType;

// A camp id of 0 means the row has none, and the base id of the same tier is used. A high friend
// has modelIDHighFriend 0 and gets modelIDHigh 2; a low enemy has modelIDEnemy 0 and gets modelID
// 1. Camps without a column of their own, such as None, use the base ids as well.
TEST(FindActorModelID, ByCampTierAndZeroId) {
    TbActorData row;
    row.modelID = 1;
    row.modelIDHigh = 2;
    row.modelIDFriend = 3;
    row.modelIDHighFriend = 0;
    row.modelIDEnemy = 0;
    row.modelIDHighEnemy = 7;
    struct Case {
        Group camp;
        bool high;
        int id;
    };
    for (const Case& c : std::vector<Case>{{Group::Our, false, 1},
                                           {Group::Our, true, 2},
                                           {Group::Friend, false, 3},
                                           {Group::Friend, true, 2},  // 0: the base id
                                           {Group::Enemy, false, 1},
                                           {Group::Enemy, true, 7},
                                           {Group::None, true, 2},
                                           {Group::OurAndFriend, false, 1}})
        EXPECT_EQ(GameEngine::FindActorModelID(row, c.camp, c.high), c.id)
            << static_cast<int>(c.camp) << " high " << c.high;
}

class UnitsTest : public BattleTest {
  protected:
    // Gives the test a new record manager with empty record data, so only heroes the test adds are
    // owned.
    GameRecordManager& Records() {
        GameRecordManager& records = testsupport::NewRecordManager();
        records.NowGameRecordData = std::make_shared<GameRecordData>();
        return records;
    }
    // Makes unit data that is not yet in the battle. Guid and position are left for the caller to
    // set where the test needs them.
    std::shared_ptr<ActorData> Hero(int id, Group camp) {
        auto data = std::make_shared<ActorData>();
        data->Init(id, 3, camp, false);
        return data;
    }
};

// Follows one hero from the save record onto the map. The unit has to share the record's data
// object rather than a copy, so what changes in battle is also changed in the record.
TEST_F(UnitsTest, AnOwnHeroComesFromTheSaveRecordWithADefaultWeapon) {
    GameRecordManager& records = Records();
    std::shared_ptr<ActorData> hero = Hero(1, Group::Our);
    records.AddOwnHero(hero);
    // The position is a world vector: its x and z become map cell (2, 3), and the middle value is
    // the height.
    GameActor* actor = eng->AddOurActor(1, 40, {2, 0, 3}, ActorDir::Left);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->OwnActorData(), hero);  // the record itself
    EXPECT_EQ(hero->ActorGuid, 40);
    ASSERT_TRUE(hero->Weapon);
    EXPECT_EQ(hero->Weapon->WeaponID, GameGloble::actors.Find(1)->defWeaponId);
    EXPECT_EQ(Units(eng->OurActors), std::vector<GameActor*>{actor});
    EXPECT_EQ(eng->GetActorOnMapPos({2, 3}), actor);
    EXPECT_EQ(eng->FindActor(40), actor);
}

// Each refused call must return null, and the duplicate must leave neither a list entry nor an
// occupied cell behind.
TEST_F(UnitsTest, BadInputLogsAndRegistersNothing) {
    GameRecordManager& records = Records();
    EXPECT_EQ(eng->AddOurActor(9999, 1, {}, ActorDir::Up), nullptr);  // no hero row
    EXPECT_EQ(eng->AddOurActor(1, 1, {}, ActorDir::Up), nullptr);     // not an own hero
    EXPECT_TRUE(log.Contains("Not found our actor data. id=1)"));

    records.AddOwnHero(Hero(1, Group::Our));
    const int model = GameGloble::actors.Find(1)->modelID;
    // Breaks the shared table row in place, so the saved id has to be put back below. The checks
    // in between are EXPECTs, which do not leave the test early, so the restore is reached.
    GameGloble::actors.Find(1)->modelID = 9999;
    EXPECT_EQ(eng->AddOurActor(1, 1, {}, ActorDir::Up), nullptr);
    EXPECT_TRUE(log.Contains("Not found actor(id=1,modelID9999)."));
    GameGloble::actors.Find(1)->modelID = model;

    // Two different heroes share guid 7. The first one keeps it, and the second is refused
    // although its cell is free.
    std::shared_ptr<ActorData> first = Hero(2, Group::Enemy);
    first->ActorGuid = 7;
    std::shared_ptr<ActorData> second = Hero(3, Group::Enemy);
    second->ActorGuid = 7;
    second->ActorPosition = {4, 4};
    ASSERT_NE(eng->AddActorFromRecord(first), nullptr);
    EXPECT_EQ(eng->AddActorFromRecord(second), nullptr);
    EXPECT_TRUE(log.Contains("角色重复！Guid:7"));
    // The refused unit must not have claimed its cell.
    EXPECT_EQ(eng->GetActorOnMapPos({4, 4}), nullptr);
    EXPECT_EQ(Units(eng->AllActors).size(), 1u);
    EXPECT_EQ(eng->AddActorFromRecord(nullptr), nullptr);
}

// The same hidden unit is added at round 0 and at round 3. In both cases it joins its camp's list,
// but only round 0 clears IsHide and puts it on its cell.
TEST_F(UnitsTest, AHiddenRecordedUnitIsShownOnlyAtRoundZero) {
    for (int round : {0, 3}) {
        // Each pass starts a fresh battle, so the unit of the first round cannot be counted in the
        // second.
        SetUp();
        eng->NowRounds = round;
        std::shared_ptr<ActorData> data = Hero(2, Group::Enemy);
        data->ActorGuid = 5;
        data->IsHide = true;
        data->ActorPosition = {3, 3};
        GameActor* actor = eng->AddActorFromRecord(data);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(Units(eng->EnemyActors), std::vector<GameActor*>{actor}) << round;
        // Round 0 expects IsHide to be false, round 3 expects it to stay true.
        EXPECT_EQ(data->IsHide, round != 0) << round;
        EXPECT_EQ(eng->GetActorOnMapPos({3, 3}) == actor, round == 0) << round;
        TearDown();
    }
}

TEST_F(UnitsTest, AUnitStandsUnderTheActorsRootAndGetsTheFigureOfItsModelRow) {
    struct Case {
        int hero;
        int model;
        bool horse;
    };
    // A rider (body, horse, weapon) and a foot soldier (no horse).
    for (const Case c : {Case{7, 107, true}, Case{1, 101, false}}) {
        SCOPED_TRACE(c.hero);
        // The hero id also picks the column: hero 7 stands on (7, 2) and hero 1 on (1, 2), so the
        // two never compete for a cell.
        GameActor* actor = Put(c.hero, Group::Our, {c.hero % 8, 2});
        ActorController* ctr = actor->MyController();
        EXPECT_EQ(actor->transform()->parent(), eng->actorManager->root()->transform());
        EXPECT_EQ(eng->actorManager->Find(actor->Guid()).get(), actor->gameObject());
        // The parts arrive with their templates, on later frames.
        EXPECT_EQ(ctr->Body(), nullptr);
        // The controller is enabled only once the parts have arrived. A result above 0 confirms
        // that this took at least one frame.
        ASSERT_GT(FramesUntil([&] { return ctr->enabled(); }, 30), 0);
        engine::Engine::Step();
        EXPECT_NE(ctr->Body(), nullptr);
        EXPECT_EQ(ctr->Horse() != nullptr, c.horse);
        ASSERT_NE(ctr->Weapon(), nullptr);
        ASSERT_NE(ctr->WeaponBone(), nullptr);
        // The weapon hangs from the body's weapon bone, so a body swap has to move it to the new
        // bone, which the next test checks.
        EXPECT_EQ(ctr->Weapon()->transform()->parent(), ctr->WeaponBone()->transform());
        EXPECT_FLOAT_EQ(ctr->Speed(), GameGloble::tbActorsModel.Find(c.model)->MoveSpeed);
    }
    EXPECT_FALSE(log.Contains("[Error]"));
}

// Covers three model changes in turn: an unknown id that leaves the body alone, a real swap that
// keeps the same weapon object, and a swap whose unit is destroyed before the template arrives.
TEST_F(UnitsTest, AModelChangeSwapsTheBodyKeepingTheWeaponAndAnUnknownModelChangesNothing) {
    GameActor* actor = Put(1, Group::Our, {2, 2});
    ActorController* ctr = actor->MyController();
    ASSERT_GT(FramesUntil([&] { return ctr->enabled(); }, 30), 0);
    engine::Engine::Step();
    // A Ref goes empty when its object is destroyed, so it can show whether the weapon survived
    // the swap and whether the old body was removed.
    const engine::Ref<engine::GameObject> weapon(ctr->Weapon());
    ASSERT_TRUE(weapon);

    const engine::Ref<engine::GameObject> before(ctr->Body());
    GameEngine::ChangeActorModel(actor, 99999);
    engine::Engine::RunFrames(5);
    EXPECT_EQ(ctr->Body(), before.get());

    GameEngine::ChangeActorModel(actor, *GameGloble::actors.Find(1), Group::Enemy, false);
    EXPECT_EQ(ctr->Body(), before.get());  // the body template loads on a later frame
    ASSERT_GT(FramesUntil([&] { return ctr->Body() != before.get(); }, 30), 0);
    // The old body must be destroyed, not just replaced in the controller.
    EXPECT_FALSE(before);
    ASSERT_NE(ctr->Body(), nullptr);
    EXPECT_EQ(ctr->Weapon(), weapon.get());
    ASSERT_NE(ctr->WeaponBone(), nullptr);
    // It is the same weapon object as before, now attached to the new body's bone.
    EXPECT_EQ(weapon->transform()->parent(), ctr->WeaponBone()->transform());

    // A unit gone before its template arrives builds nothing.
    GameEngine::ChangeActorModel(actor, 101);
    engine::DestroyImmediate(actor->gameObject());
    engine::Engine::RunFrames(5);
    EXPECT_FALSE(log.Contains("[Error]"));
}

// Death happens in stages: rays miss the unit at once, the fade starts about 120 frames later, and
// the object is switched off about 50 frames after that.
TEST_F(UnitsTest, ADeadUnitStopsCatchingRaysAndFadesOutTwoSecondsLater) {
    GameActor* ours = Put(1, Group::Our, {2, 3});
    GameActor* enemy = Put(2, Group::Enemy, {3, 3});
    ActorController* ctr = enemy->MyController();
    // Starts 3 above the unit and points straight down. It keeps the position from before the hit,
    // so the same ray can be cast again after the death.
    const engine::Ray down{enemy->transform()->position() + engine::Vector3{0, 3, 0}, {0, -1, 0}};
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast(down, 10, GameGloble::LayerMask_Actor, hit));
    EXPECT_EQ(hit.collider->gameObject(), enemy->gameObject());

    // Damage equal to the maximum HP kills in one hit.
    enemy->HitDamage(enemy->OwnActorData()->ActorMaxHP(), ours, false);
    ASSERT_TRUE(enemy->ActorDieFlag());
    EXPECT_FALSE(engine::Physics::Raycast(down, 10, GameGloble::LayerMask_Actor, hit));
    EXPECT_EQ(ctr->LastTrigger(), "Dead");
    // At 60 frames a second, 120 frames are the two seconds of the test's name. The tolerance of 2
    // allows for where in a frame the timer ends.
    const int fadeStarts = FramesUntil([&] { return ctr->DoBlendType() == BlendType::Out; }, 200);
    EXPECT_NEAR(fadeStarts, 120, 2);
    const int fadeEnds = FramesUntil([&] { return !enemy->gameObject()->activeSelf(); }, 100);
    EXPECT_NEAR(fadeEnds, 50, 2);
    EXPECT_TRUE(ours->gameObject()->activeSelf());
}

// Works on the actor manager directly. A guid is taken only while its object lives, so destroying
// the object without telling the manager has to free it.
TEST_F(UnitsTest, ARegisteredObjectDestroyedElsewhereNoLongerHoldsItsGuid) {
    const TbActorModelData& model = *GameGloble::tbActorsModel.Find(101);
    engine::GameObject* first = eng->actorManager->AddActor(12, model, "", {});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(eng->actorManager->AddActor(12, model, "", {}), nullptr);
    EXPECT_TRUE(log.Contains("角色重复！Guid:12"));
    engine::DestroyImmediate(first);
    EXPECT_NE(eng->actorManager->AddActor(12, model, "", {}), nullptr);
}

// A retreating unit leaves the lists and its cell at once, while its object stays until the fade
// is over. Only then can the guid be used again.
TEST_F(UnitsTest, ARetreatLeavesTheListsBeforeItsFadeAndFreesTheGuidAfter) {
    GameActor* actor = Put(2, Group::Enemy, {3, 3});
    const int guid = actor->Guid();
    engine::Ref<GameActor> ref(actor);
    eng->ActorRetreat(guid, false);
    EXPECT_TRUE(eng->EnemyActors.empty());
    EXPECT_TRUE(eng->AllActors.empty());
    EXPECT_EQ(eng->GetActorOnMapPos({3, 3}), nullptr);
    // The object goes when its fade ends.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return !ref; }, 300));
    EXPECT_NE(eng->actorManager->AddActor(guid, *GameGloble::tbActorsModel.Find(102), "", {}), nullptr);

    // Cleared so that the message checked below can come only from the second retreat.
    log.Clear();
    // The object just added under this guid is registered with the actor manager only. The engine
    // has no unit for it, so the retreat finds nothing to remove.
    eng->ActorRetreat(guid, true);  // no unit under it any more
    EXPECT_TRUE(log.Contains("ActorRetreat: no living unit. GUID:"));
}

// Runs the change once on our turn and once on the enemy's. Camp, lists and map node change both
// times, but only on our turn does the unit become operable and enter the save record as an own
// hero.
TEST_F(UnitsTest, ACampChangeToOursOnOurTurnInAFightLevelMakesAnOperableOwnHero) {
    for (bool ourTurn : {true, false}) {
        SetUp();
        GameRecordManager& r = Records();
        GameActor* enemy = Put(2, Group::Enemy, {3, 3});
        GameActor* other = Put(3, Group::Enemy, {4, 4});
        // Starts the unit as finished, so Waiting afterwards can only come from the camp change.
        enemy->SetActorOPTypeInfo(ActorOPType::FinishAll);
        GameEngineTestPeer::SetSide(*eng, ourTurn ? Group::Our : Group::Enemy);
        eng->ActorChangeCamp(enemy->Guid(), Group::Our);
        EXPECT_EQ(enemy->Camp(), Group::Our);
        EXPECT_EQ(Units(eng->OurActors), std::vector<GameActor*>{enemy});
        EXPECT_EQ(Units(eng->EnemyActors), std::vector<GameActor*>{other});
        EXPECT_EQ(MapNodeManager::GetNode({3, 3})->ActorCamp, Group::Our);
        EXPECT_EQ(enemy->ActorOPTypeInfo() == ActorOPType::Waiting, ourTurn);
        EXPECT_EQ(r.FindOwnActorData(2) != nullptr, ourTurn);
        TearDown();
    }
}

// The unit is taken out and appended again even when the camp stays the same, so first and second
// trade places.
TEST_F(UnitsTest, ACampChangeToTheSameCampMovesTheUnitLastAndAnUnknownGuidOnlyWarns) {
    GameActor* first = Put(2, Group::Enemy, {3, 3});
    GameActor* second = Put(3, Group::Enemy, {4, 4});
    eng->ActorChangeCamp(first->Guid(), Group::Enemy);
    EXPECT_EQ(Units(eng->EnemyActors), (std::vector<GameActor*>{second, first}));
    // A unit with 0 HP is no longer found by its guid. The change to our camp therefore only logs
    // a warning and the unit stays an enemy.
    second->OwnActorData()->SetActorHP(0);
    eng->ActorChangeCamp(second->Guid(), Group::Our);
    EXPECT_TRUE(log.Contains("找不到要改变阵营的角色。GUID:2"));
    EXPECT_EQ(second->Camp(), Group::Enemy);
}

// Friends are appended after the enemies already present, in their own order. Their map nodes
// change camp too, and they get the ZDCJ AI.
TEST_F(UnitsTest, AMutinyTurnsEveryFriendEnemy) {
    eng->AllFriendsMutiny();  // none: nothing
    EXPECT_TRUE(eng->EnemyActors.empty());
    GameActor* enemy = Put(3, Group::Enemy, {1, 1});
    GameActor* f1 = Put(1, Group::Friend, {2, 2});
    GameActor* f2 = Put(2, Group::Friend, {3, 3});
    eng->AllFriendsMutiny();
    EXPECT_TRUE(eng->FriendActors.empty());
    EXPECT_EQ(Units(eng->EnemyActors), (std::vector<GameActor*>{enemy, f1, f2}));
    EXPECT_EQ(f2->Camp(), Group::Enemy);
    EXPECT_EQ(MapNodeManager::GetNode({2, 2})->ActorCamp, Group::Enemy);
    EXPECT_EQ(f1->AIType(), ActorAIActionType::ZDCJ);
}

// The node has no weapon set, so the hero's default is used and its id is written back into the
// node.
TEST_F(UnitsTest, ALevelActorNodeMakesAUnitOnAFreeCellAndWritesItsDefaultWeaponBack) {
    GL_Actor node;
    node.Guid = 40;
    node.ActorId = 2;
    node.Camp = Group::Enemy;
    node.Pos = {3, 3};
    node.Level = 4;
    node.Name = "伏兵";
    node.AiRule = ActorAIActionType::ZDCJ;
    node.WuZi = {301, 2};
    GameActor* first = eng->AddActor(&node);
    ASSERT_NE(first, nullptr);
    const int defWeapon = GameGloble::actors.Find(2)->defWeaponId;
    EXPECT_EQ(node.Weapon.Id, defWeapon);
    ASSERT_NE(first->OwnActorData()->Weapon, nullptr);
    EXPECT_EQ(first->OwnActorData()->Weapon->WeaponID, defWeapon);
    EXPECT_EQ(first->Guid(), 40);
    EXPECT_EQ(first->OwnActorData()->ActorName(), "伏兵");
    EXPECT_EQ(first->OwnActorData()->WuZi.Count, 2);
    EXPECT_EQ(first->AIType(), ActorAIActionType::ZDCJ);
    EXPECT_EQ(first->MapPos(), GamePos(3, 3));
    EXPECT_EQ(Units(eng->EnemyActors), std::vector<GameActor*>{first});
    EXPECT_EQ(eng->actorManager->Find(40).get(), first->gameObject());

    // A second node on the same cell stands on a neighbouring free one.
    node.Guid = 41;
    node.Name.clear();
    GameActor* second = eng->AddActor(&node);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->MapPos(), GamePos(3, 3));
    // Counts steps along both axes. A cell beside (3, 3) gives 1 and a diagonal one such as (4, 4)
    // gives 2, so both are accepted.
    EXPECT_LE(std::abs(second->MapPos().X - 3) + std::abs(second->MapPos().Y - 3), 2);
    EXPECT_EQ(eng->GetActorOnMapPos(second->MapPos()), second);
}

// Each refusal has one cause: the node is changed between calls so that only the guid, the hero or
// the difficulty can be the reason.
TEST_F(UnitsTest, ALevelActorNodeIsRefusedForATakenGuidAnUnknownHeroOrAHigherDifficulty) {
    GL_Actor node;
    node.Guid = 50;
    node.ActorId = 2;
    node.Camp = Group::Enemy;
    node.Pos = {1, 1};
    ASSERT_NE(eng->AddActor(&node), nullptr);
    // Moved to a free cell, so the refusal can be due only to the repeated guid.
    node.Pos = {5, 5};
    EXPECT_EQ(eng->AddActor(&node), nullptr);
    EXPECT_TRUE(log.Contains("角色重复！Guid:50"));

    node.Guid = 51;
    node.ActorId = 99999;
    EXPECT_EQ(eng->AddActor(&node), nullptr);
    // The valid hero is put back, leaving the difficulty as the only thing wrong with the node.
    node.ActorId = 2;
    node.Difficulty = GameDifficulty::Hard;
    EXPECT_EQ(eng->AddActor(&node), nullptr);
    EXPECT_EQ(eng->AddActor(nullptr), nullptr);
    EXPECT_EQ(eng->AllActors.size(), 1u);
    EXPECT_EQ(MapNodeManager::GetNode({5, 5})->Actor, nullptr);
}

// The unit carries two of item 301. Using one calls the medicine rule with that id, ends the
// unit's action, turns it grey and leaves one item.
TEST_F(UnitsTest, AMedicineGreysTheUnitAndUsesItsCarriedItem) {
    GameActor* enemy = Put(2, Group::Enemy, {1, 1});
    enemy->SetWuZi({301, 2});
    int eaten = 0;
    // Replaces the medicine rule with one that only notes the id, so the test needs no healing
    // numbers.
    BattleUnitRules::Current().EatMedicine = [&](GameActor&, int id) { eaten = id; };
    eng->ActorUseProp(enemy, 301, true);
    EXPECT_EQ(eaten, 301);
    EXPECT_EQ(enemy->ActorOPTypeInfo(), ActorOPType::FinishAll);
    EXPECT_TRUE(enemy->MyController()->IsGray());
    EXPECT_EQ(enemy->WuZi().Count, 1);
    eng->ActorUseProp(nullptr, 301, false);  // no unit: nothing
}

}  // namespace
