// The general helper library. Here: the clock reading relative to 2000-01-01 and the duration text.
// not yet complete: the library's other helpers (vector parsers, byte conversions, file tests, binary
// data files, text scrambling, interpolation, object lookups) come with their own issue.
#pragma once

#include <cstdint>
#include <string>

class MethodLibrary {
  public:
    // Milliseconds (despite the name) from 2000-01-01 00:00:00 UTC to now; -1, logged, on failure.
    static std::int64_t GetNowTimeSeconds();
    // T seconds as hours:minutes:seconds, each at least two digits; empty, logged, on failure.
    static std::string ConTime(std::int64_t T);
};
