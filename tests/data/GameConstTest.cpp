/*
 * Checks the sizes and a few entries of the constant name lists, because a name added or dropped
 * in the middle would shift the ones after it.
 */
#include "data/GameConst.h"

#include <gtest/gtest.h>

TEST(GameConst, ListsHaveOneNamePerMember) {
    // Entry 0 is blank, so states 1 to 13 index the list directly.
    EXPECT_EQ(GameConst::ActorStateNames.size(), 14u);
    EXPECT_EQ(GameConst::ActorStateNames[0], "");
    EXPECT_EQ(GameConst::ActorStateNames[1], "正常");
    EXPECT_EQ(GameConst::ActorCampNames.size(), 4u);  // no name for OurAndFriend
    EXPECT_EQ(GameConst::ActorCampLimitNamesEx.at(4), "我军和友军");
    EXPECT_EQ(GameConst::GameDifficultyNames.at(2), "挑战");
    EXPECT_EQ(GameConst::ActorAIRuleNames.size(), 8u);
    EXPECT_EQ(GameConst::AdviserPlanNames.size(), 10u);
    EXPECT_EQ(GameConst::HeroPointNames.size(), 12u);
    EXPECT_EQ(GameConst::HeroPointNames.at(11), "移动值");
    EXPECT_EQ(GameConst::DirOffsets[3], (engine::Vector2Int{-1, 0}));
    EXPECT_FLOAT_EQ(GameConst::HelthHeight.y, 1.2f);
}
