/*
 * Filters each line by its kind and passes what remains to the engine's default logger. The public
 * methods ask Contain first, then hand the text to Logger, whose handler gHandler forwards it.
 */
#include "framework/LogUtils.h"

#include "framework/EnumMultipleUtils.h"

namespace {
constinit LogHandler gHandler;
}  // namespace

// Constant-initialised, so that static initialisers elsewhere may already log.
constinit engine::Logger LogUtils::Logger{&gHandler};

// The default logger is looked up on each call, so a handler put into it later is used from then
// on. Format and arguments pass through unformatted.
void LogHandler::LogFormat(engine::LogType logType, const void* context, std::string_view format,
                           const std::vector<std::string>& args) {
    engine::Logger::Default().logHandler->LogFormat(logType, context, format, args);
}

void LogHandler::LogException(const std::exception& exception, const void* context) {
    engine::Logger::Default().LogException(exception, context);
}

bool LogUtils::Contain(engine::LogType type) {
    // The kind's number becomes a single bit: kind 2 is tested as 4.
    return EnumMultipleUtils::EnumContain(OutType, 1 << static_cast<int>(type));
}

void LogUtils::Log(std::string_view message) {
    if (Contain(engine::LogType::Log))
        Logger.Log(engine::LogType::Log, message);
}

void LogUtils::Editor(std::string_view message) {
    // Editor lines share the Log bit; only their tag sets them apart.
    if (Contain(engine::LogType::Log))
        Logger.Log(engine::LogType::Log, "Editor", message);
}

void LogUtils::Error(std::string_view message) {
    if (Contain(engine::LogType::Error))
        Logger.Log(engine::LogType::Error, "Error", message);
}

void LogUtils::Warning(std::string_view message) {
    if (Contain(engine::LogType::Warning))
        Logger.Log(engine::LogType::Warning, "Warning", message);
}

void LogUtils::Exception(const std::exception& exception) {
    if (Contain(engine::LogType::Exception))
        Logger.LogException(exception);
}
