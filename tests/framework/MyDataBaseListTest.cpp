/*
 * Exercises tables that find rows by int id, by name or by both, where a key already taken refuses
 * the new row and logs the table's name. The rows belong to the tests and the tables keep their
 * addresses, so comparing pointers proves that a lookup gives the very same row.
 */
#include "framework/MyDataBaseList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Row {
    int v = 0;
};
class IdTable : public MyDataIDList<Row> {
  public:
    // An empty name leaves the base class's own tableName in place, which the duplicate test reads
    // as "Unknow".
    explicit IdTable(std::string name = "") {
        if (!name.empty())
            tableName = std::move(name);
    }
};
class BothTable : public MyDataList<Row> {
  public:
    BothTable() { tableName = "both"; }
};
}  // namespace

TEST(MyDataBaseList, DuplicateIdIsRefusedAndTheFirstRowStays) {
    engine::LogCapture log;
    IdTable table("tb_actors");
    Row a{1}, b{2};
    EXPECT_TRUE(table.AddItem(5, &a));
    EXPECT_FALSE(table.AddItem(5, &b));
    EXPECT_EQ(table.Find(5), &a);
    EXPECT_EQ(log.Count("Item is exists. ID:5 Table:tb_actors"), 1);
    EXPECT_EQ(table.Find(6), nullptr);

    IdTable unnamed;
    EXPECT_EQ(unnamed.TableName(), "Unknow");
    unnamed.AddItem(1, &a);
    unnamed.AddItem(1, &b);
    EXPECT_TRUE(log.Contains("Item is exists. ID:1 Table:Unknow"));
}

TEST(MyDataBaseList, RowIsNeverStoredUnderOneKeyAlone) {
    engine::LogCapture log;
    BothTable table;
    Row x, y, z;
    EXPECT_TRUE(table.AddItem(1, "a", &x));
    // Row y clashes by name and z by id. After each refusal the other, unused key must find
    // nothing, or one index would hold a row that the other lacks.
    EXPECT_FALSE(table.AddItem(2, "a", &y));
    EXPECT_EQ(table.Find(2), nullptr);
    EXPECT_TRUE(log.Contains("Item is exists. Name:a Table:both"));
    EXPECT_FALSE(table.AddItem(1, "b", &z));
    EXPECT_EQ(table.Find("b"), nullptr);
    EXPECT_TRUE(log.Contains("Item is exists. ID:1 Table:both"));
}

TEST(MyDataBaseList, IdLookupFindsEveryRowThroughGrowthAndRemoval) {
    // Ids that share their low bits, negative ids and 0, past several growths of the table.
    std::vector<int> ids;
    // Multiples of 3 give k * 4096, whose low 12 bits are 0; the rest give -k or k, which are not
    // multiples of 3, so no id repeats. The largest is 2997 * 4096 = 12275712, well within int.
    for (int k = 0; k < 3000; ++k)
        ids.push_back(k % 3 == 0 ? k * 4096 : (k % 3 == 1 ? -k : k));
    // Sized once before the adds, because the table keeps addresses into this vector and a
    // reallocation would leave them dangling.
    std::vector<Row> rows(ids.size());
    IdTable table;
    for (std::size_t k = 0; k < ids.size(); ++k)
        ASSERT_TRUE(table.AddItem(ids[k], &rows[k])) << ids[k];
    ASSERT_EQ(table.IDList.erase(ids[10]), 1u);
    EXPECT_EQ(table.IDList.erase(ids[10]), 0u);
    EXPECT_EQ(table.Find(ids[10]), nullptr);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        if (k == 10)
            continue;
        ASSERT_EQ(table.Find(ids[k]), &rows[k]) << ids[k];
    }
    // Entries stay in the order they were added.
    auto it = table.IDList.begin();
    EXPECT_EQ(it->first, ids[0]);
    // With entry 10 erased, entry 11 moves up to position 10; filling the gap with the last entry
    // would break the order.
    EXPECT_EQ((it + 10)->first, ids[11]);
    EXPECT_EQ(table.IDList.size(), ids.size() - 1);
    table.IDList.clear();
    EXPECT_TRUE(table.IDList.empty());
    EXPECT_EQ(table.Find(ids[0]), nullptr);
    EXPECT_TRUE(table.AddItem(ids[0], &rows[0]));
}
