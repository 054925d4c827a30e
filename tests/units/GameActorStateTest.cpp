// A unit's life between blows: statuses given, replaced, ticked and shown, poison; round end and the
// extra actions; medicines; gold from a passive skill; and the experience rules of the level-up popup.
#include <gtest/gtest.h>

#include <optional>

#include "data/GameRecordManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/BattleUnits.h"
#include "support/RecordManagers.h"
#include "support/RecordingFeedback.h"
#include "support/ScriptedRolls.h"
#include "tests/support/HeroTables.h"
#include "tests/support/SkillTables.h"
#include "units/ActorConfig.h"
#include "units/GameActor.h"
#include "units/IActorEngine.h"

namespace {

using battle_units::Unit;
using A = ActorGroupType;
using St = ActorState;

// Stands in for the battle while a test's units act: it supplies the round number, the giver
// behind a Guid and the enemy's main unit, and logs deaths. Tests change its public fields between
// calls to move the battle on.
class Field : public IActorEngine {
  public:
    Field() { Install(this); }
    ~Field() override { Install(nullptr); }
    int NowRounds() const override { return round; }
    std::vector<GameActor*> OurActors() const override { return {}; }
    int FindActorModelID(const TbActorData&, ActorGroupType, bool) const override { return 0; }
    // Guid 7 is the one the tests pass as giver; it leads to whatever unit giver points to, and
    // other Guids find nobody.
    GameActor* FindActor(int guid) const override { return guid == 7 ? giver : nullptr; }
    void OnActorDie(GameActor* unit, GameActor* attacker) override { deaths.push_back({unit, attacker}); }
    int EnemyMainActorGuid() const override { return boss; }
    int round = 1;
    // 0 stands for no main unit, so a target whose own Guid is 0 must not match it.
    int boss = 0;
    GameActor* giver = nullptr;
    std::vector<std::pair<GameActor*, GameActor*>> deaths;
};

class UnitLife : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        hero_tables::LoadCampaign();
        // Hard drops the experience of plain blows, so the rules are counted on Normal and a test
        // that needs Hard sets it itself.
        GameGloble::gameDifficulty = GameDifficulty::Normal;
        shen = Unit(1, A::Our);  // 120 HP
    }
    void TearDown() override {
        GameGloble::gameDifficulty = GameDifficulty::Simple;
        hero_tables::LoadCampaign();
        engine::Engine::Reset();
    }
    // Reads through shen at each call, so after a test points shen at a new unit this gives the
    // new unit's data.
    ActorData& Data() const { return *shen->OwnActorData(); }
    std::vector<St> States() const {
        std::vector<St> states;
        for (const auto& [state, _] : Data().actorStates)
            states.push_back(state);
        return states;
    }
    GameActor* shen = nullptr;
};

// The HP run 120, 108, 96, then 96 again at the restart, 84, 72 and 72. Each hit is 12, a tenth of
// the maximum and not of the HP left.
TEST_F(UnitLife, PoisonHitsThreeTimesAndRestartsWithoutAHit) {
    Field field;
    RecordingFeedback feedback;
    field.giver = Unit(13, A::Enemy);
    // The hit at once uses up the first of three rounds, which is why 2 remain afterwards.
    shen->SetActorState(St::ZhongDu, 7, nullptr);  // 10 % of 120, at once
    EXPECT_EQ(Data().actorHP, 108);
    EXPECT_EQ(feedback.numbers.back().text, "-12");
    EXPECT_EQ(feedback.numbers.back().type, NumberType::Poisoning);
    EXPECT_EQ(Data().actorStates.at(St::ZhongDu)->stateRoundCount, 2);
    EXPECT_EQ(Data().actorStates.at(St::ZhongDu)->stateGiverGuid, 7);
    ASSERT_EQ(shen->stateEffectObjs.size(), 1u);
    // Kept for comparing identity: the unit's map holds the object, and the restart below must
    // hand back this very one.
    engine::GameObject* duQi = shen->stateEffectObjs.at(St::ZhongDu).get();
    EXPECT_EQ(feedback.effects.back().name, "Effect_State_DuQi");
    EXPECT_FLOAT_EQ(feedback.effects.back().localPos.y, 1.5f);  // arm class QB

    // The second hit, 108 to 96, leaves 1 round; the new poison then has to bring the count back
    // to 2.
    shen->CheckActorStateRoundBegin();
    shen->SetActorState(St::ZhongDu, 7, nullptr);  // again: fresh rounds, no hit
    EXPECT_EQ(Data().actorHP, 96);
    EXPECT_EQ(Data().actorStates.at(St::ZhongDu)->stateRoundCount, 2);
    EXPECT_EQ(feedback.recovered, (std::vector<engine::GameObject*>{duQi}));
    // Two more hits take 96 to 72 and the count to 0, but the status itself stays until the next
    // round begin.
    shen->CheckActorStateRoundBegin();
    shen->CheckActorStateRoundBegin();
    EXPECT_EQ(Data().actorHP, 72);
    shen->CheckActorStateRoundBegin();  // 0 rounds left: goes without a hit
    EXPECT_EQ(Data().actorHP, 72);
    EXPECT_EQ(States(), (std::vector<St>{St::ZhengChang}));
    EXPECT_TRUE(shen->stateEffectObjs.empty());

    // A poison kill credits the giver, once; poison on the corpse shows nothing.
    Data().actorHP = 5;
    // The 12 of the first hit exceed the 5 HP left, so the unit dies inside this call and the
    // death is logged before it returns. The engine finds the killer through Guid 7.
    shen->SetActorState(St::ZhongDu, 7, nullptr);
    EXPECT_TRUE(shen->ActorDieFlag());
    ASSERT_EQ(field.deaths.size(), 1u);
    EXPECT_EQ(field.deaths[0].second, field.giver);
    // Counted before the corpse is ticked and struck, so that one more number or a second death
    // would show.
    const std::size_t shown = feedback.numbers.size();
    shen->CheckActorStateRoundBegin();
    shen->HitDamage(10, field.giver, false);
    EXPECT_EQ(feedback.numbers.size(), shown);
    EXPECT_EQ(field.deaths.size(), 1u);
}

TEST_F(UnitLife, NormalisingKeepsXingFenAndEndsPoisonWithOneTip) {
    RecordingFeedback feedback;
    shen->SetActorState(St::XingFen, 0, nullptr);
    EXPECT_TRUE(feedback.msgs.empty());  // no tip for XingFen
    // With nothing to cure but XingFen, normalising changes nothing: XingFen stays and ZhengChang
    // is not set beside it.
    shen->SetActorState(St::ZhengChang, 0, nullptr);
    EXPECT_EQ(States(), (std::vector<St>{St::XingFen}));

    shen->SetActorState(St::ZhongDu, 0, nullptr);
    EXPECT_EQ(feedback.msgs.back(), "沈岚处于(中毒)状态，请尽快治疗");
    // Taken before the cure, because the cure hands the object back and the pointer is needed to
    // recognise it.
    engine::GameObject* duQi = shen->stateEffectObjs.at(St::ZhongDu).get();
    // Emptied so that the comparison below proves the cure gives exactly one tip, not counting the
    // poison's own.
    feedback.msgs.clear();
    // Starts empty, so a callback that did not run can be told from one that answered false.
    std::optional<bool> answer;
    shen->SetActorState(St::ZhengChang, 0, [&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, true);
    // XingFen would have outlived the cure, as it did above; its absence shows that the poison had
    // replaced it.
    EXPECT_EQ(States(), (std::vector<St>{St::ZhengChang}));
    EXPECT_EQ(feedback.recovered.back(), duQi);
    EXPECT_EQ(feedback.msgs, (std::vector<std::string>{"沈岚恢复正常状态"}));
    EXPECT_EQ(feedback.EffectNames().back(), "Effect_Attack_HuiFuShu");
}

TEST_F(UnitLife, OneEffectObjectForTheFirstStatusInOrder) {
    RecordingFeedback feedback;
    // Written straight into the map, because SetActorState replaces the status held and would not
    // leave two. Sleep goes in first and poison is still the one shown, so the order of insertion
    // does not decide.
    Data().actorStates[St::ShuiMian] = std::make_shared<ActorStateInfo>();
    Data().actorStates[St::ZhongDu] = std::make_shared<ActorStateInfo>();
    shen->ShowStateEffect();
    // The second call finds the effect already there and must not make another; a single name in
    // the log proves it.
    shen->ShowStateEffect();
    EXPECT_EQ(feedback.EffectNames(), (std::vector<std::string>{"Effect_State_DuQi"}));
    EXPECT_EQ(feedback.effects[0].parent, shen->gameObject());
    ASSERT_EQ(shen->stateEffectObjs.size(), 1u);
    EXPECT_EQ(shen->stateEffectObjs.at(St::ZhongDu).get(), feedback.effects[0].obj);
}

TEST_F(UnitLife, OneRoundStatusGoesAtTheNextRoundBeginAndDamageWakes) {
    // The round in which a status is given counts as its first, so a roundCount of 1 leaves 0. At
    // 0 StateWillChange is true and the next round begin takes the status off.
    shen->SetActorState(St::MaBi, 0, nullptr);  // roundCount 1
    EXPECT_EQ(Data().actorStates.at(St::MaBi)->stateRoundCount, 0);
    EXPECT_TRUE(shen->StateWillChange());
    shen->CheckActorStateRoundBegin();
    EXPECT_EQ(States(), (std::vector<St>{St::ZhengChang}));

    GameActor* wolf = Unit(13, A::Enemy);
    shen->SetActorState(St::ShuiMian, 0, nullptr);
    // A miss leaves the sleeper asleep; the Damaged blow below wakes it.
    shen->BeAttacked(ActorBeAttackedState::Miss, wolf, 0);
    EXPECT_TRUE(shen->StateIsShuiMian());
    shen->BeAttacked(ActorBeAttackedState::Damaged, wolf, 5);
    EXPECT_EQ(States(), (std::vector<St>{St::ZhengChang}));
}

TEST_F(UnitLife, RefusedStatusesCallBackFalse) {
    engine::LogCapture log;
    std::vector<bool> answers;
    auto record = [&](bool ok) { answers.push_back(ok); };
    // The table is shared by all tests in the process; TearDown loads the campaign again and so
    // brings the row back.
    GameGloble::actorState.IDList.erase(4);  // 睡眠 has no row now
    shen->SetActorState(St::ShuiMian, 0, record);
    EXPECT_TRUE(log.Contains("[Error]SetActorState 沈岚 state:4 has no row"));
    for (auto& row : GameGloble::actors.Items) {
        if (row->ID == 13)
            row->country = 12;  // a chest
    }
    GameActor* chest = Unit(13, A::Enemy);
    chest->SetActorState(St::ZhongDu, 0, record);
    // Both refusals answer before SetActorState returns, once each, so the order of the answers is
    // the order of the calls.
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(States(), (std::vector<St>{St::ZhengChang}));
    // The refusal leaves the chest with the one status it started with.
    EXPECT_EQ(chest->OwnActorData()->actorStates.size(), 1u);
}

TEST_F(UnitLife, ExtraActionsOncePerRoundAndTwoFromKills) {
    Field field;
    skill_tables::LoadFixtureSkills();
    skill_tables::GiveSkills(GameGloble::actors, 1, {907});  // 再动: 99 %
    {
        ScriptedRolls rolls;
        // One draw is scripted for two round ends in round 1. The first end spends it and goes
        // back to Waiting; the second has to finish without asking.
        rolls.Chance(99);
        shen->ActorRoundEndLogic();
        EXPECT_EQ(Data().actorOPType, ActorOPType::Waiting);
        EXPECT_FALSE(shen->MyController()->IsGray());
        shen->ActorRoundEndLogic();  // once a round: no draw
        EXPECT_EQ(Data().actorOPType, ActorOPType::FinishAll);
        // A new round number allows the extra action again, so a second draw is due.
        field.round = 2;
        rolls.Chance(99);
        shen->ActorRoundEndLogic();
        EXPECT_EQ(Data().actorOPType, ActorOPType::Waiting);
    }
    skill_tables::GiveSkills(GameGloble::actors, 1, {913});  // 猎杀: again after a kill
    field.round = 3;
    ScriptedRolls rolls;
    // Two draws for three kills: the third end in the same round must not draw, since two extra
    // actions are the limit.
    rolls.Chance(100).Chance(100);
    std::vector<ActorOPType> after;
    for (int kill = 0; kill < 3; ++kill) {
        // Raised anew for each kill, because ActorRoundEndLogic clears it, even on the third pass
        // where no action is granted.
        Data().nowRoundHasKillEnemy = true;
        shen->ActorRoundEndLogic();
        after.push_back(Data().actorOPType);
        EXPECT_FALSE(Data().nowRoundHasKillEnemy);
    }
    EXPECT_EQ(after,
              (std::vector<ActorOPType>{ActorOPType::Waiting, ActorOPType::Waiting, ActorOPType::FinishAll}));
}

TEST_F(UnitLife, EveryCampaignMedicine) {
    struct Case {
        int id;
        St before;
        int hpBefore;
        int hpAfter;
        St after;
        std::string tip;  // the last tip, "" for none
    };
    // The HP come from the table's amounts: 50 + 30 = 80, 10 + 60 = 70, 50 + 36 = 86 and 100 + 10
    // = 110. Medicines that do not heal start at the full 120 and stay there.
    const Case cases[] = {
        {1, St::ZhengChang, 50, 80, St::ZhengChang, ""},
        {2, St::ZhengChang, 10, 70, St::ZhengChang, ""},  // half of 120
        {3, St::ZhongDu, 120, 120, St::ZhengChang, "沈岚恢复正常状态"},
        {4, St::HunLuan, 120, 120, St::ZhengChang, "沈岚恢复正常状态"},
        {5, St::ShuiMian, 120, 120, St::ZhengChang, "沈岚恢复正常状态"},
        {6, St::ZhongDu, 50, 86, St::ZhengChang, "沈岚恢复正常状态"},  // 30 % of 120, and cures
        {7, St::ZhengChang, 120, 120, St::ZhengChang, "沈岚的武力值，+1"},
        {8, St::ZhengChang, 120, 120, St::ZhengChang, "沈岚的智力值，+1"},
        {9, St::ZhengChang, 120, 120, St::ZhengChang, "沈岚的敏捷值，+1"},
        {10, St::ZhengChang, 120, 120, St::ZhengChang, ""},  // experience is not a battle effect
        {11, St::ZhengChang, 100, 110, St::XingFen, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A new unit for each case, so that a raised base value or a status left by one medicine
        // does not reach the next.
        shen = Unit(1, A::Our);
        if (c.before != St::ZhengChang)
            shen->SetActorState(c.before, 0, nullptr);
        // Set after the status, because poison takes 12 HP the moment it is given.
        Data().actorHP = c.hpBefore;
        // A copy by value, so the differences below compare the state before the medicine with the
        // live data.
        const ActorData was = Data();
        // Made after the status is given, so the tip announcing that status is not taken for the
        // medicine's.
        RecordingFeedback feedback;
        shen->EatMedicine(c.id);
        EXPECT_EQ(Data().actorHP, c.hpAfter);
        EXPECT_EQ(States(), (std::vector<St>{c.after}));
        EXPECT_EQ(feedback.msgs.empty() ? std::string() : feedback.msgs.back(), c.tip);
        // Medicines 7, 8 and 9 raise one base value each; for the others all three differences
        // must be 0.
        EXPECT_EQ(Data().actorBaseCE - was.actorBaseCE, c.id == 7 ? 1 : 0);
        EXPECT_EQ(Data().actorBaseINT - was.actorBaseINT, c.id == 8 ? 1 : 0);
        EXPECT_EQ(Data().actorBaseAGI - was.actorBaseAGI, c.id == 9 ? 1 : 0);
        EXPECT_EQ(Data().actorEXP, was.actorEXP);
    }
    // At the cap the base stays and the tip still names the table's amount.
    RecordingFeedback feedback;
    // shen is still the unit of the last case; its base is put at the cap so that the +1 has no
    // room.
    Data().actorBaseCE = Data().CEBaseMax();
    shen->EatMedicine(7);
    EXPECT_EQ(Data().actorBaseCE, Data().CEBaseMax());
    EXPECT_EQ(feedback.msgs, (std::vector<std::string>{"沈岚的武力值，+1"}));

    engine::LogCapture log;
    const int hp = Data().actorHP;
    // An id without a row is logged and leaves the HP as they were.
    shen->EatMedicine(999);
    EXPECT_TRUE(log.Contains("[Error]EatMedicine medicine:999 has no row"));
    EXPECT_EQ(Data().actorHP, hp);
}

TEST_F(UnitLife, AnEnemysGoldSkillTakesAtMostTheGoldHeld) {
    skill_tables::LoadFixtureSkills();
    skill_tables::GiveSkills(GameGloble::actors, 13, {912});  // 10 % of the damage, 50 %
    GameRecordManager& manager = testsupport::NewRecordManager();
    // The gold lives in this record, so it has to be in place before the skill runs.
    manager.NowGameRecordData = std::make_shared<GameRecordData>();
    manager.NowGameRecordData->gold = 30;
    RecordingFeedback feedback;
    GameActor* wolf = Unit(13, A::Enemy);
    ScriptedRolls rolls;
    rolls.Chance(50);
    // 10 % of 500 is 50, but only 30 are held: the gold stops at 0 and the hint names the 30
    // really taken. The coin effect hangs on the unit struck, not on the wolf.
    wolf->PassiveSkillGetGold(shen, 500, true);  // yields 50
    EXPECT_EQ(manager.NowGameRecordData->gold, 0);
    EXPECT_EQ(feedback.hints, (std::vector<std::string>{"扣除：<color=green>金钱</color>x30"}));
    ASSERT_EQ(feedback.effects.size(), 1u);
    EXPECT_EQ(feedback.effects[0].name, "Effect_Gold");
    EXPECT_EQ(feedback.effects[0].parent, shen->gameObject());
    EXPECT_FLOAT_EQ(feedback.effects[0].localPos.y, 0.5f);
    EXPECT_EQ(feedback.effects[0].recoverMs, 2000);
}

TEST_F(UnitLife, ExperienceOfBlowsAndKills) {
    Field field;
    GameActor* target = Unit(13, A::Enemy);
    // With ATR at None on both sides, the cases differ just in levels, death, Guid and country.
    Data().CurActorATR = target->OwnActorData()->CurActorATR = ActorATR::None;
    struct Case {
        int ownReal, targetReal;
        bool died;
        int targetGuid, boss, country;
        int pending;
    };
    // A blow yields 10 plus the target's level minus the attacker's. A kill starts from 50, 30 or
    // 80 in place of the 10, so the last case makes 80 + 90 − 1 = 169 before the clamp.
    const Case cases[] = {
        {12, 9, false, 0, 0, 1, 7},    // 10 + 9 − 12
        {12, 20, false, 0, 0, 1, 18},  // 10 + 20 − 12
        {30, 1, false, 0, 0, 1, 0},    // clamped at 0
        {1, 1, true, 0, 0, 1, 50},     // a general
        {1, 1, true, 0, 0, 6, 30},     // a soldier
        {1, 1, true, 0, 0, 0, 0},      // no country
        {1, 1, true, 0, 0, 0, 0},      // no boss Guid: 0 is none
        {1, 1, true, 9, 9, 6, 80},     // the level's enemy main unit, whatever its country
        {1, 90, true, 9, 9, 1, 100},   // clamped at 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        // The target was made before the loop, so its country has to be read from the table at the
        // time of the kill for these edits to count.
        for (auto& row : GameGloble::actors.Items) {
            if (row->ID == 13)
                row->country = c.country;
        }
        Data().actorRealLevel = c.ownReal;
        target->OwnActorData()->actorRealLevel = c.targetReal;
        target->SetGuid(c.targetGuid);
        field.boss = c.boss;
        // Cleared so that each case shows its own yield and not a sum.
        Data().OperationAddEXP = 0;
        shen->ValidAttackGetExp(target, c.died);
        EXPECT_EQ(Data().OperationAddEXP, c.pending);
    }
    // On Hard only kills and support count.
    GameGloble::gameDifficulty = GameDifficulty::Hard;
    // The blow and the plain TempAddEXP must leave this at 0; the support experience then arrives
    // in full, as scaling is left to RefreshExpByDifficulty.
    Data().OperationAddEXP = 0;
    shen->ValidAttackGetExp(target, false);
    shen->TempAddEXP(5, false, false);
    EXPECT_EQ(Data().OperationAddEXP, 0);
    shen->FuZhuAddExp();
    EXPECT_EQ(Data().OperationAddEXP, ActorConfig::Instance()->fuZhuExp);
    // Other sides and summoned units keep nothing.
    target->TempAddEXP(5, true, true);
    EXPECT_EQ(target->OwnActorData()->OperationAddEXP, 0);
}

TEST_F(UnitLife, DifficultyScalingRoundsHalvesToEvenAndTheLastLevelLandsOnAHundred) {
    struct Case {
        float expOffset;
        int pending, scaled;
    };
    // 7.5 goes to 8, but 10.5 goes to 10 and 22.5 to 22, where rounding halves up would give 11
    // and 23.
    for (const Case c : {Case{1.5f, 5, 8}, Case{1.5f, 7, 10}, Case{1.5f, 15, 22}, Case{0.8f, 50, 40}}) {
        SCOPED_TRACE(c.pending);
        ActorConfig::Instance()->actorExpConfigInfo = {{GameDifficulty::Normal, c.expOffset}};
        Data().OperationAddEXP = c.pending;
        shen->RefreshExpByDifficulty();
        EXPECT_EQ(Data().OperationAddEXP, c.scaled);
    }
    engine::LogCapture log;
    // Without an entry for the difficulty the pending amount stays as it is and an error is
    // logged.
    ActorConfig::Instance()->actorExpConfigInfo.clear();
    Data().OperationAddEXP = 9;
    shen->RefreshExpByDifficulty();
    EXPECT_EQ(Data().OperationAddEXP, 9);
    EXPECT_TRUE(log.Contains("[Error]RefreshExpByDifficulty no ActorExpConfig for gameDifficulty:Normal"));

    const int max = ActorConfig::Instance()->actorLevelMax;
    std::vector<float> heard;
    shen->OnExpChange.Add([&](float f) { heard.push_back(f); });
    // One level below the maximum, a surplus would have nowhere to go. The 30 pending are cut to
    // 10, so that 90 + 10 makes exactly 100; the cut works although the config list is still
    // empty.
    Data().actorLevel = max - 1;
    Data().actorEXP = 90;
    Data().OperationAddEXP = 30;
    shen->RefreshExpByDifficulty();
    EXPECT_EQ(Data().OperationAddEXP, 10);
    // DoAddEXP takes the full 100 off and reports the level; the level itself rises in DoLevelUp.
    EXPECT_TRUE(shen->DoAddEXP());
    EXPECT_EQ(Data().actorEXP, 0);
    shen->DoLevelUp();
    EXPECT_EQ(Data().actorLevel, max);
    // At the maximum the experience held and the pending amount are both wiped, and no level is
    // reported.
    Data().actorEXP = 40;
    Data().OperationAddEXP = 20;
    EXPECT_FALSE(shen->DoAddEXP());  // at the maximum
    EXPECT_EQ(Data().actorEXP, 0);
    EXPECT_EQ(Data().OperationAddEXP, 0);
    EXPECT_FALSE(shen->DoAddEXP());  // nothing pending: nothing fired
    // Two entries for three DoAddEXP calls: the level reached and the wipe at the maximum each
    // fire with 0, the empty call does not.
    EXPECT_EQ(heard, (std::vector<float>{0.0f, 0.0f}));
}

}  // namespace
