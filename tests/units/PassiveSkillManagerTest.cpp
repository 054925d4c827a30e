// Passive skills: collection from the five sources, conditions, the chance roll with its exact draws,
// the per-question rules and the announcement.
#include "units/PassiveSkillManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "support/RecordingFeedback.h"
#include "support/ScriptedRolls.h"
#include "tests/support/HeroTables.h"
#include "tests/support/SkillTables.h"
#include "units/ActorData.h"
#include "units/IActorEngine.h"

namespace {

using PSM = PassiveSkillManager;
using SA = SkillSpecialAttributeID;

class RoundsOnly : public IActorEngine {
  public:
    int rounds = 0;
    int NowRounds() const override { return rounds; }
    std::vector<GameActor*> OurActors() const override { return {}; }
    int FindActorModelID(const TbActorData&, ActorGroupType, bool) const override { return 0; }
};

class PassiveSkills : public ::testing::Test {
  protected:
    void SetUp() override {
        hero_tables::LoadCampaign();
        hero_tables::Script(hero_tables::Draw::Min);  // outside a script every chance draw is 100
        skill_tables::LoadFixtureSkills();
    }
    void TearDown() override {
        IActorEngine::Install(nullptr);
        hero_tables::Unscript();
        hero_tables::LoadCampaign();
    }
    // 沈岚 (hero 1, 120 HP, luck 18) on the enemy side (no bag), with these skills on its row.
    static std::shared_ptr<ActorData> Hero(std::vector<int> skills) {
        skill_tables::GiveSkills(GameGloble::actors, 1, std::move(skills));
        auto hero = std::make_shared<ActorData>();
        EXPECT_TRUE(hero->Init(1, 1, ActorGroupType::Enemy, false));
        return hero;
    }
};

TEST_F(PassiveSkills, CollectsFiveSourcesHeroRepeatsKeptOthersOnce) {
    skill_tables::GiveSkills(GameGloble::weapons, 11, {902, 910});
    skill_tables::GiveSkills(GameGloble::treasures, 1, {907});
    skill_tables::GiveSkills(GameGloble::equipments, 1, {906, 907});
    skill_tables::GiveSkills(GameGloble::professions, 1, {903, 902});
    auto hero = Hero({910, 910});
    ASSERT_TRUE(hero->SetWeapon(11, 1));
    hero->SetTreasure(1);
    ASSERT_TRUE(hero->SetEquipment(1, 1));
    EXPECT_EQ(PSM::GetOwnAllSkillID(*hero), (std::vector<int>{910, 910, 902, 907, 906, 903}));

    // Both copies of 910 count (+3 each), then 902's 15 %; 903 asks about another attribute.
    ScriptedRolls rolls;
    rolls.Chance(100).Chance(100).Chance(100);
    EXPECT_FLOAT_EQ(PSM::GetAttributeOffsetSum(*hero, SA::Defense, 20, false), 3 + 3 + 20 * 0.15f);
}

TEST_F(PassiveSkills, MissingRowsAndLowProfessionSkillsAreDropped) {
    auto hero = Hero({999, 914, 910});
    engine::LogCapture log;
    const auto rows = PSM::GetAllOwnSkillData(*hero);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->ID, 910);
    EXPECT_EQ(log.Count("999"), 1);
    EXPECT_EQ(PSM::GetSkillData(0), nullptr);

    // A hero without any skill id answers at once, without a draw.
    auto plain = Hero({});
    ScriptedRolls none;
    EXPECT_EQ(PSM::GetAttributeOffsetSum(*plain, SA::Defense, 20, false), 0);
    const TbPassiveSkillData* summon = nullptr;
    EXPECT_FALSE(PSM::CanSummon(*plain, summon));
    EXPECT_EQ(summon, nullptr);
}

TEST_F(PassiveSkills, ConditionsComeBeforeTheDraw) {
    auto hero = Hero({904, 905, 913});
    // HPLess 30 on 120 HP: 35 is 29 %, 36 is 30 %.
    hero->actorHP = 35;
    {
        ScriptedRolls rolls;
        rolls.Chance(1);
        EXPECT_FLOAT_EQ(PSM::GetAttributeOffsetSum(*hero, SA::Defense, 18, false), 5);
    }
    hero->actorHP = 36;
    {
        ScriptedRolls none;
        EXPECT_FLOAT_EQ(PSM::GetAttributeOffsetSum(*hero, SA::Defense, 18, false), 0);
    }
    // ActiveAttack 1 never holds on a counter; KillEnemy 1 only after a kill.
    {
        ScriptedRolls none;
        EXPECT_FALSE(PSM::CanUseOtherTypeSkill(*hero, SkillOtherType::ActiveAttackDoNotBeBack, false, false));
        EXPECT_FALSE(PSM::CanUseOtherTypeSkill(*hero, SkillOtherType::ActionAgain, true, false));
    }
    {
        ScriptedRolls rolls;
        rolls.Chance(100).Chance(100);
        EXPECT_TRUE(PSM::CanUseOtherTypeSkill(*hero, SkillOtherType::ActiveAttackDoNotBeBack, true, false));
        EXPECT_TRUE(PSM::CanUseOtherTypeSkill(*hero, SkillOtherType::ActionAgain, false, true));
    }
    EXPECT_TRUE(PSM::ContainKillEnemyCondition(*hero));
    EXPECT_FALSE(PSM::ContainKillEnemyCondition(*Hero({904})));
}

TEST_F(PassiveSkills, LuckChanceAgainstItsDraws) {
    auto hero = Hero({906});
    hero->actorBaseLuck = 40;
    ASSERT_EQ(hero->GetLuck(), 40);
    EXPECT_FLOAT_EQ(PSM::GetPEValue(GameGloble::passiveSkill.Find(906)->PEData, *hero), 60);
    ScriptedRolls rolls;
    rolls.Chance(60).Chance(60.01f);
    EXPECT_TRUE(PSM::CanUseOtherTypeSkill(*hero, SkillOtherType::ActiveAttackTwice, true, false));
    EXPECT_FALSE(PSM::CanUseOtherTypeSkill(*hero, SkillOtherType::ActiveAttackTwice, true, false));
}

TEST_F(PassiveSkills, AnnouncedAlwaysInTheLogOnScreenOnlyBelow100) {
    auto hero = Hero({910, 907});
    RecordingFeedback feedback;
    engine::LogCapture log;
    ScriptedRolls rolls;
    rolls.Chance(100).Chance(99);
    EXPECT_FLOAT_EQ(PSM::GetAttributeOffsetSum(*hero, SA::Defense, 0, false), 3);
    EXPECT_TRUE(log.Contains("沈岚触发被动技能:坚守"));
    EXPECT_TRUE(feedback.msgs.empty());
    EXPECT_TRUE(PSM::CanUseOtherTypeSkill(*hero, SkillOtherType::ActionAgain, false, false));
    EXPECT_EQ(feedback.msgs, (std::vector<std::string>{"沈岚触发被动技能:再动"}));
}

TEST_F(PassiveSkills, DamageTimesRoundsOrMoveDistance) {
    RoundsOnly engine;
    IActorEngine::Install(&engine);
    auto hero = Hero({908});
    struct Case {
        int rounds;
        int want;
    };
    // 20 % of 33 is 6 (6.6 truncated), times the round when above 0.
    for (const Case c : {Case{3, 18}, Case{0, 6}}) {
        engine.rounds = c.rounds;
        ScriptedRolls rolls;
        rolls.Chance(100);
        EXPECT_EQ(PSM::GetDamageOffsetSum(*hero, SkillDamageWayType::AddToEnemy, true, 33), c.want)
            << c.rounds;
    }
    {
        ScriptedRolls none;  // another way asks no skill
        EXPECT_EQ(PSM::GetDamageOffsetSum(*hero, SkillDamageWayType::ReduceFromEnemy, true, 33), 0);
    }
    auto runner = Hero({909});
    for (const Case c : {Case{3, 48}, Case{-2, 0}}) {  // 50 % of 33 = 16, times moveDis (negative: 0)
        runner->moveDis = c.rounds;
        ScriptedRolls rolls;
        rolls.Chance(100);
        EXPECT_EQ(PSM::GetDamageOffsetSum(*runner, SkillDamageWayType::AddToEnemy, true, 33), c.want);
    }
}

TEST_F(PassiveSkills, HpStateAndGoldRules) {
    auto hero = Hero({911, 912});
    {
        // Way Max adds 10 to the maximum (counted by the record's own HP rules: one draw each time).
        ScriptedRolls rolls;
        rolls.Chance(100);
        EXPECT_EQ(PSM::GetHPOffsetSum(*hero, SkillChangeHPWay::Max, 0, false), 10);
    }
    {
        // Two BeginRound entries, each rolled: the last one that triggers is the skill's amount.
        ScriptedRolls rolls;
        rolls.Chance(100).Chance(100);
        EXPECT_EQ(PSM::GetHPOffsetSum(*hero, SkillChangeHPWay::BeginRound, 150, false), 4);
        rolls.Chance(100);  // true at the first entry that triggers
        EXPECT_TRUE(PSM::CanTriggerChangeHPSkill(*hero, SkillChangeHPWay::BeginRound, false));
        rolls.Chance(1);  // 912's chance of 50 against 1
        EXPECT_TRUE(PSM::CanTriggerGetStateSkill(*hero, SkillStateType::Enemy, true));
    }
    {
        // After a trigger: no draws; 20 % of 150 then 4, the last counts.
        ScriptedRolls none;
        EXPECT_EQ(PSM::GetHPOffsetSumAfterTrigger(*hero, SkillChangeHPWay::BeginRound, 150), 4);
        EXPECT_EQ(PSM::GetStateAfterTrigger(*hero, SkillStateType::Enemy), ActorState::ZhongDu);
        EXPECT_EQ(PSM::GetState(*hero, SkillStateType::Oneself, true), ActorState::None);
    }
    ScriptedRolls rolls;
    rolls.Chance(50).Chance(50.5f).Chance(20);
    EXPECT_EQ(PSM::GetState(*hero, SkillStateType::Enemy, true), ActorState::ZhongDu);
    EXPECT_EQ(PSM::GetGoldSum(*hero, SkillGetGoldType::DamageEnemy, 35, true), 0);
    EXPECT_EQ(PSM::GetGoldSum(*hero, SkillGetGoldType::DamageEnemy, 35, true), 3);  // 10 % of 35
}

}  // namespace
