/*
 * Tests how GL_TrapManager builds trap prototypes from map cell rows, picks and removes the trap a
 * unit steps on, and turns its traps into record rows. Small helpers make the cell table, traps
 * and units, so each test states just the guid, side and position it depends on. Firing is
 * observed through a battle double: a trap set off by OnActorMoveEnd arrives in its DoTrap, which
 * notes the trap and unit guids in order. That double has to be installed before the first move
 * and uninstalled before it goes out of scope.
 */
#include "level/GL_TrapManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "level/LevelBattle.h"

namespace {

class RecordingBattle final : public ILevelBattle {
  public:
    void DoTrap(const std::shared_ptr<GL_Trap>& trap, const LevelUnit& actor) override {
        hits.push_back({trap->Guid, actor.Guid});
    }
    bool DebugLogic() const override { return false; }
    std::vector<std::pair<int, int>> hits;
};

const TbMapCells& Cells() {
    static TbMapCells cells("map_cells");
    // The static table is filled on the first call; later calls hand back the same rows.
    if (!cells.Items.empty())
        return cells;
    // Row 1 is plain ground and yields no prototype. Rows 104 and 105 share type 12 and level 1,
    // so they compete for one lookup slot.
    cells.LoadFromString(
        "ID,Name,AssetName,Type,level,HPOffset,fleeOffset,DEFOffset,stateValue,moveOffset1,moveOffset2,"
        "moveOffset3,"
        "moveOffset4\n"
        "1,草原,Cell_Grass,1,1,0,0,0,0,-1,-1,-1,-1\n"
        "101,地刺,Effect_DiCi,11,1,-20,0,0,0,-1,-1,-1,-1\n"
        "104,火焰,Effect_HuoYan_A,12,1,-25,0,0,0,-1,-1,-1,-1\n"
        "105,火焰,Effect_HuoYan_B,12,1,-30,0,0,0,-1,-1,-1,-1\n"
        "119,无名,Effect_None,19,2,-5,0,0,0,-1,-1,-1,-1\n");
    return cells;
}

std::shared_ptr<GL_Trap> Trap(int guid, ActorGroupType camp, int x, int y, bool enabled = true) {
    auto t = std::make_shared<GL_Trap>();
    t->Guid = guid;
    t->Camp = camp;
    t->Pos = {x, y};
    t->Enabled = enabled;
    return t;
}

// The cell lies in x and z; the middle coordinate is height, so a trap's Pos.y is matched against
// Position.z.
LevelUnit Unit(int guid, ActorGroupType camp, float x, float z) {
    LevelUnit u;
    u.Guid = guid;
    u.Camp = camp;
    u.Position = {x, 1, z};
    return u;
}

}  // namespace

TEST(GL_TrapManagerTest, PrototypesFromTheMapCellRows) {
    GL_TrapManager traps;
    traps.InitFrom(Cells());
    ASSERT_NE(traps.GetTrap(GL_TrapType::HuoYan, 1), nullptr);
    EXPECT_EQ(traps.GetTrap(GL_TrapType::HuoYan, 1)->Id, 105) << "a later row of the kind and level wins";
    EXPECT_EQ(traps.GetTrap(GL_TrapType::HuoYan, 1)->Effect, "Effect_HuoYan_B");
    EXPECT_EQ(traps.GetTrap(GL_TrapType::DiCi, 1)->Damage, -20);
    EXPECT_EQ(traps.GetTrap(GL_TrapType::DiCi, 9), nullptr);
    EXPECT_EQ(traps.GetTrap(GL_TrapType::LeiDian, 1), nullptr);
    // Type 19 in the table is looked up as kind 9, at level 2.
    EXPECT_NE(traps.GetTrap(static_cast<GL_TrapType>(9), 2), nullptr);
    // Row 104 still counts here, although 105 has replaced it in the lookup by kind and level.
    EXPECT_EQ(traps.FindAll().size(), 4u) << "every prototype sits in the table, disabled";
    EXPECT_FALSE(traps.Find(101)->Enabled);

    // A prototype is found under its row id as guid (101); the copy keeps that Id but starts with
    // guid 0.
    auto copy = GL_Trap::Copy(*traps.GetTrap(GL_TrapType::DiCi, 1));
    EXPECT_EQ(copy->Guid, 0);
    EXPECT_EQ(copy->Id, 101);
    EXPECT_NE(copy, traps.GetTrap(GL_TrapType::DiCi, 1));
}

// Which side a trap hurts, which trap of a cell fires, and that it fires once.
TEST(GL_TrapManagerTest, HostileTrapsFireOnceBySide) {
    RecordingBattle battle;
    ILevelBattle::Install(&battle);
    GL_TrapManager traps;
    traps.Add(Trap(1, ActorGroupType::Enemy, 3, 3));
    traps.Add(Trap(2, ActorGroupType::Enemy, 3, 3));
    traps.Add(Trap(3, ActorGroupType::Our, 5, 5));
    traps.Add(Trap(4, ActorGroupType::Enemy, 6, 6, false));
    traps.Add(Trap(5, ActorGroupType::None, 7, 7));
    // Guid 5 is already taken, so this trap is refused and cell 8,8 stays empty.
    EXPECT_FALSE(traps.Add(Trap(5, ActorGroupType::Enemy, 8, 8)));

    EXPECT_FALSE(traps.OnActorMoveEnd(Unit(30, ActorGroupType::Enemy, 3, 3)));
    // 3.4 and 3.9 both land in cell 3: the fraction is dropped, since rounding would put 3.9 in
    // cell 4.
    EXPECT_TRUE(traps.OnActorMoveEnd(Unit(10, ActorGroupType::Our, 3.4f, 3.9f)));
    EXPECT_EQ(traps.Find(1), nullptr);
    EXPECT_NE(traps.Find(2), nullptr) << "the second trap of the cell waits for a later move";
    EXPECT_TRUE(traps.OnActorMoveEnd(Unit(11, ActorGroupType::Friend, 3, 3)));
    EXPECT_FALSE(traps.OnActorMoveEnd(Unit(11, ActorGroupType::Friend, 3, 3)));

    EXPECT_FALSE(traps.OnActorMoveEnd(Unit(12, ActorGroupType::Our, 5, 5)));
    EXPECT_FALSE(traps.OnActorMoveEnd(Unit(13, ActorGroupType::Friend, 5, 5)));
    EXPECT_TRUE(traps.OnActorMoveEnd(Unit(31, ActorGroupType::Enemy, 5, 5)));
    EXPECT_FALSE(traps.OnActorMoveEnd(Unit(14, ActorGroupType::Our, 6, 6))) << "a disabled trap never fires";
    EXPECT_FALSE(traps.OnActorMoveEnd(Unit(15, ActorGroupType::Our, 7, 7)))
        << "a trap of no side hurts nobody";
    EXPECT_EQ(battle.hits, (std::vector<std::pair<int, int>>{{1, 10}, {2, 11}, {3, 31}}));

    auto taken = traps.CheckTriggerTrap(Unit(16, ActorGroupType::Enemy, 7, 7));
    EXPECT_EQ(taken, nullptr);
    traps.Add(Trap(6, ActorGroupType::Enemy, 8, 8));
    // The check removes the trap and returns it, leaving DoTrap uncalled.
    taken = traps.CheckTriggerTrap(Unit(16, ActorGroupType::Our, 8, 8));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Guid, 6);
    EXPECT_EQ(traps.Find(6), nullptr);
    EXPECT_EQ(battle.hits.size(), 3u) << "the check does not fire";
    ILevelBattle::Install(nullptr);
}

TEST(GL_TrapManagerTest, AdviserTrapsAndRecordRows) {
    GL_TrapManager traps;
    auto level = Trap(1, ActorGroupType::Enemy, 2, 3);
    level->Id = 101;
    level->Effect = "Effect_DiCi";
    level->Damage = -20;
    level->Level = 1;
    auto adviser = Trap(9, ActorGroupType::Our, 4, 4);
    adviser->AdviserPlotId = 7;
    traps.Add(level);
    traps.Add(adviser);
    // Guid order and insertion order agree here, so row 0 is trap 1 under either.
    const auto rows = traps.GetAllTrapRecordData();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Effect, "Effect_DiCi");
    EXPECT_EQ(rows[0].PosY, 3);
    EXPECT_EQ(rows[0].Damage, -20);
    EXPECT_EQ(rows[1].AdviserPlotId, 7);
    EXPECT_EQ(rows[1].Camp, ActorGroupType::Our);
    traps.ClearAdviserTraps();
    EXPECT_EQ(traps.FindAll().size(), 1u);
    EXPECT_NE(traps.Find(1), nullptr);
}
