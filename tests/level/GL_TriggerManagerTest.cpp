/*
 * Checks a table of level triggers: which game event finds which trigger, what the monitor mask
 * reports, and what removing one trigger does to its group. The tests build triggers and units by
 * hand, add the triggers under their Guid and compare the pointer a matcher returns, with null
 * meaning no match. Update refreshes the mask and the side of a round trigger, while the matchers
 * look at Enabled at the moment of the call. The table shares its triggers with the test, so a
 * field changed after Add is seen by the table.
 */
#include "level/GL_TriggerManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "level/GL_Const.h"
#include "level/LevelBattle.h"

namespace {

// Limits that a test leaves at their defaults restrict nothing, so a bare Meet trigger accepts any
// living pair.
std::shared_ptr<GL_Trigger> MakeTrigger(int guid, GL_TriggerType type, bool enabled = true) {
    auto t = std::make_shared<GL_Trigger>();
    t->Guid = guid;
    t->Type = type;
    t->Enabled = enabled;
    return t;
}

// Matching goes by x and z, so the height stays fixed at 1; Unit(9, camp, 10, 8) stands on cell
// (10, 8).
LevelUnit Unit(int guid, ActorGroupType camp, float x = 0, float z = 0, bool dead = false) {
    LevelUnit u;
    u.Guid = guid;
    u.Camp = camp;
    u.Position = {x, 1, z};
    u.IsDead = dead;
    return u;
}

// Needed by the group test, which expects a [Logic] line and so has DebugLogic answer true. DoTrap
// can stay empty because that test sets no traps.
class DebugBattle final : public ILevelBattle {
  public:
    void DoTrap(const std::shared_ptr<GL_Trap>&, const LevelUnit&) override {}
    bool DebugLogic() const override { return true; }
};

}  // namespace

TEST(GL_TriggerManagerTest, MaskFollowsTheEnabledTriggers) {
    GL_TriggerManager table;
    auto area = MakeTrigger(1, GL_TriggerType::EnterArea, false);
    auto talk = MakeTrigger(2, GL_TriggerType::Talk);
    auto round = MakeTrigger(3, GL_TriggerType::EnterRound);
    round->LimitRound = 2;
    table.Add(1, area);
    table.Update();
    // A disabled trigger adds no bit, so a table holding nothing else has an empty mask after
    // Update.
    EXPECT_EQ(table.MonitorType(), 0);
    area->Enabled = true;
    table.Update();
    EXPECT_EQ(table.MonitorType(), GL_Const::TriggerMonitor_ActorMove);
    table.Add(2, talk);
    table.Add(3, round);
    EXPECT_EQ(table.OnRoundChange(2, ActorGroupType::None), round) << "before Update the side is still None";
    table.Update();
    // The bits of the three enabled triggers add up to 2305; a bit missing or shared between types
    // would change the sum.
    EXPECT_EQ(table.MonitorType(), 1 + 2048 + 256);
    // Update turned the side None into Our, which is why the Enemy call below finds nothing
    // although the round is right.
    EXPECT_EQ(round->LimitCamp, ActorGroupType::Our);
    EXPECT_EQ(table.OnRoundChange(2, ActorGroupType::Our), round);
    EXPECT_EQ(table.OnRoundChange(2, ActorGroupType::Enemy), nullptr);
    EXPECT_EQ(table.OnRoundChange(3, ActorGroupType::Our), nullptr);

    // A closed trigger keeps its bit until the next Update, but matches nothing.
    auto meet = MakeTrigger(4, GL_TriggerType::Meet);
    table.Add(4, meet);
    table.Update();
    meet->Enabled = false;
    EXPECT_NE(table.MonitorType() & GL_Const::TriggerMonitor_ActorMeet, 0);
    const LevelUnit mover = Unit(7, ActorGroupType::Our);
    // The mover is its own neighbour here, which an open Meet trigger without limits would accept,
    // so the null comes from Enabled alone.
    EXPECT_EQ(table.OnMoveEnd_Meet(&mover, std::vector<LevelUnit>{mover}), nullptr);

    const auto rows = table.GetAllTriggerRecordData();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Guid, 1);
    // Closed triggers are recorded as well: the fourth row is the Meet trigger disabled above.
    EXPECT_FALSE(rows[3].Enabled);
}

// Where a move ends and who moves: EnterMap by cell, EnterArea by distances around Pos.
TEST(GL_TriggerManagerTest, MoveMatchers) {
    GL_TriggerManager table;
    auto area = MakeTrigger(1, GL_TriggerType::EnterArea);
    area->Pos = {10, 10};
    // The four distances run +z, -z, -x, +x. Around (10, 10) they cover x from 10 to 13 and z from
    // 8 to 11, so (13, 11) is the last corner inside and (9, 10) is already out.
    area->Size = AreaSize(1, 2, 0, 3);
    auto flag = MakeTrigger(2, GL_TriggerType::EnterMap);
    flag->Pos = {4, 6};
    flag->LimitActors = {5, 7};
    auto friendly = MakeTrigger(3, GL_TriggerType::EnterMap);
    friendly->Pos = {1, 1};
    friendly->LimitCamp = ActorGroupType::OurAndFriend;
    auto listed = MakeTrigger(4, GL_TriggerType::EnterMap);
    listed->Pos = {2, 2};
    listed->LimitActor = 1;
    // With LimitActor set, an EnterMap trigger goes by the list instead: unit 7 fires it and unit
    // 1 does not, although LimitActor is 1.
    listed->LimitActors = {5, 7};
    for (const auto& t : {area, flag, friendly, listed})
        table.Add(t->Guid, t);

    struct Case {
        LevelUnit unit;
        int fired;
    };
    // Fractions are cut, not rounded: (4.6, 6.9) counts as cell (4, 6), where rounding would give
    // (5, 7).
    const Case cases[] = {
        {Unit(9, ActorGroupType::Enemy, 10, 8), 1},      {Unit(9, ActorGroupType::Enemy, 13, 11), 1},
        {Unit(9, ActorGroupType::Enemy, 9, 10), 0},      {Unit(9, ActorGroupType::Enemy, 14, 10), 0},
        {Unit(9, ActorGroupType::Enemy, 10, 12), 0},     {Unit(9, ActorGroupType::Enemy, 10, 7), 0},
        {Unit(9, ActorGroupType::Enemy, 4.6f, 6.9f), 2},  // the list counts only when LimitActor is set
        {Unit(9, ActorGroupType::Friend, 1, 1), 3},      {Unit(9, ActorGroupType::Enemy, 1, 1), 0},
        {Unit(7, ActorGroupType::Enemy, 2, 2), 4},       {Unit(1, ActorGroupType::Enemy, 2, 2), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit.Position.x << "," << c.unit.Position.z);
        auto fired = table.OnActorMoveEnd(c.unit);
        EXPECT_EQ(fired ? fired->Guid : 0, c.fired);
    }
}

TEST(GL_TriggerManagerTest, MeetPairsEitherWayAndStopsAtTheFallen) {
    GL_TriggerManager table;
    auto any = MakeTrigger(1, GL_TriggerType::Meet);
    table.Add(1, any);
    const LevelUnit mover = Unit(3, ActorGroupType::Our, 5, 5);
    const std::vector<LevelUnit> all = {Unit(8, ActorGroupType::Enemy, 6, 5),
                                        Unit(9, ActorGroupType::Enemy, 6, 6), mover,
                                        Unit(10, ActorGroupType::Enemy, 5, 4)};
    const auto near = GL_TriggerManager::FindNeighbours(mover, all);
    ASSERT_EQ(near.size(), 3u) << "the diagonal unit is too far";
    EXPECT_EQ(table.OnMoveEnd_Meet(&mover, near), any) << "the moving unit is its own neighbour";
    const LevelUnit fallenMover = Unit(3, ActorGroupType::Our, 5, 5, true);
    EXPECT_EQ(table.OnMoveEnd_Meet(&fallenMover, near), nullptr);
    EXPECT_EQ(table.OnMoveEnd_Meet(nullptr, near), nullptr);

    // Without this the unlimited trigger would go on answering for the pair tested next.
    any->Enabled = false;
    auto pair = MakeTrigger(2, GL_TriggerType::Meet);
    pair->LimitActor = 10;
    pair->LimitCamp2 = ActorGroupType::Our;
    table.Add(2, pair);
    EXPECT_EQ(table.OnMoveEnd_Meet(&mover, near), pair) << "the mover meets the second-unit conditions";
    const LevelUnit other = Unit(10, ActorGroupType::Enemy, 5, 4);
    // The same two units with the roles swapped: unit 10 now moves and meets the first condition,
    // and unit 3 supplies the side Our.
    EXPECT_EQ(table.OnMoveEnd_Meet(&other, std::vector<LevelUnit>{other, mover}), pair);

    std::vector<LevelUnit> withFallen = {Unit(8, ActorGroupType::Enemy, 6, 5, true), mover, other};
    // Unit 10 would still complete the pair, but a fallen unit stands before it in the list and
    // ends the search instead of being skipped.
    EXPECT_EQ(table.OnMoveEnd_Meet(&mover, withFallen), nullptr);
}

TEST(GL_TriggerManagerTest, AttackDeathTalkAndSearch) {
    GL_TriggerManager table;
    auto attack = MakeTrigger(1, GL_TriggerType::AttackSomeone);
    attack->LimitActor = 1;
    attack->LimitActors = {1, 2};
    attack->LimitCamp2 = ActorGroupType::Enemy;
    auto dieAny = MakeTrigger(2, GL_TriggerType::PeopleDie);
    dieAny->LimitActor2 = 15;
    dieAny->LimitCamp = ActorGroupType::Our;
    auto dieQuiet = MakeTrigger(3, GL_TriggerType::PeopleDie);
    // For deaths the list counts even with LimitActor2 unset, unlike the EnterMap list: 16 matches
    // and 17 does not.
    dieQuiet->LimitActors2 = {15, 16};
    auto talk = MakeTrigger(4, GL_TriggerType::Talk);
    talk->LimitActor2 = 3;
    auto search = MakeTrigger(5, GL_TriggerType::SearchPoint);
    search->Pos = {11, 3};
    search->LimitActor = 1;
    auto allDie = MakeTrigger(6, GL_TriggerType::EnemyAllDie);
    for (const auto& t : {attack, dieAny, dieQuiet, talk, search, allDie})
        table.Add(t->Guid, t);

    const LevelUnit lan = Unit(1, ActorGroupType::Our), chief = Unit(15, ActorGroupType::Enemy);
    EXPECT_EQ(table.OnAttackEnd(lan, chief), attack);
    EXPECT_EQ(table.OnAttackEnd(Unit(2, ActorGroupType::Our), chief), nullptr)
        << "Guid and list must both hold";
    EXPECT_EQ(table.OnAttackEnd(lan, Unit(9, ActorGroupType::Friend)), nullptr);

    // Guid 15 is also in dieQuiet's list; dieAny, added earlier, answers.
    EXPECT_EQ(table.OnActorDie(chief, &lan), dieAny);
    EXPECT_EQ(table.OnActorDie(chief, nullptr), dieQuiet) << "no killer passes only triggers without one";
    EXPECT_EQ(table.OnActorDie(Unit(16, ActorGroupType::Enemy), nullptr), dieQuiet);
    EXPECT_EQ(table.OnActorDie(Unit(17, ActorGroupType::Enemy), &lan), nullptr);

    EXPECT_EQ(table.OnActorTalk(Unit(6, ActorGroupType::Our), Unit(3, ActorGroupType::Friend)), talk);
    EXPECT_EQ(table.OnActorTalk(Unit(3, ActorGroupType::Friend), Unit(6, ActorGroupType::Our)), nullptr);
    EXPECT_EQ(table.OnActorSearchPoint(lan, {11, 3}), search);
    EXPECT_EQ(table.OnActorSearchPoint(Unit(2, ActorGroupType::Our), {11, 3}), nullptr);
    EXPECT_EQ(table.OnActorSearchPoint(lan, {11, 4}), nullptr);
    EXPECT_EQ(table.GetTriggerByType(GL_TriggerType::EnemyAllDie), allDie);
    EXPECT_EQ(table.GetTriggerByType(GL_TriggerType::OurAllDie), nullptr);
}

TEST(GL_TriggerManagerTest, FiringOneClosesItsGroup) {
    DebugBattle battle;
    // Install keeps a pointer to a local object, so the test has to end with Install(nullptr)
    // before battle goes out of scope.
    ILevelBattle::Install(&battle);
    GL_TriggerManager table;
    auto a = MakeTrigger(1, GL_TriggerType::EnterMap);
    auto b = MakeTrigger(2, GL_TriggerType::Meet);
    auto c = MakeTrigger(3, GL_TriggerType::Talk);
    a->GroupId = b->GroupId = 3;
    for (const auto& t : {a, b, c})
        table.Add(t->Guid, t);
    engine::LogCapture log;
    table.Remove(1, true);
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_FALSE(b->Enabled);
    EXPECT_EQ(table.Find(2), b) << "closed members stay in the table";
    EXPECT_TRUE(c->Enabled);
    EXPECT_TRUE(log.Contains("[Logic] 关闭同组(3)触发器:2"));
    // The Talk trigger is outside group 3; removing it leaves just the closed Meet trigger, and
    // the unknown Guid 404 below is tolerated.
    table.Remove(3, true);
    EXPECT_EQ(table.FindAll().size(), 1u);
    table.Remove(404, true);
    ILevelBattle::Install(nullptr);
}
