// The input state and the scripted device: edges last one frame, screen points start at the bottom
// left, touches move through their phases, axes, and bad script lines.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/App.h"
#include "engine/platform/Screen.h"
#include "support/TempDir.h"

#include <fstream>
#include <string>

namespace {

using engine::Input;
using engine::KeyCode;
using engine::ScriptedInput;
using engine::TouchPhase;

// Input, time and screen are shared by the whole program, so each test starts from a reset state.
// The expected y values rest on the screen being 720 high after its reset.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::Reset();
        engine::Time::Reset();
        Input::Reset();
    }
    void TearDown() override {
        Input::Reset();
        engine::Time::Reset();
    }
};

TEST_F(InputTest, ScriptDrivesMouseKeysTouchesAndFocus) {
    ScriptedInput s = ScriptedInput::Parse(
        "0 down 0 100 20\n"
        "1 move 110 30\n"
        "1 key down Space\n"
        "2 up 0\n"
        "2 scroll 2\n"
        "3 touch began 1 10 700\n"
        "4 touch moved 1 20 690\n"
        "5 touch ended 1\n"
        "6 focus off\n");
    EXPECT_EQ(s.eventCount(), 9);
    // Each Step plays one frame: the number before a line is its frame, and lines with the same
    // number run together. The first Step is frame 0.
    s.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition().y, 700);  // 720 high, 20 from the top
    // Sets the length of the frame to 0.05 s before the move is played, as the mouse axes are
    // worked out from it.
    engine::Time::AdvanceFrame(0.05);
    s.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    // The pointer's speed: 10 pixels in 0.05 s × 0.002, so that times the frame it is 0.02.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.4f);
    // The script counts y from the top, so going from 20 to 30 is a move down and the axis is
    // negative.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.4f);
    s.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition().x, 110);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    // The wheel turned by 2 reads as 0.2, a tenth per unit.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    s.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // 700 from the top of 720 is 20 from the bottom.
    EXPECT_EQ(Input::GetTouch(0).position.y, 20);
    s.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.x, 10);
    // The script's y falls from 700 to 690, so the touch rises from 20 to 30. The raw position
    // stays where the touch began.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.y, 10);
    EXPECT_EQ(Input::GetTouch(0).rawPosition.y, 20);
    s.Step();
    // An ended touch is still listed for this one frame so that readers can see the phase; the
    // next step drops it.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::hasFocus());
    s.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::hasFocus());
    EXPECT_TRUE(s.finished());
}

// A quick click or tap whose press and release come in one frame is a press in that frame and a
// release in the next, so readers that look for a press and then a release see the click.
TEST_F(InputTest, APressAndItsReleaseInOneFrameAreSeenInTwo) {
    struct Case {
        const char* name;
        const char* script;
    };
    // In the second case three changes fall into one frame and must be spread over three: press,
    // release, press.
    for (const Case& c :
         {Case{"mouse", "0 down 0 100 20\n+0 up 0\n"},
          Case{"mouse, then pressed again", "0 down 0 100 20\n+0 up 0\n+0 down 0 100 20\n"}}) {
        SCOPED_TRACE(c.name);
        Input::Reset();
        ScriptedInput s = ScriptedInput::Parse(c.script);
        s.Step();
        EXPECT_TRUE(Input::GetMouseButtonDown(0));
        EXPECT_TRUE(Input::GetMouseButton(0));
        EXPECT_FALSE(Input::GetMouseButtonUp(0));
        s.Step();
        EXPECT_FALSE(Input::GetMouseButtonDown(0));
        EXPECT_FALSE(Input::GetMouseButton(0));
        EXPECT_TRUE(Input::GetMouseButtonUp(0));
        s.Step();
        EXPECT_FALSE(Input::GetMouseButtonUp(0));
        // Only the case that pressed again may show a press in the third frame.
        EXPECT_EQ(Input::GetMouseButtonDown(0), std::string(c.name).find("again") != std::string::npos);
    }
    Input::Reset();
    ScriptedInput tap = ScriptedInput::Parse("0 touch began 1 10 700\n+0 touch ended 1 12 700\n");
    tap.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    tap.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The release was put off by a frame and must bring its own position, 12, along with it.
    EXPECT_EQ(Input::GetTouch(0).position.x, 12);
    tap.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ArrowKeysAloneMakeTheMoveAxes) {
    Input::BeginFrame();
    // Letter keys are held as well, to show that they do not move the axes.
    Input::Key(KeyCode::A, true);
    Input::Key(KeyCode::W, true);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    Input::Key(KeyCode::LeftArrow, true);
    Input::Key(KeyCode::UpArrow, true);
    Input::Key(KeyCode::DownArrow, true);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1);
    // Up and Down together cancel out.
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    EXPECT_EQ(Input::GetAxis("No Such Axis"), 0);
}

TEST_F(InputTest, BadScriptLinesWarnWithTheirLineAndAreSkipped) {
    engine::LogCapture log;
    ScriptedInput s = ScriptedInput::Parse(
        "# a comment\n"
        "x down 0 1 2\n"
        "3 down 7 1 2\n"
        "4 key down NoSuchKey\n"
        "5 touch began 1 10\n"
        "6 wiggle\n"
        "7 move 5 5  # trailing comment\n",
        "demo.txt");
    EXPECT_EQ(s.eventCount(), 1);
    EXPECT_EQ(log.Count("demo.txt:"), 5);
    EXPECT_TRUE(log.Contains("demo.txt:6"));
    ScriptedInput missing;
    EXPECT_FALSE(ScriptedInput::Load("no/such/script.txt", missing));

    log.Clear();
    ScriptedInput more = ScriptedInput::Parse(
        "shot ../up\nshot a/b\nwait \"x\" 0\nwait\nui\n+x click 1 2\nwaitui\n"
        "waitui \"UI_A/b\" 10 20\nwaitui \"UI_A/b\" -1\n",
        "more.txt");
    EXPECT_EQ(more.eventCount(), 0);
    // One warning for each of the nine lines: shot names with a slash, waits without a text or
    // with a limit of 0 or below, a ui without a path, a bad relative frame and a number too many.
    EXPECT_EQ(log.Count("more.txt:"), 9);
}

// Relative and omitted frames count from the frame the previous line ran in; a wait holds the
// lines after it until the game logs its text, counting only what was logged after the line before.
TEST_F(InputTest, ScriptLinesRunInOrderAfterWaitsAndClicks) {
    ScriptedInput s = ScriptedInput::Parse(
        "+2 click 100 20\n"
        "wait \"battle ready\" 50\n"
        "key down Space\n"
        "shot title\n");
    // Logged before the click line has run, so the wait must not be satisfied by it.
    engine::Log::Info("battle ready (too early: before the click ran)");
    std::vector<std::string> seen;
    for (int frame = 0; frame < 12; ++frame) {
        // Logged just before the seventh step. The wait ends in that step and the key line, which
        // names no frame, runs in the next one, at index 7; the shot follows at 8.
        if (frame == 6)
            engine::Log::Info("[Fight] battle ready");
        s.Step();
        std::string what;
        if (Input::GetMouseButtonDown(0))
            what += "down ";
        if (Input::GetMouseButtonUp(0))
            what += "up ";
        if (Input::GetKeyDown(KeyCode::Space))
            what += "space ";
        for (const std::string& shot : s.TakeShots())
            what += "shot:" + shot;
        seen.push_back(what);
    }
    // The log line of frame 6 comes before that frame's step, so the wait ends there.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "", "down ", "up ", "", "", "", "space ", "shot:title", "",
                                              "", ""}));
    EXPECT_EQ(Input::mousePosition().y, 700);
    EXPECT_TRUE(s.finished());
    EXPECT_FALSE(s.failed());
}

// A UI wait holds the next line until the game answers that the object shows; the default allows
// 1800 frames, so an object shown late in a slow scene change still counts.
TEST_F(InputTest, AUiWaitHoldsTheNextLineUntilTheObjectShows) {
    // Frames left until the object shows, counted down by the loop below; the resolver says yes
    // once it reaches zero.
    int shownFrom = 0;
    std::string asked;
    ScriptedInput::SetUiShownResolver([&](std::string_view path) {
        asked = std::string(path);
        return shownFrom <= 0;
    });
    // 1700 lies just under the default limit of 1800 and shows that a long wait does not fail
    // early.
    for (const int late : {4, 1700}) {
        SCOPED_TRACE(late);
        Input::Reset();
        ScriptedInput s = ScriptedInput::Parse("waitui \"UI_FightProp/AskDlg\"\nkey down Space\n");
        int spaceAt = -1;
        for (int frame = 0; frame < late + 5; ++frame) {
            shownFrom = late - frame;
            s.Step();
            if (Input::GetKeyDown(KeyCode::Space))
                spaceAt = frame;
        }
        EXPECT_EQ(asked, "UI_FightProp/AskDlg");
        // The wait ends in the frame that gets the first yes, and the key line runs in the frame
        // after it.
        EXPECT_EQ(spaceAt, late + 1);
        EXPECT_FALSE(s.failed());
    }
    // The resolver is shared and refers to locals of this test, so it must be taken out before
    // they go.
    ScriptedInput::SetUiShownResolver(nullptr);
}

TEST_F(InputTest, AWaitThatTimesOutOrAMissingTargetFailsTheScript) {
    struct Case {
        const char* script;
        const char* line;
    };
    // In each case the key line after the failing one must not run, and the message must name the
    // failing line, counted from 1.
    const Case cases[] = {
        {"wait \"never logged\" 3\nkey down Space\n", "[Input] line 1: wait timed out: never logged"},
        {"ui \"UI_Nope/child\"\nkey down Space\n", "[Input] line 1: no visible UI object UI_Nope/child"},
        {"key up Space\ncell 3 4\nkey down Space\n", "[Input] line 2: no cell 3 4"},
        {"key up Space\nwaitui \"UI_Nope/child\" 3\nkey down Space\n",
         "[Input] line 2: wait timed out: UI_Nope/child"},
    };
    // Knows one cell only, so "cell 3 4" has no target. The point is counted from the top like the
    // script's own, hence the y of 700 checked at the end.
    ScriptedInput::SetCellResolver([](int x, int y) -> std::optional<engine::Vector2> {
        if (x == 1 && y == 1)
            return engine::Vector2{10, 20};
        return std::nullopt;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        engine::LogCapture log;
        ScriptedInput s = ScriptedInput::Parse(c.script);
        bool space = false;
        // Ten frames are enough for waits of 3 to run out and for a following line to show itself
        // if it wrongly ran.
        for (int frame = 0; frame < 10; ++frame) {
            s.Step();
            space = space || Input::GetKeyDown(KeyCode::Space);
        }
        EXPECT_TRUE(s.failed());
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_FALSE(space);
    }
    ScriptedInput hit = ScriptedInput::Parse("cell 1 1\n");
    hit.Step();
    // The script's only line names no frame, and its press comes in the second step.
    hit.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition().x, 10);
    EXPECT_EQ(Input::mousePosition().y, 700);
    ScriptedInput::SetCellResolver(nullptr);
}

}  // namespace

namespace {

TEST(InputScriptRun, TheFrameLoopPlaysAScriptFromItsFirstFrame) {
    const std::string path = std::string(TAVREL_FIXTURES_DIR) + "/input/space_on_frame_two.txt";
    {
        // The 3 is the number of frames to run, hence the three entries below. The inner block
        // ends this app before the next one is made.
        engine::App app({true, 3, ""});
        app.SetInputScript(path);
        ASSERT_TRUE(app.Start());
        std::vector<bool> down;
        // The step function is called after the frame's input has been played, so it sees the key
        // in the very frame the script names.
        app.SetStep([&](double) { down.push_back(Input::GetKeyDown(KeyCode::Space)); });
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(down, (std::vector<bool>{false, false, true}));
    }
    {
        // A failed script ends the run with exit code 3.
        TempDir dir("input-fail");
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the app reads it.
        std::ofstream(dir.File("fail.txt")) << "wait \"nothing\" 2\n";
        engine::App app({true, 100, ""});
        app.SetInputScript(dir.File("fail.txt"));
        ASSERT_TRUE(app.Start());
        EXPECT_EQ(app.Run(), 3);
        // The app may run 100 frames, but the wait fails after 2, and the run must end soon after
        // that instead of going on to the limit.
        EXPECT_LT(app.framesRun(), 10);
    }
    engine::LogCapture log;
    engine::App missing({true, 3, ""});
    missing.SetInputScript("no/such/script.txt");
    // An unreadable script stops the app at the start, with its path in the log, so a wrong name
    // does not pass as a run without input.
    EXPECT_FALSE(missing.Start());
    EXPECT_TRUE(log.Contains("no/such/script.txt"));
    // This test does not use the InputTest fixture, so it has to clear the shared input state
    // itself.
    Input::Reset();
}

}  // namespace
