// Our round-start passes counted in frames at time scale 1: terrain that heals or harms (a shown
// change costs 0.3 s before and 1 s after it), the skipped heal at full HP, and the quiet round; then
// what each pass leaves on the field (treasures, poison, deadly terrain, passive skills) and the state
// a unit takes from the cell it arrives on.
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "support/EffectPool.h"
#include "support/SkillTables.h"
#include "units/ActorData.h"
#include "units/GameActor.h"

namespace {

class RoundStartTest : public BattleTest {
  protected:
    // Frames from our side's turn to our round card, with one unit on an HP cell of that offset.
    int FramesToCard(int maxHP, int hp, int offset, GameActor** unit) {
        gridfix::Build(std::vector<std::string>(4, ".h.."));
        GameGloble::mapCells.Find(7)->HPOffset = offset;
        GameGloble::actors.Find(1)->passiveSkillIDs.clear();
        GameActor* actor = Put(1, ActorGroupType::Our, {1, 2});
        EXPECT_FALSE(actor->OwnActorData()->HasPassiveSkill());
        actor->OwnActorData()->actorMaxHP = maxHP;
        actor->OwnActorData()->actorHP = hp;
        *unit = actor;
        effect_pool::Use();
        log.Clear();
        eng->ChangeOperateGroup();
        return FramesUntil([&] { return log.Contains("round card 1"); });
    }
};

TEST_F(RoundStartTest, TerrainChangesHPByAPercentOfTheMaximumTruncated) {
    struct Row {
        int maxHP, hp, offset, hpAfter, frames;
    };
    // 60 frames of the first second, 78 more for each shown change.
    const std::vector<Row> rows = {
        {37, 30, 10, 33, 138},   // +3
        {5, 5, 10, 5, 138},      // a change of 0 is still shown, even at full HP
        {95, 95, -10, 86, 138},  // harm applies at full HP: -9
        {40, 40, 10, 40, 60},    // a heal at full HP costs no wait
    };
    for (const Row& row : rows) {
        SetUp();
        GameActor* unit = nullptr;
        EXPECT_EQ(FramesToCard(row.maxHP, row.hp, row.offset, &unit), row.frames)
            << row.maxHP << "×" << row.offset;
        EXPECT_EQ(unit->OwnActorData()->ActorHP(), row.hpAfter) << row.maxHP << "×" << row.offset;
        EXPECT_EQ(effect_pool::Made("Effect_DiXingHuiFu"), row.frames > 60 ? 1 : 0);
        TearDown();
    }
}

// Skills for the passes, each always triggered: a heal of the bearer, a heal of the friends around
// it, and excitement given to the friends around it or to the bearer alone.
const char* const kRoundSkills =
    "ID,名称,条件,几率,伤害,改血,状态,金钱,范围,特殊属性,其他,召唤,描述\n"
    "951,自愈,,\"[1,100]\",0,\"[1,1,6]\",0,0,,,,,回合开始恢复六点生命。\n"
    "952,鼓舞,,\"[1,100]\",0,\"[1,6,5]\",0,0,,,,,回合开始周围友军恢复五点生命。\n"
    "953,激励,,\"[1,100]\",0,0,\"[3,2]\",0,,,,,回合开始周围友军兴奋。\n"
    "954,战意,,\"[1,100]\",0,0,\"[1,2]\",0,,,,,回合开始自身兴奋。\n";

// What a player finds once our round card shows (or once a unit has arrived): the HP of a unit and
// of the ally beside it (0: fallen and off the field), the state each carries, and whether the move
// can still be taken back.
TEST_F(RoundStartTest, EachPassLeavesItsMarkOnTheField) {
    enum class Act { RoundStart, ArriveOnTheMarsh, EnemyArrivesOnTheMarsh };
    struct Case {
        const char* what;
        Act act;
        int skill;  // of the unit's hero; 0 none
        void (*arrange)(GameActor& unit);
        int unitHP, allyHP;
        ActorState unitState, allyState;
    };
    const auto none = [](GameActor&) {};
    const Case cases[] = {
        {"a treasure heals its bearer a tenth", Act::RoundStart, 0,
         [](GameActor& u) { u.OwnActorData()->TreasureID = 4; }, 35, 30, ActorState::None, ActorState::None},
        {"poison takes a tenth", Act::RoundStart, 0,
         [](GameActor& u) {
             u.SetActorState(ActorState::ZhongDu, 0, nullptr);
             u.OwnActorData()->actorHP = 30;
         },
         25, 30, ActorState::ZhongDu, ActorState::None},
        {"poison kills", Act::RoundStart, 0,
         [](GameActor& u) {
             u.SetActorState(ActorState::ZhongDu, 0, nullptr);
             u.OwnActorData()->actorHP = 3;
         },
         0, 30, ActorState::None, ActorState::None},
        {"harmful terrain kills", Act::RoundStart, 0, [](GameActor& u) { u.OwnActorData()->actorHP = 2; }, 0,
         30, ActorState::None, ActorState::None},
        {"a skill heals its bearer", Act::RoundStart, 951, none, 36, 30, ActorState::None, ActorState::None},
        {"a skill heals the friends around it, the bearer among them", Act::RoundStart, 952, none, 35, 35,
         ActorState::None, ActorState::None},
        {"a skill excites the friends around it", Act::RoundStart, 953, none, 30, 30, ActorState::XingFen,
         ActorState::XingFen},
        {"a skill excites its bearer", Act::RoundStart, 954, none, 30, 30, ActorState::XingFen,
         ActorState::None},
        {"our unit on a poisoned marsh", Act::ArriveOnTheMarsh, 0, none, 25, 30, ActorState::ZhongDu,
         ActorState::None},
        {"an enemy on a poisoned marsh", Act::EnemyArrivesOnTheMarsh, 0, none, 25, 30, ActorState::ZhongDu,
         ActorState::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        eng->Init(false);  // the units report their deaths to this engine
        GameGloble::passiveSkill.LoadFromString(kRoundSkills);
        skill_tables::GiveSkills(GameGloble::actors, 1,
                                 c.skill ? std::vector<int>{c.skill} : std::vector<int>{});
        skill_tables::GiveSkills(GameGloble::actors, 2, {});
        // One harmful marsh at (5,5) that poisons who stops on it; everything else plain.
        std::vector<std::string> rows(8, "........");
        rows[2][5] = 'h';
        gridfix::Build(rows);
        GameGloble::mapCells.Find(7)->stateValue = static_cast<int>(ActorState::ZhongDu);
        const bool onMarsh = c.act != Act::RoundStart || std::string(c.what) == "harmful terrain kills";
        const GamePos cell = onMarsh ? GamePos(5, 5) : GamePos(2, 2);
        GameActor* unit =
            Put(1, c.act == Act::EnemyArrivesOnTheMarsh ? ActorGroupType::Enemy : ActorGroupType::Our, cell);
        GameActor* ally = Put(2, ActorGroupType::Our, {3, 2});
        for (GameActor* a : {unit, ally}) {
            a->OwnActorData()->actorMaxHP = 50;
            a->OwnActorData()->actorHP = 30;
        }
        ASSERT_EQ(ally->OwnActorData()->HasPassiveSkill(), false);
        c.arrange(*unit);
        effect_pool::Use();
        log.Clear();
        if (c.act == Act::RoundStart) {
            eng->ChangeOperateGroup();
            ASSERT_GE(FramesUntil([&] { return log.Contains("round card 1"); }), 0);
            EXPECT_EQ(eng->OpLimitType, GL_OpLimitType::None);
        } else {
            eng->OnActorMoveEnd(unit->gameObject());
            EXPECT_EQ(eng->OpLimitType,
                      c.act == Act::ArriveOnTheMarsh ? GL_OpLimitType::CantCancel : GL_OpLimitType::None);
        }
        EXPECT_EQ(unit->OwnActorData()->ActorHP(), c.unitHP);
        EXPECT_EQ(ally->OwnActorData()->ActorHP(), c.allyHP);
        EXPECT_EQ(eng->GetActorOnMapPos(cell), c.unitHP > 0 ? unit : nullptr);
        for (auto [actor, state] : {std::pair{unit, c.unitState}, std::pair{ally, c.allyState}}) {
            if (actor->ActorDieFlag())
                continue;
            if (state == ActorState::None) {
                EXPECT_FALSE(actor->InTargetState(ActorState::XingFen) ||
                             actor->InTargetState(ActorState::ZhongDu));
                continue;
            }
            EXPECT_TRUE(actor->InTargetState(state)) << actor->OwnActorData()->ActorName();
            if (!actor->InTargetState(state))
                continue;
            // A state from a skill or the ground has no giver: it is saved, and a poison death would
            // name its giver as the killer.
            EXPECT_EQ(actor->OwnActorData()->actorStates.at(state)->stateGiverGuid, 0);
        }
        TearDown();
    }
}

TEST_F(RoundStartTest, OurSpeedComesBackBeforeThePasses) {
    GameSettings::speed(GameSpeed::Two);
    engine::Time::setTimeScale(3);  // left by the enemy's turn
    GameActor* unit = nullptr;
    EXPECT_EQ(FramesToCard(40, 40, 10, &unit), 30);
}

}  // namespace
