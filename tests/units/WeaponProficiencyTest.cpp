/*
 * Checks the training counter of a single WeaponProficiencyInfo, then the set of eight that
 * WeaponProficiency holds. Refresh opens or closes infos from a list of weapon types, AddValue
 * trains the one that fits the weapon used, and GetInfo finds one by weapon type. A closed info
 * holds Value -1 and Level None, an opened one counts from 0, and at 100 the count starts over one
 * level higher. The tests that create weapons run on the ItemRulesTest fixture; the others need no
 * item rows.
 */
#include "units/WeaponProficiency.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "units/WeaponFixtureRows.h"
#include "units/WeaponManager.h"

namespace {

using L = WeaponProficiencyLevel;

WeaponProficiencyInfo Info(int value, L level) {
    WeaponProficiencyInfo info;
    info.Value = value;
    info.Level = level;
    return info;
}

TEST(WeaponProficiencyInfoTest, UsesLevelUpAtAHundredUpToTheTierCap) {
    struct Case {
        int value;
        L level;
        bool high;
        int wantValue;
        L wantLevel;
        int wantCalls;
        bool wantLevelled;
    };
    // At 99 one more use makes 100, so the value returns to 0 and the level moves up one step. At
    // the cap nothing moves and the callback stays silent: LevelS stops at 50 in the low tier,
    // while the high tier goes on to 51 and ends at LevelSSS.
    const Case cases[] = {
        {10, L::Level_B, false, 11, L::Level_B, 1, false},
        {99, L::Level_A, false, 0, L::Level_A1, 1, true},
        {99, L::Level_A1, false, 0, L::LevelS, 1, true},
        {50, L::LevelS, false, 50, L::LevelS, 0, false},  // low tier caps at LevelS
        {50, L::LevelS, true, 51, L::LevelS, 1, false},
        {99, L::LevelSS, true, 0, L::LevelSSS, 1, true},
        {50, L::LevelSSS, true, 50, L::LevelSSS, 0, false},
    };
    for (const Case& c : cases) {
        WeaponProficiencyInfo info = Info(c.value, c.level);
        int calls = 0;
        bool levelled = false;
        // The callback is expected to report the level after the step, so a rise from Level_A
        // reports Level_A1.
        L reported = L::None;
        info.AddValue(c.high, [&](bool up, L level) {
            ++calls;
            levelled = up;
            reported = level;
        });
        EXPECT_EQ(info.Value, c.wantValue) << c.value << "/" << static_cast<int>(c.level);
        EXPECT_EQ(info.Level, c.wantLevel);
        EXPECT_EQ(calls, c.wantCalls);
        // Without a call, reported still holds its initial None and would not match the level of a
        // capped info.
        if (calls > 0) {
            EXPECT_EQ(levelled, c.wantLevelled);
            EXPECT_EQ(reported, c.wantLevel);
        }
    }
}

TEST(WeaponProficiencyInfoTest, UnusableInfoCountsFromMinusOne) {
    WeaponProficiencyInfo info;
    // The new info starts at -1, so 100 uses end at 99 with the level still None. The 101st
    // reaches 100 and opens Level_B at 0. The null callback must be accepted, even on the use that
    // raises the level.
    for (int i = 0; i < 100; ++i)
        info.AddValue(false, nullptr);
    EXPECT_EQ(info.Value, 99);
    EXPECT_EQ(info.Level, L::None);
    info.AddValue(false, nullptr);
    EXPECT_EQ(info.Value, 0);
    EXPECT_EQ(info.Level, L::Level_B);
}

TEST(WeaponProficiencyInfoTest, RefreshKeepsTrainingUnlessTheStartIsHigher) {
    struct Case {
        int value;
        L level;
        bool canUse;
        int init;
        int wantValue;
        L wantLevel;
    };
    // An initial level of -1 asks for no particular start: a closed info opens at Level_B and a
    // trained one is kept. An initial level of 2 stands for Level_A, so Level_B1 is lifted there
    // and loses its 40 points, while LevelS stays untouched. Losing the right to use the weapon
    // wipes the training whatever the initial level is.
    const Case cases[] = {
        {-1, L::None, true, -1, 0, L::Level_B},    {40, L::Level_A, true, -1, 40, L::Level_A},
        {40, L::Level_B1, true, 2, 0, L::Level_A}, {40, L::LevelS, true, 2, 40, L::LevelS},
        {-1, L::None, true, 3, 0, L::Level_A1},    {40, L::LevelS, false, 2, -1, L::None},
    };
    for (const Case& c : cases) {
        WeaponProficiencyInfo info = Info(c.value, c.level);
        info.Refresh(c.canUse, c.init);
        EXPECT_EQ(info.Value, c.wantValue) << static_cast<int>(c.level) << " init " << c.init;
        EXPECT_EQ(info.Level, c.wantLevel);
    }
}

TEST(WeaponProficiencyTest, RefreshDerivesUsableNaturesFromTypes) {
    WeaponProficiency proficiency;
    // Training is put in before the refresh to show that a type missing from the list closes an
    // info already in use.
    proficiency.QieDuan = Info(30, L::Level_A);
    const std::vector<WeaponType> bowAndFan = {WeaponType::ChangGong, WeaponType::ShanZi, WeaponType::JiMou};
    // ChangGong opens GuanChuan, ShanZi opens DaJi and JiMou opens Ji; with -1 as the initial
    // level, they start at Level_B.
    proficiency.Refresh(&bowAndFan, -1);
    EXPECT_EQ(proficiency.QieDuan.Level, L::None);  // lost with the profession
    EXPECT_EQ(proficiency.GuanChuan.Level, L::Level_B);
    EXPECT_EQ(proficiency.DaJi.Level, L::Level_B);
    EXPECT_EQ(proficiency.Ji.Level, L::Level_B);
    for (const WeaponProficiencyInfo* info :
         {&proficiency.QieDuan, &proficiency.TuCi, &proficiency.Zhou, &proficiency.Fu, &proficiency.Shu}) {
        EXPECT_EQ(info->Value, -1);
        EXPECT_EQ(info->Level, L::None);
    }

    proficiency.Refresh(nullptr, 4);  // no list: nothing changes
    EXPECT_EQ(proficiency.DaJi.Level, L::Level_B);

    // An empty list differs from a null one: it closes all eight infos, where null leaves them as
    // they are.
    const std::vector<WeaponType> none;
    proficiency.Refresh(&none, -1);
    for (const WeaponProficiencyInfo* info :
         {&proficiency.QieDuan, &proficiency.TuCi, &proficiency.DaJi, &proficiency.GuanChuan,
          &proficiency.Zhou, &proficiency.Ji, &proficiency.Fu, &proficiency.Shu}) {
        EXPECT_EQ(info->Level, L::None);
    }
}

using WeaponProficiencyUseTest = ItemRulesTest;

TEST_F(WeaponProficiencyUseTest, AttacksTrainTheWeaponsNature) {
    struct Case {
        int weaponId;
        // A member pointer lets a case name the field it expects to be trained, which is then read
        // from that case's own proficiency object.
        WeaponProficiencyInfo WeaponProficiency::*trained;
    };
    const Case cases[] = {
        {1, &WeaponProficiency::QieDuan},    // Jian
        {7, &WeaponProficiency::GuanChuan},  // ChangGong trains through its nature
        {10, &WeaponProficiency::DaJi},      // ShanZi
        {8, &WeaponProficiency::Shu},       {13, &WeaponProficiency::Ji},  // JiMou
        {14, &WeaponProficiency::Fu},
    };
    for (const Case& c : cases) {
        WeaponProficiency proficiency;
        const std::vector<WeaponType> all = {WeaponType::Jian, WeaponType::Gong,  WeaponType::FuTou,
                                             WeaponType::Shu,  WeaponType::JiMou, WeaponType::Fu};
        // These six types open six infos at 0, so the one that is trained must end at 1.
        proficiency.Refresh(&all, -1);
        proficiency.AddValue(WeaponManager::CreateWeapon(c.weaponId, 1), false, nullptr);
        EXPECT_EQ((proficiency.*c.trained).Value, 1) << c.weaponId;
        int total = 0;
        for (const WeaponProficiencyInfo* info :
             {&proficiency.QieDuan, &proficiency.TuCi, &proficiency.DaJi, &proficiency.GuanChuan,
              &proficiency.Zhou, &proficiency.Ji, &proficiency.Fu, &proficiency.Shu}) {
            total += info->Value;
        }
        // The sum shows that no second info was trained: six at 0 and two at -1 make -2, and one
        // use brings it to -1. Another trained info would give 0.
        EXPECT_EQ(total, 1 - 2) << c.weaponId;  // one use; TuCi and Zhou stay unusable at -1
    }
    WeaponProficiency untouched;
    // FAIL returns from the lambda alone, but the failure it records still fails the test.
    untouched.AddValue(WeaponManager::CreateWeapon(99, 1), false,
                       [](bool, L) { FAIL() << "nature None trains"; });
}

TEST(WeaponProficiencyTest, BonusLookupGoesByWeaponType) {
    WeaponProficiency proficiency;
    using T = WeaponType;
    // New infos hold equal values, so the cases compare addresses to tell which one was returned.
    // ShanZi and ChangGong find none here although AddValue trains DaJi and GuanChuan with such
    // weapons, so a caller of GetInfo has to handle null.
    const std::vector<std::pair<T, const WeaponProficiencyInfo*>> cases = {{T::Jian, &proficiency.QieDuan},
                                                                           {T::Dao, &proficiency.QieDuan},
                                                                           {T::Mao, &proficiency.TuCi},
                                                                           {T::FuTou, &proficiency.DaJi},
                                                                           {T::ChangDao, &proficiency.DaJi},
                                                                           {T::Nu, &proficiency.GuanChuan},
                                                                           {T::Fu, &proficiency.Fu},
                                                                           {T::JiMou, &proficiency.Ji},
                                                                           {T::Shu, &proficiency.Shu},
                                                                           {T::Zhou_Huo, &proficiency.Zhou},
                                                                           {T::Zhou_Lei, &proficiency.Zhou},
                                                                           {T::ShanZi, nullptr},
                                                                           {T::QuanTou, nullptr},
                                                                           {T::ChangGong, nullptr},
                                                                           {T::None, nullptr},
                                                                           {static_cast<T>(11), nullptr}};
    for (const auto& [type, want] : cases) {
        EXPECT_EQ(proficiency.GetInfo(type), want) << static_cast<int>(type);
    }
}

TEST(WeaponProficiencyTest, SaveOrderAndLevelNames) {
    std::vector<std::string> names;
    engine::reflect::ForEachField<WeaponProficiency>(
        [&](const auto& field) { names.emplace_back(field.name); });
    // Names and order are both fixed here, so renaming, adding or moving a reflected field makes
    // this check fail.
    EXPECT_EQ(names,
              (std::vector<std::string>{"QieDuan", "TuCi", "DaJi", "GuanChuan", "Zhou", "Ji", "Fu", "Shu"}));
    names.clear();
    engine::reflect::ForEachField<WeaponProficiencyInfo>(
        [&](const auto& field) { names.emplace_back(field.name); });
    EXPECT_EQ(names, (std::vector<std::string>{"Value", "Level"}));

    const std::vector<std::string> levelNames = {"菜鸟", "新手", "熟练", "高手", "大师", "宗师", "王者"};
    // The enumerator's number is the index into the list, so the values must run from 0 to 6 in
    // this order.
    for (int level = 0; level <= 6; ++level) {
        EXPECT_EQ(engine::reflect::EnumName(static_cast<WeaponProficiencyLevelStr>(level)),
                  levelNames[static_cast<std::size_t>(level)]);
    }
}

}  // namespace
