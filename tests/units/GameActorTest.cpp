// The battle unit: set-up (new and from a record), position and facing, operation state, status
// queries, the weapon's durability binding and the attack ranges.
#include "units/GameActor.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/BattleUnits.h"
#include "support/GridFixture.h"
#include "support/RecordingFeedback.h"
#include "tests/support/HeroTables.h"
#include "units/ActorController.h"
#include "units/MapNodeManager.h"

#include "CampaignUnits.h"

namespace {

using battle_units::Unit;
using engine::Vector3;
using A = ActorGroupType;

class BattleUnit : public CampaignUnitsTest {};

TEST_F(BattleUnit, SetUpGivesWeaponsOnlyToArmedCountries) {
    auto* hero = Unit(1, A::Enemy);
    // The weapon is bound during set-up, and the second argument arrives as the level checked
    // below.
    ASSERT_TRUE(hero->InitActorInfo(1, 3, WeaponManager::CreateWeapon(11, 1), A::Enemy, false));
    ASSERT_TRUE(hero->OwnActorData()->Weapon);
    EXPECT_EQ(hero->OwnActorData()->Weapon->WeaponID, 11);
    EXPECT_EQ(hero->ActorId(), 1);
    EXPECT_EQ(hero->OwnActorData()->actorLevel, 3);

    // NPC (5), scene objects (11) and chests (12) get none, whatever is passed.
    for (int country : {5, 11, 12}) {
        SetCountry(2, country);
        auto* unit = Unit(2, A::Enemy);
        // Dropping the weapon is not a failure: the call still returns true.
        EXPECT_TRUE(unit->InitActorInfo(2, 1, WeaponManager::CreateWeapon(41, 1), A::Enemy, false));
        EXPECT_FALSE(unit->OwnActorData()->Weapon) << country;
        // 11 and 12 count as scene objects; 5 is unarmed but still not one of them.
        EXPECT_EQ(unit->IsSceneObj(), country > 10);
        // Without a weapon the areas are nullopt, not an empty list, while GetAttackRange returns
        // an empty list; callers have to check each in its own way.
        EXPECT_EQ(unit->GetAttackAreas(false), std::nullopt);
        EXPECT_TRUE(unit->GetAttackRange().empty());
    }

    engine::LogCapture log;
    auto* missing = Unit(1, A::Enemy);
    // The unit itself comes from row 1; the failing lookup is that of 999, and it stops the set-up
    // before the weapon is bound.
    EXPECT_FALSE(missing->InitActorInfo(999, 1, WeaponManager::CreateWeapon(11, 1), A::Enemy, false));
    EXPECT_TRUE(log.Contains("找不到角色(999)的数据。"));
    EXPECT_FALSE(missing->OwnActorData()->Weapon);
    // A weapon type the hero cannot use is refused with a line; the unit stays unarmed.
    auto* sword = Unit(1, A::Enemy);
    EXPECT_FALSE(sword->SetWeaponInfo(WeaponManager::CreateWeapon(241, 1)));
    EXPECT_FALSE(sword->OwnActorData()->Weapon);
}

TEST_F(BattleUnit, FromRecordKeepsTheSharedRecord) {
    auto record = std::make_shared<ActorData>();
    // The record says Our while the unit below is made as Enemy. The record decides, which is why
    // the name is taken back from the row.
    ASSERT_TRUE(record->Init(1, 2, A::Our, false));
    record->Dir = ActorDir::Left;
    record->actorName = "别名";
    auto* unit = Unit(1, A::Enemy);
    ASSERT_TRUE(unit->InitActorInfoFromRecord(record));
    EXPECT_EQ(unit->OwnActorData(), record);  // the same object, not a copy
    EXPECT_EQ(unit->MyController()->OwnActorDir(), ActorDir::Left);
    EXPECT_EQ(record->actorName, "沈岚");  // our side takes the row's name back

    engine::LogCapture log;
    // A record that was not initialised is logged but still accepted, and its IsHide is obeyed. A
    // null record is the case that returns false.
    auto blank = std::make_shared<ActorData>();
    blank->IsHide = true;
    auto* hidden = Unit(1, A::Enemy);
    EXPECT_TRUE(hidden->InitActorInfoFromRecord(blank));
    EXPECT_TRUE(log.Contains("[Error]InitActorInfoFromRecord actorData doesn't init"));
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    EXPECT_FALSE(hidden->InitActorInfoFromRecord(nullptr));
}

TEST_F(BattleUnit, PositionFacingAndOperationState) {
    gridfix::Build({".....", "....."});
    // −0.2 becomes row 0 because the fraction is cut off; rounding down would give −1, a cell off
    // the map.
    auto* unit = Unit(1, A::Enemy, {3.9f, 0.5f, -0.2f});
    EXPECT_EQ(unit->MapPos(), (GamePos{3, 0}));  // toward zero, not down
    // World x and z become the cell's x and y, and the unit's record has to follow a move made on
    // the controller alone.
    unit->MyController()->SetActorPosition({1.5f, 0, 1.2f});
    EXPECT_EQ(unit->OwnActorData()->ActorPosition, (GamePos{1, 1}));  // followed through the controller

    ActorController& c = *unit->MyController();
    struct Facing {
        Vector3 at;
        ActorDir want;
    };
    // The unit stands in cell (1, 1). Its own cell leaves the facing as it was. A difference in x
    // decides before one in z: {0, 0, 5} is one cell left and four up, and gives Left.
    c.SetDir(ActorDir::Down);
    for (const Facing f : {Facing{{1.5f, 0, 1.2f}, ActorDir::Down}, Facing{{1.5f, 0, 3}, ActorDir::Up},
                           Facing{{0, 0, 5}, ActorDir::Left}, Facing{{2, 0, -5}, ActorDir::Right}}) {
        c.SetDirByPos(f.at);
        EXPECT_EQ(c.OwnActorDir(), f.want);
    }
    // Carries the controller's facing over into the record; Right corresponds to a turn of 90
    // degrees about y.
    unit->RefreshAllRecordInfo();
    EXPECT_EQ(unit->OwnActorData()->Dir, ActorDir::Right);
    EXPECT_NEAR(c.transform()->localEulerAngles().y, 90, 1e-3);

    unit->SetActorOPTypeInfo(ActorOPType::FinishAll);
    EXPECT_TRUE(c.IsGray());
    EXPECT_FALSE(unit->CanOperate());
    unit->SetActorOPTypeInfo(ActorOPType::Waiting);
    EXPECT_TRUE(c.IsGray());  // round logic restores the colour
    EXPECT_TRUE(unit->CanOperate());
    // Puts position and facing back together, in the record as well as on the controller.
    unit->BackToOperateBeginState({4, 0, 1}, ActorDir::Up);
    EXPECT_EQ(unit->OwnActorData()->ActorPosition, (GamePos{4, 1}));
    EXPECT_EQ(c.OwnActorDir(), ActorDir::Up);

    // One piece in stock: the first use takes the count to 0, and the second is refused.
    unit->SetWuZi({301, 1});
    EXPECT_TRUE(unit->UseProp());
    EXPECT_EQ(unit->WuZi().Count, 0);
    EXPECT_FALSE(unit->UseProp());
    // Being attacked turns BDCJ into ZDCJ but must keep the target cell and the target actor given
    // here.
    unit->ChangeAIType(ActorAIActionType::BDCJ, {2, 1}, 7);
    unit->BeAttackedChangeAI();
    EXPECT_EQ(unit->AIType(), ActorAIActionType::ZDCJ);
    EXPECT_EQ(unit->AITargetPos(), (GamePos{2, 1}));
    EXPECT_EQ(unit->AITargetActor(), 7);
}

TEST_F(BattleUnit, StatusQueries) {
    auto* unit = Unit(1, A::Enemy);
    struct Case {
        ActorState state;
        bool act, attackBack, spells;
    };
    // YiXin stops the unit's own actions but not its striking back; ChenMo stops nothing but
    // spells; poison stops none of the three.
    const Case cases[] = {
        {ActorState::ZhengChang, true, true, true}, {ActorState::ShuiMian, false, false, true},
        {ActorState::YiXin, false, true, true},     {ActorState::MaBi, false, false, true},
        {ActorState::HunLuan, false, false, true},  {ActorState::BingDong, false, false, true},
        {ActorState::ChenMo, true, true, false},    {ActorState::ZhongDu, true, true, true},
    };
    for (const Case& c : cases) {
        // Cleared first so that one status at a time is asked about. The new info carries 0
        // rounds, which is what StateWillChange looks at.
        unit->OwnActorData()->actorStates.clear();
        unit->OwnActorData()->actorStates[c.state] = std::make_shared<ActorStateInfo>();
        const int s = static_cast<int>(c.state);
        EXPECT_EQ(unit->StateCanAction(), c.act) << s;
        EXPECT_EQ(unit->StateCanAttack(), c.act) << s;
        // Operation state and status both have to allow it; the first is Waiting throughout, so
        // the status decides.
        EXPECT_EQ(unit->CanOperate(), c.act) << s;  // in state Waiting
        EXPECT_EQ(unit->StateCanAttackBack(), c.attackBack) << s;
        EXPECT_EQ(unit->StateCanUseJiOrShu(), c.spells) << s;
        EXPECT_EQ(unit->StateIsShuiMian(), c.state == ActorState::ShuiMian) << s;
        // 0 rounds left: goes at the next round begin, except the normal state.
        EXPECT_EQ(unit->StateWillChange(), c.state != ActorState::ZhengChang) << s;
    }
}

TEST_F(BattleUnit, DurabilityListenerFollowsTheWeaponAndComesOff) {
    RecordingFeedback feedback;
    auto* unit = Unit(1, A::Enemy);
    // Joined as Friend, so that the damage tip, given for our side, stays out of the way until the
    // last step.
    ASSERT_TRUE(unit->InitActorInfo(1, 1, WeaponManager::CreateWeapon(11, 1), A::Friend, false));
    std::vector<int> heard;
    // The listener hangs on the unit, not on a weapon, and so goes on hearing after the weapon is
    // changed.
    unit->OnWeaponDurableChange.Add([&](int d) { heard.push_back(d); });
    // Holds the old weapon alive after the unit lets go of it, so that it can still be worn down
    // below.
    std::shared_ptr<WeaponBase> first = unit->OwnActorData()->Weapon;
    first->ChangeWeaponDurability(-1);
    ASSERT_EQ(heard.size(), 1u);

    // The count goes 1 for the first wear, 2 for the change of weapon and 3 for the wear of the
    // new one. Wear on the old weapon must then leave it at 3.
    ASSERT_TRUE(unit->SetWeaponInfo(WeaponManager::CreateWeapon(12, 1)));  // heard once more: it fires
    std::shared_ptr<WeaponBase> second = unit->OwnActorData()->Weapon;
    second->ChangeWeaponDurability(-1);
    EXPECT_EQ(heard.size(), 3u);
    first->ChangeWeaponDurability(-1);
    EXPECT_EQ(heard.size(), 3u);

    unit->gameObject()->SetActive(false);
    EXPECT_TRUE(second->OnDurabilityChanged.Empty());  // off by its id, from the weapon it moved to
    // Switching the object on binds again, and exactly once; a second binding would report each
    // change twice.
    unit->gameObject()->SetActive(true);
    EXPECT_EQ(second->OnDurabilityChanged.Count(), 1u);
    EXPECT_TRUE(feedback.msgs.empty());  // not our side

    unit->OwnActorData()->actorGroupType = A::Our;
    // Brings the durability to exactly 5, whatever it was before; at 5 the tip is already given.
    second->ChangeWeaponDurability(-second->WeaponDurability + 5);
    EXPECT_EQ(feedback.msgs, (std::vector<std::string>{"沈岚的武器(霜刃剑)已损坏，请尽快修复"}));
}

TEST_F(BattleUnit, RangesDropCellsOffTheMap) {
    // 4 × 3 map; the unit at (0, 1).
    gridfix::Build({"....", "....", "...."});
    auto* unit = Unit(1, A::Enemy, {0.5f, 0, 1.5f});
    battle_units::Arm(unit, 11);  // 1 to 1
    // These are offsets from the unit, not cells, and are not cut at the map's edge: (−1, 0) stays
    // although the unit stands in column 0.
    EXPECT_EQ(unit->GetAttackRange(), (std::vector<GamePos>{{-1, 0}, {0, -1}, {0, 1}, {1, 0}}));
    const auto areas = unit->GetAttackAreas(true);
    ASSERT_TRUE(areas);
    std::vector<GamePos> cells;
    for (const Vector3& p : *areas)
        cells.push_back(GamePos(p));
    // The same four offsets as cells: (−1, 1) falls off the map, three remain, and the unit's own
    // cell is added.
    EXPECT_EQ(cells, (std::vector<GamePos>{{0, 0}, {0, 2}, {1, 1}, {0, 1}}));  // own cell last

    // The weapon is already in hand, so the new distance counts only because the range is read
    // from the row at each call.
    for (auto& row : GameGloble::weapons.Items) {
        if (row->ID == 11)
            row->attackDistanceMin = row->attackDistanceMax = 2;
    }
    // With minimum and maximum both 2 the range is a ring: eight cells at |x| + |y| = 2, without
    // the four nearer ones.
    EXPECT_EQ(unit->GetAttackRange().size(), 8u);
    const auto range = unit->GetActorAttackRangeByPos({0.5f, 2.7f, 1.5f}, false);
    // The offsets (1, −1), (1, 1) and (2, 0) stay on the map. The height 2.7 is cut to 2 and
    // stands in the middle component.
    ASSERT_TRUE(range);
    // Of the eight cells at distance 2 from (0, 1) only three lie on the map; the height is kept.
    EXPECT_EQ(*range, (std::vector<engine::Vector3Int>{{1, 2, 0}, {1, 2, 2}, {2, 2, 1}}));
}

TEST_F(BattleUnit, WeaponModelStopsWithoutAnAsset) {
    // No model key on the weapon row and no battle engine to name the unit's model: nothing to load.
    for (auto& row : GameGloble::weapons.Items) {
        if (row->ID == 11)
            row->modelID.clear();
    }
    auto* unit = Unit(1, A::Enemy);
    battle_units::Arm(unit, 11);
    // No frame is stepped, so the task has to be finished when the call returns and not wait for a
    // load.
    const engine::Task<void> task = unit->OnChangeWeapon();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    // The unit does hold weapon 11, but the controller's type stays None as no model was put in
    // its hand.
    EXPECT_EQ(unit->MyController()->CurWeaponType(), WeaponType::None);
}

}  // namespace
