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
// A line that cannot be read is reported with its file and line number and skipped. Step() begins
// an input frame and feeds the next frame's events; frames run past the end feed nothing. Main thread
// only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
    bool finished() const { return next_ >= events_.size(); }
    int eventCount() const { return static_cast<int>(events_.size()); }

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
        Text
    };
    struct Event {
        int frame = 0;
        Kind kind = Kind::Move;
        int id = 0;  // button, finger or key
        float x = 0, y = 0;
        bool hasPos = false;
        bool on = false;
        std::string text;
    };
    std::vector<Event> events_;
    std::size_t next_ = 0;
    int frame_ = 0;
};

}  // namespace engine
