#include "framework/MethodLibrary.h"

#include <exception>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "framework/TimeUtils.h"

namespace {
// Ticks of 2000-01-01 00:00:00 UTC.
constexpr std::int64_t kJan1st2000 = 630822816000000000LL;

std::string TwoDigits(std::int64_t v) {
    return v < 0 ? fmt::format("-{:02}", -v) : fmt::format("{:02}", v);
}
}  // namespace

std::int64_t MethodLibrary::GetNowTimeSeconds() {
    try {
        return (TimeUtils::UtcTicks() - kJan1st2000) / 10000;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("GetNowTimeSeconds:") + e.what());
        return -1;
    }
}

std::string MethodLibrary::ConTime(std::int64_t T) {
    try {
        return TwoDigits(T / 3600) + ":" + TwoDigits(T % 3600 / 60) + ":" + TwoDigits(T % 60);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ConTime:") + e.what());
        return {};
    }
}
