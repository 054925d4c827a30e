/*
 * Feeds small CSV texts to the skill table and the level list and checks which rows remain, what
 * Find returns and what is logged. A bad row ends loading but keeps the rows before it, while text
 * that cannot be split into cells leaves nothing. Loads add to a table until Clear is called.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/MapTables.h"
#include "data/TbLevelList.h"
#include "engine/core/Log.h"

TEST(GameTable, HeaderOnlyGivesAnEmptyTableAndNoMessage) {
    engine::LogCapture log;
    TbSkills skills("tb_skills");
    skills.LoadFromString("ID,名称,状态,再动\n");
    EXPECT_TRUE(skills.Items.empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GameTable, BrokenRowStopsTheTableThere) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t kept;
        const char* line;
    };
    // Line numbers count data rows from 1, without the header. In the first case the empty cell is
    // in row 3, so rows 1 and 2 stay, and the valid rows 4 and 5 are never added. A blank line
    // counts as a row.
    const Case cases[] = {
        {"empty integer cell", "ID,a,b,c\n1,甲,0,0\n2,乙,0,0\n3,丙,,0\n4,丁,0,0\n5,戊,0,0\n", 2,
         "Load Data Error. Table:tb_skills Line:3"},
        {"blank line", "ID,a,b,c\n1,甲,0,0\n\n3,丙,0,0\n", 1, "Load Data Error. Table:tb_skills Line:2"},
        {"word for a number", "ID,a,b,c\n1,甲,0,x\n", 0, "Load Data Error. Table:tb_skills Line:1"},
        {"table too narrow", "ID,a,b\n1,甲,0\n", 0, "Load Data Error. Table:tb_skills Line:1"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        TbSkills skills("tb_skills");
        skills.LoadFromString(c.text);
        EXPECT_EQ(skills.Items.size(), c.kept) << c.what;
        EXPECT_EQ(skills.IDList.size(), c.kept) << c.what;
        // A bad row logs two lines: first the place, then some detail.
        ASSERT_EQ(log.Lines().size(), 2u) << c.what;
        EXPECT_EQ(log.Lines()[0].text, c.line) << c.what;
        EXPECT_EQ(log.Lines()[0].type, engine::LogType::Error);
        EXPECT_FALSE(log.Lines()[1].text.empty()) << c.what;
    }
}

TEST(GameTable, DuplicateIdKeepsTheFirstRowAndOnlyTheLevelListDropsTheSecond) {
    engine::LogCapture log;
    TbSkills skills("tb_skills");
    skills.LoadFromString("ID,a,b,c\n5,先,0,0\n5,后,0,0\n");
    ASSERT_NE(skills.Find(5), nullptr);
    EXPECT_EQ(skills.Find(5)->name, "先");
    // Both rows stay in Items, so a loop over it meets id 5 twice, while Find keeps answering with
    // the first.
    EXPECT_EQ(skills.Items.size(), 2u);
    EXPECT_EQ(log.Count("Item is exists. ID:5 Table:tb_skills"), 1);
    EXPECT_EQ(log.Lines()[0].type, engine::LogType::Log);

    TbLevelList levels("tb_level_list");
    levels.LoadFromString("ID,名称,地图,文件\n5,甲,m1,001\n5,乙,m2,002\n");
    ASSERT_EQ(levels.Items.size(), 1u);
    EXPECT_EQ(levels.Items[0]->Name, "甲");
    EXPECT_EQ(levels.FindItemByFileName("002"), nullptr);
}

TEST(GameTable, UnreadableTextLeavesTheTableEmptyWithOneLine) {
    // The first text never closes its quote; the second has a character after the closing quote.
    for (std::string text : {"ID,a,b,c\n1,\"甲,0,0\n", "ID,a,b,c\n1,\"甲\"x,0,0\n"}) {
        engine::LogCapture log;
        TbSkills skills("tb_skills");
        skills.LoadFromString(text);
        EXPECT_TRUE(skills.Items.empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("Load Data Error. Table:tb_skills Error:")) << log.Lines()[0].text;
    }
}

TEST(GameTable, LoadedRowsAndRowsOfTheCallersOwnStayPutAcrossLoadsUntilCleared) {
    TbSkills skills("tb_skills");
    skills.LoadFromString("ID,a,b,c\n1,第一招的名字很长很长,0,0\n2,第二招,0,0\n");
    const TbSkillData* first = skills.Find(1);
    auto own = std::make_unique<TbSkillData>();
    own->ID = 7;
    own->name = "自己加的一招，名字也很长";
    // AddItem only registers the raw pointer for lookup, and Items takes ownership. This order
    // matters, because own is null once moved.
    skills.AddItem(7, own.get());
    skills.Items.push_back(std::move(own));
    skills.LoadFromString("ID,a,b,c\n3,第三招的名字也很长很长,0,0\n");

    ASSERT_EQ(skills.Items.size(), 4u);
    // The address is unchanged after Items has grown, so callers may keep row pointers across
    // loads.
    EXPECT_EQ(skills.Find(1), first);
    std::vector<std::string> names;
    for (const auto& row : skills.Items)
        names.push_back(row->name);
    EXPECT_EQ(names, (std::vector<std::string>{"第一招的名字很长很长", "第二招", "自己加的一招，名字也很长",
                                               "第三招的名字也很长很长"}));
    EXPECT_EQ(skills.Find(7)->name, "自己加的一招，名字也很长");
    EXPECT_EQ(skills.Find(3)->name, "第三招的名字也很长很长");

    // Ends the life of the rows and their lookup entries; the pointer in first must not be used
    // after this.
    skills.Clear();
    skills.LoadFromString("ID,a,b,c\n4,第四招,0,0\n");
    ASSERT_EQ(skills.Items.size(), 1u);
    EXPECT_EQ(skills.Find(1), nullptr);
    EXPECT_EQ(skills.Find(4)->name, "第四招");
}
