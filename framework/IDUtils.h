// 64-bit run-time identifiers. An instance id packs the application id (bits 0-17) and a counter (bits
// 18-63); a time id packs the application id, a counter within the second (bits 18-33) and the low 30
// bits of the seconds since 1970 (bits 34-63). Ids are unique within a run and restart with each run.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

struct TimeID {
    std::int32_t AppID = 0;
    std::uint16_t Index = 0;
    std::uint32_t Time = 0;

    TimeID(std::int32_t appId, std::uint32_t time, std::uint16_t index)
        : AppID(appId), Index(index), Time(time) {}
    explicit TimeID(std::int64_t id);

    std::int64_t ToLong() const;
    std::string ToString() const;
};

struct InstanceID {
    std::int32_t AppID = 0;
    std::uint64_t Index = 0;

    InstanceID(std::int32_t appId, std::uint64_t value) : AppID(appId), Index(value) {}
    explicit InstanceID(std::int64_t id);

    std::int64_t ToLong() const;
    std::string ToString() const;
};

class IDUtils {
  public:
    static inline std::int32_t AppID = 0;
    // The second of the last time id and the counter within it.
    static inline std::int64_t Time = 0;
    static inline std::uint32_t Index = 0;
    // The last instance counter handed out.
    static inline std::uint64_t InstanceIndex = 0;

    // The counters start again, as a new run starts; the application id stays.
    static void ResetForNewRun();
    static std::int64_t GetInstanceID();
    // Logs, and still answers an id, when a second runs out of counters or the clock passes 2^31 s.
    static std::int64_t GetTimeID();
};
