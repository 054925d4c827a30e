#include "engine/input/ScriptedInput.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

bool ToInt(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ToFloat(const std::string& s, float& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

ScriptedInput ScriptedInput::Parse(std::string_view text, std::string_view source) {
    ScriptedInput script;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string word; in >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        Event e;
        bool ok = w.size() >= 2 && ToInt(w[0], e.frame) && e.frame >= 0;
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
                e.id = ok ? static_cast<int>(KeyFromName(w[3])) : 0;
                ok = ok && e.id != static_cast<int>(KeyCode::None);
            } else if (verb == "touch") {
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
                e.text = line.substr(at + 5 <= line.size() ? at + 5 : line.size());
                e.text.erase(e.text.find_last_not_of(" \t\r") + 1);
                ok = w.size() >= 3;
            } else if (verb == "focus") {
                e.kind = Kind::Focus;
                ok = w.size() == 3 && (w[2] == "on" || w[2] == "off");
                e.on = ok && w[2] == "on";
            } else {
                ok = false;
            }
        }
        if (!ok) {
            Log::Warning(
                fmt::format("[Error] ScriptedInput {0}:{1} cannot read \"{2}\"", source, number, line));
            continue;
        }
        script.events_.push_back(e);
    }
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return script;
}

bool ScriptedInput::Load(const std::string& path, ScriptedInput& out) {
    auto text = ReadTextFile(path);
    if (!text) {
        Log::Error("[Error] ScriptedInput cannot read " + path);
        return false;
    }
    out = Parse(*text, path);
    return true;
}

void ScriptedInput::Step() {
    Input::BeginFrame();
    Feed();
}

void ScriptedInput::Feed() {
    for (; next_ < events_.size() && events_[next_].frame <= frame_; ++next_) {
        const Event& e = events_[next_];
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
        }
    }
    ++frame_;
}

}  // namespace engine
