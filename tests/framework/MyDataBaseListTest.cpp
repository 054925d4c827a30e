#include "framework/MyDataBaseList.h"

#include <gtest/gtest.h>

namespace {
struct Row {
    int v = 0;
};
class IdTable : public MyDataIDList<Row> {
  public:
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
    EXPECT_FALSE(table.AddItem(2, "a", &y));
    EXPECT_EQ(table.Find(2), nullptr);
    EXPECT_TRUE(log.Contains("Item is exists. Name:a Table:both"));
    EXPECT_FALSE(table.AddItem(1, "b", &z));
    EXPECT_EQ(table.Find("b"), nullptr);
    EXPECT_TRUE(log.Contains("Item is exists. ID:1 Table:both"));
}
