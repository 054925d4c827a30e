// A recorded input script played back as if a player made it: the headless runs' and the tests'
// input device. One event a line, prefixed by the frame it happens in (0 is the first frame played);
// positions are frame pixels from the top left. `#` starts a comment.
//
//   12 down 0 640 360       mouse button 0 pressed at (640, 360)
//   13 move 700 360         pointer moved
//   14 up 0                 released (optionally at x y)
//   20 key down Space       key pressed; `key up Space` releases
//   30 touch began 1 x y    finger 1 touches; `touch moved 1 x y`, `touch ended 1 [x y]`, `touch cancelled 1`
//   40 scroll 1             wheel steps (negative: towards the player)
//   50 focus off            the window loses focus; `focus on`
//   60 text 你好             text typed (the rest of the line)
//
// A line's frame may also be relative or left out, and a script may wait for the game:
//
//   +30 click 640 360       30 frames after the previous line ran: pressed and, a frame later, released
//   cell 3 4                no frame: the frame after the previous line; a click on the centre of grid
//                           cell (3, 4) as the game shows it
//   ui "UI_Start/开始游戏"    a click on the centre of that UI object (panel key, then child path)
//   wait "场景Fight切换完成!" 600   until a log line written since the previous line ran holds the text
//                           (at most 600 frames, 1800 when left out)
//   waitui "UI_Key/path" 600  until that UI object shows on an open panel (the same frames)
//   waittext "UI_Key/path" "第1回合" 600  until that object's text holds the text (the same frames)
//   shot title              the frame drawn now is written as title.png into the shots folder
//
// An absolute frame on a later line means "not before that frame". A script whose lines all carry
// absolute frames plays them in frame order; any other plays its lines in the order written. A line
// that cannot be read is reported with its file and line number and skipped. A wait that times out
// or a `cell` or `ui` target that is not there is logged ("[Input] line N: ...") and fails the script
// (failed()): the run ends with exit code 3. Step() begins an input frame and feeds the next frame's
// events; frames run past the end feed nothing. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

class ScriptedInput {
  public:
    // Reads the script text; `source` names it in warnings.
    static ScriptedInput Parse(std::string_view text, std::string_view source = "input");
    // False, with a log line, when the file cannot be read.
    static bool Load(const std::string& path, ScriptedInput& out);

    // Input::BeginFrame, then this frame's events; advances to the next frame.
    void Step();
    // Feeds this frame's events only (the frame loop has begun the frame already).
    void Feed();
    int frame() const { return frame_; }
    int lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }
    bool finished() const { return next_ >= events_.size() && pendingUps_.empty(); }
    int eventCount() const { return static_cast<int>(events_.size()); }
    // A wait timed out or a target was missing; the script feeds nothing more.
    bool failed() const { return failed_; }
    // The names of the `shot` lines run since the last call, in order.
    std::vector<std::string> TakeShots();
    bool shotPending() const { return !shots_.empty(); }

    // Where `cell X Y` and `ui "PATH"` point, in frame pixels from the top left; none when the cell
    // or a visible object is not there. Installed by the game (its grid, its panels); unset answers
    // none.
    using CellResolver = std::function<std::optional<Vector2>(int x, int y)>;
    using UiResolver = std::function<std::optional<Vector2>(std::string_view path)>;
    static void SetCellResolver(CellResolver resolver);
    static void SetUiResolver(UiResolver resolver);
    // Whether `waitui "PATH"` may go on: the object shows on an open panel (entered, or paused beneath
    // another). Installed by the game; unset answers no.
    using UiShownResolver = std::function<bool(std::string_view path)>;
    static void SetUiShownResolver(UiShownResolver resolver);
    // The text `waittext "PATH" "TEXT"` reads: that object's, or its first text's below it; none
    // when there is none. Installed by the game; unset answers none.
    using UiTextResolver = std::function<std::optional<std::string>(std::string_view path)>;
    static void SetUiTextResolver(UiTextResolver resolver);

  private:
    enum class Kind {
        Down,
        Up,
        Move,
        KeyDown,
        KeyUp,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCanceled,
        Scroll,
        Focus,
        Text,
        Click,
        Cell,
        Ui,
        Wait,
        WaitUi,
        WaitText,
        Shot
    };
    enum class Timing { Absolute, Relative, Next };
    struct Event {
        int frame = 0;  // absolute frame, or frames after the previous line
        Timing timing = Timing::Absolute;
        int line = 0;
        Kind kind = Kind::Move;
        int id = 0;  // button, finger or key
        float x = 0, y = 0;
        bool hasPos = false;
        bool on = false;
        std::string text;  // typed text, wait text, UI path or shot name
        std::string want;  // the text a waittext waits for
    };
    // The log lines written since the previous line ran, shared with the log listener.
    struct LogWatch;
    struct PendingUp {
        int frame = 0;
        float x = 0, y = 0;
    };

    // Runs one line at this frame; false while a wait holds it.
    bool Run(const Event& e);
    void Click(float x, float y);
    void Fail(const Event& e, const std::string& why);

    std::vector<Event> events_;
    std::size_t next_ = 0;
    int frame_ = 0;
    int lastRun_ = 0;     // the frame the previous line ran in
    int waitSince_ = -1;  // the frame the current wait began, -1 when none
    bool failed_ = false;
    std::vector<PendingUp> pendingUps_;
    std::vector<std::string> shots_;
    std::shared_ptr<LogWatch> watch_;
};

}  // namespace engine
