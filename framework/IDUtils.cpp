/*
 * Packs and unpacks the 64-bit ids and hands out new ones. IDUtils raises its static counters
 * before packing, so the first id after a reset, or of a new second, carries counter 1. GetTimeID
 * packs through TimeID::ToLong, while GetInstanceID builds the same layout as InstanceID::ToLong
 * itself.
 */
#include "framework/IDUtils.h"

#include <fmt/format.h>

#include "framework/LogUtils.h"
#include "framework/RunReset.h"
#include "framework/TimeUtils.h"

namespace {
constexpr std::uint64_t kAppMask = 0x3FFFF;
constexpr std::uint64_t kLow34 = (std::uint64_t{1} << 34) - 1;
}  // namespace

TimeID::TimeID(std::int64_t id) {
    // Unsigned, so that the shift by 34 below fills with zeros even when the id is negative.
    auto bits = static_cast<std::uint64_t>(id);
    AppID = static_cast<std::int32_t>(bits & kAppMask);
    Index = static_cast<std::uint16_t>((bits >> 18) & 0xFFFF);
    Time = static_cast<std::uint32_t>(bits >> 34);
}

std::int64_t TimeID::ToLong() const {
    std::uint64_t bits = static_cast<std::uint32_t>(AppID) | (std::uint64_t{Index} << 18);
    bits = (bits & kLow34) | (std::uint64_t{Time & 0x3FFFFFFFu} << 34);
    return static_cast<std::int64_t>(bits);
}

std::string TimeID::ToString() const {
    return fmt::format("appID: {0}, time: {1}, index: {2}", AppID, Time, Index);
}

InstanceID::InstanceID(std::int64_t id) {
    auto bits = static_cast<std::uint64_t>(id);
    AppID = static_cast<std::int32_t>(bits & kAppMask);
    Index = bits >> 18;
}

std::int64_t InstanceID::ToLong() const {
    // AppID 5 with Index 3 gives 3 * 262144 + 5 = 786437. AppID is not masked, so it has to fit 18
    // bits to stay clear of the counter.
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(AppID) | (Index << 18));
}

std::string InstanceID::ToString() const {
    return fmt::format("appId: {0}, index: {1}", AppID, Index);
}

void IDUtils::ResetForNewRun() {
    Time = 0;
    Index = 0;
    InstanceIndex = 0;
}

std::int64_t IDUtils::GetInstanceID() {
    ++InstanceIndex;
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(AppID) | (InstanceIndex << 18));
}

std::int64_t IDUtils::GetTimeID() {
    std::int64_t now = TimeUtils::ClientNowSeconds();
    // The counter only has to tell apart ids of one second, so it restarts whenever the second
    // changes.
    if (now != Time) {
        Index = 0;
        Time = now;
    }
    ++Index;
    if (Index >= 65535)
        LogUtils::ErrorFormat("id is not enough! value: {0}", Index);
    if (now > 2147483647)
        LogUtils::ErrorFormat("time > int.MaxValue value: {0}", now);
    // Past the 65534th id of a second the 16-bit counter wraps.
    return TimeID(AppID, static_cast<std::uint32_t>(now), static_cast<std::uint16_t>(Index)).ToLong();
}

namespace {
[[maybe_unused]] const bool kResetRegistered = RunReset::Add(&IDUtils::ResetForNewRun);
}  // namespace
