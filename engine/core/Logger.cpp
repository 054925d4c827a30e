/*
 * Filters messages by kind and passes those that pass to a handler as a format plus string
 * arguments. The default logger's handler does the formatting and writes the result to the log
 * stream, while exceptions go by a separate handler call that turns them into text.
 */
#include "engine/core/Logger.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <fmt/args.h>
#include <fmt/format.h>

namespace engine {
namespace {

class StreamHandler : public ILogHandler {
  public:
    void LogFormat(LogType logType, const void*, std::string_view format,
                   const std::vector<std::string>& args) override {
        fmt::dynamic_format_arg_store<fmt::format_context> store;
        for (const std::string& arg : args)
            store.push_back(arg);
        Log::Write(logType, fmt::vformat(fmt::string_view(format.data(), format.size()), store));
    }
    void LogException(const std::exception& exception, const void*) override {
        Log::Write(LogType::Exception, ExceptionText(exception));
    }
};

}  // namespace

Logger& Logger::Default() {
    // Declared before the logger, so it is destroyed after it, as the unowned handler must be.
    static StreamHandler handler;
    static Logger logger(&handler);
    return logger;
}

bool Logger::IsLogTypeAllowed(LogType logType) const {
    if (!logEnabled)
        return false;
    if (logType == LogType::Exception)
        return true;
    // Lower numbers are more severe: with a filter of Warning (2), Error (0) passes and Log (3) is
    // dropped.
    return static_cast<int>(logType) <= static_cast<int>(filterLogType);
}

// The message travels as an argument, not as the format, so braces in it are printed unchanged.
void Logger::Log(LogType logType, std::string_view message) {
    if (IsLogTypeAllowed(logType) && logHandler)
        logHandler->LogFormat(logType, nullptr, "{0}", {std::string(message)});
}

void Logger::Log(LogType logType, std::string_view tag, std::string_view message) {
    if (IsLogTypeAllowed(logType) && logHandler) {
        logHandler->LogFormat(logType, nullptr, "{0}: {1}", {std::string(tag), std::string(message)});
    }
}

void Logger::LogException(const std::exception& exception, const void* context) {
    if (IsLogTypeAllowed(LogType::Exception) && logHandler)
        logHandler->LogException(exception, context);
}

std::string ExceptionText(const std::exception& exception) {
    // Through a reference to a polymorphic class, typeid gives the thrown object's real type.
    const char* mangled = typeid(exception).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return fmt::format("{0}: {1}", status == 0 && name ? name.get() : mangled, exception.what());
}

}  // namespace engine
