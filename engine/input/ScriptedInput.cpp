/*
 * Turns script text into a list of events and plays them into Input, one frame for each Feed call.
 * Parse makes one Event of each readable line and fixes the playing order. Feed lets go of earlier
 * clicks, then hands the lines that are due to Run, which either passes them to Input, asks a
 * resolver where to click, or returns false to hold the script at that line. Timing hangs on
 * lastRun_, the frame the previous line really ran in, so a wait delays what follows it. The
 * resolvers are shared by all scripts and must be installed before a cell or ui line runs.
 */
#include "engine/input/ScriptedInput.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <sstream>
#include <utility>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The number must use up the whole word, so "12x" and an empty string fail. from_chars takes no
// leading plus, which is why Parse cuts it off "+30" first.
bool ToInt(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ToFloat(const std::string& s, float& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// The text between the line's first and last double quote; false when there are not two.
bool Quoted(const std::string& line, std::string& out) {
    // With a single quote both searches stop at the same place, which counts as no pair. Quotes
    // between the outer two stay in the text, and an empty pair is refused.
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    if (open == std::string::npos || close == open)
        return false;
    out = line.substr(open + 1, close - open - 1);
    return !out.empty();
}

// One resolver for the whole process, built on first use, so setting it from another file's
// start-up code does not depend on initialisation order. The three slots below work the same way.
ScriptedInput::CellResolver& CellResolverSlot() {
    static ScriptedInput::CellResolver resolver;
    return resolver;
}

ScriptedInput::UiResolver& UiResolverSlot() {
    static ScriptedInput::UiResolver resolver;
    return resolver;
}

ScriptedInput::UiShownResolver& UiShownResolverSlot() {
    static ScriptedInput::UiShownResolver resolver;
    return resolver;
}

ScriptedInput::UiTextResolver& UiTextResolverSlot() {
    static ScriptedInput::UiTextResolver resolver;
    return resolver;
}

// `"PATH" "TEXT"`: the first two and the last two quotes; false unless both are there and full.
bool QuotedPair(const std::string& line, std::string& first, std::string& second) {
    const std::size_t a = line.find('"');
    const std::size_t b = a == std::string::npos ? a : line.find('"', a + 1);
    const std::size_t d = line.rfind('"');
    // For "A" "B" the quotes stand at a=0, b=2, c=4 and d=6, giving A and B. With only two or
    // three quotes c falls on a or b, so the check c <= b refuses the line.
    const std::size_t c = d == std::string::npos || d == 0 ? std::string::npos : line.rfind('"', d - 1);
    if (b == std::string::npos || c == std::string::npos || c <= b)
        return false;
    first = line.substr(a + 1, b - a - 1);
    second = line.substr(c + 1, d - c - 1);
    return !first.empty() && !second.empty();
}

constexpr int kDefaultWaitFrames = 1800;

// The optional frame count after the closing quote; false for anything else there.
bool WaitFrames(const std::string& line, int& frames) {
    // Callers run Quoted or QuotedPair first, so a closing quote is known to exist here. An empty
    // tail leaves frames at the caller's default; "600" replaces it, while "0", "-5" and "600 x"
    // are refused.
    std::istringstream tail(line.substr(line.rfind('"') + 1));
    std::string word;
    if (!(tail >> word))
        return true;
    return ToInt(word, frames) && frames > 0 && !(tail >> word);
}

}  // namespace

// Owns the log listener's registration: when the last script sharing this watch goes away, the
// destructor removes the listener.
struct ScriptedInput::LogWatch {
    std::vector<std::string> lines;
    int listener = 0;
    ~LogWatch() { Log::RemoveListener(listener); }
};

void ScriptedInput::SetCellResolver(CellResolver resolver) {
    CellResolverSlot() = std::move(resolver);
}

void ScriptedInput::SetUiResolver(UiResolver resolver) {
    UiResolverSlot() = std::move(resolver);
}

void ScriptedInput::SetUiShownResolver(UiShownResolver resolver) {
    UiShownResolverSlot() = std::move(resolver);
}

void ScriptedInput::SetUiTextResolver(UiTextResolver resolver) {
    UiTextResolverSlot() = std::move(resolver);
}

// The exchange leaves shots_ empty, so a name is handed out once and shotPending() turns false
// until the next shot line runs.
std::vector<std::string> ScriptedInput::TakeShots() {
    return std::exchange(shots_, {});
}

ScriptedInput ScriptedInput::Parse(std::string_view text, std::string_view source) {
    ScriptedInput script;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The cut comes before any word or quote is read, so a # inside quoted or typed text ends
        // the line as well.
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string word; in >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        Event e;
        e.line = number;
        bool ok = true;
        // "+30" becomes a relative frame of 30. "+-5" parses as -5 and fails the range check; a
        // lone "+" is taken for a verb further down and refused there.
        if (w[0].size() > 1 && w[0][0] == '+') {
            e.timing = Timing::Relative;
            ok = ToInt(w[0].substr(1), e.frame) && e.frame >= 0;
        } else if (!w[0].empty() && (w[0][0] >= '0' && w[0][0] <= '9')) {
            ok = ToInt(w[0], e.frame) && e.frame >= 0;
        } else {
            // No frame: the verb comes first; a placeholder keeps the words where the verbs read them.
            e.timing = Timing::Next;
            // "click 640 360" becomes four words with an empty first one, so w[1] is the verb and
            // the size checks below hold with or without a frame.
            w.insert(w.begin(), "");
        }
        ok = ok && w.size() >= 2;
        // Reads an x and y that must be the last two words of the line. When they are optional and
        // absent the line still passes, but hasPos stays false and Run uses the pointer's or
        // finger's current place.
        auto pos = [&](std::size_t at, bool required) {
            if (w.size() == at && !required)
                return true;
            e.hasPos = w.size() == at + 2 && ToFloat(w[at], e.x) && ToFloat(w[at + 1], e.y);
            return e.hasPos;
        };
        if (ok) {
            const std::string& verb = w[1];
            if (verb == "down" || verb == "up") {
                e.kind = verb == "down" ? Kind::Down : Kind::Up;
                ok = w.size() >= 3 && ToInt(w[2], e.id) && e.id >= 0 && e.id <= 2 && pos(3, verb == "down");
            } else if (verb == "move") {
                e.kind = Kind::Move;
                ok = pos(2, true);
            } else if (verb == "key") {
                ok = w.size() == 4 && (w[2] == "down" || w[2] == "up");
                e.kind = ok && w[2] == "down" ? Kind::KeyDown : Kind::KeyUp;
                // An unknown key name comes back as KeyCode::None, which the next line turns into
                // a refused line. id carries the key through to Run, which casts it back.
                e.id = ok ? static_cast<int>(KeyFromName(w[3])) : 0;
                ok = ok && e.id != static_cast<int>(KeyCode::None);
            } else if (verb == "touch") {
                // The size check comes first because w[3] exists only with four or more words. The
                // finger is read before the phase, so each branch below has only its position left
                // to check.
                ok = w.size() >= 4 && ToInt(w[3], e.id);
                const std::string phase = w.size() >= 3 ? w[2] : "";
                if (phase == "began") {
                    e.kind = Kind::TouchBegan;
                    ok = ok && pos(4, true);
                } else if (phase == "moved") {
                    e.kind = Kind::TouchMoved;
                    ok = ok && pos(4, true);
                } else if (phase == "ended") {
                    e.kind = Kind::TouchEnded;
                    ok = ok && pos(4, false);
                } else if (phase == "cancelled" || phase == "canceled") {
                    e.kind = Kind::TouchCanceled;
                    ok = ok && w.size() == 4;
                } else {
                    ok = false;
                }
            } else if (verb == "scroll") {
                e.kind = Kind::Scroll;
                ok = w.size() == 3 && ToFloat(w[2], e.x);
            } else if (verb == "text") {
                e.kind = Kind::Text;
                const std::size_t at = line.find("text");
                // Taken from the raw line rather than the words, to keep inner spaces. In "60 text
                // hi " the verb starts at 3, so the text starts at 8 and the trim below leaves
                // "hi".
                e.text = line.substr(at + 5 <= line.size() ? at + 5 : line.size());
                e.text.erase(e.text.find_last_not_of(" \t\r") + 1);
                ok = w.size() >= 3;
            } else if (verb == "click" || verb == "cell") {
                e.kind = verb == "click" ? Kind::Click : Kind::Cell;
                ok = w.size() == 4 && ToFloat(w[2], e.x) && ToFloat(w[3], e.y);
            } else if (verb == "ui") {
                e.kind = Kind::Ui;
                ok = Quoted(line, e.text);
            } else if (verb == "waittext") {
                e.kind = Kind::WaitText;
                // For the three waits id holds the frame limit, not a button or key. The default
                // goes in first because WaitFrames leaves it alone when the line gives no count.
                e.id = kDefaultWaitFrames;
                ok = QuotedPair(line, e.text, e.want) && WaitFrames(line, e.id);
            } else if (verb == "wait" || verb == "waitui") {
                e.kind = verb == "wait" ? Kind::Wait : Kind::WaitUi;
                e.id = kDefaultWaitFrames;
                ok = Quoted(line, e.text) && WaitFrames(line, e.id);
            } else if (verb == "shot") {
                e.kind = Kind::Shot;
                e.text = w.size() == 3 ? w[2] : "";
                // The name becomes a file in the shots folder: a bare name only.
                ok = !e.text.empty() && e.text.find_first_of("/\\") == std::string::npos && e.text != "." &&
                     e.text != "..";
            } else if (verb == "focus") {
                e.kind = Kind::Focus;
                ok = w.size() == 3 && (w[2] == "on" || w[2] == "off");
                e.on = ok && w[2] == "on";
            } else {
                ok = false;
            }
        }
        // A bad line costs only itself: it never enters events_, so a relative line after it
        // counts from the last readable one.
        if (!ok) {
            Log::Warning(
                fmt::format("[Error] ScriptedInput {0}:{1} cannot read \"{2}\"", source, number, line));
            continue;
        }
        script.events_.push_back(e);
    }
    // Sorting is possible only when no line depends on the one before it; a relative line moved
    // elsewhere would count from a different frame. The sort is stable, so lines of the same frame
    // keep their written order, such as a move before a down.
    const bool allAbsolute = std::all_of(script.events_.begin(), script.events_.end(),
                                         [](const Event& e) { return e.timing == Timing::Absolute; });
    if (allAbsolute) {
        std::stable_sort(script.events_.begin(), script.events_.end(),
                         [](const Event& a, const Event& b) { return a.frame < b.frame; });
    }
    // The listener is added only for scripts with a wait line. Run relies on this: it uses watch_
    // without a null check for Kind::Wait.
    const bool waits = std::any_of(script.events_.begin(), script.events_.end(),
                                   [](const Event& e) { return e.kind == Kind::Wait; });
    if (waits) {
        script.watch_ = std::make_shared<LogWatch>();
        // The listener holds the watch weakly. A shared pointer here would keep the watch alive
        // through its own listener, so its destructor would never run and the listener would stay
        // registered.
        std::weak_ptr<LogWatch> weak = script.watch_;
        script.watch_->listener = Log::AddListener([weak](LogType, std::string_view text) {
            if (auto watch = weak.lock())
                watch->lines.emplace_back(text);
        });
    }
    return script;
}

bool ScriptedInput::Load(const std::string& path, ScriptedInput& out) {
    // On failure out is left as it was.
    auto text = ReadTextFile(path);
    if (!text) {
        Log::Error("[Error] ScriptedInput cannot read " + path);
        return false;
    }
    out = Parse(*text, path);
    return true;
}

void ScriptedInput::Step() {
    // This has to come before Feed, since it ends the last frame's edges; called afterwards it
    // would end the presses just fed. Use Step or Feed for a frame, not both, because each moves
    // frame_ on by one.
    Input::BeginFrame();
    Feed();
}

void ScriptedInput::Feed() {
    // Releases go out before the script's lines and outside the failed_ check, so a click made
    // just before a failure is still let go.
    std::erase_if(pendingUps_, [this](const PendingUp& up) {
        if (up.frame > frame_)
            return false;
        Input::MouseButton(0, false, up.x, up.y);
        return true;
    });
    while (!failed_ && next_ < events_.size()) {
        const Event& e = events_[next_];
        // If the previous line ran in frame 40, "+30" is due in 70 and a line without a frame in
        // 41. An absolute 12 is already past and runs at once. lastRun_ starts at 0, so a first
        // line without a frame runs in frame 1.
        const int due = e.timing == Timing::Absolute   ? e.frame
                        : e.timing == Timing::Relative ? lastRun_ + e.frame
                                                       : lastRun_ + 1;
        // Stopping at the first line that is not ready keeps the order: later lines wait behind it
        // even if their own frame has come. next_ stays put, so a held line is tried again next
        // frame.
        if (due > frame_ || !Run(e))
            break;
        // The actual frame is stored, not the due one, so time spent in a wait shifts the relative
        // lines after it. Clearing the watch here means a wait sees only what was logged after
        // this line.
        lastRun_ = frame_;
        if (watch_)
            watch_->lines.clear();
        ++next_;
    }
    ++frame_;
}

void ScriptedInput::Click(float x, float y) {
    Input::MouseMove(x, y);
    Input::MouseButton(0, true, x, y);
    // The release is queued for the next frame, so a click in frame 670 is let go in 671 at the
    // same point, even if the pointer has moved since.
    pendingUps_.push_back({frame_ + 1, x, y});
}

// next_ stays on the failing line, so finished() does not become true afterwards. A loop that
// plays a script to its end has to check failed() too.
void ScriptedInput::Fail(const Event& e, const std::string& why) {
    Log::Error(fmt::format("[Input] line {0}: {1}", e.line, why));
    failed_ = true;
}

bool ScriptedInput::Run(const Event& e) {
    switch (e.kind) {
        case Kind::Down:
        case Kind::Up:
            if (e.hasPos)
                Input::MouseButton(e.id, e.kind == Kind::Down, e.x, e.y);
            else
                Input::MouseButton(e.id, e.kind == Kind::Down);
            break;
        case Kind::Move:
            Input::MouseMove(e.x, e.y);
            break;
        case Kind::KeyDown:
            Input::Key(static_cast<KeyCode>(e.id), true);
            break;
        case Kind::KeyUp:
            Input::Key(static_cast<KeyCode>(e.id), false);
            break;
        case Kind::TouchBegan:
            Input::TouchBegan(e.id, e.x, e.y);
            break;
        case Kind::TouchMoved:
            Input::TouchMoved(e.id, e.x, e.y);
            break;
        case Kind::TouchEnded:
            if (e.hasPos)
                Input::TouchEnded(e.id, e.x, e.y);
            else
                Input::TouchEnded(e.id);
            break;
        case Kind::TouchCanceled:
            Input::TouchCanceled(e.id);
            break;
        case Kind::Scroll:
            Input::Scroll(e.x);
            break;
        case Kind::Focus:
            Input::Focus(e.on);
            break;
        case Kind::Text:
            Input::TextInput(e.text);
            break;
        case Kind::Click:
            Click(e.x, e.y);
            break;
        case Kind::Cell: {
            // The resolver is asked once, in the frame the line runs, and no answer fails the
            // script straight away. Where the target may appear later, a wait line has to come
            // before it. The same goes for ui below.
            const CellResolver& resolve = CellResolverSlot();
            std::optional<Vector2> at =
                resolve ? resolve(static_cast<int>(e.x), static_cast<int>(e.y)) : std::nullopt;
            if (!at) {
                Fail(e, fmt::format("no cell {0} {1}", e.x, e.y));
                return false;
            }
            Click(at->x, at->y);
            break;
        }
        case Kind::Ui: {
            const UiResolver& resolve = UiResolverSlot();
            std::optional<Vector2> at = resolve ? resolve(e.text) : std::nullopt;
            if (!at) {
                Fail(e, "no visible UI object " + e.text);
                return false;
            }
            Click(at->x, at->y);
            break;
        }
        case Kind::Wait: {
            if (waitSince_ < 0)
                waitSince_ = frame_;
            const bool seen =
                std::any_of(watch_->lines.begin(), watch_->lines.end(),
                            [&e](const std::string& l) { return l.find(e.text) != std::string::npos; });
            if (!seen) {
                // The text is looked for before the limit is checked. A wait of 600 begun in frame
                // 100 can still succeed in frame 700 and fails in that frame otherwise.
                if (frame_ - waitSince_ >= e.id)
                    Fail(e, "wait timed out: " + e.text);
                return false;
            }
            // Back to -1 so that the next wait counts from its own first frame.
            waitSince_ = -1;
            break;
        }
        case Kind::WaitUi: {
            if (waitSince_ < 0)
                waitSince_ = frame_;
            const UiShownResolver& shown = UiShownResolverSlot();
            // With no resolver installed this counts as not shown, so the line times out rather
            // than failing at once.
            if (!shown || !shown(e.text)) {
                if (frame_ - waitSince_ >= e.id)
                    Fail(e, "wait timed out: " + e.text);
                return false;
            }
            waitSince_ = -1;
            break;
        }
        case Kind::WaitText: {
            if (waitSince_ < 0)
                waitSince_ = frame_;
            const UiTextResolver& read = UiTextResolverSlot();
            const std::optional<std::string> text = read ? read(e.text) : std::nullopt;
            if (!text || text->find(e.want) == std::string::npos) {
                if (frame_ - waitSince_ >= e.id)
                    Fail(e, fmt::format("wait timed out: {0} shows \"{1}\", not \"{2}\"", e.text,
                                        text.value_or(""), e.want));
                return false;
            }
            waitSince_ = -1;
            break;
        }
        case Kind::Shot:
            // Only the name is queued; whoever draws the frame collects it through TakeShots.
            shots_.push_back(e.text);
            break;
    }
    return true;
}

}  // namespace engine
