/*
 * Loads the campaign's tables once and checks that they load without log lines, answer lookups and
 * agree with one another; further tests cover layer masks, paths, the enemy rule and grid
 * conversion, which need no tables. CampaignTables keeps the loaded state in static members shared
 * by its tests, so a test that changes a global has to put it back. The reference checks mostly
 * follow one pattern: take an id from a row, look it up with Find in the other table and expect a
 * row, skipping optional ids that are not positive.
 */
#include "data/GameGloble.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

#include <algorithm>
#include <set>

#include "data/AuxLists.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "framework/RunReset.h"
#include "tests/support/TableRoot.h"
#include "units/WeaponManager.h"

namespace {

bool Contains(const std::vector<int>& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// The campaign's 21 tables and 3 lists, loaded afresh once for the suite.
class CampaignTables : public ::testing::Test {
  protected:
    // The reset comes first because LoadTable does its work once per run, so an earlier load could
    // otherwise turn this one into a no-op. The capture spans the whole load, and one frame is run
    // so that the callback of LoadAllData has been made before a test looks at finished_.
    static void SetUpTestSuite() {
        RunReset::ResetForNewRun();
        root_ = new TableRoot("tavrel_campaign_tables");
        engine::Paths::SetContentRoot(root_->Path().string());
        engine::LogCapture log;
        GameGloble::LoadTable();
        DatasLoader::LoadAllData([] { ++finished_; });
        engine::Engine::RunFrames(1);
        // Copied as text because the capture ends with this function, while the tests read the
        // lines later.
        for (const auto& line : log.Lines())
            lines_.push_back(line.text);
    }
    // The second reset lets a later suite in the same process start its own load.
    static void TearDownTestSuite() {
        RunReset::ResetForNewRun();
        delete root_;
        root_ = nullptr;
    }
    static inline TableRoot* root_ = nullptr;
    static inline std::vector<std::string> lines_;
    static inline int finished_ = 0;
};

}  // namespace

TEST_F(CampaignTables, AllTablesAndListsLoadWithoutAnyLine) {
    EXPECT_TRUE(lines_.empty()) << lines_.front();
    EXPECT_EQ(finished_, 1);
    // Sizes are taken from the concrete tables here, while the base pointer serves to name the
    // table in a failure message.
    const std::vector<std::pair<const MyDataBaseList*, std::size_t>> sizes = {
        {&GameGloble::tbMapItems, GameGloble::tbMapItems.Items.size()},
        {&GameGloble::tbLevelList, GameGloble::tbLevelList.Items.size()},
        {&GameGloble::tbActorsModel, GameGloble::tbActorsModel.Items.size()},
        {&GameGloble::weapons, GameGloble::weapons.Items.size()},
        {&GameGloble::skills, GameGloble::skills.Items.size()},
        {&GameGloble::actors, GameGloble::actors.Items.size()},
        {&GameGloble::professions, GameGloble::professions.Items.size()},
        {&GameGloble::equipments, GameGloble::equipments.Items.size()},
        {&GameGloble::materials, GameGloble::materials.Items.size()},
        {&GameGloble::medicines, GameGloble::medicines.Items.size()},
        {&GameGloble::props, GameGloble::props.Items.size()},
        {&GameGloble::treasures, GameGloble::treasures.Items.size()},
        {&GameGloble::mapCells, GameGloble::mapCells.Items.size()},
        {&GameGloble::actorState, GameGloble::actorState.Items.size()},
        {&GameGloble::armyAdviserPlot, GameGloble::armyAdviserPlot.Items.size()},
        {&GameGloble::armyAdviserActor, GameGloble::armyAdviserActor.Items.size()},
        {&GameGloble::actorsAttackEffect, GameGloble::actorsAttackEffect.Items.size()},
        {&GameGloble::passiveSkill, GameGloble::passiveSkill.Items.size()},
        {&GameGloble::achievement, GameGloble::achievement.Items.size()},
        {&GameGloble::explain, GameGloble::explain.Items.size()},
        {&GameGloble::loadingNotice, GameGloble::loadingNotice.Items.size()},
    };
    for (const auto& [table, size] : sizes)
        EXPECT_GT(size, 0u) << table->TableName();
    EXPECT_FALSE(TbActorJoinInfoList::Datas().empty());
    EXPECT_FALSE(TbActorStringsList::Datas().empty());
    EXPECT_FALSE(TbPropertyHintList::Datas().empty());

    engine::LogCapture again;
    GameGloble::LoadTable();  // once per run
    EXPECT_TRUE(again.Lines().empty());
}

TEST_F(CampaignTables, LookupsAnswer) {
    ASSERT_NE(GameGloble::actors.Find(1), nullptr);
    EXPECT_EQ(GameGloble::actors.Find(1)->name, "沈岚");
    EXPECT_EQ(GameGloble::actors.Find(999), nullptr);
    EXPECT_EQ(GameGloble::tbLevelList.Items.front()->FileName, "001");
    // NextLevel is a global, so it is cleared again below and no later test starts with a level
    // chosen.
    GameGloble::NextLevel = "002";
    EXPECT_EQ(GameGloble::tbLevelList.FindItemByFileName(GameGloble::NextLevel)->ID, 2);
    GameGloble::NextLevel.clear();
    EXPECT_FALSE(GameGloble::loadingNotice.GetRandomNotice().empty());
    EXPECT_EQ(GameGloble::actorState.Find(1)->name, "正常");
    EXPECT_FALSE(DataHelper::GetActorDesc(1).empty());
    EXPECT_FALSE(WeaponManager::WeaponSmiltResultInfo.empty());
}

// What later code builds and plays on: every reference between the tables lands on a row.
TEST_F(CampaignTables, CampaignDataHoldsTogether) {
    EXPECT_GE(GameGloble::actors.Items.size(), 12u);
    EXPECT_GE(GameGloble::loadingNotice.Items.size(), 10u);
    EXPECT_GE(GameGloble::tbLevelList.Items.size(), 3u);
    for (const auto& hero : GameGloble::actors.Items) {
        SCOPED_TRACE(hero->name);
        EXPECT_NE(GameGloble::professions.Find(hero->professionID), nullptr);
        // Zero or less means the hero has no promotion, so there is no row to look for.
        if (hero->professionIDHigh > 0) {
            EXPECT_NE(GameGloble::professions.Find(hero->professionIDHigh), nullptr);
        }
        EXPECT_NE(GameGloble::tbActorsModel.Find(hero->modelID), nullptr);
        // The basic model above is required, but these three are optional and are skipped at 0 or
        // less.
        for (int model : {hero->modelIDFriend, hero->modelIDEnemy, hero->modelIDHigh}) {
            if (model > 0) {
                EXPECT_NE(GameGloble::tbActorsModel.Find(model), nullptr);
            }
        }
        if (hero->defWeaponId > 0) {
            const TbWeaponData* weapon = GameGloble::weapons.Find(hero->defWeaponId);
            // Stops the test on a missing row, since the next line reads through the pointer. The
            // default weapon must also be of a type its own hero may use.
            ASSERT_NE(weapon, nullptr);
            EXPECT_TRUE(Contains(hero->canUseWeaponTypes, weapon->weaponType));
        }
        for (int skill : hero->passiveSkillIDs)
            EXPECT_NE(GameGloble::passiveSkill.Find(skill), nullptr);
    }
    std::set<int> weaponTypes;
    for (const auto& w : GameGloble::weapons.Items)
        weaponTypes.insert(w->weaponType);
    // Each listed type needs at least one weapon. Types 11 and 20 are not in the list, so nothing
    // is demanded of them.
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24}) {
        EXPECT_TRUE(weaponTypes.contains(type)) << "weapon type " << type;
    }
    // The key is the consumed weapon and the value lists the resulting ones. The material is
    // looked up through the result's row, not the consumed weapon's.
    for (const auto& [consumed, results] : WeaponManager::WeaponSmiltResultInfo) {
        EXPECT_NE(GameGloble::weapons.Find(consumed), nullptr) << consumed;
        for (int id : results)
            EXPECT_NE(GameGloble::materials.Find(GameGloble::weapons.Find(id)->getNeedMaterialID), nullptr);
    }
    // Gathers the arm classes of heroes that can be promoted. The set must equal 1 to 4, so a
    // class without such a hero fails, and so does a class outside that range.
    std::set<int> highArmClasses;
    for (const auto& hero : GameGloble::actors.Items) {
        if (hero->professionIDHigh > 0)
            highArmClasses.insert(hero->armClass);
        // A null row is passed over here, because the first loop already fails for a promotion
        // whose row is missing.
        const TbProfessionData* high = GameGloble::professions.Find(hero->professionIDHigh);
        if (high != nullptr && high->changeProfessionNeedInfo) {
            EXPECT_NE(GameGloble::props.Find(high->changeProfessionNeedInfo->propID), nullptr);
        }
    }
    EXPECT_EQ(highArmClasses, (std::set<int>{1, 2, 3, 4}));
    // These 13 ids match ActorStateNames, which has 14 entries with a blank one at 0.
    for (int state = 1; state <= 13; ++state)
        EXPECT_NE(GameGloble::actorState.Find(state), nullptr) << state;
    // The comparison works both ways: a kind from 0 to 5 that no skill uses fails, and so does a
    // kind beyond them.
    std::set<int> conditionKinds;
    for (const auto& skill : GameGloble::passiveSkill.Items) {
        if (skill->conditionDatas) {
            for (const auto& c : *skill->conditionDatas)
                conditionKinds.insert(static_cast<int>(c.type));
        }
        if (skill->CanSummon()) {
            EXPECT_NE(GameGloble::actors.Find(skill->summonTargetActorID), nullptr);
        }
    }
    EXPECT_EQ(conditionKinds, (std::set<int>{0, 1, 2, 3, 4, 5}));
    // An adviser shares its ID with an actor, so the same number must be found in both tables.
    for (const auto& adviser : GameGloble::armyAdviserActor.Items) {
        EXPECT_NE(GameGloble::actors.Find(adviser->ID), nullptr);
        for (int plot : adviser->plots)
            EXPECT_NE(GameGloble::armyAdviserPlot.Find(plot), nullptr) << plot;
    }
    for (int plan = 1; plan <= 9; ++plan)
        EXPECT_NE(GameGloble::armyAdviserPlot.Find(plan), nullptr) << plan;
    for (const auto& join : TbActorJoinInfoList::Datas())
        EXPECT_NE(GameGloble::actors.Find(join.HeroId), nullptr);
    for (const auto& text : TbActorStringsList::Datas())
        EXPECT_NE(GameGloble::actors.Find(text.HeroId), nullptr);
    EXPECT_NE(TbActorJoinInfoList::GetData(1), nullptr);  // the main hero is there from the start
    EXPECT_EQ(GameGloble::actors.Find(8)->name, "柳弦");  // the one hero who plays for others
}

// The hero rules read a promotion's gains from the low profession's row and treat profession 18 as
// the treasure chest; content that puts them elsewhere loads cleanly but plays wrong.
TEST_F(CampaignTables, PromotionGainsAndChestSitWhereTheRulesLook) {
    for (const auto& hero : GameGloble::actors.Items) {
        SCOPED_TRACE(hero->name);
        if (hero->professionIDHigh <= 0)
            continue;
        const TbProfessionData* low = GameGloble::professions.Find(hero->professionID);
        ASSERT_NE(low, nullptr);
        // The sum just has to be positive, so single gains may be 0. Gains entered on the high
        // profession's row would leave this sum at 0 and fail.
        const int gains = low->transferHP + low->transferCE + low->transferMP + low->transferINT +
                          low->transferAGI + low->transferTE + low->transferLuck + low->transferDEF +
                          low->transferSpirit + low->transferLeadership + low->transferMove;
        EXPECT_GT(gains, 0);
    }
    // Exactly one row may carry the chest's name. Other heroes are checked in both profession
    // columns, since a promotion into 18 would bring the chest's treatment with it.
    int chests = 0;
    for (const auto& hero : GameGloble::actors.Items) {
        if (hero->name == "宝箱") {
            ++chests;
            EXPECT_EQ(hero->professionID, 18);
        } else {
            EXPECT_NE(hero->professionID, 18) << hero->name;
            EXPECT_NE(hero->professionIDHigh, 18) << hero->name;
        }
    }
    EXPECT_EQ(chests, 1);
}

TEST(GameGloble, LayersFoldersAndSides) {
    // The masks are sums of layer bits: 32 is 1 << 5, 256 is 1 << 8, and 2560 is 2048 + 512. A
    // changed value stops the build.
    static_assert(GameGloble::LayerMask_UI == 32 && GameGloble::LayerMask_Map == 256);
    static_assert(GameGloble::LayerMask_ActorAndTerrain == 2560 && GameGloble::LayerMask_LevelObj == 4096);
    const std::string old = engine::Paths::ContentRoot();
    // A plain relative root shows exactly what each function adds, including the closing slash
    // that lets callers append a file name.
    engine::Paths::SetContentRoot("content");
    EXPECT_EQ(GameGloble::MapPath(), "content/streaming/Data/Maps/");
    EXPECT_EQ(GameGloble::LevelPath(), "content/streaming/Data/Levels/");
    EXPECT_EQ(GameGloble::TablePath(), "content/resources/Table/");
    engine::Paths::SetContentRoot(old);

    using G = ActorGroupType;
    struct Case {
        G basic, target;
        bool enemy;
    };
    // Enemy stands against Our and against Friend, in either order. None and the combined
    // OurAndFriend give false on both sides, so a caller must pass a single side to get a useful
    // answer.
    const Case cases[] = {{G::Our, G::Enemy, true},           {G::Friend, G::Enemy, true},
                          {G::Enemy, G::Our, true},           {G::Enemy, G::Friend, true},
                          {G::Friend, G::Our, false},         {G::Enemy, G::Enemy, false},
                          {G::None, G::Enemy, false},         {G::OurAndFriend, G::Enemy, false},
                          {G::Enemy, G::OurAndFriend, false}, {G::Our, G::None, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(GameGloble::IsEnemy(c.basic, c.target), c.enemy)
            << static_cast<int>(c.basic) << " vs " << static_cast<int>(c.target);
    }
}

// World x and z become the two grid coordinates and the height is dropped. Truncation differs from
// floor below zero: -0.7 gives 0 and -1.5 gives -1, where floor would give -1 and -2.
TEST(GameGloble, GamePosFromWorldPointsTruncatesTowardZero) {
    EXPECT_EQ(GamePos(engine::Vector3{3.9f, 0.5f, -0.7f}), GamePos(3, 0));
    EXPECT_EQ(GamePos(engine::Vector3{-1.5f, 0, 2}), GamePos(-1, 2));
    EXPECT_EQ(GamePos(engine::Vector2Int{4, 5}).GetVector3(1.5f), (engine::Vector3{4, 1.5f, 5}));
}
