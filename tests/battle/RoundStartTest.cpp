// Our round-start passes counted in frames at time scale 1: terrain that heals or harms (a shown
// change costs 0.3 s before and 1 s after it), the skipped heal at full HP, and the quiet round.
#include <vector>

#include "BattleFixture.h"
#include "support/EffectPool.h"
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

TEST_F(RoundStartTest, OurSpeedComesBackBeforeThePasses) {
    GameSettings::speed(GameSpeed::Two);
    engine::Time::setTimeScale(3);  // left by the enemy's turn
    GameActor* unit = nullptr;
    EXPECT_EQ(FramesToCard(40, 40, 10, &unit), 30);
}

}  // namespace
