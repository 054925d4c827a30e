/*
 * Derives every reading from one tick count, pinned or taken from the system clock, so a pin
 * shifts them all together.
 */
#include "framework/TimeUtils.h"

#include <chrono>
#include "framework/RunReset.h"

std::int64_t TimeUtils::UtcTicks() {
    if (pinned_)
        return *pinned_;
    auto sinceUnix = std::chrono::system_clock::now().time_since_epoch();
    return epoch + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceUnix).count() / 100;
}

std::int64_t TimeUtils::ClientNow() {
    // 10000 ticks make a millisecond: 25000 ticks past the epoch read as 2.
    return (UtcTicks() - epoch) / 10000;
}

std::int64_t TimeUtils::ClientNowSeconds() {
    return (UtcTicks() - epoch) / 10000000;
}

namespace {
[[maybe_unused]] const bool kResetRegistered =
    RunReset::Add([] { TimeUtils::SetClockForTests(std::nullopt); });
}  // namespace
