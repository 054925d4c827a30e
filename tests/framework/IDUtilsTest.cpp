/*
 * Checks how ids are packed into 64 bits, how they are counted, and how the clock behind them is
 * read. A time id joins an app id, a counter that restarts with a new second and the seconds
 * themselves; an instance id joins an app id and one running counter. The counters and the clock
 * are static, so tests pin the clock to a chosen second and the fixture releases it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "framework/IDUtils.h"
#include "framework/MethodLibrary.h"
#include "framework/TimeUtils.h"

namespace {
// A tick is 100 nanoseconds.
constexpr std::int64_t kTicksPerSecond = 10000000;

class IDUtilsTest : public ::testing::Test {
  protected:
    // Some cases provoke error lines on purpose. They are kept off stderr, while LogCapture still
    // receives them.
    void SetUp() override { engine::Log::SetStderr(false); }
    void TearDown() override {
        TimeUtils::SetClockForTests(std::nullopt);
        engine::Log::SetStderr(true);
    }
    // Takes seconds since 1970, the epoch of TimeUtils, and holds the clock there until it is
    // pinned again or released.
    static void PinSeconds(std::int64_t seconds) {
        TimeUtils::SetClockForTests(TimeUtils::epoch + seconds * kTicksPerSecond);
    }
};
}  // namespace

TEST_F(IDUtilsTest, PackingValues) {
    // The app id fills the low 18 bits, the index the next 16 and the time the top 30: 1 * 2^34 +
    // 2 * 2^18 + 5 = 17180393477.
    EXPECT_EQ(TimeID(5, 1, 2).ToLong(), 17180393477LL);
    // Seconds beyond 30 bits are cut off, so 2^30 + 7 packs as 7.
    EXPECT_EQ(TimeID(0, (1u << 30) + 7, 0).ToLong(), 7LL << 34);
    EXPECT_EQ(InstanceID(0, 3).ToLong(), 786432);
    InstanceID unpacked(786433);
    EXPECT_EQ(unpacked.AppID, 1);
    EXPECT_EQ(unpacked.Index, 3u);
    TimeID time(17180393477LL);
    EXPECT_EQ(time.ToString(), "appID: 5, time: 1, index: 2");
    EXPECT_EQ(unpacked.ToString(), "appId: 1, index: 3");
    // The sign bit of a packed time id is the top bit of its 30-bit seconds.
    EXPECT_EQ(TimeID(std::numeric_limits<std::int64_t>::min()).Time, 1u << 29);

    // 262143 fills the 18 app id bits and 262144 is the first value with an index. Since 18 + 16 +
    // 30 is 64, every bit has a field and the round trip loses nothing, not even the sign.
    const std::int64_t samples[] = {0,
                                    1,
                                    -1,
                                    262143,
                                    262144,
                                    17180393477LL,
                                    std::numeric_limits<std::int64_t>::min(),
                                    std::numeric_limits<std::int64_t>::max(),
                                    0x123456789ABCDEF0LL};
    for (std::int64_t x : samples) {
        EXPECT_EQ(TimeID(x).ToLong(), x) << x;
        EXPECT_EQ(InstanceID(x).ToLong(), x) << x;
    }
}

TEST_F(IDUtilsTest, InstanceIdsCountUp) {
    // The counter is shared by the whole process, so the test compares with its value beforehand.
    // It is raised before packing, which is why the first id holds before + 1.
    std::uint64_t before = IDUtils::InstanceIndex;
    std::int64_t first = IDUtils::GetInstanceID();
    std::int64_t second = IDUtils::GetInstanceID();
    EXPECT_EQ(first, static_cast<std::int64_t>((before + 1) << 18));
    EXPECT_EQ(second - first, 262144);
}

TEST_F(IDUtilsTest, TimeIdsCountWithinTheSecond) {
    PinSeconds(1700000000);
    TimeID a(IDUtils::GetTimeID()), b(IDUtils::GetTimeID());
    EXPECT_EQ(a.Index, 1);
    EXPECT_EQ(b.Index, 2);
    // Only the index differs: 1 ^ 2 is 3, shifted past the app id.
    EXPECT_EQ(a.ToLong() ^ b.ToLong(), (std::int64_t{1} ^ 2) << 18);
    // 1700000000 - 2^30 leaves 626258176.
    EXPECT_EQ(a.Time, 1700000000u & 0x3FFFFFFFu);  // the two high bits of the seconds are dropped
    PinSeconds(1700000001);
    EXPECT_EQ(TimeID(IDUtils::GetTimeID()).Index, 1);
}

TEST_F(IDUtilsTest, ExhaustedSecondAndLateClockLogButAnswer) {
    engine::LogCapture log;
    PinSeconds(1600000000);
    // 65535 is the largest 16-bit index. The first 65534 ids pass silently, and the next one
    // reaches the limit and logs, yet an id is still returned.
    for (int i = 0; i < 65534; ++i)
        IDUtils::GetTimeID();
    EXPECT_EQ(log.Count("id is not enough!"), 0);
    IDUtils::GetTimeID();
    EXPECT_EQ(log.Count("Error: id is not enough! value: 65535"), 1);

    // 2^31 is one above the largest int. Its low 30 bits are zero, so the id carries time 0.
    PinSeconds(std::int64_t{1} << 31);
    std::int64_t id = IDUtils::GetTimeID();
    EXPECT_EQ(log.Count("Error: time > int.MaxValue value: 2147483648"), 1);
    EXPECT_EQ(TimeID(id).Time, 0u);
}

TEST_F(IDUtilsTest, ClockReadings) {
    TimeUtils::SetClockForTests(TimeUtils::epoch + 12345678901234LL);
    // 10000 ticks make a millisecond, and the remaining 1234 ticks are dropped.
    EXPECT_EQ(TimeUtils::ClientNow(), 1234567890);
    EXPECT_EQ(TimeUtils::ClientNowSeconds(), TimeUtils::ClientNow() / 1000);
    EXPECT_EQ(TimeUtils::Now(), TimeUtils::ClientNow());
    PinSeconds(946684800 + 2);  // two seconds into 2000-01-01 UTC
    // Two seconds read as 2000, so the count is in milliseconds from the start of 2000.
    EXPECT_EQ(MethodLibrary::GetNowTimeSeconds(), 2000);
    TimeUtils::SetClockForTests(std::nullopt);
    EXPECT_GT(TimeUtils::ClientNowSeconds(), 1700000000);
}

// 3725 is 1 * 3600 + 2 * 60 + 5. Hours do not wrap at 24, and their field grows past two digits
// when needed.
TEST(MethodLibrary, ConTime) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {3725, "01:02:05"}, {0, "00:00:00"}, {360000, "100:00:00"}, {59, "00:00:59"}, {3600, "01:00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(MethodLibrary::ConTime(c.seconds), c.text) << c.seconds;
}
