// The framework's filtered logger. Each line's kind is tested against the mask OutType (bit 1 << kind,
// kinds numbered as engine::LogType) before anything is formatted; lines then go, tagged, through
// Logger and LogHandler to the engine's default logger. Formats are composite formats with positional
// placeholders ("{0}"); a placeholder without an argument throws fmt::format_error to the caller.
// Color writes to the default logger directly, whatever the mask. Main thread only.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Logger.h"
#include "framework/ColorText.h"

// Passes what the framework's logger gives it on to the engine's default logger.
class LogHandler : public engine::ILogHandler {
  public:
    void LogFormat(engine::LogType logType, const void* context, std::string_view format,
                   const std::vector<std::string>& args) override;
    void LogException(const std::exception& exception, const void* context) override;
};

class LogUtils {
  public:
    // Mask of the kinds that are written; every bit on at start.
    static inline int OutType = -1;
    static engine::Logger Logger;

    static bool Contain(engine::LogType type);

    static void Log(std::string_view message);
    template <class... Args>
    static void LogFormat(std::string_view format, const Args&... args) {
        if (Contain(engine::LogType::Log))
            Logger.Log(engine::LogType::Log, Apply(format, args...));
    }
    static void Editor(std::string_view message);
    static void Error(std::string_view message);
    template <class... Args>
    static void ErrorFormat(std::string_view format, const Args&... args) {
        if (Contain(engine::LogType::Error))
            Logger.Log(engine::LogType::Error, "Error", Apply(format, args...));
    }
    static void Warning(std::string_view message);
    template <class... Args>
    static void WarningFormat(std::string_view format, const Args&... args) {
        if (Contain(engine::LogType::Warning)) {
            Logger.Log(engine::LogType::Warning, "Warning", Apply(format, args...));
        }
    }
    static void Exception(const std::exception& exception);
    template <ColorLike C, class... Args>
    static void Color(const C& color, std::string_view message, const Args&... args) {
        engine::Logger::Default().Log(
            engine::LogType::Log,
            fmt::format("<color=#{0}>{1}</color>", ColorHex(color), Apply(message, args...)));
    }

  private:
    template <class... Args>
    static std::string Apply(std::string_view format, const Args&... args) {
        return fmt::format(fmt::runtime(format), args...);
    }
};
