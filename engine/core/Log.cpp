/*
 * Sends each line, tagged with its kind, to stderr if that is on and to the log file if one is
 * open, then passes the untagged text to the listeners. One state, built on first use, is shared
 * by all the functions. LogCapture is itself a listener, registered from its construction to its
 * destruction.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
    FILE* file = nullptr;
    bool toStderr = true;
    int nextId = 1;
    std::map<int, Log::Listener> listeners;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogType type) {
    switch (type) {
        case LogType::Error:
            return "[E] ";
        case LogType::Assert:
            return "[A] ";
        case LogType::Warning:
            return "[W] ";
        case LogType::Exception:
            return "[X] ";
        case LogType::Log:
            break;
    }
    return "[I] ";
}

}  // namespace

void Log::Write(LogType type, std::string_view text) {
    LogState& s = State();
    if (s.toStderr) {
        // A string_view need not end in a null, so its length is given as the precision.
        std::fprintf(stderr, "%s%.*s\n", Prefix(type), static_cast<int>(text.size()), text.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", Prefix(type), static_cast<int>(text.size()), text.data());
        // Flushing each line keeps those already written if the process dies.
        std::fflush(s.file);
    }
    // A listener may remove itself while being called, so walk a copy.
    auto listeners = s.listeners;
    for (auto& [id, listener] : listeners)
        listener(type, text);
}

bool Log::OpenFile(const std::string& path) {
    CloseFile();
    State().file = std::fopen(path.c_str(), "w");
    return State().file != nullptr;
}

void Log::CloseFile() {
    if (State().file) {
        std::fclose(State().file);
        State().file = nullptr;
    }
}

void Log::SetStderr(bool on) {
    State().toStderr = on;
}

int Log::AddListener(Listener listener) {
    // Ids count up from 1 and are not handed out twice, so removing a stale id cannot hit a newer
    // listener.
    int id = State().nextId++;
    State().listeners.emplace(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    State().listeners.erase(id);
}

LogCapture::LogCapture()
    : id_(Log::AddListener([this](LogType type, std::string_view text) {
          lines_.push_back({type, std::string(text)});
      })) {}

LogCapture::~LogCapture() {
    Log::RemoveListener(id_);
}

bool LogCapture::Contains(std::string_view part) const {
    return Count(part) > 0;
}

// Counts matching lines, not occurrences: "aa" counts once for "a".
int LogCapture::Count(std::string_view part) const {
    int n = 0;
    for (const Line& line : lines_) {
        if (line.text.find(part) != std::string::npos)
            ++n;
    }
    return n;
}

}  // namespace engine
