// The player's input as game code reads it each frame: touches, mouse buttons 0-2, the pointer
// position, the scroll wheel, keys, the named axes and whether the application has focus.
//
// The frame loop feeds it: BeginFrame() at the start of every frame (edges of the last frame end,
// touches that ended are dropped, the others turn stationary), then the frame's events, either from
// the platform (FeedSdl) or from a ScriptedInput. Feeders give positions in frame pixels from the top
// left, as drawing and screenshots use them; readers get screen points from the bottom left, as the
// camera and the input devices expect. That conversion happens here and nowhere else. A frame shows
// at most one change of each mouse button: a press and its release that arrive in one frame (a quick
// click, a fast tap) are a press in that frame and a release in the next, and a touch that begins
// and ends in one frame ends in the next, so every reader sees the click. Axes:
// "Horizontal" and "Vertical" are the arrow keys (-1, 0, 1), "Mouse X"/"Mouse Y" the pointer's speed
// this frame in pixels per real second × 0.002 (y up; times the frame time, the pixels moved ×
// 0.002 at any frame rate), "Mouse ScrollWheel" the wheel steps × 0.1. Main thread only.
#pragma once

#include <SDL2/SDL_events.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class KeyCode {
    None,
    Space,
    Return,
    Escape,
    Tab,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    LeftControl,
    Backspace,
    Count
};

// KeyCode::None for a name that is no key ("Space", "A", "LeftArrow", "1" ...).
KeyCode KeyFromName(std::string_view name);

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // bottom-left screen point
    Vector2 rawPosition;    // where the contact began
    Vector2 deltaPosition;  // moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // ---- reading ----
    static int touchCount();
    // A default touch for an index out of range.
    static Touch GetTouch(int index);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // 0 for an unknown axis name.
    static float GetAxis(std::string_view name);
    static bool hasFocus();
    // The text typed this frame (UTF-8), for input fields.
    static const std::string& inputString();

    // ---- feeding (top-left frame pixels) ----
    static void BeginFrame();
    static void MouseMove(float x, float y);
    static void MouseButton(int button, bool down, float x, float y);
    // At the pointer's current position.
    static void MouseButton(int button, bool down);
    static void Scroll(float steps);
    static void Key(KeyCode key, bool down);
    static void TouchBegan(int finger, float x, float y);
    static void TouchMoved(int finger, float x, float y);
    static void TouchEnded(int finger, float x, float y);
    // Where the finger is.
    static void TouchEnded(int finger);
    static void TouchCanceled(int finger);
    static void Focus(bool on);
    static void TextInput(std::string_view utf8);
    // The platform's events of one frame (frame size `width` × `height` for the touch coordinates
    // SDL gives as fractions).
    static void FeedSdl(const std::vector<SDL_Event>& events, int width, int height);

    // Nothing held, focus on; for tests and a new run.
    static void Reset();
};

// Whether the pointer rests over an interface element: false until the UI toolkit registers its
// raycaster through SetPointerOverUIQuery (its first canvas or event system does).
bool PointerOverUI();
void SetPointerOverUIQuery(std::function<bool()> query);

}  // namespace engine
