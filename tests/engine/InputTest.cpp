// The input state and the scripted device: edges last one frame, screen points start at the bottom
// left, touches move through their phases, axes, and bad script lines.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/App.h"
#include "engine/platform/Screen.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::ScriptedInput;
using engine::TouchPhase;

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::Reset();
        Input::Reset();
    }
    void TearDown() override { Input::Reset(); }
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
    s.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition().y, 700);  // 720 high, 20 from the top
    s.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    s.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition().x, 110);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    s.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position.y, 20);
    s.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.x, 10);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.y, 10);
    EXPECT_EQ(Input::GetTouch(0).rawPosition.y, 20);
    s.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::hasFocus());
    s.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::hasFocus());
    EXPECT_TRUE(s.finished());
}

TEST_F(InputTest, ArrowKeysAloneMakeTheMoveAxes) {
    Input::BeginFrame();
    Input::Key(KeyCode::A, true);
    Input::Key(KeyCode::W, true);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    Input::Key(KeyCode::LeftArrow, true);
    Input::Key(KeyCode::UpArrow, true);
    Input::Key(KeyCode::DownArrow, true);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1);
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
}

}  // namespace

namespace {

TEST(InputScriptRun, TheFrameLoopPlaysAScriptFromItsFirstFrame) {
    const std::string path = std::string(TAVREL_FIXTURES_DIR) + "/input/space_on_frame_two.txt";
    {
        engine::App app({true, 3, ""});
        app.SetInputScript(path);
        ASSERT_TRUE(app.Start());
        std::vector<bool> down;
        app.SetStep([&](double) { down.push_back(Input::GetKeyDown(KeyCode::Space)); });
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(down, (std::vector<bool>{false, false, true}));
    }
    engine::LogCapture log;
    engine::App missing({true, 3, ""});
    missing.SetInputScript("no/such/script.txt");
    EXPECT_FALSE(missing.Start());
    EXPECT_TRUE(log.Contains("no/such/script.txt"));
    Input::Reset();
}

}  // namespace
