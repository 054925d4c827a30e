#include "data/TableStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "data/MapTables.h"

namespace {

const char* const kAdvisers =
    "ID,名称,称号,成长,计策,范围\n"
    "1,第一位军师的名字很长很长,0,0,3&4,\"[7,9]\"\n"
    "2,第二位军师的名字也很长,0,0,5,\n";

}  // namespace

// Texts and lists copied or moved out of a table own their copy: they stay whole after the table is
// cleared and loaded again (which frees the store the rows viewed).
TEST(TableStore, WhatIsTakenOutOfATableOutlivesItsStore) {
    TbArmyAdviserActor advisers("tb_army_adviser_actor");
    advisers.LoadFromString(kAdvisers);
    ASSERT_NE(advisers.Find(1), nullptr);
    TbArmyAdviserActorData& row = *advisers.Find(1);
    ASSERT_EQ(row.plots, (std::vector<int>{3, 4, 7, 8, 9}));

    const TbArmyAdviserActorData copy = row;
    EXPECT_NE(copy.name.data(), row.name.data());
    EXPECT_NE(copy.plots.data(), row.plots.data());
    const TableString moved = std::move(advisers.Find(2)->name);
    TableList<int> assigned;
    assigned = advisers.Find(2)->plots;
    std::optional<TableString> kept;
    kept.emplace(row.name);

    advisers.Clear();
    advisers.LoadFromString("ID,名称,称号,成长,计策,范围\n1,另一个名字长度也差不多一样,0,0,6&6,\n");
    EXPECT_EQ(copy.name, "第一位军师的名字很长很长");
    EXPECT_EQ(copy.plots, (std::vector<int>{3, 4, 7, 8, 9}));
    EXPECT_EQ(moved, "第二位军师的名字也很长");
    EXPECT_EQ(assigned, (std::vector<int>{5}));
    EXPECT_EQ(*kept, "第一位军师的名字很长很长");
    EXPECT_EQ(advisers.Find(1)->name, "另一个名字长度也差不多一样");
}

// What callers do with a row's text, as they did with a std::string.
TEST(TableStore, TextReadsLikeAString) {
    TableStore store(16);
    TableString loaded;
    loaded = store.Keep("关羽");
    const TableString own("张飞");
    const std::string plain = "关羽";

    EXPECT_EQ(loaded, plain);
    EXPECT_EQ(plain, loaded);
    EXPECT_EQ(loaded, "关羽");
    EXPECT_EQ(loaded, std::string_view("关羽"));
    EXPECT_NE(loaded, own);
    EXPECT_TRUE(own < loaded || loaded < own);
    EXPECT_EQ(loaded + own, "关羽张飞");
    EXPECT_EQ(plain + own, "关羽张飞");
    EXPECT_EQ(own + "，字翼德", "张飞，字翼德");
    EXPECT_EQ(fmt::format("[{}]", loaded), "[关羽]");
    EXPECT_EQ(testing::PrintToString(own), "张飞");
    EXPECT_STREQ(loaded.c_str(), "关羽");
    EXPECT_STREQ(TableString().c_str(), "");
    EXPECT_EQ(std::unordered_set<TableString>({loaded, own}).count(TableString(plain)), 1u);
    const std::string converted = loaded;
    EXPECT_EQ(converted, plain);

    TableString text = loaded;
    text = "";
    EXPECT_TRUE(text.empty());
    EXPECT_STREQ(text.c_str(), "");
    text = own;
    EXPECT_EQ(text, "张飞");
}

// A row a caller builds: its lists are filled from vectors, braced lists and one item at a time,
// also on top of a list that views a store.
TEST(TableStore, ListOfACallersRow) {
    TableStore store(16);
    const std::vector<int> ids = {1, 2};
    TableList<int> list;
    list = store.Keep(std::span<const int>(ids));
    list.push_back(3);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    const std::vector<int> back = list;
    EXPECT_EQ(back, (std::vector<int>{1, 2, 3}));

    TableList<int> braced = {4, 5};
    braced.push_back(6);
    EXPECT_EQ(braced, (std::vector<int>{4, 5, 6}));
    braced.clear();
    EXPECT_TRUE(braced.empty());
    EXPECT_EQ(braced, TableList<int>());
}
