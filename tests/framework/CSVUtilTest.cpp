#include "framework/CSVUtil.h"

#include <gtest/gtest.h>

using Rows = std::vector<std::vector<std::string>>;

struct SplitCase {
    const char* name;
    std::string text;
    Rows rows;
};

TEST(CSVUtil, SplitsQuotesLineEndsAndPadding) {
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
    for (std::string text : {"a,b,", "a,\"b\"", "x\n1,2", "\"q\"\"\",r"}) {
        EXPECT_EQ(CSVUtil::SplitCSV(text).ToRows(), CSVUtil::SplitCSV(text + "\n").ToRows()) << text;
    }
}

TEST(CSVUtil, RaisesTheTwoErrorTexts) {
    try {
        CSVUtil::SplitCSV("\"ab\" ,c");
        FAIL() << "no error";
    } catch (const CsvSplitError& e) {
        EXPECT_STREQ(
            e.what(),
            "Single double-quote char mustn't exist in filed 1 while it is begined with quote\nchar at:4");
    }
    try {
        CSVUtil::SplitCSV("x,y\nz,\"ab\"c");
        FAIL() << "no error";
    } catch (const CsvSplitError& e) {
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
