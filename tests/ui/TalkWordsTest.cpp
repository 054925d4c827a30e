/*
 * Checks how a speech is parsed into coloured, row-numbered UTF-16 units and then printed step by
 * step. Init strips the markup, gives each unit a ColorId and a RowId and reports faults as
 * warnings; AutoPrint then goes through the units, and GetNowPrintWords completes a page at once.
 * Init has to come before either, and calling it again starts a new text on the same object. A
 * fixed glyph width of 50 in a row of 1000 makes the row breaks countable by hand.
 */
#include "ui/dialogue/TalkWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "framework/Utf16.h"

namespace {

// Every glyph 50 units wide, so a 1000-unit row holds 20 of them.
float Fifty(char32_t) {
    return 50;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The units are joined before converting, because a surrogate pair spans two of them and neither
// half converts alone. Length bounds the loop, as it is the number of units in use.
std::string PlainOf(const TalkWords& w) {
    std::u16string units;
    for (int i = 0; i < w.Length; ++i)
        units += w.Words[i].Char;
    return FromUtf16(units);
}

struct ParseCase {
    const char* name;
    std::string words;
    std::string plain;         // characters after markup removal
    std::vector<int> colours;  // ColorId per unit; empty: not checked
    std::vector<int> rows;     // RowId per unit; empty: not checked
    int length;                // -1: the units of plain
    int rowCount;
    std::string firstColour;  // Colors[0]; empty: not checked
    std::string warning;      // the one warning expected; empty: none
};

TEST(TalkWordsTest, ParsesMarkupAndLaysOutRows) {
    const std::string a300 = Repeat("a", 300);
    // Limits worked out for the long cases: 300 letters are cut to 256, which fill 12 rows of 20
    // and part of a 13th. 255 letters and an emoji make 257 units; a cut at 256 would keep half of
    // the pair, so 255 remain. Of eleven runs the first ten get ColorIds 1 to 10 and the last gets
    // 0, the plain colour.
    const std::vector<ParseCase> cases = {
        {"bracket run", "[C=red,敌军]来了", "敌军来了", {1, 1, 0, 0}, {1, 1, 1, 1}, -1, 1, "red", ""},
        {"tag run, closing tag prints nothing",
         "<color=yellow>abc</color>d",
         "abcd",
         {1, 1, 1, 0},
         {},
         -1,
         1,
         "yellow",
         ""},
        {"hex colour", "<color=#ff8800>x</color>", "x", {1}, {}, -1, 1, "#ff8800", ""},
        {"tag that is no colour", "<b>x", "<b>x", {0, 0, 0, 0}, {}, -1, 1, "", ""},
        {"bracket without ']' counts a run and prints the rest plain",
         "[C=blue,abc",
         "abc",
         {0, 0, 0},
         {},
         -1,
         1,
         "blue",
         ""},
        {"markup inside a run is not scanned", "[C=red,<b>]z", "<b>z", {1, 1, 1, 0}, {}, -1, 1, "red", ""},
        {"prefix too near the end", "a<col[C", "a<col[C", {0, 0, 0, 0, 0, 0, 0}, {}, -1, 1, "", ""},
        {"20 advances fill a row, the 21st wraps",
         Repeat("a", 21),
         Repeat("a", 21),
         {},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
         -1,
         2,
         "",
         ""},
        {"newline belongs to the row it begins",
         "abc\ndef",
         "abc\ndef",
         {},
         {1, 1, 1, 2, 2, 2, 2},
         7,
         2,
         "",
         ""},
        {"empty text", "", "", {}, {}, 0, 1, "", ""},
        {"cut at 256 units",
         a300,
         Repeat("a", 256),
         {},
         {},
         256,
         13,
         "",
         "beyond 256 characters is cut: \"aaaaaaaaaaaaaaaaaaaa\""},
        {"cut never splits a pair", Repeat("a", 255) + "😀", Repeat("a", 255), {}, {}, 255, 13, "", "is cut"},
        {"runs past the tenth print plain",
         Repeat("[C=red,a]", 11),
         Repeat("a", 11),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0},
         {},
         -1,
         1,
         "red",
         "more than 10 colour runs"},
        {"tag without '>'",
         "ab<color=red",
         "ab<color=red",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {},
         -1,
         1,
         "",
         "TalkWords: broken colour markup at 2"},
        {"bracket without ','",
         "xy[C=red",
         "xy[C=red",
         {0, 0, 0, 0, 0, 0, 0, 0},
         {},
         -1,
         1,
         "",
         "TalkWords: broken colour markup at 2"},
        {"unknown colour prints plain",
         "[C=mauvish,ab]c",
         "abc",
         {0, 0, 0},
         {},
         -1,
         1,
         "mauvish",
         "unknown colour \"mauvish\""},
        {"a pair inside a run keeps its colour", "[C=red,😀]x", "😀x", {1, 1, 0}, {1, 1, 1}, 3, 1, "red", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        TalkWords w;
        w.Init(c.words, &Fifty, 1000);
        EXPECT_EQ(PlainOf(w), c.plain);
        // Length counts UTF-16 units, not characters or bytes, so an emoji adds 2.
        EXPECT_EQ(w.Length, c.length >= 0 ? c.length : static_cast<int>(ToUtf16(c.plain).size()));
        EXPECT_EQ(w.RowCount, c.rowCount);
        for (std::size_t i = 0; i < c.colours.size(); ++i)
            EXPECT_EQ(w.Words[i].ColorId, c.colours[i]) << "unit " << i;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(w.Words[i].RowId, c.rows[i]) << "unit " << i;
        if (!c.firstColour.empty()) {
            EXPECT_EQ(w.Colors[0], c.firstColour);
        }
        int warnings = 0;
        for (const auto& line : log.Lines())
            warnings += line.type == engine::LogType::Warning;
        // A faulty text gives exactly one warning, not one for each unit affected.
        EXPECT_EQ(warnings, c.warning.empty() ? 0 : 1);
        if (!c.warning.empty()) {
            EXPECT_TRUE(log.Contains(c.warning));
        }
    }
}

struct Step {
    bool printed;
    bool roll;
    bool finish;
};

// Steps until finish and records each step, the finishing one included. A step counts as printed
// when PrintWords grew.
std::vector<Step> PrintAll(TalkWords& w) {
    std::vector<Step> steps;
    for (int guard = 0; guard < 1000; ++guard) {
        const std::size_t before = w.PrintWords.size();
        // Both flags go in as true, so a step that left either unwritten would show up as a false
        // roll or an early finish.
        bool roll = true, finish = true;
        w.AutoPrint(roll, finish);
        steps.push_back({w.PrintWords.size() != before, roll, finish});
        if (finish)
            break;
    }
    return steps;
}

TEST(TalkWordsTest, TypewriterPrintsColouredCharactersAndAsksToScrollOnEvenRows) {
    TalkWords w;
    w.Init("[C=red,敌军]来了", &Fifty, 1000);
    bool roll = false, finish = false;
    EXPECT_EQ(w.AutoPrint(roll, finish), "<color=red>敌</color>");
    PrintAll(w);
    EXPECT_EQ(w.PrintWords, "<color=red>敌</color><color=red>军</color>来了");
    EXPECT_EQ(w.PrintIndex, w.Length);

    // Six rows of 20: each change into row 4 or beyond costs one silent step; only 4 and 6 scroll.
    w.Init(Repeat("a", 120), &Fifty, 1000);
    const auto steps = PrintAll(w);
    // 120 letters, 3 silent steps on entering rows 4, 5 and 6, and 1 step that reports the finish.
    ASSERT_EQ(steps.size(), 120u + 3u + 1u);
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(steps[i].printed && !steps[i].roll) << i;
    // Rows 1 to 3 take steps 0 to 59 and step 60 enters row 4. Its 20 letters take 61 to 80, so
    // row 5 is entered at 81, and in the same way row 6 at 102.
    const std::vector<std::pair<int, bool>> silent = {{60, true}, {81, false}, {102, true}};
    for (const auto& [at, roll] : silent) {
        SCOPED_TRACE(at);
        EXPECT_FALSE(steps[at].printed);
        EXPECT_EQ(steps[at].roll, roll);
        EXPECT_TRUE(steps[at + 1].printed);
    }
    EXPECT_TRUE(steps.back().finish);

    // A surrogate pair prints as one step inside one colour tag.
    w.Init("[C=red,😀]x", &Fifty, 1000);
    w.AutoPrint(roll, finish);
    EXPECT_EQ(w.PrintWords, "<color=red>😀</color>");
    // The pair takes units 0 and 1, and PrintIndex rests on the last unit printed.
    EXPECT_EQ(w.PrintIndex, 1);
}

TEST(TalkWordsTest, ShorterTextAfterLongerOneFinishesAtItsOwnEnd) {
    TalkWords w;
    w.Init(Repeat("a", 120), &Fifty, 1000);
    PrintAll(w);
    w.Init("bc", &Fifty, 1000);
    const auto steps = PrintAll(w);
    // Two letters and the finish. Any unit left from the 120 before would add steps.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_TRUE(steps[0].printed && steps[1].printed && steps[2].finish);
    EXPECT_EQ(w.PrintWords, "bc");

    w.Init("", &Fifty, 1000);
    bool roll = false, finish = false;
    w.AutoPrint(roll, finish);
    EXPECT_TRUE(finish);
}

TEST(TalkWordsTest, PagePressCompletesThePageAndTheNextStepGoesOnWithoutScroll) {
    TalkWords w;
    w.Init(Repeat("a", 100), &Fifty, 1000);
    bool roll = false, finish = false;
    w.AutoPrint(roll, finish);
    // One letter is out when the page is completed; the result holds rows 1 to 3 in full, 60
    // letters, with PrintIndex on the last of them, 59.
    EXPECT_EQ(w.GetNowPrintWords(), Repeat("a", 60));
    EXPECT_EQ(w.PrintRow, 4);
    EXPECT_EQ(w.PrintIndex, 59);
    // Normally the change into row 4 costs a silent step with a scroll. After a completed page the
    // row is already counted, so this step prints unit 60 directly.
    w.AutoPrint(roll, finish);
    EXPECT_FALSE(roll);
    EXPECT_EQ(w.PrintIndex, 60);

    // Pressing on a later page completes that page alone, then the text.
    EXPECT_EQ(w.GetNowPrintWords().size(), 80u);
    EXPECT_EQ(w.PrintRow, 5);
    EXPECT_EQ(w.GetNowPrintWords().size(), 100u);
    EXPECT_EQ(w.PrintIndex, w.Length);
}

TEST(TalkWordsTest, LaysOutWithTheTextComponentsFont) {
    engine::ui::Text text;
    text.fontSize = 20;
    TalkWords w;
    const float a = engine::ui::Text::Advance(U'字', 20);
    const int perRow = 7;
    // The width is rounded up so that seven glyphs surely fit; the rounding adds less than one
    // unit, too little for the eighth, which wraps into row 2.
    w.Init(Repeat("字", perRow + 1), text, static_cast<int>(std::ceil(a * perRow)));
    EXPECT_EQ(w.RowCount, 2);
    EXPECT_EQ(w.Words[perRow].RowId, 2);
}

}  // namespace
