// The adviser service: the SP ceiling with the treasure bonus, appointment, spending and refunds, the
// hit test's threshold (INT, trap avoidance), experience and levels, the plan-kind rules and loading
// an old record.
#include "battle/ArmyAdviserSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/MyEventSystem.h"
#include "data/GameGloble.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/HeroTables.h"
#include "support/RecordManagers.h"
#include "support/RecordingFeedback.h"
#include "support/ScriptedRolls.h"
#include "support/SkillTables.h"
#include "units/ActorConfig.h"
#include "units/ActorData.h"

namespace {

constexpr int kAdviser = 6;   // 唐策: plots 1 2 3 5 7 11 12 13, growth row 2 (2..3)
constexpr int kTreasure = 6;  // +5 SP

class ArmyAdviserTest : public ::testing::Test {
  protected:
    // The service and the tables are shared by all tests, so each starts from freshly loaded
    // tables. The adviser tables are loaded on top of the campaign set, and the service is reset
    // last.
    void SetUp() override {
        engine::Engine::Reset();
        MyEventSystem::Clear();
        hero_tables::LoadCampaign();
        hero_tables::Load(GameGloble::armyAdviserActor);
        hero_tables::Load(GameGloble::armyAdviserPlot);
        adviser().Reset();
    }
    // Loading the campaign tables again undoes what a test changed in them, such as the passive
    // skill and the skill lists of the hit test.
    void TearDown() override {
        MyEventSystem::Clear();
        adviser().Reset();
        hero_tables::LoadCampaign();
        engine::Engine::Reset();
    }

    static ArmyAdviserSystem& adviser() { return *ArmyAdviserSystem::Instance(); }
    static ArmyAdviserData& data() { return *adviser().NowArmyAdviserData; }

    static std::shared_ptr<ActorData> Hero(int id, bool treasure) {
        auto hero = std::make_shared<ActorData>();
        hero->Init(id, 1, ActorGroupType::Our, false);
        if (treasure)
            hero->SetTreasure(kTreasure);
        return hero;
    }

    engine::LogCapture log;
};

TEST_F(ArmyAdviserTest, CeilingTakesTheTreasureOnAppointmentAndRefresh) {
    GameRecordManager& records = testsupport::NewRecordManager();
    records.NowGameRecordData = std::make_shared<GameRecordData>();
    // The second pass must not see the hero or the ceiling of the first, so the owned heroes and
    // the service are both cleared at its start.
    for (bool treasure : {true, false}) {
        records.NowGameRecordData->ownActors.Clear();
        std::shared_ptr<ActorData> hero = Hero(kAdviser, treasure);
        records.AddOwnHero(hero);
        adviser().Reset();
        // The basic ceiling is set apart from SPMax, which stays 10. The results 12 + 5 = 17 and
        // 12 can then come from the basic value alone.
        data().SPMaxBasic = 12;
        adviser().Refresh();  // no adviser yet: nothing changes
        EXPECT_EQ(data().SP, 10);
        EXPECT_EQ(data().SPMax, 10);

        adviser().SetActorID(*hero);
        const int expected = treasure ? 17 : 12;
        EXPECT_EQ(data().SPMax, expected) << treasure;
        EXPECT_EQ(data().SP, expected) << treasure;
        EXPECT_EQ(data().canUsePlots, (std::vector<int>{1, 2, 3, 5, 7, 11, 12, 13}));
        // Both values are pushed down to 1, so Refresh has to work the ceiling out anew and fill
        // the SP up to it.
        data().SP = 1;
        data().SPMax = 1;
        adviser().Refresh();
        EXPECT_EQ(data().SPMax, expected) << treasure;
        EXPECT_EQ(data().SP, expected) << treasure;
    }
}

TEST_F(ArmyAdviserTest, AHeroWithoutAnAdviserRowIsStillAppointed) {
    adviser().SetActorID(*Hero(kAdviser, false));
    // 4 differs from the ceiling, so a refill by the second appointment would show. Without a row
    // the hero's id is taken, while the SP and the eight plots of the one before stay.
    data().SP = 4;
    adviser().SetActorID(*Hero(1, false));
    EXPECT_EQ(adviser().GetActorID(), 1);
    EXPECT_TRUE(adviser().HasArmyAdviser());
    EXPECT_EQ(data().SP, 4);
    EXPECT_EQ(data().canUsePlots.size(), 8u);
    EXPECT_TRUE(
        log.Contains("[Error]ArmyAdviserSystem SetActorID ID:1,Can't Find In TbArmyAdviserActorData"));
    EXPECT_EQ(ArmyAdviserSystem::FindArmyAdviserActorGrow(1), nullptr);
    EXPECT_TRUE(
        log.Contains("[Error]ArmyAdviserSystem FindArmyAdviserActorGrow ActorID:1,actorData is null"));
}

TEST_F(ArmyAdviserTest, SpendingAndRefundsStayWithinTheCeilingAndAnnounceTheChange) {
    adviser().SetActorID(*Hero(kAdviser, false));
    // The handler refers to this local counter, so it must not outlive the test; TearDown clears
    // the event system before another test can raise the event.
    int changes = 0;
    MyEventSystem::RegisterEventHandle(typeid(Event_AdviserSpChange),
                                       {this, "count", [&](const EventBase*) { ++changes; }});
    const TbArmyAdviserPlotData* chaoFeng = ArmyAdviserSystem::FindPlotData(3);  // 4 SP
    const TbArmyAdviserPlotData* ceFan = ArmyAdviserSystem::FindPlotData(9);     // 12 SP, not his
    ASSERT_TRUE(chaoFeng && ceFan);
    EXPECT_TRUE(adviser().CanUsePlot(chaoFeng));
    EXPECT_FALSE(adviser().CanUsePlot(ceFan));
    EXPECT_FALSE(adviser().CanUsePlot(nullptr));

    adviser().UsePlot(chaoFeng);
    EXPECT_EQ(data().SP, 6);
    // UsePlot does not ask CanUsePlot: it takes a plot that is not his, and 6 - 12 stops at 0.
    // Callers have to check first.
    adviser().UsePlot(ceFan);  // more than is left
    EXPECT_EQ(data().SP, 0);
    EXPECT_FALSE(adviser().CanUsePlot(chaoFeng));
    adviser().CancelUsePlot(ceFan);
    adviser().CancelUsePlot(chaoFeng);  // never above the ceiling
    EXPECT_EQ(data().SP, 10);
    adviser().UsePlot(nullptr);
    adviser().CancelUsePlot(nullptr);
    // Two uses and two refunds make 4. The refund at the full ceiling is announced although the SP
    // stay at 10, and the calls with null are not.
    EXPECT_EQ(changes, 4);
}

TEST_F(ArmyAdviserTest, HitThresholdIsTheTenthOfIntRaisedByTrapAvoidance) {
    GameGloble::passiveSkill.LoadFromString(
        "ID,名称,条件,几率,伤害,改血,状态,金钱,范围,特殊属性,其他,召唤,描述\n"
        "950,避陷,,\"[1,100]\",0,0,0,0,,\"[1,2,230]\",,,避开陷阱。\n");
    std::shared_ptr<ActorData> plain = Hero(1, false);
    skill_tables::GiveSkills(GameGloble::actors, 2, {950});
    std::shared_ptr<ActorData> avoider = Hero(2, false);
    skill_tables::GiveSkills(GameGloble::actors, 1, {});
    // With a base of 95 and no offset the tenth is 9.5, cut to 9, so the rows also show the
    // rounding.
    for (ActorData* target : {plain.get(), avoider.get()})
        target->actorBaseINT = 95;
    ASSERT_EQ(plain->GetATROffset(ActorATRPoint::INT), 0);

    struct Row {
        ActorData* target;
        bool isTrap;
        int draw;
        bool hit;
    };
    // A hit needs a draw above the threshold T. Without avoidance T is 9, so 9 misses and 10 hits.
    // The 230 percent of the skill add 9 * 230 / 100 = 20 to it, so T is 29 and 30 is the first
    // hit.
    const std::vector<Row> rows = {
        {plain.get(), false, 9, false},                                   // T 9
        {plain.get(), false, 10, true},   {plain.get(), true, 10, true},  // no avoidance skill
        {avoider.get(), false, 10, true},                                 // avoidance counts for traps only
        {avoider.get(), true, 29, false},                                 // 9 + 20 (20.7 truncated)
        {avoider.get(), true, 30, true},
    };
    for (const Row& row : rows) {
        // The script is made anew for each row, and its order is that of the code: the skill's
        // chance is rolled before the hit. It is rolled only for a trap and a target with the
        // skill.
        ScriptedRolls rolls;
        if (row.isTrap && row.target == avoider.get())
            rolls.Chance(1);
        rolls.Int(1, 101, row.draw);
        EXPECT_EQ(adviser().IsHit(row.target, row.isTrap), row.hit) << row.draw << " trap " << row.isTrap;
    }
    // 1000 gives a threshold of 100. The draw goes from 1 to 100, as the upper bound 101 is
    // excluded, so even the highest misses.
    plain->actorBaseINT = 1000;
    {
        ScriptedRolls rolls;
        rolls.Int(1, 101, 100);
        EXPECT_FALSE(adviser().IsHit(plain.get(), false));
    }
    EXPECT_FALSE(adviser().IsHit(nullptr, true));  // no draw
}

TEST_F(ArmyAdviserTest, ExperienceRaisesAtMostOneLevelPerCall) {
    RecordingFeedback feedback;
    ActorConfig::Instance()->armyAdviserLevelMax = 5;
    adviser().SetActorID(*Hero(kAdviser, false));
    {
        // The growth row's range 2..3 is drawn with an excluded upper bound of 4. One draw belongs
        // to each level gained, here 3 and then 2.
        ScriptedRolls rolls;
        rolls.Int(2, 4, 3).Int(2, 4, 2);
        adviser().AddEXP(250);
        EXPECT_EQ(data().level, 2);
        EXPECT_EQ(data().exp, 150);
        // A level costs 100, so 250 leaves 150 after the first. Adding 0 is enough to use the
        // surplus for the next level and leaves 50.
        adviser().AddEXP(0);
        EXPECT_EQ(data().level, 3);
        EXPECT_EQ(data().exp, 50);
    }
    EXPECT_EQ(data().SPMaxBasic, 15);
    EXPECT_EQ(data().SPMax, 10);  // the next refresh applies it
    EXPECT_EQ(feedback.msgs,
              (std::vector<std::string>{"军师等级上升为2，行动力+3", "军师等级上升为3，行动力+2"}));

    // At the highest level experience is not saved up: 70 + 40 would pay for a level, but it is
    // set to 0 and nothing grows.
    data().level = 5;
    data().exp = 70;
    adviser().AddEXP(40);
    EXPECT_EQ(data().level, 5);
    EXPECT_EQ(data().exp, 0);
    EXPECT_EQ(data().SPMaxBasic, 15);

    data().level = 4;  // a hero without an adviser row grows by nothing
    // The level still rises from 4 to 5; just the growth is missing, which is logged, and no
    // number is drawn for it.
    data().actorID = 1;
    adviser().AddEXP(100);
    EXPECT_EQ(data().level, 5);
    EXPECT_EQ(data().SPMaxBasic, 15);
    EXPECT_TRUE(log.Contains("[Error]ArmyAdviserSystem LevelUpSPAdd ActorID:1,actorGrow is null"));
}

TEST_F(ArmyAdviserTest, PlanKindsNameTheirCampsAndMarkers) {
    using C = ActorGroupType;
    struct Row {
        int type;
        std::vector<C> camps;
        bool marker;
    };
    // Camps and marker are independent: kinds 1 and 10 show a marker although they accept no camp.
    // The -1 row checks that a value outside the kinds is refused by both functions.
    const std::vector<Row> rows = {
        {0, {}, false},        {1, {}, true},         {2, {}, false},
        {3, {C::Enemy}, true}, {4, {C::Enemy}, true}, {5, {}, false},
        {6, {C::Our}, true},   {7, {C::Enemy}, true}, {8, {C::Friend, C::Enemy}, true},
        {9, {C::Enemy}, true}, {10, {}, true},        {-1, {}, false},
    };
    for (const Row& row : rows) {
        const auto type = static_cast<AdviserPlanType>(row.type);
        for (C camp : {C::Our, C::Friend, C::Enemy, C::None}) {
            const bool allowed = std::find(row.camps.begin(), row.camps.end(), camp) != row.camps.end();
            EXPECT_EQ(ArmyAdviserSystem::CanUsePlan(type, camp), allowed) << row.type;
        }
        EXPECT_EQ(ArmyAdviserSystem::NeedShowJiCeMarker(type), row.marker) << row.type;
    }
}

// The service keeps the very object it is given, so later changes go straight into the record. A
// basic ceiling of 0 marks the old record and is filled from SPMax, here 14; null leaves the
// current data in place.
TEST_F(ArmyAdviserTest, ARecordIsAdoptedAndAnOldOneTakesItsCeiling) {
    auto saved = std::make_shared<ArmyAdviserData>();
    saved->SPMax = 14;
    saved->SPMaxBasic = 0;
    adviser().InitFromRecord(saved);
    EXPECT_EQ(adviser().NowArmyAdviserData, saved);
    EXPECT_EQ(saved->SPMaxBasic, 14);
    adviser().InitFromRecord(nullptr);
    EXPECT_EQ(adviser().NowArmyAdviserData, saved);
    // Reset puts a new object in place, so the service no longer points at the record it had
    // adopted.
    adviser().Reset();
    EXPECT_NE(adviser().NowArmyAdviserData, saved);
    EXPECT_EQ(data().level, 1);
    EXPECT_EQ(data().SP, 10);
    EXPECT_EQ(data().SPMaxBasic, 10);
    EXPECT_FALSE(adviser().HasArmyAdviser());
}

}  // namespace
