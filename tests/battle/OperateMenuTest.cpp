// The stand-in operate menu keeps the press rule the real panel keeps: Info and Prop run with the
// menu left open, every other entry closes it, runs and resets it; limits and unclickable entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleScreens.h"
#include "battle/BattleStandIns.h"

namespace {

struct OperateMenuTest : ::testing::Test {
    UIFightOperateStandIn menu;
    std::vector<std::string> ran;
    void Bind(OperateType t, const std::string& name) {
        menu.SetOperatCallBack(
            t, [this, name] { ran.push_back(name); }, std::nullopt);
    }
};

TEST_F(OperateMenuTest, PressRuleKeepsInfoAndPropOpenAndClosesTheRest) {
    struct Case {
        OperateType entry;
        bool staysOpen;
    };
    for (const Case c : {Case{OperateType::Info, true}, Case{OperateType::Prop, true},
                         Case{OperateType::Wait, false}, Case{OperateType::Attack, false}}) {
        ran.clear();
        menu.Show();
        menu.AddOperateType(OperateType::Attack);
        menu.AddOperateClick(OperateType::Attack);
        Bind(c.entry, "ran");
        EXPECT_TRUE(menu.Press(c.entry));
        EXPECT_EQ(ran, std::vector<std::string>{"ran"});
        EXPECT_EQ(menu.IsShowing(), c.staysOpen) << static_cast<int>(c.entry);
        if (!c.staysOpen) {
            EXPECT_EQ(menu.CurOperateType(), DefaultOperate);
        }
        menu.Hide();
    }
}

TEST_F(OperateMenuTest, LimitsAndUnclickableEntriesRefuseThePress) {
    menu.Show();
    EXPECT_EQ(static_cast<int>(DefaultOperate), 3840);
    menu.AddOperateType(OperateType::Talk);  // shown, greyed
    Bind(OperateType::Talk, "talk");
    Bind(OperateType::Wait, "wait");
    EXPECT_FALSE(menu.Press(OperateType::Talk));
    EXPECT_FALSE(menu.Press(OperateType::Attack));  // not shown
    menu.LimitOtherOperate(OperateType::Talk);      // allowed even though it was not clickable
    EXPECT_FALSE(menu.Press(OperateType::Wait));
    EXPECT_TRUE(menu.Press(OperateType::Talk));
    EXPECT_EQ(ran, std::vector<std::string>{"talk"});
    EXPECT_FALSE(menu.Press(OperateType::Wait));  // closed
    menu.Show();
    menu.RemoveOperateClick(OperateType::Cancel);
    EXPECT_TRUE(Contains(menu.CurOperateType(), OperateType::Cancel));
    EXPECT_FALSE(menu.Press(OperateType::Cancel));
    menu.SetOperatCallBack(OperateType::Shu, nullptr, std::string("火"));
    EXPECT_EQ(menu.captions[OperateType::Shu], "火");
}

}  // namespace
