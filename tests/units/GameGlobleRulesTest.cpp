// GameGloble's rules over battle units: the attack ring, the four target tests, the summon cells,
// the side lists, award names and icons, the level row and the point conversion.
#include <gtest/gtest.h>

#include "data/GameGloble.h"
#include "engine/core/Engine.h"
#include "support/BattleUnits.h"
#include "support/GridFixture.h"
#include "tests/support/HeroTables.h"
#include "tests/support/SkillTables.h"
#include "units/IActorEngine.h"
#include "units/MapNodeManager.h"

namespace {

using battle_units::Arm;
using engine::Vector2Int;
using engine::Vector3;
using A = ActorGroupType;

// The smallest engine the rules can ask about units. The round and the model ID are fixed; the
// side list is a public vector that a test fills itself. It holds plain pointers and owns none of
// the units.
class OurField : public IActorEngine {
  public:
    std::vector<GameActor*> ours;
    int NowRounds() const override { return 1; }
    std::vector<GameActor*> OurActors() const override { return ours; }
    int FindActorModelID(const TbActorData&, ActorGroupType, bool) const override { return 0; }
};

// The base for tests that need units on a grid. Tables, engine and grid are static state shared by
// the whole test program, so each test builds them afresh and puts them back.
class Rules : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        hero_tables::LoadCampaign();
        hero_tables::Script(hero_tables::Draw::Min);
        gridfix::Build({".....", ".....", ".....", ".....", "....."});
    }
    // The engine is uninstalled first because a test installs a local object whose address must
    // not remain in use. The campaign rows are loaded again so that later tests don't inherit
    // changed ones.
    void TearDown() override {
        IActorEngine::Install(nullptr);
        hero_tables::Unscript();
        hero_tables::LoadCampaign();
        MapNodeManager::Clear();
        engine::Engine::Reset();
    }
    // A unit standing on the cell, registered on the grid.
    static GameActor* Place(int hero, A side, GamePos cell) {
        // The cell's Y becomes the world z and the height stays 0: cell (2, 3) puts the unit at
        // (2, 0, 3).
        GameActor* unit =
            battle_units::Unit(hero, side, {static_cast<float>(cell.X), 0, static_cast<float>(cell.Y)});
        // The transform and the grid are separate records of where a unit is. Moving the transform
        // later doesn't update the grid, which the weapon target test relies on.
        MapNodeManager::RefreshMapNodeActorInfo(cell, unit->gameObject(), side);
        return unit;
    }
    // Keeps the order of the points, so comparisons against it check the order of the results as
    // well as their content.
    static std::vector<GamePos> Cells(const std::vector<Vector3>& points) {
        std::vector<GamePos> cells;
        for (const Vector3& p : points)
            cells.push_back(GamePos(p));
        return cells;
    }
};

TEST(AttackRing, StraightLinesAndShorterDiagonals) {
    using V = std::vector<Vector2Int>;
    EXPECT_EQ(GameGloble::GetWeaponAttackRange(0, 0), (V{{0, 0}}));
    EXPECT_EQ(GameGloble::GetWeaponAttackRange(0, 1), (V{{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}}));
    // A minimum of 1 drops the unit's own cell. What remains are the 12 cells with |x| + |y| of 1
    // or 2, sorted by x and then by y.
    EXPECT_EQ(GameGloble::GetWeaponAttackRange(1, 2), (V{{-2, 0},
                                                         {-1, -1},
                                                         {-1, 0},
                                                         {-1, 1},
                                                         {0, -2},
                                                         {0, -1},
                                                         {0, 1},
                                                         {0, 2},
                                                         {1, -1},
                                                         {1, 0},
                                                         {1, 1},
                                                         {2, 0}}));
    // The weapon's own diamond differs from the ring from range 3 on: (1, 2) is in one, not the other.
    const V ring = GameGloble::GetWeaponAttackRange(1, 3);
    // 1 + 2 = 3 steps would lie inside a diamond of reach 3, yet the ring leaves it out.
    EXPECT_EQ(std::count(ring.begin(), ring.end(), Vector2Int{1, 2}), 0);
}

TEST_F(Rules, WeaponAndSpellTargets) {
    GameActor* soldier = Place(2, A::Our, {2, 2});
    Arm(soldier, 11);
    GameActor* enemy = Place(7, A::Enemy, {2, 3});
    GameActor* friendUnit = Place(1, A::Friend, {1, 2});
    std::vector<Vector3> points;
    // The friend on (1, 2) is just as near as the enemy on (2, 3), so only the list of sides keeps
    // it out of the result.
    EXPECT_TRUE(GameGloble::CheckActorAttackFlag(soldier, {2, 0, 2}, {A::Enemy}, points));
    EXPECT_EQ(Cells(points), (std::vector<GamePos>{{2, 3}}));
    points.clear();
    EXPECT_FALSE(GameGloble::CheckActorShuFlag(soldier, {2, 0, 2}, points));  // not a spell weapon
    // A unit standing a cell away from where the grid has it is no target.
    enemy->transform()->setPosition({2, 0, 4.2f});
    // The grid still has the enemy on (2, 3), while its z is now 4.2, which is 1.2 away.
    EXPECT_FALSE(GameGloble::CheckActorAttackFlag(soldier, {2, 0, 2}, {A::Enemy}, points));

    // The healer: targets its own camp, itself included, only when hurt; never by weapon attack.
    GameActor* healer = Place(5, A::Our, {1, 1});
    Arm(healer, 141);
    // All three sides are allowed here, so the refusal can't come from the side list.
    EXPECT_FALSE(GameGloble::CheckActorAttackFlag(healer, {1, 1, 1}, {A::Our, A::Friend, A::Enemy}, points));
    EXPECT_FALSE(GameGloble::CheckActorShuFlag(healer, {1, 1, 1}, points));  // everyone at full HP
    friendUnit->OwnActorData()->actorHP -= 1;
    healer->OwnActorData()->actorHP -= 1;
    EXPECT_TRUE(GameGloble::CheckActorShuFlag(healer, {1, 0, 1}, points));
    // The order is part of the check: the friend comes first and the healer itself last.
    EXPECT_EQ(Cells(points), (std::vector<GamePos>{{1, 2}, {1, 1}}));
    points.clear();
    // Both units are still one HP short, so the state entry alone turns the answer to false.
    healer->OwnActorData()->actorStates[ActorState::ChenMo] = std::make_shared<ActorStateInfo>();
    EXPECT_FALSE(GameGloble::CheckActorShuFlag(healer, {1, 0, 1}, points));

    // Without a weapon there is no target of either kind.
    GameActor* chest = Place(18, A::Enemy, {3, 2});
    // The soldier on (2, 2) stands right beside the chest and its side is allowed, so a target is
    // not what is lacking.
    EXPECT_FALSE(GameGloble::CheckActorAttackFlag(chest, {3, 0, 2}, {A::Our}, points));
    EXPECT_FALSE(GameGloble::CheckActorShuFlag(chest, {3, 0, 2}, points));
    EXPECT_TRUE(points.empty());
}

TEST_F(Rules, PluckOnlyByHero8OnFinishedOwnUnits) {
    GameActor* player = Place(8, A::Our, {2, 2});
    Arm(player, 121);  // reaches 1 to 2
    GameActor* done = Place(1, A::Our, {2, 3});
    // The three neighbours are each one step away and differ in one condition: this one has not
    // finished, and the enemy has finished but is on the wrong side.
    Place(2, A::Our, {3, 2});  // still waiting
    GameActor* enemyDone = Place(7, A::Enemy, {2, 1});
    done->SetActorOPTypeInfo(ActorOPType::FinishAll);
    enemyDone->SetActorOPTypeInfo(ActorOPType::FinishAll);
    std::vector<Vector3> points;
    EXPECT_TRUE(GameGloble::CheckActorTanZouFlag(player, {2, 0, 2}, points));
    EXPECT_EQ(Cells(points), (std::vector<GamePos>{{2, 3}}));
    GameActor* other = Place(6, A::Our, {0, 0});
    Arm(other, 121);
    points.clear();
    // The call passes the same cell (2, 2) and the same weapon as before, so the finished unit is
    // as near as it was and only the hero differs.
    EXPECT_FALSE(GameGloble::CheckActorTanZouFlag(other, {2, 0, 2}, points));
}

TEST_F(Rules, SummonThroughHero5sSkillOnceAtATime) {
    skill_tables::LoadCampaignSkills();
    GameActor* summoner = Place(5, A::Our, {2, 2});
    EXPECT_TRUE(GameGloble::CheckActorSummonFlag(summoner->OwnActorData().get()));
    EXPECT_FALSE(GameGloble::CheckActorSummonFlag(Place(1, A::Our, {0, 0})->OwnActorData().get()));
    EXPECT_FALSE(GameGloble::CheckActorSummonFlag(nullptr));

    OurField field;
    IActorEngine::Install(&field);
    GameActor* fox = Place(17, A::Our, {2, 3});
    // The engine was installed with an empty list. It hands out a copy of the vector at each call,
    // so units added now are seen from here on.
    field.ours = {summoner, fox};
    // Both ends get the same pair, summoner's ID first and summoned unit's second; each unit reads
    // its own link from it.
    summoner->OwnActorData()->SetSummonInfo(5, 17);
    fox->OwnActorData()->SetSummonInfo(5, 17);
    EXPECT_TRUE(summoner->OwnActorData()->OwnSummonChild());
    EXPECT_FALSE(GameGloble::CheckActorSummonFlag(summoner->OwnActorData().get()));
    // The fox falls: the summoner's links go with it, and it may summon again.
    fox->OwnActorData()->ChangeHP(-9999);
    // Only the fox's HP was touched, yet the summoner's link is cleared too. 0 means no link.
    EXPECT_EQ(summoner->OwnActorData()->summonChildActorID, 0);
    EXPECT_EQ(fox->OwnActorData()->summonFatherActorID, 0);
    EXPECT_TRUE(GameGloble::CheckActorSummonFlag(summoner->OwnActorData().get()));

    // (0, 4) is a corner of the 5×5 grid, so the neighbours (-1, 4) and (0, 5) fall outside and
    // two remain.
    EXPECT_EQ(Cells(GameGloble::GetSummonPointList({0, 2, 4})), (std::vector<GamePos>{{0, 3}, {1, 4}}));
    const auto points = GameGloble::GetSummonPointList({2, 1.5f, 2});
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(Cells(points), (std::vector<GamePos>{{1, 2}, {2, 1}, {2, 3}, {3, 2}}));
    // The height of the given position is carried over to the summon points.
    EXPECT_FLOAT_EQ(points[0].y, 1.5f);
}

TEST(SideLists, OwnCampOrTheOther) {
    using V = std::vector<A>;
    struct Case {
        A side;
        bool same;
        V want;
    };
    // A side other than Our and Friend is answered like Enemy, which is why None with false gives
    // both player sides and OurAndFriend with true gives Enemy.
    const Case cases[] = {{A::Our, true, {A::Our, A::Friend}},   {A::Friend, false, {A::Enemy}},
                          {A::Enemy, true, {A::Enemy}},          {A::Enemy, false, {A::Our, A::Friend}},
                          {A::None, false, {A::Our, A::Friend}}, {A::OurAndFriend, true, {A::Enemy}}};
    for (const Case& c : cases)
        EXPECT_EQ(GameGloble::GetActorGroupTypes(c.side, c.same), c.want) << static_cast<int>(c.side);
}

TEST(Awards, NamesIconsLevelRowAndPoints) {
    hero_tables::LoadCampaign();
    // Gold has no row to look up, so the ID is ignored.
    EXPECT_EQ(GameGloble::GetAwardIconName(GameAwardType::Gold, 12345), "gold");
    EXPECT_EQ(GameGloble::GetAwardIconName(GameAwardType::Weapon, 11), "Icon_Weapon_11");
    EXPECT_EQ(GameGloble::GetAwardIconName(GameAwardType::Weapon, 9999), "unknow");
    EXPECT_EQ(GameGloble::GetAwardIconName(static_cast<GameAwardType>(9), 11), "unknow");
    EXPECT_EQ(GameGloble::GetAwardName(GameAwardType::Gold, 0), "金钱");
    EXPECT_EQ(GameGloble::GetAwardName(GameAwardType::Weapon, 11), "青锋剑");
    // A missing row gives no name at all, whereas an unknown award type gives a fixed text. The
    // icon lookup returns the same word in both cases.
    EXPECT_EQ(GameGloble::GetAwardName(GameAwardType::Medicine, 9999), std::nullopt);
    EXPECT_EQ(GameGloble::GetAwardName(static_cast<GameAwardType>(9), 1), "未知");

    hero_tables::Load(GameGloble::tbLevelList);
    // NextLevel is global, so its value is kept and put back after the checks.
    const std::string saved = GameGloble::NextLevel;
    GameGloble::NextLevel = "002";
    ASSERT_NE(GameGloble::GetTbLevelListItem(), nullptr);
    // The name is matched as a number: "002" finds the row with ID 2 despite the leading zeros.
    EXPECT_EQ(GameGloble::GetTbLevelListItem()->ID, 2);
    GameGloble::NextLevel = "";
    EXPECT_EQ(GameGloble::GetTbLevelListItem(), nullptr);
    GameGloble::NextLevel = saved;

    // Each part is cut toward zero, not rounded down: -0.5 becomes 0 and -1.7 becomes -1, where
    // flooring would give -1 and -2.
    EXPECT_EQ(GameGloble::ListVector3ToInt({{3.9f, -0.5f, -1.7f}, {0, 2, 1}}),
              (std::vector<engine::Vector3Int>{{3, 0, -1}, {0, 2, 1}}));
}

}  // namespace
