// The attack exchange's order of blows and questions (with the rules replaced by a scripted double),
// its bound of eight blows, its end, and the threat query's grid.
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "units/GameActor.h"
#include "units/MapNodeManager.h"

namespace {

using Group = ActorGroupType;

// Answers each question by name ("A.Double", "T.Counter" ...), records the questions asked and the
// blows struck ("A" for the attacker's, "T" for the target's); a blow whose index is in kills brings
// its victim to 0 HP.
struct ScriptedExchange {
    // Who compares by address with this, so it must be set before the rules are called. Any other
    // actor, not just the exchange's target, is named "T".
    GameActor* a = nullptr;
    // A question with no entry here is answered no, so a test lists only what it needs to be true.
    std::map<std::string, bool> answers;
    // Indexes count from 0 over both sides' blows: with "AT", 1 is the target's counter.
    std::set<int> kills;
    std::vector<std::string> asked;
    std::string blows;

    // The question is recorded before the lookup, so one answered no by default still counts as
    // asked. The checks that a question was never asked depend on this.
    bool Ask(const std::string& question) {
        asked.push_back(question);
        auto found = answers.find(question);
        return found != answers.end() && found->second;
    }
    std::string Who(const GameActor& actor) const { return &actor == a ? "A" : "T"; }

    // The rules hold this object's address, so it must neither move nor die while they are
    // installed. The fixture's TearDown resets the rules before its members are destroyed.
    void Install() {
        BattleUnitRules& rules = BattleUnitRules::Current();
        rules.AttackLogicAsync = [this](GameActor& striker, GameActor& target, bool) {
            // Checked before the blow is appended, so the length of blows is still the index of
            // the blow being struck.
            if (kills.count(static_cast<int>(blows.size())))
                target.OwnActorData()->SetActorHP(0);
            blows += Who(striker);
            return Done();
        };
        rules.CanDoubleAttack = [this](const GameActor& x, bool) { return Ask(Who(x) + ".Double"); };
        // This rule and the next ignore their arguments and always ask as "T", so they cannot show
        // which unit the engine passed.
        rules.CanAttackBack = [this](const GameActor&, const GameActor&) { return Ask("T.Counter"); };
        rules.StateCanAttackBack = [this](const GameActor&) { return Ask("T.StateCounter"); };
        rules.StateCanAttack = [this](const GameActor& x) { return Ask(Who(x) + ".StateAttack"); };
        rules.TargetInAttackRange = [this](const GameActor& x, const GameActor&) {
            return Ask(Who(x) + ".InRange");
        };
        rules.CanAttackAgain = [this](const GameActor& x, const GameActor&, bool) {
            return Ask(Who(x) + ".Pursue");
        };
        // Any type other than AttackBackTwice is asked as ".Forced".
        rules.CanUseOtherTypeSkill = [this](const GameActor& x, SkillOtherType type, bool) {
            return Ask(Who(x) + (type == SkillOtherType::AttackBackTwice ? ".CounterTwice" : ".Forced"));
        };
    }
    static engine::Task<void> Done() { co_return; }
};

class AttackExchangeTest : public BattleTest {
  protected:
    // The base comes first: it creates the engine that Put needs and resets the rules, which would
    // wipe out an earlier Install. The target is a Friend, not one of Our side, whose survival
    // brings a popup that delays the end.
    void SetUp() override {
        BattleTest::SetUp();
        a = Put(1, Group::Enemy, {1, 1});
        t = Put(3, Group::Friend, {1, 2});
        script.a = a;
        script.Install();
    }
    // The forced pursuit's conditions hold for the side x ("A" or "T") when forced is true.
    void Forced(const std::string& x, bool forced) {
        script.answers[x + ".StateAttack"] = true;
        script.answers[x + ".InRange"] = true;
        script.answers[x + ".Forced"] = forced;
    }
    // T.Double is one answer for all of the target's second blows, so twice also doubles a pursuit
    // by the target, not only the counter.
    void Counter(bool twice) {
        script.answers["T.StateCounter"] = true;
        script.answers["T.Counter"] = true;
        script.answers["T.Double"] = twice;
    }
    // No frame is stepped, so the exchange must finish inside ActorAttack. The blows are added to
    // what the script already holds; a test that runs twice clears them in between.
    std::string Run() {
        bool ended = false;
        eng->ActorAttack(a, t, [&] { ended = true; });
        EXPECT_TRUE(ended);
        return script.blows;
    }
    bool Asked(const std::string& q) const {
        return std::find(script.asked.begin(), script.asked.end(), q) != script.asked.end();
    }
    GameActor* a = nullptr;
    GameActor* t = nullptr;
    ScriptedExchange script;
};

// Every answer that could prolong the exchange is yes, yet nothing is asked, not even A.Double:
// the death is noticed before the first question.
TEST_F(AttackExchangeTest, TheTargetDyingOfTheFirstBlowEndsTheExchange) {
    script.answers = {{"A.Double", true}, {"T.Counter", true}, {"T.StateCounter", true}, {"A.Pursue", true}};
    script.kills = {0};
    EXPECT_EQ(Run(), "A");
    EXPECT_TRUE(script.asked.empty());
    EXPECT_TRUE(a->OwnActorData()->nowRoundHasKillEnemy);
}

// A.Double is unanswered, so blow 0 is the single attack and blow 1 the counter that kills. The
// kill flag stays false because it was the target that killed.
TEST_F(AttackExchangeTest, TheAttackerDyingOfTheCounterGetsNoSecondCounter) {
    Counter(true);
    script.kills = {1};
    EXPECT_EQ(Run(), "AT");
    EXPECT_FALSE(Asked("T.Double"));
    EXPECT_FALSE(a->OwnActorData()->nowRoundHasKillEnemy);
}

// The pairs in AATTAAAA are attack, counter, forced pursuit and pursuit, each with its second
// blow. The target's own pursuit is scripted to succeed as well, so its absence comes from the
// attacker having pursued.
TEST_F(AttackExchangeTest, TheAttackersWholeExchangeIsEightBlowsInOrder) {
    // The flag is static and outlives the test's engine; TearDown switches it off again.
    GameEngine::DebugLogic = true;
    script.answers["A.Double"] = true;
    Counter(true);
    Forced("A", true);
    script.answers["A.Pursue"] = true;
    Forced("T", true);
    script.answers["T.Pursue"] = true;
    EXPECT_EQ(Run(), "AATTAAAA");
    EXPECT_FALSE(Asked("T.Forced"));
    EXPECT_FALSE(Asked("T.Pursue"));
    const std::string an = a->OwnActorData()->actorName, tn = t->OwnActorData()->actorName;
    for (const std::string& line :
         {an + " 攻击 " + tn, an + " 攻击-连击 " + tn, tn + " 反击 " + an, tn + " 反击-连击 " + an,
          an + " 被动技能-强制追击一次 " + tn, an + " 被动技能-强制追击一次 -连击 " + tn, an + " 追击 " + tn,
          an + " 追击-连击 " + tn})
        EXPECT_EQ(log.Count(line), 1) << line;
}

// A.Pursue is asked and gets the default no, so the second A is the forced pursuit. That alone is
// enough to deny the target both of its own.
TEST_F(AttackExchangeTest, AnAttackersForcedPursuitAloneLeavesTheTargetNone) {
    Forced("A", true);
    Forced("T", true);
    script.answers["T.Pursue"] = true;
    EXPECT_EQ(Run(), "AA");
    EXPECT_TRUE(Asked("A.Pursue"));
    EXPECT_FALSE(Asked("T.Forced"));
    EXPECT_FALSE(Asked("T.Pursue"));
}

// With no counter scripted, the four T blows are the forced pursuit, its second blow, the pursuit
// and its second blow.
TEST_F(AttackExchangeTest, WithoutTheAttackersPursuitTheTargetPursuesWithItsSecondBlows) {
    GameEngine::DebugLogic = true;
    Forced("A", false);
    Forced("T", true);
    script.answers["T.Pursue"] = true;
    script.answers["T.Double"] = true;
    EXPECT_EQ(Run(), "ATTTT");
    const std::string an = a->OwnActorData()->actorName, tn = t->OwnActorData()->actorName;
    EXPECT_EQ(log.Count(tn + " 被动技能-强制追击一次 " + an), 1);
    // The target's text differs from the attacker's, which has "一次 " before the dash.
    EXPECT_EQ(log.Count(tn + " 被动技能-强制追击-连击 " + an), 1);
    EXPECT_EQ(log.Count(tn + " 追击-连击 " + an), 1);
}

// A.Double is asked once, for the opening attack; the kill by the forced pursuit comes before it
// could be asked for that pursuit's second blow.
TEST_F(AttackExchangeTest, AForcedPursuitThatKillsAsksNothingMore) {
    Forced("A", true);
    script.answers["A.Double"] = true;
    script.answers["A.Pursue"] = true;
    script.kills = {2};  // after the attack and its second blow
    EXPECT_EQ(Run(), "AAA");
    EXPECT_EQ(std::count(script.asked.begin(), script.asked.end(), "A.Double"), 1);
    EXPECT_FALSE(Asked("A.Pursue"));
}

TEST_F(AttackExchangeTest, NeverMoreThanEightBlows) {
    const std::vector<std::string> questions = {"A.Double",       "T.Double",  "T.Counter", "T.StateCounter",
                                                "T.CounterTwice", "A.Pursue",  "T.Pursue",  "A.StateAttack",
                                                "T.StateAttack",  "A.InRange", "T.InRange", "A.Forced",
                                                "T.Forced"};
    // The standard fixes mt19937's output, so a seed named in a failure replays the same exchange.
    // The draws follow the order of questions, so reordering that list changes what each seed
    // plays.
    for (unsigned seed = 1; seed <= 10000; ++seed) {
        std::mt19937 random(seed);
        script.answers.clear();
        for (const std::string& q : questions)
            script.answers[q] = random() % 4 != 0;
        script.kills.clear();
        // About one seed in three has a killing blow, at index 0 to 8. Index 8 would be a ninth
        // blow, so within the bound it kills nobody.
        if (random() % 3 == 0)
            script.kills.insert(static_cast<int>(random() % 9));
        script.asked.clear();
        script.blows.clear();
        // A kill in the previous seed leaves its victim at 0 HP; both must be alive again for the
        // next exchange.
        a->OwnActorData()->RecoverToMaxHP();
        t->OwnActorData()->RecoverToMaxHP();
        const std::string blows = Run();
        ASSERT_LE(blows.size(), 8u) << "seed " << seed << ": " << blows;
        // The target pursues only when the attacker did neither.
        const bool attackerPursued = Asked("A.Pursue") && script.answers["A.Pursue"];
        // A yes in answers is not enough, since the exchange may have ended before the question
        // was reached; only one both asked and answered yes means a pursuit.
        if (attackerPursued || (Asked("A.Forced") && script.answers["A.Forced"])) {
            ASSERT_FALSE(Asked("T.Pursue") || Asked("T.Forced")) << "seed " << seed;
        }
    }
}

TEST_F(AttackExchangeTest, TheScriptFormRefusesMissingUnitsAndStrikesAFixedBlow) {
    int damage = 0;
    BattleUnitRules::Current().Attack = [&](GameActor&, GameActor&, int d) {
        damage = d;
        return ScriptedExchange::Done();
    };
    EXPECT_FALSE(eng->ActorAttack(a->Guid(), 99, 0, nullptr));
    EXPECT_TRUE(log.Contains("ActorAttack: no living unit. atkGuid:1 tgtGuid:99"));
    // An HP set by hand shows where the damage comes from: passing -1 must strike for the target's
    // current HP, here 35.
    t->OwnActorData()->SetActorHP(35);
    bool ended = false;
    EXPECT_TRUE(eng->ActorAttack(a->Guid(), t->Guid(), -1, [&] { ended = true; }));
    EXPECT_EQ(damage, 35);
    EXPECT_TRUE(ended);
    EXPECT_EQ(script.blows, "");  // no exchange
}

// Run cannot be used here, as it expects the end without a frame stepped. The counter is an int so
// that a second call back would fail too.
TEST_F(AttackExchangeTest, AnOwnSurvivorGetsTheLevelUpPopupBeforeTheCallBack) {
    GameActor* ours = Put(2, Group::Our, {3, 3});
    int ended = 0;
    eng->ActorAttack(a, ours, [&] { ++ended; });
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(log.Contains("UIFightLevelUp popup"));
    engine::Engine::Step();
    EXPECT_EQ(ended, 1);
}

// This test does not use the fixture, so it resets the engine itself at both ends.
TEST(ThreatQuery, LeavesEveryNodeAsItWas) {
    engine::Engine::Reset();
    hero_tables::LoadCampaign();
    hero_tables::Load(GameGloble::tbActorsModel);
    gridfix::Build(std::vector<std::string>(8, "........"));
    GameEngine eng;
    auto put = [&](int hero, Group side, GamePos cell, int guid) {
        // The cell's Y becomes the world's z; height stays 0.
        GameActor* actor =
            battle_units::Unit(hero, side, {static_cast<float>(cell.X), 0, static_cast<float>(cell.Y)});
        actor->SetGuid(guid);
        battle_units::Arm(actor, actor->OwnTbActorData()->defWeaponId);
        eng.AddActorCallBack(actor, false);
        return actor;
    };
    GameActor* ours = put(1, Group::Our, {1, 1}, 1);
    put(2, Group::Our, {4, 5}, 2);  // stands on the cell asked about
    GameActor* enemy = put(1, Group::Enemy, {5, 5}, 3);
    // Records each node's occupant by address, with its camp, so a unit swapped for another or a
    // camp left behind shows as a difference.
    auto snapshot = [] {
        std::vector<std::pair<engine::GameObject*, Group>> nodes;
        for (const MapNode& node : MapNodeManager::NodeList())
            nodes.emplace_back(node.Actor.get(), node.ActorCamp);
        return nodes;
    };
    const auto before = snapshot();
    // Asks as if ours stood on {4, 4} while it really stands on {1, 1}. The own unit on {4, 5} is
    // nearer than the enemy on {5, 5} but must not be returned.
    const std::vector<engine::Vector3> near = eng.FindMaybeAttackedActorsPos(ours, {4, 4});
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], enemy->transform()->position());
    EXPECT_EQ(snapshot(), before);
    // This cell is held by the second own unit, so that occupant and its camp must be there again
    // after the query.
    eng.FindMaybeAttackedActorsPos(ours, {4, 5});
    EXPECT_EQ(snapshot(), before);
    // {20, 20} lies outside the 8 × 8 grid: the answer is empty and no node changes.
    EXPECT_TRUE(eng.FindMaybeAttackedActorsPos(ours, {20, 20}).empty());
    EXPECT_EQ(snapshot(), before);
    engine::Engine::Reset();
}

}  // namespace
