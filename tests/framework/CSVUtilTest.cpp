/*
 * Pins the splitter that turns a whole CSV text into a CsvGrid, including quoting, the four kinds
 * of line break and the two error texts. Small tables of cases fix the rules by hand. Random texts
 * then require SplitCSV and SplitCSVByteWise to agree on both rows and errors, so a change of rule
 * has to be made in both.
 */
#include "framework/CSVUtil.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using Rows = std::vector<std::vector<std::string>>;

struct SplitCase {
    const char* name;
    std::string text;
    Rows rows;
};

TEST(CSVUtil, SplitsQuotesLineEndsAndPadding) {
    // ToRows pads short rows with empty cells up to the widest row. A quote opens a quoted cell
    // only as the cell's very first character; after a blank or a letter it is plain text. A lone
    // open quote at the very end gives neither a row nor an error, unlike an open quote followed
    // by text.
    const SplitCase cases[] = {
        {"empty", "", {}},
        {"padded to the widest row", "a,b\nc", {{"a", "b"}, {"c", ""}}},
        {"CR LF is one break", "a\r\nb", {{"a"}, {"b"}}},
        {"LF CR is one break", "a\n\rb", {{"a"}, {"b"}}},
        {"LF LF is two", "a\n\nb", {{"a"}, {""}, {"b"}}},
        {"CR CR is two", "a\r\rb", {{"a"}, {""}, {"b"}}},
        {"quoted comma and doubled quote", "a,\"b,c\"\n\"x\"\"y\",z", {{"a", "b,c"}, {"x\"y", "z"}}},
        {"line break inside quotes", "\"a\nb\",c", {{"a\nb", "c"}}},
        {"CR LF inside quotes", "\"a\r\nb\",c\r\n", {{"a\r\nb", "c"}}},
        {"trailing comma", "a,b,", {{"a", "b", ""}}},
        {"quoted last cell", "a,\"b\"", {{"a", "b"}}},
        {"final break adds no row", "a,b\n", {{"a", "b"}}},
        {"quote inside a plain cell stays", "a\"b,c", {{"a\"b", "c"}}},
        {"blank before a quote makes plain text", " \"a\",b", {{" \"a\"", "b"}}},
        {"empty quoted cell", "\"\",x", {{"", "x"}}},
        {"quoted cell closed before line break", "\"ab\"\nc", {{"ab"}, {"c"}}},
        {"chinese text", "1,\"赵,云\"\n2,关羽", {{"1", "赵,云"}, {"2", "关羽"}}},
        {"lone open quote at end", "a\n\"", {{"a"}}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(CSVUtil::SplitCSV(c.text).ToRows(), c.rows) << c.name;
    }
}

TEST(CSVUtil, TextWithoutFinalBreakEqualsTextWithOne) {
    // The loop variable is a std::string, not a char pointer, so that text + "\n" joins the two.
    for (std::string text : {"a,b,", "a,\"b\"", "x\n1,2", "\"q\"\"\",r"}) {
        EXPECT_EQ(CSVUtil::SplitCSV(text).ToRows(), CSVUtil::SplitCSV(text + "\n").ToRows()) << text;
    }
}

TEST(CSVUtil, RaisesTheTwoErrorTexts) {
    try {
        CSVUtil::SplitCSV("\"ab\" ,c");
        FAIL() << "no error";
    } catch (const CsvSplitError& e) {
        // The position counts from 0 in the whole text: the quotes sit at 0 and 3, so the blank
        // after the closing quote is at 4.
        EXPECT_STREQ(
            e.what(),
            "Single double-quote char mustn't exist in filed 1 while it is begined with quote\nchar at:4");
    }
    try {
        CSVUtil::SplitCSV("x,y\nz,\"ab\"c");
        FAIL() << "no error";
    } catch (const CsvSplitError& e) {
        // The field number starts again at 1 in each row, so this is field 2 and not 4, while the
        // position runs on across the line break to reach c at 10.
        EXPECT_STREQ(
            e.what(),
            "Single double-quote char mustn't exist in filed 2 while it is begined with quote\nchar at:10");
    }
    try {
        CSVUtil::SplitCSV("a,\"ab");
        FAIL() << "no error";
    } catch (const CsvSplitError& e) {
        EXPECT_STREQ(e.what(), "last field is begin with but not end with double quote");
    }
}

// The block scanner against the byte-at-a-time splitter: tables built of random cells (plain, quoted
// with commas, line breaks and doubled quotes inside, Chinese text) and every kind of line break,
// long enough to cross many 64-byte blocks, some with a byte changed into a quote or a line break
// so that stray quotes, quotes inside plain cells and open quotes at the end are met too.
TEST(CSVUtil, BlockScanEqualsByteWiseSplitter) {
    // The fixed seed gives the same texts in every run, so a failing round can be repeated.
    std::mt19937 random(20261228);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* const plain[] = {"", "a", "17", "赵云", "Effect_Slash", "[1,2]&[3,4]", " x "};
    const char* const quoted[] = {"\"\"",       "\"a,b\"", "\"x\"\"y\"", "\"\"\"\"", "\"关,羽\"\"甲\"\"\"",
                                  "\"l\r\nm\"", "\"\n\""};
    // The comma is listed three times so that it makes up three picks in seven and rows often get
    // several cells.
    const char* const breaks[] = {",", ",", ",", "\n", "\r\n", "\n\r", "\r"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int cells = pick(60);
        for (int k = 0; k < cells; ++k) {
            text += pick(3) == 0 ? quoted[pick(7)] : plain[pick(7)];
            // The last cell gets a break only half the time, so texts with and without a final one
            // are both met.
            if (k + 1 < cells || pick(2) == 0)
                text += breaks[pick(7)];
        }
        // The empty check must come first, since pick(0) would divide by zero. The new byte is a
        // quote, a line feed or a comma, and it may land inside a multi-byte character.
        if (!text.empty() && pick(4) == 0)
            text[static_cast<std::size_t>(pick(static_cast<int>(text.size())))] = "\"\n,"[pick(3)];
        // Each side ends up as one string, either the printed rows or the error text. A round
        // where both raise passes only if the message, field number and position are the same.
        std::string blocks;
        std::string bytes;
        try {
            blocks = testing::PrintToString(CSVUtil::SplitCSV(text).ToRows());
        } catch (const CsvSplitError& e) {
            blocks = e.what();
        }
        try {
            bytes = testing::PrintToString(CSVUtil::SplitCSVByteWise(text).ToRows());
        } catch (const CsvSplitError& e) {
            bytes = e.what();
        }
        ASSERT_EQ(blocks, bytes) << testing::PrintToString(text);
    }
}

// A damaged table with one very wide row costs that row's cells, not that many for every row.
TEST(CSVUtil, OneWideRowKeepsTheOtherRowsNarrow) {
    // The middle row is 10000 commas and therefore 10001 empty cells.
    const std::string text = "a,b\n" + std::string(10000, ',') + "\nc\n";
    for (const CsvGrid& grid : {CSVUtil::SplitCSV(text), CSVUtil::SplitCSVByteWise(text)}) {
        ASSERT_EQ(grid.RowCount(), 3u);
        EXPECT_EQ(grid.Width(), 10001u);
        EXPECT_EQ(grid.Row(0).Count(), 2u);
        EXPECT_EQ(grid.Row(1).Count(), 10001u);
        EXPECT_EQ(grid.Row(2).Count(), 1u);
        EXPECT_EQ(grid.Cell(2, 0), "c");
        // Column 5000 lies beyond the one cell of row 2 but within the grid's width, and reads as
        // empty.
        EXPECT_EQ(grid.Cell(2, 5000), "");
    }
}
