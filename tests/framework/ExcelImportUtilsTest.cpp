/*
 * Checks how the text of a table cell becomes numbers, vectors and lists, and which kind of error
 * a malformed cell raises. The first test pins what is tolerated, such as empty pieces, blanks and
 * surplus numbers; the second runs a table of bad cells and compares the kind carried by the
 * thrown CellParseError. Both matter together, because a more lenient parser would pass the first
 * and fail the second.
 */
#include "framework/ExcelImportUtils.h"

#include <gtest/gtest.h>

using V2 = std::vector<engine::Vector2Int>;

TEST(ExcelImportUtils, ParsesEveryKindOfCell) {
    EXPECT_EQ(ExcelImportUtils::ParseToIntList("1&&2"), (std::vector<int>{1, 2}));
    EXPECT_EQ(ExcelImportUtils::ParseToIntList("1&2&"), (std::vector<int>{1, 2}));
    EXPECT_EQ(ExcelImportUtils::ParseToIntList(" -3 & +4"), (std::vector<int>{-3, 4}));
    EXPECT_TRUE(ExcelImportUtils::ParseToIntList("").empty());
    EXPECT_EQ(ExcelImportUtils::ParseToVector2List("[1,2]&[3,4]"), (V2{{1, 2}, {3, 4}}));
    // Numbers past the second are ignored, whereas too few raise an IndexError in the next test.
    EXPECT_EQ(ExcelImportUtils::ParseToVector2List("[1,2,9]"), (V2{{1, 2}}));
    EXPECT_EQ(ExcelImportUtils::ParseToVector3List("[1,2,3]"), (std::vector<engine::Vector3Int>{{1, 2, 3}}));
    EXPECT_EQ(ExcelImportUtils::ParseStrings("[a,,b]"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ExcelImportUtils::ParseStringList("[a,b]&[c]"),
              (std::vector<std::vector<std::string>>{{"a", "b"}, {"c"}}));
    // Here the comma separates, so "1,35.5" is two numbers; in the single float at the end of this
    // test it groups thousands, and "1,000.25" is one.
    EXPECT_EQ(ExcelImportUtils::Parsefloats("[1,35.5,-2e1]"), (std::vector<float>{1, 35.5f, -20}));
    EXPECT_EQ(ExcelImportUtils::ParseVector2Ints("(1,2),(3,4)"), (V2{{1, 2}, {3, 4}}));
    EXPECT_EQ(ExcelImportUtils::ParseTo<int>(" 12 "), 12);
    EXPECT_EQ(ExcelImportUtils::ParseTo<int>(""), 0);
    EXPECT_TRUE(ExcelImportUtils::ParseTo<bool>("1"));
    EXPECT_FALSE(ExcelImportUtils::ParseTo<bool>("2"));
    EXPECT_EQ(ExcelImportUtils::ParseTo<std::string>("x y"), "x y");
    EXPECT_FLOAT_EQ(ExcelImportUtils::ParseTo<float>("1,000.25"), 1000.25f);
}

TEST(ExcelImportUtils, MalformedCellsRaiseFormatOrIndexErrors) {
    using Kind = CellParseError::Kind;
    // Holds a parse as a callable so that it throws inside the loop's try block and not while the
    // table is built.
    struct Case {
        const char* what;
        std::function<void()> parse;
        Kind kind;
    };
    const Case cases[] = {
        {"word in int list", [] { ExcelImportUtils::ParseToIntList("1&x"); }, Kind::FormatError},
        {"brackets stay in int list", [] { ExcelImportUtils::ParseToIntList("[1]"); }, Kind::FormatError},
        {"pair with one number", [] { ExcelImportUtils::ParseToVector2List("[1]"); }, Kind::IndexError},
        {"triple with two numbers", [] { ExcelImportUtils::ParseToVector3List("[1,2]"); }, Kind::IndexError},
        {"odd number of pieces", [] { ExcelImportUtils::ParseVector2Ints("1,2,3"); }, Kind::IndexError},
        {"word in floats", [] { ExcelImportUtils::Parsefloats("[1,a]"); }, Kind::FormatError},
        {"int overflow", [] { ExcelImportUtils::ParseTo<int>("99999999999"); }, Kind::OverflowError},
        {"decimal comma in int", [] { ExcelImportUtils::ParseTo<int>("1.5"); }, Kind::FormatError},
    };
    for (const Case& c : cases) {
        try {
            c.parse();
            // Reached only when nothing was thrown. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const CellParseError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.what;
        }
    }
}
