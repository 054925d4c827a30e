/*
 * Checks the text, list and number helpers against literal inputs, with no engine or fixture
 * behind them. Two styles of failure are kept apart: the hex, literal and format helpers throw on
 * bad input, while the lenient parsers return a fallback and the list lookups return zero or null.
 * The cases share no state, so each can be read and run alone.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "framework/ListUtils.h"
#include "framework/NumberUtils.h"
#include "framework/StringUtils.h"

namespace {
// The colour helpers accept this local type, so they work from the members r, g, b and a and not
// from one fixed engine type. Components run from 0 to 1.
struct Rgb {
    float r, g, b, a;
};
}  // namespace

TEST(StringUtils, HexAndLiterals) {
    EXPECT_EQ(StringUtils::HexToBytes("0aFF"), (std::vector<std::uint8_t>{0x0A, 0xFF}));
    EXPECT_TRUE(StringUtils::HexToBytes("").empty());
    // The message is checked as well as the type, hence try and catch here; FAIL ends the case if
    // nothing is thrown.
    try {
        StringUtils::HexToBytes("abc");
        FAIL() << "odd digits accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The binary key cannot have an odd number of digits: abc");
    }
    // Two characters pass the odd-length test, so the bad digit g is reported with an exception
    // type of its own.
    EXPECT_THROW(StringUtils::HexToBytes("0g"), FormatException);

    struct Case {
        const char* type;
        const char* value;
        const char* literal;
    };
    // For bool, "0", empty text and "false" in any letter case give false, while other text such
    // as "yes" gives true. Strings gain quotes. Numbers are passed on unparsed, so the double "x"
    // stays x.
    const Case cases[] = {{"bool", "FALSE", "false"}, {"bool", "0", "false"},       {"bool", "", "false"},
                          {"bool", "yes", "true"},    {"string", "a b", "\"a b\""}, {"int64", "12", "12"},
                          {"double", "x", "x"}};
    for (const Case& c : cases)
        EXPECT_EQ(StringUtils::Convert(c.type, c.value), c.literal) << c.type << c.value;
    try {
        StringUtils::Convert("decimal", "1");
        FAIL() << "decimal accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "不支持此类型: decimal");
    }
    EXPECT_THROW(StringUtils::Convert("", "1"), std::invalid_argument);
}

TEST(StringUtils, RepeatFormatAndColour) {
    EXPECT_EQ(StringUtils::Loop("ab", 3), "ababab");
    // A count of 0 still gives the text once, not an empty string.
    EXPECT_EQ(StringUtils::Loop("ab", 0), "ab");
    EXPECT_EQ(StringUtils::Format("{1}-{0}", 1, "x"), "x-1");
    EXPECT_THROW(StringUtils::Format("{1}", 1), fmt::format_error);
    // Alpha is left out of the tag, and 0.5 * 255 = 127.5 rounds up to 128, hex 80.
    EXPECT_EQ(StringUtils::Color(Rgb{1, 0.5f, 0, 0.2f}, "n={0}", 5), "<color=#FF8000>n=5</color>");
    EXPECT_EQ(StringUtils::Color("hi", "00FF00"), "<color=#00FF00>hi</color>");
    EXPECT_TRUE(StringUtils::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(StringUtils::IsNullOrEmpty(""));
    EXPECT_FALSE(StringUtils::IsNullOrEmpty(std::string("a")));
    EXPECT_EQ(StringUtils::ToBytes("关"), (std::vector<std::uint8_t>{0xE5, 0x85, 0xB3}));
}

TEST(StringUtils, PairWritesColouredKeyValueList) {
    Rgb red{1, 0, 0, 1}, white{1, 1, 1, 1};
    // The first key is the title and takes no value, so key i + 1 goes with value i: atk with 10,
    // def with 20.
    EXPECT_EQ(StringUtils::Pair({"title", "atk", "def"}, red, white, {"10", "20"}),
              "title<color=#FF0000>atk：</color><color=#FFFFFF>10</color>，"
              "<color=#FF0000>def：</color><color=#FFFFFF>20</color>");
    EXPECT_EQ(StringUtils::Pair({"title"}, red, white, {}), "title");
    // A key without a value keeps its place with an empty coloured span.
    EXPECT_EQ(StringUtils::Pair({"t", "a"}, red, white, {}),
              "t<color=#FF0000>a：</color><color=#FFFFFF></color>");
    EXPECT_EQ(StringUtils::Pair({}, red, white, {"1"}), std::nullopt);
}

TEST(StringUtils, LenientNumbersAndFlags) {
    struct Case {
        const char* text;
        int value;
    };
    // Blanks around the number and a single sign are accepted. Anything else gives the fallback 7,
    // including 99999999999, which does not fit an int.
    const Case ints[] = {{"12", 12}, {" -3 ", -3}, {"+4", 4},  {"x", 7},
                         {"", 7},    {"1.5", 7},   {"+-1", 7}, {"99999999999", 7}};
    for (const Case& c : ints)
        EXPECT_EQ(StringUtils::ToInt(c.text, 7), c.value) << c.text;
    // A negative number falls back to 3 and does not wrap round to the largest value, which the
    // next check accepts as real input.
    EXPECT_EQ(StringUtils::ToUint("-1", 3u), 3u);
    EXPECT_EQ(StringUtils::ToUint("4294967295", 3u), 4294967295u);
    EXPECT_TRUE(StringUtils::ToBool(" tRUE ", false));
    EXPECT_FALSE(StringUtils::ToBool("1", false));
    // A bad or empty piece becomes 0 and is not dropped, so positions in the list still match the
    // text.
    EXPECT_EQ(StringUtils::ToInts("1,x,,3", ','), (std::vector<int>{1, 0, 0, 3}));
    EXPECT_EQ(StringUtils::ToUints("5|-5", '|'), (std::vector<std::uint32_t>{5, 0}));
    EXPECT_EQ(StringUtils::ToBools("true,,False", ','), (std::vector<bool>{true, false, false}));
    // The separator follows the last element too.
    EXPECT_EQ(StringUtils::ListToString(std::vector<int>{1, 2}), "1,2,");
    EXPECT_EQ(StringUtils::ListToString(std::vector<std::string>{}), "");
}

TEST(ListUtils, SafeGetAndListBuilding) {
    std::vector<int> three{1, 2, 3};
    const std::vector<int>* none = nullptr;
    EXPECT_EQ(ListUtils::Get(three, 2), 3);
    EXPECT_EQ(ListUtils::Get(three, 3), 0);
    EXPECT_EQ(ListUtils::Get(three, -1), 0);
    EXPECT_EQ(ListUtils::Get(none, 0), 0);
    std::vector<const char*> names{"a"};
    EXPECT_EQ(ListUtils::Get(names, 1), nullptr);
    int array[] = {4, 5};
    EXPECT_EQ(ListUtils::Get(array, 1), 5);
    EXPECT_EQ(ListUtils::Get(array, 2), 0);

    EXPECT_EQ(ListUtils::ToList(0, 1, 2), (std::vector<int>{0, 1, 2}));
    const char* null = nullptr;
    EXPECT_EQ(ListUtils::ToList(null, "x"), std::nullopt);
    // A pointer to a list is spread into its elements, 1, 2, 3, before the 4 is added; a null one
    // voids the whole result.
    EXPECT_EQ(ListUtils::ToList(&three, 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ListUtils::ToList(none, 4), std::nullopt);
}

TEST(NumberUtils, TruncatesTowardZero) {
    EXPECT_FLOAT_EQ(NumberUtils::ToDecimal(3.14159f, 2), 3.14f);
    EXPECT_FLOAT_EQ(NumberUtils::ToDecimal(-2.5f, 0), -2.0f);
    // -1.239 * 10 = -12.39 is cut to -12, giving -1.2; rounding down would give -1.3.
    EXPECT_FLOAT_EQ(NumberUtils::ToDecimal(-1.239f, 1), -1.2f);
    EXPECT_EQ(NumberUtils::ToInt(0.75f, 100), 75);
    EXPECT_EQ(NumberUtils::ToInt(-0.0015f, 1000), -1);
    EXPECT_EQ(NumberUtils::ToInt(1.9999f, 1), 1);
}
