// The engine's log stream: every line of the game, whatever logger wrote it, ends here.
//
// Severities are numbered as the framework's log kinds expect (Error 0 ... Exception 4). Lines go to
// stderr and, once OpenFile() was called, to a log file. Tests attach a listener to read what was
// logged. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Log {
  public:
    using Listener = std::function<void(LogType, std::string_view)>;

    static void Write(LogType type, std::string_view text);
    static void Info(std::string_view text) { Write(LogType::Log, text); }
    static void Warning(std::string_view text) { Write(LogType::Warning, text); }
    static void Error(std::string_view text) { Write(LogType::Error, text); }

    // Appends to this file from now on (the file is truncated first). False when it cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    static void SetStderr(bool on);

    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

// Collects every line logged while it lives; for tests.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogType type;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view part) const;
    int Count(std::string_view part) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<Line> lines_;
    int id_;
};

}  // namespace engine
