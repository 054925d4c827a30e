// Readings of the UTC clock: ticks (100 ns since 0001-01-01), milliseconds and seconds since
// 1970-01-01. Tests may pin the clock to a tick count.
#pragma once

#include <cstdint>
#include <optional>

class TimeUtils {
  public:
    // Ticks of 1970-01-01 00:00:00 UTC.
    static constexpr std::int64_t epoch = 621355968000000000LL;

    static std::int64_t UtcTicks();
    static std::int64_t ClientNow();
    static std::int64_t Now() { return ClientNow(); }
    static std::int64_t ClientNowSeconds();

    // Pins (or, with nothing, frees) the clock that every reading above uses.
    static void SetClockForTests(std::optional<std::int64_t> utcTicks) { pinned_ = utcTicks; }

  private:
    static inline std::optional<std::int64_t> pinned_;
};
