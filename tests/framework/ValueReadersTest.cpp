/*
 * Checks that XML, JSON config and table cells turn text into typed fields by matching rules, and
 * what each does with a value it can't use. The sample types are described once by macros, and the
 * readers fill them through those descriptions. Config and CSV reading log a bad value and keep
 * the field's default, while parsing a single cell throws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/serial/Xml.h"
#include "framework/CSV.h"
#include "framework/ConfigAsset.h"
#include "framework/ExcelImportUtils.h"

namespace {

// The numbers matter: the inputs below give a tone either by name or as 1.
enum class Tone { Soft = 0, Loud = 1 };

struct Inner {
    int a = 0;
    Tone tone = Tone::Soft;
    bool operator==(const Inner&) const = default;
};

// Holds one field of each kind under test, from plain scalars to lists, a nested record and an
// optional. The defaulted equality lets whole objects be compared.
struct Sample {
    int count = 0;
    float rate = 0;
    bool on = false;
    std::string name;
    Tone tone = Tone::Soft;
    std::vector<int> marks;
    std::vector<Inner> rows;
    Inner inner;
    std::optional<int> limit;
    bool operator==(const Sample&) const = default;
};

struct ToneRow {
    int ID = 0;
    Tone Mood = Tone::Soft;
};

}  // namespace

// These names are what the inputs must use: enumerators in text values, fields as XML elements,
// JSON keys and CSV headers.
TAVREL_ENUM(Tone, "Test.Tone", Soft, Loud)
TAVREL_DESCRIBE(Inner, "Test.Inner", a, tone)
TAVREL_DESCRIBE(Sample, "Test.Sample", count, rate, on, name, tone, marks, rows, inner, limit)
TAVREL_DESCRIBE(ToneRow, "Test.ToneRow", ID, Mood)

TEST(ValueReaders, XmlAndConfigReadEveryKindAlike) {
    // Written loosely on purpose: blanks around 7, a plus sign on 2.5, TRUE in capitals, and a
    // tone by name in one place and by number in another. It must still equal the strict JSON.
    const char* xml = R"(<Sample><count> 7 </count><rate>+2.5</rate><on>TRUE</on><name>甲</name>
        <tone>Loud</tone><marks><int>1</int><int>2</int></marks>
        <rows><Inner><a>4</a></Inner><Inner><tone>Loud</tone></Inner></rows>
        <inner><a>3</a><tone>1</tone></inner><limit>9</limit></Sample>)";
    const char* json = R"({"count": 7, "rate": 2.5, "on": true, "name": "甲", "tone": "Loud", "marks": [1, 2],
        "rows": [{"a": 4}, {"tone": "Loud"}], "inner": {"a": 3, "tone": 1}, "limit": 9})";
    Sample fromXml, fromJson;
    engine::xml::ReadDocument(xml, fromXml);
    ASSERT_TRUE(ReadConfigAsset(fromJson, json, "sample.json"));
    EXPECT_EQ(fromXml, fromJson);
    // Each row leaves out one field, which keeps its default.
    EXPECT_EQ(fromXml.rows, (std::vector<Inner>{{4, Tone::Soft}, {0, Tone::Loud}}));
    EXPECT_EQ(fromXml.inner, (Inner{3, Tone::Loud}));
    EXPECT_EQ(fromXml.limit, 9);

    // An empty optional is left out of the file and reads back empty; the scalars of text follow the
    // same rules wherever they come from.
    fromXml.limit.reset();
    const std::string written = engine::xml::WriteDocument(fromXml);
    EXPECT_EQ(written.find("<limit>"), std::string::npos);
    Sample back;
    // Set beforehand so that an untouched field can be told from one that was cleared.
    back.limit = 1;
    engine::xml::ReadDocument(written, back);
    EXPECT_EQ(back.limit, 1) << "an absent element keeps the value";
    EXPECT_EQ(engine::reflect::ParseText<std::optional<int>>(" 5 "), std::optional<int>(5));
    EXPECT_EQ(engine::reflect::ParseText<Tone>("Loud"), Tone::Loud);
}

TEST(ValueReaders, ConfigFieldOfTheWrongKindKeepsItsDefault) {
    Sample s;
    // A starting value of 8 would show a half-read list: in [1, "x"] the first element is good,
    // yet the whole list must be dropped.
    s.marks = {8};
    engine::LogCapture log;
    ASSERT_TRUE(ReadConfigAsset(
        s,
        R"({"count": 3, "marks": [1, "x"], "inner": {"a": "b"}, "rows": [{}, {"a": 2.5}], "on": 99999999999})",
        "s.json"));
    // The log names the exact spot, with indexes from 0 and dots for nesting. 2.5 is no integer,
    // and a number is no bool.
    for (const char* path : {"marks[1]", "inner.a", "rows[1].a", "on"}) {
        EXPECT_TRUE(
            log.Contains(std::string("Config s.json: field ") + path + " has a value of the wrong kind"))
            << path;
    }
    // One bad field does not stop the others: the read still succeeds and count is taken.
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.marks, std::vector<int>{8});
    EXPECT_EQ(s.inner, Inner{});
    EXPECT_TRUE(s.rows.empty());
    // Integers outside their type are of the wrong kind too.
    ASSERT_TRUE(ReadConfigAsset(s, R"({"count": 3000000000})", "s.json"));
    // 3000000000 is above the int limit of 2147483647, so the 3 from the previous read stays.
    EXPECT_EQ(s.count, 3);
}

TEST(ValueReaders, TableCellsReadEnumerationsAndNarrowIntegers) {
    EXPECT_EQ(ExcelImportUtils::ParseTo<Tone>("Loud"), Tone::Loud);
    EXPECT_EQ(ExcelImportUtils::ParseTo<Tone>(" 1 "), Tone::Loud);
    EXPECT_EQ(ExcelImportUtils::ParseTo<std::uint8_t>("200"), 200);
    // The comma is read as a thousands separator.
    EXPECT_DOUBLE_EQ(ExcelImportUtils::ParseTo<double>("1,000.125"), 1000.125);
    // A list type gives an empty list here and does not throw.
    EXPECT_EQ(ExcelImportUtils::ParseTo<std::vector<int>>("1&2"), std::vector<int>{});
    try {
        // 200 fits a byte but 300 is above 255, which is reported as an overflow and not as bad
        // text.
        ExcelImportUtils::ParseTo<std::uint8_t>("300");
        ADD_FAILURE() << "300 fits no byte";
    } catch (const CellParseError& e) {
        EXPECT_EQ(e.kind(), CellParseError::Kind::OverflowError);
    }
    EXPECT_THROW(ExcelImportUtils::ParseTo<Tone>("Quiet"), CellParseError);

    engine::LogCapture log;
    auto rows = CSV::Parse<ToneRow>("ID,Mood\n1,Loud\n2,1\n3,Quiet\n", 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Mood, Tone::Loud);
    EXPECT_EQ(rows[1].Mood, Tone::Loud);
    EXPECT_EQ(rows[2].Mood, Tone::Soft);
    EXPECT_TRUE(log.Contains("Csv Parse Error. Type:ToneRow Field:Mood Line:4 Val:Quiet"));
}
