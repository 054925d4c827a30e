/*
 * Pins how CSV cuts a line into cells and a text into lines, and how it fills described structs
 * from rows. CsvRow and Shadowed give Parse its field names, and their initial values show which
 * fields a row left alone. Header names match fields without regard to case or surrounding blanks.
 * A number cell that can't be read is logged and the rest of its row is still read.
 */
#include "framework/CSV.h"

#include <gtest/gtest.h>

TEST(CSV, CutsLinesByTheMatchingRule) {
    struct Case {
        std::string line;
        std::vector<std::string> cells;
    };
    // A doubled quote inside a quoted cell stays doubled, and blanks around a plain cell are kept.
    const Case cases[] = {
        {"1,abc,2", {"1", "abc", "2"}},
        {"1,,2", {"1", "", "2"}},
        {"1,2,", {"1", "2", ""}},
        {"", {""}},
        {"1,\"a,b\",2", {"1", "a,b", "2"}},
        {"1,\"a\"\"b\",2", {"1", "a\"\"b", "2"}},
        {"1,\"x\"", {"1", "x"}},
        {"\"x\",1", {"", "1"}},      // a quoted first cell comes out empty
        {"1, \"x\",2", {"1", "2"}},  // a blank before the quote loses the cell
        {"1,\"\",2", {"1", "", "2"}},
        {" 甲 ,乙", {" 甲 ", "乙"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSV::SplitLine(c.line), c.cells) << c.line;
}

TEST(CSV, LineEndsAndFinalBreak) {
    CSV reader;
    // CR LF, a lone CR and a lone LF each end one line; the final break opens no fifth.
    reader.loadData("a\r\nb\rc\nd\n");
    ASSERT_EQ(reader.Lines().size(), 4u);
    EXPECT_EQ(reader.Lines()[3], std::vector<std::string>{"d"});
    reader.loadData("a\n\nb");
    EXPECT_EQ(reader.Lines().size(), 3u);
    reader.loadData("");
    EXPECT_TRUE(reader.Lines().empty());
}

namespace {
struct CsvRow {
    int ID = -1;
    std::string Name;
    bool flag = false;
    float rate = -1;
    engine::ColorF tint;
    std::vector<int> ids;
    int untouched = 7;
};
}  // namespace
TAVREL_DESCRIBE(CsvRow, "Test.CsvRow", ID, Name, flag, rate, tint, ids, untouched)

namespace {
struct Shadowed {
    int id = 0;
    int Id = 0;
};
}  // namespace
TAVREL_DESCRIBE(Shadowed, "Shadowed", id, Id)

TEST(CSV, MapsHeaderNamesToFieldsAndConverts) {
    engine::LogCapture log;
    const auto rows = CSV::Parse<CsvRow>(
        " ID , Name ,FLAG,rate,tint,ids,other\n"
        "1,  甲 ,True,\" 1,234.5 \",#FF000080,\"1,,x,3\",9\n"
        "x,乙,true,(2),#FFF,,\n"
        "3,丙,1\n",
        0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].ID, 1);
    EXPECT_EQ(rows[0].Name, "甲");
    EXPECT_FALSE(rows[0].flag);  // "True" is not "true"
    // The blanks and the thousands comma are dropped before conversion.
    EXPECT_FLOAT_EQ(rows[0].rate, 1234.5f);
    EXPECT_EQ(rows[0].tint, (engine::ColorF{1, 0, 0, static_cast<float>(128 / 255.0)}));
    // List parts that are empty or not numbers become 0, so four parts give four elements.
    EXPECT_EQ(rows[0].ids, (std::vector<int>{1, 0, 0, 3}));
    EXPECT_EQ(rows[0].untouched, 7);

    EXPECT_EQ(rows[1].ID, -1);  // the bad cell keeps the initial value, the rest is read
    EXPECT_EQ(rows[1].Name, "乙");
    EXPECT_TRUE(rows[1].flag);
    // Parentheses mean a negative number: (2) reads as -2.
    EXPECT_FLOAT_EQ(rows[1].rate, -2.0f);
    EXPECT_EQ(rows[1].tint, (engine::ColorF{0, 0, 0, 1}));
    EXPECT_TRUE(rows[1].ids.empty());
    EXPECT_EQ(log.Count("Csv Parse Error."), 1);
    EXPECT_TRUE(log.Contains("Csv Parse Error. Type:CsvRow Field:ID Line:3 Val:x"));

    EXPECT_FLOAT_EQ(rows[2].rate, -1.0f);  // columns the line lacks keep their values
    EXPECT_TRUE(rows[2].flag);
}

TEST(CSV, LaterFieldTakesTheSlotOfTheSameLoweredName) {
    // Both field names lower to id, and the one described later gets the cell.
    const auto rows = CSV::Parse<Shadowed>("ID\n5\n", 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 0);
    EXPECT_EQ(rows[0].Id, 5);
}

TEST(CSV, MissingHeaderOrWideLineIsAnIndexError) {
    EXPECT_THROW(CSV::Parse<CsvRow>("ID\n1\n", 5), std::out_of_range);
    // A row may be shorter than the header but not wider: two cells under one column throw.
    EXPECT_THROW(CSV::Parse<CsvRow>("ID\n1,2\n", 0), std::out_of_range);
}
