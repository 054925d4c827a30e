// Loggers with a replaceable handler, over the log stream of Log.h. A Logger applies its enabled switch
// and kind filter and hands the line, as a format and its arguments, to its handler. The default logger's
// handler formats the line and writes it to engine::Log with the line's kind. Main thread only.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

class ILogHandler {
  public:
    virtual ~ILogHandler() = default;
    // `format` uses positional placeholders ("{0}: {1}") over `args`.
    virtual void LogFormat(LogType logType, const void* context, std::string_view format,
                           const std::vector<std::string>& args) = 0;
    virtual void LogException(const std::exception& exception, const void* context) = 0;
};

class Logger {
  public:
    // The handler is not owned and must outlive the logger.
    constexpr explicit Logger(ILogHandler* handler) : logHandler(handler) {}

    // The logger of the engine itself; its handler writes to engine::Log.
    static Logger& Default();

    // Kinds up to filterLogType pass (Error, Assert, Warning, Log); exceptions pass whenever enabled.
    bool IsLogTypeAllowed(LogType logType) const;

    // The message alone, as "{0}".
    void Log(LogType logType, std::string_view message);
    // tag + ": " + message, as "{0}: {1}".
    void Log(LogType logType, std::string_view tag, std::string_view message);
    void LogException(const std::exception& exception, const void* context = nullptr);

    ILogHandler* logHandler;
    bool logEnabled = true;
    LogType filterLogType = LogType::Log;
};

// The text an exception is logged as: its type and its message.
std::string ExceptionText(const std::exception& exception);

}  // namespace engine
