/*
 * Pins the containers that keep their content in plain lists for storage. TDic holds a map for
 * lookup and mirrors its changes into mKeys and mValues, and AfterLoad goes the other way and
 * rebuilds the map from those lists. TList works directly on its one stored list. TDicUtils gives
 * TDic and std::unordered_map the same Set and Get.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/TDic.h"
#include "framework/TDicUtils.h"
#include "framework/TList.h"

using Strings = std::vector<std::string>;

TEST(TDic, ChangesAreMirroredIntoTheStoredLists) {
    TDic<std::string, int> d;
    d.Add("a", 1);
    d.Add("b", 2);
    d.Add("c", 3);
    d.Remove("a");
    d.Set("c", 30);
    EXPECT_EQ(d.mKeys, (Strings{"b", "c"}));
    EXPECT_EQ(d.mValues, (std::vector<int>{2, 30}));

    // A refused Add must leave both the map and the lists as they were.
    EXPECT_THROW(d.Add("b", 9), std::invalid_argument);
    EXPECT_EQ(d["b"], 2);
    EXPECT_EQ(d.mKeys.size(), 2u);
    // Reading a missing key throws and does not insert it, unlike std::unordered_map.
    EXPECT_THROW((void)d["zz"], std::out_of_range);
    EXPECT_FALSE(d.Remove("zz"));

    d.Clear();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_TRUE(d.mKeys.empty() && d.mValues.empty());
}

TEST(TDic, EnumeratesInSlotOrderWithTheLastFreedSlotTakenFirst) {
    TDic<std::string, int> d;
    for (const char* key : {"a", "b", "c", "d"})
        d.Add(key, 1);
    // Slots are a, b, c, d. Freeing b and then d makes d's slot the first to be reused and b's the
    // second, which gives a, f, c, e.
    d.Remove("b");
    d.Remove("d");
    d.Add("e", 2);  // takes d's slot, the last freed
    d.Set("f", 3);  // takes b's slot
    EXPECT_EQ(d.Keys(), (Strings{"a", "f", "c", "e"}));
    EXPECT_EQ(d.Values(), (std::vector<int>{1, 3, 1, 2}));
    Strings walked;
    d.ForEach([&](const std::string& key, int) { walked.push_back(key); });
    EXPECT_EQ(walked, d.Keys());
}

TEST(TDic, AfterLoadRebuildsTheMapFromTheLists) {
    TDic<std::string, int> d;
    // The key a is stored twice. Pairs are applied in order, so the later value 3 wins and the map
    // has two entries for three stored keys.
    d.mKeys = {"a", "b", "a"};
    d.mValues = {1, 2, 3};
    engine::AfterLoad(d);
    EXPECT_EQ(d.Count(), 2);
    EXPECT_EQ(d["a"], 3);
    EXPECT_EQ(d["b"], 2);
    EXPECT_EQ(d.mKeys.size(), 3u);  // the lists are left as stored

    // Mismatched lists leave the map as it was.
    d.mKeys = {"x", "y"};
    d.mValues = {7, 8, 9};
    engine::AfterLoad(d);
    EXPECT_EQ(d.Count(), 2);
    EXPECT_FALSE(d.ContainsKey("x"));
    EXPECT_EQ(d["a"], 3);
}

// The walk follows the order of addition only until a key is removed, because the next new key
// fills the gap: 4 comes last but is walked between 5 and 9.
TEST(TDic, EnumeratesInTheOrderOfAddition) {
    TDic<int, int> d;
    for (int key : {5, 2, 9})
        d.Add(key, key * 10);
    d.Remove(2);
    d.Add(4, 40);  // takes the place 2 left
    std::vector<int> keys;
    d.ForEach([&keys](int key, int) { keys.push_back(key); });
    EXPECT_EQ(keys, (std::vector<int>{5, 4, 9}));
    EXPECT_EQ(d.Keys(), keys);
}

TEST(TDic, RemovingAPairWithAnotherValueKeepsTheMapEntry) {
    TDic<int, int> d;
    d.Add(1, 10);
    // For the map the value has to match too: 11 against the stored 10 is refused, and 10 removes
    // the entry.
    EXPECT_FALSE(d.Remove(std::pair<int, int>{1, 11}));
    EXPECT_TRUE(d.ContainsKey(1));
    EXPECT_TRUE(d.mKeys.empty());
    EXPECT_TRUE(d.Remove(std::pair<int, int>{1, 10}));
    EXPECT_EQ(d.Count(), 0);
}

TEST(TDicUtils, SetAndGetOnBothDictionaryKinds) {
    TDic<int, int> d;
    std::unordered_map<int, int> m;
    // The last argument allows overwriting; without it an existing key keeps its value and Set
    // returns false.
    EXPECT_TRUE(TDicUtils::Set(d, 1, 10, false));
    EXPECT_TRUE(TDicUtils::Set(m, 1, 10, false));
    EXPECT_FALSE(TDicUtils::Set(d, 1, 20, false));
    EXPECT_FALSE(TDicUtils::Set(m, 1, 20, false));
    EXPECT_EQ(TDicUtils::Get(d, 1), 10);
    EXPECT_EQ(TDicUtils::Get(m, 1), 10);
    EXPECT_TRUE(TDicUtils::Set(d, 1, 20, true));
    EXPECT_TRUE(TDicUtils::Set(m, 1, 20, true));
    EXPECT_EQ(TDicUtils::Get(d, 1), 20);
    EXPECT_EQ(TDicUtils::Get(m, 1), 20);
    // Overwriting replaces the stored value in place and adds no second one.
    EXPECT_EQ(d.mValues, (std::vector<int>{20}));
    // A missing key gives the value type's default, here 0, and no exception.
    EXPECT_EQ(TDicUtils::Get(d, 5), 0);
    EXPECT_EQ(TDicUtils::Get(m, 5), 0);
}

TEST(TList, SelfIsTheStoredListAndIndexErrorsThrow) {
    TList_string list;
    list.Self().push_back("a");
    list.Add("b");
    EXPECT_EQ(list[0], "a");
    EXPECT_EQ(&list.Self(), &list.mList);
    EXPECT_EQ(list.IndexOf("b"), 1);
    EXPECT_THROW((void)list[2], std::out_of_range);
    // With two items, index 2 is valid for Insert, where it appends, but not for reading; 3 is
    // refused by both.
    EXPECT_THROW(list.Insert(3, "x"), std::out_of_range);
    list.Insert(2, "c");
    list.RemoveAt(0);
    EXPECT_EQ(list.Self(), (Strings{"b", "c"}));
    EXPECT_THROW(list.RemoveAt(-1), std::out_of_range);
}
