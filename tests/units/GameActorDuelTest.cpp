// A headless duel of two campaign heroes on a 3×1 plain, blow by blow with scripted draws, ending as
// computed by hand for each difficulty; and the blow's timing on the frame scheduler.
#include <gtest/gtest.h>

#include "data/GameGloble.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "support/BattleUnits.h"
#include "support/RecordingFeedback.h"
#include "support/ScriptedRolls.h"
#include "tests/support/HeroTables.h"
#include "units/ActorController.h"
#include "units/BattleMapInput.h"
#include "units/GameActor.h"
#include "units/IActorEngine.h"
#include "units/MapNodeManager.h"

namespace {

using A = ActorGroupType;

// Round 1, and every death it is told about.
class DeathLog : public IActorEngine {
  public:
    // The object installs itself while it lives and installs null on the way out, so it has to
    // exist before the blow whose death it should hear.
    DeathLog() { Install(this); }
    ~DeathLog() override { Install(nullptr); }
    int NowRounds() const override { return 1; }
    std::vector<GameActor*> OurActors() const override { return {}; }
    int FindActorModelID(const TbActorData&, ActorGroupType, bool) const override { return 0; }
    void OnActorDie(GameActor* unit, GameActor* attacker) override { deaths.push_back({unit, attacker}); }
    std::vector<std::pair<GameActor*, GameActor*>> deaths;
};

class GameActorDuel : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        hero_tables::LoadCampaign();
        hero_tables::Load(GameGloble::mapCells);
        BattleMapInput plain;
        plain.width = 3;
        plain.height = 1;
        plain.cells = {2, 2, 2};  // 平地
        BuildBattleGrid(plain);
        shen = battle_units::Unit(1, A::Our, {1, 0, 0});
        ASSERT_TRUE(shen->InitActorInfo(1, 1, WeaponManager::CreateWeapon(11, 1), A::Our, false));
        // With 80 held, the first popup already tells the difficulties apart: 80 + 22 = 102 passes
        // 100 and leaves 2 at level 2, while 80 + 15 = 95 stays at level 1.
        shen->OwnActorData()->actorEXP = 80;
        wolf = battle_units::Unit(13, A::Enemy, {2, 0, 0});
        ASSERT_TRUE(wolf->InitActorInfo(13, 1, WeaponManager::CreateWeapon(31, 1), A::Enemy, false));
    }
    void TearDown() override {
        // Difficulty and time scale are globals, so they are put back here for the tests that
        // follow.
        GameGloble::gameDifficulty = GameDifficulty::Simple;
        engine::Time::setTimeScale(1);
        MapNodeManager::Clear();
        hero_tables::LoadCampaign();
        engine::Engine::Reset();
    }

    // One blow, stepped until its callback.
    static void Blow(GameActor* attacker, GameActor* target, bool active) {
        // The callback writes to this local by reference, so the frames are stepped before the
        // function returns. A failed ASSERT leaves just Blow; the calling test goes on with its
        // next line.
        bool done = false;
        attacker->AttackLogicAsync(
            target, [&] { done = true; }, active);
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return done; }, 200));
    }
    // The level-up popup's calls; true when a level was reached.
    void Popup() {
        // Scaling has to come before DoAddEXP, which moves the pending amount into actorEXP;
        // DoLevelUp follows only when that call reports a full level.
        shen->RefreshExpByDifficulty();
        shen->RefreshExpByPassiveSkill();
        if (shen->DoAddEXP())
            shen->DoLevelUp();
    }
    int Proficiency(GameActor* unit) const { return unit->OwnActorData()->weaponProficiency->QieDuan.Value; }

    GameActor* shen = nullptr;
    GameActor* wolf = nullptr;
};

TEST_F(GameActorDuel, EndsAsComputedByHandOnEveryDifficulty) {
    struct Case {
        GameDifficulty difficulty;
        int levelAfterFirst, expAfterFirst, levelAfterC, expAfterC;
    };
    // Experience runs over at 100. Simple ends on 2 + 74 = 76. Normal makes 95 + 50 = 145, so
    // level 2 with 45. Hard makes 80 + 40 = 120, so level 2 with 20. The kill yields 49 on Simple
    // because the hero is already one level above the wolf by then.
    const Case cases[] = {
        {GameDifficulty::Simple, 2, 2, 2, 76},  // 15 × 1.5 = 22.5 → 22; 49 × 1.5 = 73.5 → 74
        {GameDifficulty::Normal, 1, 95, 2, 45},
        {GameDifficulty::Hard, 1, 80, 2, 20},  // nothing pending; 50 × 0.8 = 40
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.difficulty));
        // gtest has already run SetUp once, so each case tears down and builds again. The
        // difficulty is set after that, since TearDown puts it back to Simple.
        TearDown();
        SetUp();
        GameGloble::gameDifficulty = c.difficulty;
        DeathLog engine;
        RecordingFeedback feedback;
        ScriptedRolls rolls;
        const int shenProficiency = Proficiency(shen);
        const int wolfProficiency = Proficiency(wolf);

        // A blow takes three draws in the order Int, Float, Int. The last one parts A from C: 9999
        // gives the plain 58, 0 gives the critical 58 × 2 = 116.
        rolls.Int(0, 10000, 0).Float(1, 100, 50.0f).Int(0, 10000, 9999);  // A
        Blow(shen, wolf, true);
        EXPECT_EQ(wolf->OwnActorData()->actorHP, 32);  // 72 − 14 = 58
        EXPECT_EQ(feedback.numbers.back().text, "-58");
        EXPECT_EQ(shen->MyController()->OwnActorDir(), ActorDir::Right);

        // B ends on a 0 as well but stays at the plain 40, since a critical chance of 0 lets no
        // draw through.
        rolls.Int(0, 10000, 0).Float(1, 100, 1.0f).Int(0, 10000, 0);  // B: block 0.6, critical 0
        Blow(wolf, shen, false);
        EXPECT_EQ(shen->OwnActorData()->actorHP, 80);  // 58 − 18 = 40
        EXPECT_EQ(shen->OwnActorData()->OperationAddEXP, c.difficulty == GameDifficulty::Hard ? 0 : 15);

        Popup();
        EXPECT_EQ(shen->OwnActorData()->actorLevel, c.levelAfterFirst);
        EXPECT_EQ(shen->OwnActorData()->actorEXP, c.expAfterFirst);

        rolls.Int(0, 10000, 0).Float(1, 100, 50.0f).Int(0, 10000, 0);  // C
        Blow(shen, wolf, true);
        // The number shows the full 116 although the wolf had 32 HP left.
        EXPECT_EQ(feedback.numbers.back().text, "暴击-116");
        EXPECT_TRUE(wolf->ActorDieFlag());
        ASSERT_EQ(engine.deaths.size(), 1u);
        EXPECT_EQ(engine.deaths[0], std::make_pair(wolf, shen));

        bool called = false;  // D: the dead strike no more
        // No frame is stepped here: a dead attacker's callback has to come before the call
        // returns, with no HP lost.
        wolf->AttackLogicAsync(
            shen, [&] { called = true; }, false);
        EXPECT_TRUE(called);

        Popup();
        EXPECT_EQ(shen->OwnActorData()->actorLevel, c.levelAfterC);
        EXPECT_EQ(shen->OwnActorData()->actorEXP, c.expAfterC);

        // Still 80 of 120: the level gained neither heals nor raises the maximum.
        EXPECT_EQ(shen->OwnActorData()->actorHP, 80);
        EXPECT_EQ(shen->OwnActorData()->actorMaxHP, 120);
        EXPECT_EQ(shen->OwnActorData()->Weapon->WeaponDurability, 38);
        EXPECT_EQ(shen->OwnActorData()->Weapon->WeaponEXP(), 2);
        // Two blows by the hero and one by the wolf count; the refused D adds nothing.
        EXPECT_EQ(Proficiency(shen), shenProficiency + 2);
        EXPECT_EQ(Proficiency(wolf), wolfProficiency + 1);
        EXPECT_TRUE(feedback.msgs.empty());
        EXPECT_TRUE(rolls.Done());
    }
}

TEST_F(GameActorDuel, DamageAndCallbackLandOnTheScaledFrames) {
    struct Case {
        float timeScale;
        int damageFrom, damageTo, callbackFrom, callbackTo;
    };
    // Doubling the time scale halves the frames, 36 to 18 and 96 to 48; each range allows one
    // frame more.
    for (const Case& c : {Case{1, 36, 37, 96, 97}, Case{2, 18, 19, 48, 49}}) {
        SCOPED_TRACE(c.timeScale);
        TearDown();
        SetUp();
        engine::Time::setTimeScale(c.timeScale);
        ScriptedRolls rolls;
        rolls.Int(0, 10000, 0).Float(1, 100, 50.0f).Int(0, 10000, 9999);
        const int hp = wolf->OwnActorData()->actorHP;
        int damageFrame = 0, callbackFrame = 0;
        // The callback leaves −1 as a mark, and the loop turns it into the frame number after the
        // same step. A callback before the first step would keep the loop from running and fail
        // the range checks.
        shen->AttackLogicAsync(
            wolf, [&] { callbackFrame = -1; }, true);
        for (int frame = 1; frame <= 120 && callbackFrame >= 0; ++frame) {
            engine::Engine::Step();
            // The zero test keeps the first frame on which the HP changed.
            if (damageFrame == 0 && wolf->OwnActorData()->actorHP != hp)
                damageFrame = frame;
            if (callbackFrame < 0)
                callbackFrame = frame;
        }
        EXPECT_GE(damageFrame, c.damageFrom);
        EXPECT_LE(damageFrame, c.damageTo);
        EXPECT_GE(callbackFrame, c.callbackFrom);
        EXPECT_LE(callbackFrame, c.callbackTo);
    }
}

}  // namespace
