// The input hub and its devices, played from input scripts: what each gesture raises, frame by
// frame, and what it leaves in the devices.
#include "presentation/GameControler.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"
#include "presentation/InputDevices.h"

namespace {

using engine::Vector2;

// Turns each call of the hub into one line of text that starts with the frame, so a single list
// comparison checks what was raised, when and in which order. The list must be set before the
// first event, because Put writes through it unchecked.
struct Recorder : IGameControler {
    std::vector<std::string>* out = nullptr;
    int frame = 0;
    void Put(std::string what) { out->push_back(fmt::format("{} {}", frame, what)); }
    void OnClick(Vector2 p) override { Put(fmt::format("click {:g} {:g}", p.x, p.y)); }
    // Adding 0 turns a negative zero into a plain one. An axis that did not move is 0 times a
    // negative factor, which would print as "-0" and not match the expected "0".
    void OnDrag(Vector2 d) override { Put(fmt::format("drag {:.4g} {:.4g}", d.x + 0.0f, d.y + 0.0f)); }
    void OnScale(float v) override { Put(fmt::format("scale {:.4g}", v)); }
    void OnRotate(float v) override { Put(fmt::format("rotate {:.4g}", v + 0.0f)); }
    void OnCancel(InputType t) override { Put(fmt::format("cancel {}", static_cast<int>(t))); }
    void OnMove(Vector2 p) override { Put(fmt::format("move {:g} {:g}", p.x, p.y)); }
    void OnChangeActor() override { Put("actor"); }
    void OnChangeRound() override { Put("round"); }
};

struct Case {
    const char* name;
    const char* script;
    std::vector<std::string> events;
    std::set<int> unpolled = {};  // frames in which the hub is not asked
};

// GoogleTest finds this by the argument's namespace and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Hub : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Screen::Reset();
        engine::Input::Reset();
        engine::Time::Reset();
        hub()->Init();
        // The pointer rests at the bottom left, where the mouse device's memory starts.
        engine::Input::MouseMove(0, 720);
        rec.out = &events;
        // Has to come after Init, which forgets the receivers, and after the recorder has been
        // given its list.
        hub()->AddControler(&rec);
    }
    // The hub is one shared instance and holds a pointer to rec, which dies with the fixture; Init
    // drops that pointer and the devices' state.
    void TearDown() override {
        hub()->Init();
        engine::Input::Reset();
    }
    static GameControler* hub() { return GameControler::Instance(); }
    // Plays the script to its end and one frame more; the events, each with its frame.
    std::vector<std::string> Play(const char* script, const std::set<int>& unpolled = {}) {
        engine::ScriptedInput s = engine::ScriptedInput::Parse(script);
        // The frame past the end is needed for input that is answered late: a tap that begins and
        // ends in frame 0 raises its click in frame 1.
        for (int f = 0; f <= s.lastFrame() + 1; ++f) {
            engine::Time::AdvanceFrame(1.0 / 60);
            s.Step();
            rec.frame = f;
            // Only the hub skips the frame; time and the script go on, so the devices miss that
            // frame's input for good.
            if (!unpolled.count(f))
                hub()->Update();
        }
        // The list is not emptied between calls, and the devices and held fingers carry over too,
        // while the frame numbers start again at 0.
        return events;
    }
    // The unchecked cast relies on Init putting the touch device first, which the last test of the
    // file verifies.
    TouchInput& touch() { return static_cast<TouchInput&>(*hub()->inputClasses().at(0)); }
    Recorder rec;
    std::vector<std::string> events;
};

class Gestures : public Hub, public ::testing::WithParamInterface<Case> {};

// The whole list is compared, so an event too many fails just as a missing one does, and an empty
// list demands silence.
TEST_P(Gestures, RaiseTheirEvents) {
    EXPECT_EQ(Play(GetParam().script, GetParam().unpolled), GetParam().events);
}

// Touch amounts: pixels × fixed step 0.02 × 0.1 (rotate) or × -0.05 (pinch), drags pixels × the
// drag step 0.1534 × -0.05 (the ground follows the pointer). Positions are
// written from the top left of a 1280 × 720 screen and raised from the bottom left.
const Case kTouch[] = {
    {"TapThatMovedOnce",
     "0 touch began 0 100 100\n1 touch moved 0 105 100\n2 touch ended 0 106 100\n",
     {"2 click 106 620"}},
    {"TapThatMovedTwice",
     "0 touch began 0 100 100\n1 touch moved 0 105 100\n2 touch moved 0 106 100\n3 touch ended 0\n",
     {"3 click 106 620"}},
    {"MovedInThreeFramesRaisesNothing",
     "0 touch began 0 100 100\n1 touch moved 0 110 100\n2 touch moved 0 120 100\n3 touch moved 0 130 100\n"
     "4 touch ended 0\n",
     {}},
    {"DragsFromTheFourthMovedFrame",
     "0 touch began 0 100 100\n1 touch moved 0 110 100\n2 touch moved 0 120 100\n3 touch moved 0 130 100\n"
     "4 touch moved 0 140 100\n5 touch moved 0 140 110\n6 touch ended 0\n",
     {"4 drag -0.07671 0", "5 drag 0 0.07671"}},
    {"CancelledTouchRaisesNothing", "0 touch began 0 100 100\n1 touch cancelled 0\n", {}},
    {"TapBeganAndEndedInOneFrameClicks", "0 touch began 0 100 100\n0 touch ended 0\n", {"1 click 100 620"}},
    {"SecondFingerDownRaisesNothing", "0 touch began 0 100 100\n1 touch began 1 300 100\n", {}},
    {"FingersApartZoomIn",
     "0 touch began 0 100 100\n1 touch began 1 300 100\n2 touch moved 0 90 100\n2 touch moved 1 310 100\n",
     {"2 scale -0.02"}},
    {"FingersTogetherZoomOut",
     "0 touch began 0 100 100\n1 touch began 1 300 100\n2 touch moved 0 110 100\n2 touch moved 1 290 100\n",
     {"2 scale 0.02"}},
    {"SameWayRotates",
     "0 touch began 0 100 100\n1 touch began 1 300 100\n2 touch moved 0 110 100\n2 touch moved 1 310 100\n",
     {"2 rotate 0.02"}},
    {"SwipeUpTogetherRotatesByNothing",
     "0 touch began 0 100 300\n1 touch began 1 300 300\n2 touch moved 0 100 290\n2 touch moved 1 300 290\n",
     {"2 rotate 0"}},
    {"AtNinetyDegreesNothing",
     "0 touch began 0 100 300\n1 touch began 1 300 300\n2 touch moved 0 100 290\n2 touch moved 1 310 300\n",
     {}},
    {"AtFortyFiveDegreesRotates",
     "0 touch began 0 100 300\n1 touch began 1 300 300\n2 touch moved 0 110 300\n2 touch moved 1 310 290\n",
     {"2 rotate 0.02"}},
    {"AtOneHundredThirtyFiveDegreesScales",
     "0 touch began 0 100 300\n1 touch began 1 300 300\n2 touch moved 0 90 300\n2 touch moved 1 310 290\n",
     {"2 scale -0.02023"}},
    // A finger that has not left its start has no direction: the angle counts as 0 and it rotates.
    {"NoDisplacementCountsAsNoAngle",
     "0 touch began 0 100 300\n1 touch began 1 300 300\n2 touch moved 0 100 300\n2 touch moved 1 310 300\n",
     {"2 rotate 0"}},
    {"UnseenSecondFingerKeepsTheGestureOff",
     "0 touch began 0 100 100\n1 touch began 1 300 100\n2 touch moved 0 90 100\n2 touch moved 1 310 100\n"
     "3 touch moved 0 80 100\n3 touch moved 1 320 100\n",
     {},
     {1}},
    {"SecondFingerLiftEndsTheGesture",
     "0 touch began 0 100 100\n1 touch began 1 300 100\n2 touch ended 1\n3 touch began 1 300 100\n"
     "4 touch moved 0 90 100\n4 touch moved 1 310 100\n",
     {"4 scale -0.02"}},
};
// Two rows worked out: FingersApartZoomIn widens the gap from 200 to 220 pixels, and 20 × 0.02 ×
// -0.05 = -0.02; SameWayRotates moves both fingers 10 pixels, and 10 × 0.02 × 0.1 = 0.02. The
// names become test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Touch, Gestures, ::testing::ValuesIn(kTouch),
                         [](const auto& info) { return std::string(info.param.name); });

const Case kMouse[] = {
    {"PressAndReleaseClicksWhereReleased", "0 down 0 100 100\n2 up 0\n", {"2 click 100 620"}},
    {"PressAndReleaseInOneFrameClick", "0 down 0 100 100\n0 up 0\n", {"1 click 100 620"}},
    {"ThreeMovesMakeADragFromTheNextMove",
     "0 down 0 100 100\n1 move 110 100\n2 move 120 100\n3 move 130 100\n4 move 140 100\n5 move 140 100\n"
     "6 up 0\n",
     {"4 drag -0.07671 0"}},
    {"TwoMovesStillClick", "0 down 0 100 100\n1 move 110 100\n2 move 120 100\n3 up 0\n", {"3 click 120 620"}},
    {"RightPressCancelsWhileLeftIsHeld", "0 down 0 100 100\n1 down 1 100 100\n", {"1 cancel 2"}},
    {"HoverOnlyWhenMovedAndNothingHeld",
     "0 move 50 50\n2 move 60 50\n3 down 2 60 50\n4 move 70 50\n5 up 2\n6 move 80 50\n",
     {"0 move 50 670", "2 move 60 670", "6 move 80 670"}},
};
// A press counts its moves: after two the release still clicks, after three it does not and the
// fourth move drags. In the hover row the pointer goes from 60 to 70 while a button is held, and
// that step is not raised later, when the button is let go in frame 5.
INSTANTIATE_TEST_SUITE_P(Mouse, Gestures, ::testing::ValuesIn(kMouse),
                         [](const auto& info) { return std::string(info.param.name); });

// Keyboard amounts are the frame time, 1/60 s.
const Case kKeys[] = {
    {"SpaceWinsOverX", "0 key down Space\n0 key down X\n1 key down X\n", {"0 actor"}},
    {"XEndsTheTurn", "0 key down X\n", {"0 round"}},
    {"WAndSCancel", "0 key down W\n0 key down S\n", {}},
    {"APans", "0 key down A\n1 key up A\n", {"0 drag -0.01667 0"}},
    {"NoPanWhileLeftHeld", "0 down 0 100 100\n0 key down D\n1 key up D\n", {}},
    {"QAndETogetherTurnBack", "0 key down Q\n0 key down E\n1 key up Q\n1 key up E\n", {"0 rotate -0.01667"}},
    {"NoTurnWhileMiddleHeld", "0 down 2 100 100\n0 key down E\n1 key up E\n", {}},
};
// A held key acts in each polled frame, so the rows let it go in frame 1 to get a single event of
// 1/60, printed as 0.01667. With Q and E both down the turn is negative, not cancelled out as W
// and S are.
INSTANTIATE_TEST_SUITE_P(Keyboard, Gestures, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Hub, ThreeFingersRaiseNothingAndChangeNothing) {
    Play("0 touch began 0 100 100\n1 touch began 1 300 100\n");
    const bool check = touch().isCheckTwo;
    const float dis = touch().lastDis;
    // Set to a value other than 0, so that a reset by the third finger would show.
    touch().moveCount = 5;
    events.clear();
    // The first two fingers are still down from the script before, so this one adds only the third
    // and then moves all of them.
    Play(
        "0 touch began 2 500 100\n1 touch moved 0 90 100\n1 touch moved 1 310 100\n1 touch moved 2 510 "
        "100\n");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(touch().isCheckTwo, check);
    EXPECT_EQ(touch().lastDis, dis);
    EXPECT_EQ(touch().moveCount, 5);
}

TEST_F(Hub, ReceiversGetEachEventOnceInOrder) {
    std::vector<std::string> second;
    Recorder other;
    other.out = &second;
    hub()->AddControler(&rec);  // already there
    hub()->AddControler(&other);
    // Called on the hub directly, without Play, so the recorders still stand at frame 0. One line
    // in the first list shows that adding the same receiver twice had no effect.
    hub()->OnCancel(InputType::UI);
    EXPECT_EQ(events, (std::vector<std::string>{"0 cancel 1"}));
    EXPECT_EQ(second, (std::vector<std::string>{"0 cancel 1"}));
    hub()->RemoveControler(&rec);
    hub()->OnChangeRound();
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(second.size(), 2u);
    // Init forgets the receivers and makes fresh devices: touch, mouse, keyboard.
    hub()->Init();
    EXPECT_TRUE(hub()->Controlers().empty());
    ASSERT_EQ(hub()->inputClasses().size(), 3u);
    EXPECT_TRUE(dynamic_cast<TouchInput*>(hub()->inputClasses()[0].get()));
    EXPECT_TRUE(dynamic_cast<MouseInput*>(hub()->inputClasses()[1].get()));
    EXPECT_TRUE(dynamic_cast<KeyboardInput*>(hub()->inputClasses()[2].get()));
}

}  // namespace
