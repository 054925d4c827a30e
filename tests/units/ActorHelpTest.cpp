// ActorHelp: range, counter, double blow and pursuit with their draws; splash cells; the 3×3 block;
// floating numbers and attribute tips.
#include "units/ActorHelp.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/BattleUnits.h"
#include "support/GridFixture.h"
#include "support/RecordingFeedback.h"
#include "support/ScriptedRolls.h"
#include "tests/support/HeroTables.h"
#include "tests/support/SkillTables.h"
#include "units/MapNodeManager.h"
#include "units/PassiveSkillManager.h"

#include "CampaignUnits.h"

namespace {

using battle_units::Arm;
using engine::Vector3;
using A = ActorGroupType;

// Gives the tests the campaign units of the base class, a small set of fixture skills and an empty
// grid of six rows by six columns. The base SetUp runs first, so the skills and the grid are laid
// over the tables it leaves.
class Help : public CampaignUnitsTest {
  protected:
    void SetUp() override {
        CampaignUnitsTest::SetUp();
        skill_tables::LoadFixtureSkills();
        gridfix::Build({"......", "......", "......", "......", "......", "......"});
    }
    // Writes the splash shape into the shared weapon table, not into one unit. Whoever carries
    // that weapon is affected, and the value stays until the next write, so SplashCells sets it
    // again before every case.
    static void SetSplash(int weaponID, WeaponAttackRange range) {
        for (auto& row : GameGloble::weapons.Items) {
            if (row->ID == weaponID)
                row->attackRange = static_cast<int>(range);
        }
    }
};

// Starts from a pair for which the counter is allowed and breaks one condition at a time. After a
// refusal the weapon, country or state is put back, so that the next refusal can come from its own
// cause alone.
TEST_F(Help, CounterNeedsRangeWeaponCampCountryStateAndNoPassive) {
    GameActor* attacker = Place(1, A::Our, {2, 2}, 11);
    GameActor* defender = Place(2, A::Enemy, {2, 3}, 61);
    EXPECT_TRUE(ActorHelp::TargetInAttackRange(attacker, defender->gameObject()));
    EXPECT_TRUE(ActorHelp::CanAttackBack(attacker, defender));

    Arm(defender, 141);  // a spell weapon never counters
    EXPECT_FALSE(ActorHelp::CanAttackBack(attacker, defender));
    Arm(defender, 61);
    for (int country : {5, 12}) {
        SetCountry(2, country);
        EXPECT_FALSE(ActorHelp::CanAttackBack(attacker, defender)) << country;
    }
    // Country 1 lifts the refusal of the loop above. Without it the YiXin check below would fail
    // for the wrong reason.
    SetCountry(2, 1);
    defender->OwnActorData()->actorStates = {{ActorState::YiXin, std::make_shared<ActorStateInfo>()}};
    EXPECT_TRUE(ActorHelp::CanAttackBack(attacker, defender));                  // YiXin counters...
    EXPECT_FALSE(ActorHelp::CanAttackAgain(defender, attacker, false, false));  // ...but never pursues
    // The assignment replaces the whole state map, so YiXin is gone and MaBi alone decides.
    defender->OwnActorData()->actorStates = {{ActorState::MaBi, std::make_shared<ActorStateInfo>()}};
    EXPECT_FALSE(ActorHelp::CanAttackBack(attacker, defender));
    defender->OwnActorData()->actorStates.clear();

    // Out of range (the defender's sword reaches one cell) and same camp.
    GameActor* far = Place(7, A::Enemy, {4, 4}, 71);
    // The cell (4, 4) is two columns and two rows away from (2, 2), beyond a reach of one.
    EXPECT_FALSE(ActorHelp::CanAttackBack(attacker, far));
    // Our and Friend differ as groups but count as one camp here, so a friend next to the attacker
    // still gets no counter.
    GameActor* ally = Place(6, A::Friend, {1, 2}, 121);
    EXPECT_FALSE(ActorHelp::CanAttackBack(attacker, ally));

    // The attacker's "no counter" rule is asked last, once, with its draw.
    skill_tables::GiveSkills(GameGloble::actors, 1, {905});
    // The defender is armed, near and free of states again, so just the attacker's passive can
    // refuse now. A draw of 100 still lets it fire.
    ScriptedRolls rolls;
    rolls.Chance(100);
    EXPECT_FALSE(ActorHelp::CanAttackBack(attacker, defender));
}

TEST_F(Help, DoubleBlowByWeaponOrPassive) {
    GameActor* crossbow = Place(2, A::Our, {0, 0}, 101);  // strikes twice
    EXPECT_TRUE(ActorHelp::CanDoubleAttack(crossbow, true));
    skill_tables::GiveSkills(GameGloble::actors, 1, {918});
    GameActor* sword = Place(1, A::Our, {1, 0}, 11);
    sword->OwnActorData()->actorStates = {{ActorState::MaBi, std::make_shared<ActorStateInfo>()}};
    ScriptedRolls rolls;
    // The two draws lie on both sides of the passive's limit. With 50 the second blow is granted
    // and with 51 it is not, so the limit itself still counts as a success.
    rolls.Chance(50).Chance(51);
    EXPECT_TRUE(
        ActorHelp::CanDoubleAttack(sword, true));  // the passive even in a state that forbids striking
    EXPECT_FALSE(ActorHelp::CanDoubleAttack(sword, true));
}

TEST_F(Help, PursuitNeedsALeadOfAttackAgainValue) {
    // The leads below are written for a threshold of 4. This stops the test at once if the
    // configuration changes, instead of letting the cases fail without a clue.
    ASSERT_EQ(ActorConfig::Instance()->attackAgainValue, 4);
    GameActor* attacker = Place(1, A::Our, {2, 2}, 11);
    GameActor* target = Place(2, A::Enemy, {3, 2}, 61);
    const int targetAGI = target->OwnActorData()->GetAGI();
    struct Case {
        int lead;
        bool want;
    };
    for (const Case c : {Case{4, true}, Case{3, false}}) {
        // The lead is set through the base value, so it is exact as long as nothing else changes
        // the attacker's agility. A lead of 4 meets the threshold, and 3 is one short.
        attacker->OwnActorData()->actorBaseAGI = targetAGI + c.lead;
        EXPECT_EQ(ActorHelp::CanAttackAgain(attacker, target, false, false), c.want) << c.lead;
        // The same answer is wanted with both flags turned on, so neither lead may depend on them.
        EXPECT_EQ(ActorHelp::CanAttackAgain(attacker, target, true, true), c.want) << c.lead;
    }
    // The loop ended on a lead of 3, which is refused anyway. Raising it to 4 again leaves the
    // target's passive as the cause of the refusal.
    attacker->OwnActorData()->actorBaseAGI = targetAGI + 4;
    skill_tables::GiveSkills(GameGloble::actors, 2, {917});  // the target's "no pursuit"
    EXPECT_FALSE(ActorHelp::CanAttackAgain(attacker, target, false, false));
    Arm(attacker, 141);
    EXPECT_FALSE(ActorHelp::CanAttackAgain(attacker, target, false, false));
}

TEST_F(Help, SplashCells) {
    using W = WeaponAttackRange;
    using V = std::vector<GamePos>;
    // The attacker strikes from one cell at another, and the wanted list holds the extra cells.
    // The struck cell is not among them. Vectors are compared element by element, so the order of
    // the cells matters as well.
    struct Case {
        W range;
        GamePos from, on;
        V want;
    };
    // The shapes follow the step from the attacker to the struck cell. For ShuangTi, (2, 4) to (3,
    // 5) is a step of (1, 1) and gives (4, 6), while (1, 5) to (3, 6) is a step of (2, 1) and
    // gives nothing. ShuLian goes on for two cells, so (3, 4) to (3, 5) gives (3, 6) and (3, 7).
    // Those lie outside the six by six grid, so the result is not cut to the map. ShiZi and
    // JiuGong may include the attacker's own cell.
    const Case cases[] = {
        {W::ShuangTi, {2, 5}, {3, 5}, {{4, 5}}},
        {W::ShuangTi, {1, 5}, {3, 6}, {}},
        {W::ShuangTi, {2, 4}, {3, 5}, {{4, 6}}},
        {W::HengLian, {3, 4}, {3, 5}, {{2, 5}, {4, 5}}},
        {W::HengLian, {2, 5}, {3, 5}, {{3, 4}, {3, 6}}},
        {W::ShuLian, {3, 4}, {3, 5}, {{3, 6}, {3, 7}}},
        {W::ShuLian, {4, 5}, {3, 5}, {{2, 5}, {1, 5}}},
        {W::ShuLian, {2, 4}, {3, 5}, {{4, 5}, {5, 5}}},  // a diagonal goes on along x
        {W::ShiZi, {3, 4}, {3, 5}, {{2, 5}, {3, 4}, {4, 5}, {3, 6}}},
        {W::JiuGong, {0, 0}, {1, 1}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
    };
    // One unit serves for all cases because the start cell is passed as an argument; where the
    // unit really stands does not enter the result.
    GameActor* unit = Place(1, A::Our, {0, 0}, 11);
    for (const Case& c : cases) {
        SetSplash(11, c.range);
        V cells;
        ActorHelp::CheckWeaponAttackRange(unit, c.from, c.on, cells);
        EXPECT_EQ(cells, c.want) << static_cast<int>(c.range) << " from " << c.from.X << "," << c.from.Y;
    }
    engine::LogCapture log;
    // Neither shape yields cells, but they are told apart in the log: DanTi is reported as having
    // no splash, LianCuan as a wrong range for this call. Both messages carry the weapon's name
    // and the number of the shape.
    for (W range : {W::DanTi, W::LianCuan}) {
        SetSplash(11, range);
        V cells;
        ActorHelp::CheckWeaponAttackRange(unit, {0, 0}, {1, 0}, cells);
        EXPECT_TRUE(cells.empty());
    }
    EXPECT_TRUE(log.Contains("武器:青锋剑,没有范围伤害,range:1"));
    EXPECT_TRUE(log.Contains("武器:青锋剑,范围伤害错误,range:3"));
}

TEST_F(Help, BlockAroundACell) {
    Place(1, A::Our, {2, 2});
    Place(7, A::Enemy, {1, 2});
    Place(2, A::Enemy, {3, 3});
    Place(6, A::Friend, {2, 3});
    EXPECT_EQ(ActorHelp::GetNear9Range({2, 2}, true).size(), 8u);
    // With the flag off the centre cell stays in the list, at index 4, the middle of the nine.
    // With it on, the other eight remain.
    EXPECT_EQ(ActorHelp::GetNear9Range({2, 2}, false)[4], (GamePos{2, 2}));
    EXPECT_EQ(ActorHelp::GetNear9RangeActors({2, 2}, false).size(), 4u);
    EXPECT_EQ(ActorHelp::GetNear9RangeActorsByGroup({2, 2}, A::Our, true, true).size(), 1u);
    EXPECT_EQ(ActorHelp::GetNear9RangeActorsByGroup({2, 2}, A::Our, false, true).size(), 2u);
    // Two enemies stand around (2, 2), at (1, 2) and (3, 3), and that is one too few. The third,
    // at (3, 1), tips the answer, which also shows that diagonal cells count.
    EXPECT_FALSE(ActorHelp::SurroundedByEnemy({2, 2}, A::Our));
    GameActor* third = Place(5, A::Enemy, {3, 1});
    EXPECT_TRUE(ActorHelp::SurroundedByEnemy({2, 2}, A::Our));

    // The campaign's 困兽之斗 (three or more enemies around: defence +20 %).
    skill_tables::LoadCampaignSkills();
    GameActor* hero = battle_units::Unit(2, A::Our);
    // The hero is made without being placed on the grid, so its position is written by hand for
    // the passive to look around (2, 2).
    hero->OwnActorData()->ActorPosition = {2, 2};
    {
        ScriptedRolls rolls;
        rolls.Chance(100);
        // The bonus is a share of the value passed in: 20 % of 22 is 4.4.
        EXPECT_FLOAT_EQ(PassiveSkillManager::GetAttributeOffsetSum(
                            *hero->OwnActorData(), SkillSpecialAttributeID::Defense, 22, false),
                        22 * 0.2f);
    }
    // Taking the third enemy off the map brings the count back to two, so the same query must now
    // give 0.
    MapNodeManager::RemoveMapNodeActorInfo(third->gameObject());
    ScriptedRolls none;
    EXPECT_FLOAT_EQ(PassiveSkillManager::GetAttributeOffsetSum(*hero->OwnActorData(),
                                                               SkillSpecialAttributeID::Defense, 22, false),
                    0);
}

TEST_F(Help, NumbersAndTips) {
    RecordingFeedback feedback;
    ActorHelp::ShowAddHPNumAnim(12, {1, 0.5f, 2}, 0.3f);
    // The sign of the amount does not matter: -35 and 7 are both shown with a single minus. The
    // critical flag puts a word before the number, and the last flag changes the number's type to
    // Poisoning.
    ActorHelp::ShowReduceHPNumAnim(-35, true, {1, 0, 2}, 0, false);
    ActorHelp::ShowReduceHPNumAnim(7, false, {1, 0, 2}, 0, true);
    ASSERT_EQ(feedback.numbers.size(), 3u);
    EXPECT_EQ(feedback.numbers[0].text, "+12");
    EXPECT_EQ(feedback.numbers[0].type, NumberType::Health);
    // The number appears one unit above the given point: 0.5 + 1 = 1.5.
    EXPECT_FLOAT_EQ(feedback.numbers[0].worldPos.y, 1.5f);
    EXPECT_FLOAT_EQ(feedback.numbers[0].delay, 0.3f);
    EXPECT_EQ(feedback.numbers[1].text, "暴击-35");
    EXPECT_EQ(feedback.numbers[1].type, NumberType::Hit);
    EXPECT_EQ(feedback.numbers[2].text, "-7");
    EXPECT_EQ(feedback.numbers[2].type, NumberType::Poisoning);

    ActorHelp::ShowATRAddMsg("沈岚", HeroPoint::CE, 3);
    const std::map<HeroPoint, int> gains{{HeroPoint::CE, 3}, {HeroPoint::DEF, 1}};
    ActorHelp::ShowATRAddMsg("沈岚", &gains);
    // A null map is accepted and adds no message, which is why two texts are expected after three
    // calls.
    ActorHelp::ShowATRAddMsg("沈岚", nullptr);
    // The single gain and the list of gains are worded differently. In the list the attributes
    // come in key order, as std::map iterates.
    EXPECT_EQ(feedback.msgs, (std::vector<std::string>{"沈岚的武力值，+3", "沈岚,武力值 +3,防御值 +1"}));
}

}  // namespace
