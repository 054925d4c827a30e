/*
 * Turns a stream of input events into a state that game code can poll frame by frame. FeedSdl
 * translates SDL events into calls such as MouseButton, Key and TouchMoved, which write to the
 * single State behind S(), and the getters read it. BeginFrame has to run before the events of a
 * frame are fed: it clears what lasted one frame only and then applies the button changes and
 * touch ends held over from earlier. Positions are stored in pixels from the top left and flipped
 * to bottom left when read.
 */
#include "engine/input/Input.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {

constexpr int kButtons = 3;
// What a pixel of pointer movement per second gives the mouse axes: a pixel of movement times a frame
// time is 0.002, as a finger's pixel is to a two-finger turn.
constexpr float kMouseAxisPerPixel = 0.002f;
// Count sizes the key arrays, so it is one past the last valid index; the key getters and Key()
// turn it away along with None.
constexpr int kKeys = static_cast<int>(KeyCode::Count);

struct State {
    std::vector<Touch> touches;  // positions kept top-left until read
    // A touch that began and ended in one frame ends in the next, so the frame sees it begin.
    struct LateEnd {
        int finger = 0;
        Vector2 position;
        TouchPhase phase = TouchPhase::Ended;
    };
    std::vector<LateEnd> lateEnds;
    // held lasts from press to release; down and up are set only in the frame of the change.
    std::array<bool, kButtons> held{}, down{}, up{};
    // Button changes beyond the first of a frame, each applied at the start of a later frame: a press
    // and its release in one frame are seen as a press, then a release.
    std::array<std::vector<bool>, kButtons> lateButtons{};
    // Keys have no queue like lateButtons: a press and release in one frame leave down and up both
    // set and held false.
    std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
    Vector2 mouse;
    // Where the pointer stood at the last BeginFrame; the mouse axes measure the frame's movement
    // from here.
    Vector2 mouseAtFrameStart;
    float scroll = 0;
    bool focus = true;
    std::string typed;
};

State& S() {
    static State state;
    return state;
}

// On a screen 600 high, a stored y of 100 reads as 500. The height is taken at the time of the
// read.
Vector2 BottomLeft(Vector2 topLeft) {
    return {topLeft.x, static_cast<float>(Screen::height()) - topLeft.y};
}

// Points into the touches vector, so the result must not be used after a touch is added or erased.
Touch* FindTouch(int finger) {
    for (Touch& t : S().touches) {
        if (t.fingerId == finger)
            return &t;
    }
    return nullptr;
}

int Index(KeyCode key) {
    return static_cast<int>(key);
}

KeyCode FromSdl(SDL_Keycode k) {
    // Relies on KeyCode keeping A to Z in one unbroken run, and Alpha0 onward for the digits:
    // SDLK_c becomes A + 2.
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(Index(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(Index(KeyCode::Alpha0) + (k - SDLK_0));
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        default:
            // Key() ignores None, so an unmapped key changes nothing.
            return KeyCode::None;
    }
}

// SDL numbers the buttons left 1, middle 2, right 3; the game left 0, right 1, middle 2.
int FromSdlButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            // MouseButton drops -1, though its overload with a position has moved the pointer by
            // then.
            return -1;
    }
}

}  // namespace

KeyCode KeyFromName(std::string_view name) {
    // One letter matches in either case, but the longer names below must match exactly: "space"
    // gives None.
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'A' && c <= 'Z')
            return static_cast<KeyCode>(Index(KeyCode::A) + (c - 'A'));
        if (c >= 'a' && c <= 'z')
            return static_cast<KeyCode>(Index(KeyCode::A) + (c - 'a'));
        if (c >= '0' && c <= '9')
            return static_cast<KeyCode>(Index(KeyCode::Alpha0) + (c - '0'));
    }
    static constexpr std::pair<std::string_view, KeyCode> named[] = {
        {"Space", KeyCode::Space},         {"Return", KeyCode::Return},
        {"Escape", KeyCode::Escape},       {"Tab", KeyCode::Tab},
        {"LeftArrow", KeyCode::LeftArrow}, {"RightArrow", KeyCode::RightArrow},
        {"UpArrow", KeyCode::UpArrow},     {"DownArrow", KeyCode::DownArrow},
        {"Left", KeyCode::LeftArrow},      {"Right", KeyCode::RightArrow},
        {"Up", KeyCode::UpArrow},          {"Down", KeyCode::DownArrow},
        {"LeftShift", KeyCode::LeftShift}, {"LeftControl", KeyCode::LeftControl},
        {"Backspace", KeyCode::Backspace},
    };
    for (const auto& [n, k] : named) {
        if (n == name)
            return k;
    }
    return KeyCode::None;
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount())
        return {};
    Touch t = S().touches[static_cast<std::size_t>(index)];
    t.position = BottomLeft(t.position);
    t.rawPosition = BottomLeft(t.rawPosition);
    // A difference between two positions needs only its sign turned, not the screen height: a
    // finger that moves down by 30 pixels reads as -30.
    t.deltaPosition.y = -t.deltaPosition.y;
    return t;
}

bool Input::GetMouseButton(int button) {
    // The range is checked before the cast, which would turn a negative button into a huge index.
    return button >= 0 && button < kButtons && S().held[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < kButtons && S().down[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < kButtons && S().up[static_cast<std::size_t>(button)];
}

Vector3 Input::mousePosition() {
    const Vector2 p = BottomLeft(S().mouse);
    return {p.x, p.y, 0};
}

Vector2 Input::mouseScrollDelta() {
    return {0, S().scroll};
}

bool Input::GetKey(KeyCode key) {
    return key != KeyCode::None && key != KeyCode::Count && S().keyHeld[static_cast<std::size_t>(Index(key))];
}
bool Input::GetKeyDown(KeyCode key) {
    return key != KeyCode::None && key != KeyCode::Count && S().keyDown[static_cast<std::size_t>(Index(key))];
}
bool Input::GetKeyUp(KeyCode key) {
    return key != KeyCode::None && key != KeyCode::Count && S().keyUp[static_cast<std::size_t>(Index(key))];
}

float Input::GetAxis(std::string_view name) {
    State& s = S();
    auto pair = [](KeyCode minus, KeyCode plus) {
        // Opposite keys held together cancel to 0.
        return (GetKey(plus) ? 1.0f : 0.0f) - (GetKey(minus) ? 1.0f : 0.0f);
    };
    if (name == "Horizontal")
        return pair(KeyCode::LeftArrow, KeyCode::RightArrow);
    if (name == "Vertical")
        return pair(KeyCode::DownArrow, KeyCode::UpArrow);
    // The pointer's speed, so that an axis times the frame time is the same for one movement at any
    // frame rate.
    const float frame = Time::unscaledDeltaTime();
    // Ten pixels in a 0.02 s frame give 10 * 0.002 / 0.02 = 1, and five pixels in 0.01 s give 1 as
    // well. Unscaled time keeps the game speed out of it, and a frame of length 0 gives 0 instead
    // of a division by zero.
    if (name == "Mouse X")
        return frame > 0 ? (s.mouse.x - s.mouseAtFrameStart.x) * kMouseAxisPerPixel / frame : 0;
    // Negated because the stored y grows downward, while the axis is positive for an upward move.
    if (name == "Mouse Y")
        return frame > 0 ? -(s.mouse.y - s.mouseAtFrameStart.y) * kMouseAxisPerPixel / frame : 0;
    if (name == "Mouse ScrollWheel")
        return s.scroll * 0.1f;
    return 0;
}

bool Input::hasFocus() {
    return S().focus;
}

// A reference to the live text, which BeginFrame empties; copy it to keep it beyond the frame.
const std::string& Input::inputString() {
    return S().typed;
}

void Input::TextInput(std::string_view utf8) {
    S().typed += utf8;
}

void Input::BeginFrame() {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.scroll = 0;
    s.typed.clear();
    // Has to come before the new frame's moves are fed, or they would be missing from the mouse
    // axes.
    s.mouseAtFrameStart = s.mouse;
    // A finished touch has been visible for its frame by now. Late ends are applied further down,
    // so those touches stay listed for one more frame.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Runs after the loop above, which would otherwise reset the phase to Stationary and clear the
    // movement. The exchange empties the list as it is taken.
    for (const State::LateEnd& end : std::exchange(s.lateEnds, {})) {
        if (Touch* t = FindTouch(end.finger)) {
            t->deltaPosition = end.position - t->position;
            t->position = end.position;
            t->phase = end.phase;
        }
    }
    for (std::size_t b = 0; b < kButtons; ++b) {
        auto& late = s.lateButtons[b];
        if (late.empty())
            continue;
        // One change per button and frame. Queued entries alternate between press and release, so
        // each one is a real change and needs no check against held.
        const bool press = late.front();
        late.erase(late.begin());
        s.held[b] = press;
        (press ? s.down : s.up)[b] = true;
    }
}

void Input::MouseMove(float x, float y) {
    S().mouse = {x, y};
}

void Input::MouseButton(int button, bool down, float x, float y) {
    S().mouse = {x, y};
    MouseButton(button, down);
}

void Input::MouseButton(int button, bool down) {
    State& s = S();
    if (button < 0 || button >= kButtons)
        return;
    const auto b = static_cast<std::size_t>(button);
    auto& late = s.lateButtons[b];
    // Two clicks within one frame show the first press at once and queue release, press, release,
    // which the next three frames play back one by one.
    if (!late.empty() || s.down[b] || s.up[b]) {
        // This frame has its change already: the new one waits for the next frame.
        const bool held = late.empty() ? s.held[b] : late.back();
        // Compared with the state the button will have once the queue has run out, so a repeated
        // press or release is not queued.
        if (down != held)
            late.push_back(down);
        return;
    }
    if (down && !s.held[b]) {
        s.held[b] = true;
        s.down[b] = true;
    } else if (!down && s.held[b]) {
        s.held[b] = false;
        s.up[b] = true;
    }
}

void Input::Scroll(float steps) {
    // Wheel events of one frame add up until BeginFrame sets the sum back to 0.
    S().scroll += steps;
}

void Input::Key(KeyCode key, bool down) {
    if (key == KeyCode::None || key == KeyCode::Count)
        return;
    State& s = S();
    const auto k = static_cast<std::size_t>(Index(key));
    // Only a real change counts: a second press of a held key does not set down again.
    if (down && !s.keyHeld[k]) {
        s.keyHeld[k] = true;
        s.keyDown[k] = true;
    } else if (!down && s.keyHeld[k]) {
        s.keyHeld[k] = false;
        s.keyUp[k] = true;
    }
}

void Input::TouchBegan(int finger, float x, float y) {
    // A finger that is still listed, for example one that ended earlier in this frame, reuses its
    // entry, so no id appears twice.
    if (Touch* t = FindTouch(finger)) {
        t->position = t->rawPosition = {x, y};
        t->phase = TouchPhase::Began;
        return;
    }
    Touch t;
    t.fingerId = finger;
    t.position = t.rawPosition = {x, y};
    t.phase = TouchPhase::Began;
    S().touches.push_back(t);
}

void Input::TouchMoved(int finger, float x, float y) {
    Touch* t = FindTouch(finger);
    if (!t)
        return;
    // Adds up over the events of a frame: moves from 10 to 14 and then to 20 give 4 + 6 = 10.
    t->deltaPosition = t->deltaPosition + (Vector2{x, y} - t->position);
    t->position = {x, y};
    // A new touch stays Began for its whole first frame even when it moves; the movement still
    // shows in deltaPosition.
    if (t->phase != TouchPhase::Began)
        t->phase = TouchPhase::Moved;
}

namespace {

// Ends the finger's contact at `at`, in the next frame when it began in this one.
void EndTouch(int finger, std::optional<Vector2> at, TouchPhase phase) {
    Touch* t = FindTouch(finger);
    if (!t)
        return;
    // Without a given position the contact ends where it was last seen.
    const Vector2 position = at.value_or(t->position);
    // A touch that begins at x 10 and ends at 14 in one frame stays Began at 10; the next
    // BeginFrame makes it Ended at 14 with a movement of 4, and the one after removes it.
    if (t->phase == TouchPhase::Began) {
        // Keeps one pending end per finger, the latest.
        std::erase_if(S().lateEnds, [&](const State::LateEnd& e) { return e.finger == finger; });
        S().lateEnds.push_back({finger, position, phase});
        return;
    }
    t->deltaPosition = t->deltaPosition + (position - t->position);
    t->position = position;
    t->phase = phase;
}

}  // namespace

void Input::TouchEnded(int finger, float x, float y) {
    EndTouch(finger, Vector2{x, y}, TouchPhase::Ended);
}

void Input::TouchEnded(int finger) {
    EndTouch(finger, std::nullopt, TouchPhase::Ended);
}

void Input::TouchCanceled(int finger) {
    EndTouch(finger, std::nullopt, TouchPhase::Canceled);
}

void Input::Focus(bool on) {
    S().focus = on;
}

void Input::FeedSdl(const std::vector<SDL_Event>& events, int width, int height) {
    const auto fw = static_cast<float>(width);
    const auto fh = static_cast<float>(height);
    // Order matters: a button change is applied or queued according to the changes fed before it.
    for (const SDL_Event& e : events) {
        switch (e.type) {
            case SDL_MOUSEMOTION:
                // SDL also reports touches as mouse events under this id. They are skipped here
                // and for the buttons, so a finger does not act as a mouse too.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    MouseMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID)
                    MouseButton(FromSdlButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                                static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_MOUSEWHEEL:
                Scroll(e.wheel.preciseY);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat events of a held key are dropped.
                if (e.key.repeat == 0)
                    Key(FromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_FINGERDOWN:
                // SDL gives finger positions as fractions of the window, so 0.5 across a width of
                // 1280 becomes pixel 640. Mouse positions are used as they come.
                TouchBegan(static_cast<int>(e.tfinger.fingerId), e.tfinger.x * fw, e.tfinger.y * fh);
                break;
            case SDL_FINGERMOTION:
                TouchMoved(static_cast<int>(e.tfinger.fingerId), e.tfinger.x * fw, e.tfinger.y * fh);
                break;
            case SDL_FINGERUP:
                TouchEnded(static_cast<int>(e.tfinger.fingerId), e.tfinger.x * fw, e.tfinger.y * fh);
                break;
            case SDL_TEXTINPUT:
                TextInput(e.text.text);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    Focus(true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    Focus(false);
                break;
            default:
                break;
        }
    }
}

namespace {
// Kept outside State, so Input::Reset leaves the query in place. Being local to the function, it
// is built on first use, whatever the start-up order.
std::function<bool()>& OverUiQuery() {
    static std::function<bool()> query;
    return query;
}
}  // namespace

bool PointerOverUI() {
    // With no query set, the pointer counts as not over the UI.
    return OverUiQuery() ? OverUiQuery()() : false;
}

void SetPointerOverUIQuery(std::function<bool()> query) {
    OverUiQuery() = std::move(query);
}

void Input::Reset() {
    // Drops held buttons, open touches and queued changes without reporting any release, and sets
    // focus back to true.
    S() = State{};
}

}  // namespace engine
