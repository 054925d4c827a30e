/*
 * Runs the level checker over deliberately broken levels and compares the printed line of each
 * finding with the expected text. A fixture is read as text, parsed into a level and checked; the
 * findings are then split into errors and warnings and matched either by substring or as an exact
 * list. The shipped tables must be loaded first, which the base fixture does once for the suite,
 * because many faults are faults only against table rows and map sizes. One further case goes
 * through the file-based entry point, where the load itself fails.
 */
#include "level/LevelCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include "ShippedTables.h"

namespace {

// The campaign's tables, maps and levels, read where they are shipped.
class CampaignContent : public ShippedTablesTest {};

// Picks either the warnings or the errors, as the flag says, and keeps the checker's order. The
// big map test relies on that order, since it compares whole lists.
std::vector<std::string> Lines(const std::vector<LevelCheck::Finding>& findings, bool warnings) {
    std::vector<std::string> lines;
    for (const auto& f : findings) {
        if (f.warning == warnings)
            lines.push_back(f.Line());
    }
    return lines;
}

// Matches any part of a line, so the expected text may leave out the file name in front, as the
// sound warning below does.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const auto& l : lines) {
        if (l.find(line) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

using LevelCheckTest = CampaignContent;

// One broken level with a fault of every kind the checker knows: each gives its own line.
TEST_F(LevelCheckTest, EveryFaultGivesOneLine) {
    auto text = engine::ReadTextFile(TAVREL_FIXTURES_DIR "/levels/check_faults.xml");
    ASSERT_TRUE(text);
    // Holds the log lines written while the broken level loads and is checked. The test does not
    // look at them: the findings are what counts.
    engine::LogCapture log;
    auto level = GameLevel::LoadText(*text, "check_faults.xml");
    ASSERT_NE(level, nullptr);
    const auto errors = Lines(LevelCheck::Check(*level), false);
    // One node may give several lines. Logic 41 has a weight that is no number and also a sum of
    // 3000 where 10000 is needed, and Actor 1 has four separate faults.
    const char* expected[] = {
        "check_faults.xml Init Guid=-1: EnemyMainActorGuid 40 names no fitting node",
        "check_faults.xml Init Guid=-1: CameraPos (30,1) is no cell of map 001",
        "check_faults.xml End Guid=-3: next level nolevel has no file",
        "check_faults.xml Actor Guid=1: hero 99 is not in tb_actors",
        "check_faults.xml Actor Guid=1: Pos (20,20) is no cell of map 001",
        "check_faults.xml Actor Guid=1: FirstTarget 55 names no existing node",
        "check_faults.xml Actor Guid=1: Weapon 999 is not in tb_weapons",
        "check_faults.xml Actor Guid=2: name '小岚' is not hero 1's name '沈岚' in tb_actors",
        "check_faults.xml Trigger Guid=10: link 88 names no node",
        "check_faults.xml Trigger Guid=10: LimitActor2 77 names no existing node",
        "check_faults.xml Trigger Guid=11: Pos (-1,3) is no cell of map 001",
        "check_faults.xml Trap Guid=12: trap row 1 is no trap of map_cells",
        "check_faults.xml Trap Guid=13: trap row 101 is of another kind than HuoYan",
        "check_faults.xml CameraCtr Guid=14: Actor 66 names no existing node",
        "check_faults.xml Stroy Guid=22: speaker 98 is not in tb_actors",
        "check_faults.xml Action Guid=30: Weapon 999 is not in tb_weapons",
        "check_faults.xml Action Guid=31: TriggerId 20 names no fitting node",
        "check_faults.xml Action Guid=32: TaskId 77 names no existing node",
        "check_faults.xml Action Guid=33: no trap LeiDian of level 7 in map_cells",
        "check_faults.xml Action Guid=35: next level '' has no file",
        "check_faults.xml Logic Guid=40: a question has 2 or 3 answers, not 1",
        "check_faults.xml Logic Guid=41: weight 'x' is not a number",
        "check_faults.xml Logic Guid=41: weights add up to 3000, not 10000",
        "check_faults.xml Logic Guid=42: item leads to 404, which names no node",
        "check_faults.xml Logic Guid=42: a difficulty branch has 3 items, not 2",
        "check_faults.xml Logic Guid=43: JudgeValue 97 is not in tb_actors",
        "check_faults.xml Ready Guid=-4: the Start chain never reaches the Ready node",
        "check_faults.xml GameLevel Guid=0: no defeat is reachable",
        "check_faults.xml Stroy Guid=20: nodes that continue at once go round: 20 -> 21 -> 20",
    };
    // First direction: each expected fault was found. A missing one is reported by its text and
    // the loop goes on.
    for (const char* line : expected)
        EXPECT_TRUE(Has(errors, line)) << line;
    // Second direction: nothing was found that is not expected. Together the two loops match the
    // lists without fixing the order, so a new check that fires on this fixture needs its line
    // added above.
    for (const auto& line : errors) {
        bool known = false;
        for (const char* e : expected)
            known = known || line.find(e) != std::string::npos;
        EXPECT_TRUE(known) << "unexpected: " << line;
    }
    // Content that is not shipped yet is a warning, so it must show up here and not among the
    // errors, where the loop above would have called it unexpected.
    EXPECT_TRUE(Has(Lines(LevelCheck::Check(*level), true),
                    "Action Guid=34: warning: sound Sound_Gong is not shipped yet"));
    // The error list has a line for the unreachable defeat but none for victory. This asks the
    // question directly, so that the silence about victory is known to be an answer.
    EXPECT_TRUE(LevelCheck::VictoryReachable(*level)) << "the armed EnterMap trigger leads to a LevelEnd";
}

// A big map fights nothing, so it needs no victory and no defeat; what it needs is a copy offered at
// its chain end and, for each copy, a level file or a choice trigger to go by.
TEST_F(LevelCheckTest, ABigMapNeedsACopyOnTheWayAndEachCopyAWayOn) {
    auto text = engine::ReadTextFile(TAVREL_FIXTURES_DIR "/levels/big_map_faults.xml");
    ASSERT_TRUE(text);
    engine::LogCapture log;
    auto level = GameLevel::LoadText(*text, "big_map_faults.xml");
    ASSERT_NE(level, nullptr);
    // Compares the complete list in order, so an extra line about a missing victory or defeat
    // would fail here.
    EXPECT_EQ(
        Lines(LevelCheck::Check(*level), false),
        (std::vector<std::string>{
            "big_map_faults.xml Copy Guid=30: side level nolevel has no file",
            "big_map_faults.xml Copy Guid=31: a copy with no level file and no SelectCopy trigger leads "
            "nowhere",
            "big_map_faults.xml GameLevel Guid=0: no copy is enabled on the way: the big map's list would be "
            "empty",
        }));
    // The same fact as the last line above, asked through the function itself.
    EXPECT_FALSE(LevelCheck::CopyOffered(*level));
}

TEST_F(LevelCheckTest, ALevelThatDoesNotLoadIsOneError) {
    // CheckFile takes the bare level name. A failed load comes back as a finding and not as a null
    // or an exception, so a caller can print it like the others.
    const auto findings = LevelCheck::CheckFile("nolevel");
    // Must be fatal, because the next line reads the first element.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Line(),
              "nolevel.xml GameLevel Guid=0: GameLevel Load: no level Data/Levels/nolevel.xml");
}
