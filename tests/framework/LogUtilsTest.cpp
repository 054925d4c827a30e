/*
 * Checks which log calls reach the engine's log stream and with what text. Two filters stand in
 * the way: the OutType bit mask in LogUtils, and the on/off switch and level of its Logger. Both
 * are static, so a test that changes them has to leave them as they were; the fixture restores
 * only the mask.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "framework/LogUtils.h"

namespace {
// A colour type of the test's own: Color accepts it for its r, g, b and a members.
struct Rgba {
    float r, g, b, a;
};

class LogUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::SetStderr(false); }
    void TearDown() override {
        LogUtils::OutType = -1;
        engine::Log::SetStderr(true);
    }

    // Calls every logging operation once and returns the lines that reached the log stream.
    std::vector<std::string> WriteAll() {
        // The capture is local, so each call returns its own lines and nothing from the previous
        // mask.
        engine::LogCapture log;
        LogUtils::Log("log");
        LogUtils::LogFormat("fmt {0}", 1);
        LogUtils::Editor("ed");
        LogUtils::Error("err");
        LogUtils::ErrorFormat("移除事件{0}，事件不存在！", "k");
        LogUtils::Warning("warn");
        LogUtils::WarningFormat("w{0}{1}", 1, 2);
        LogUtils::Exception(std::runtime_error("boom"));
        // Alpha does not show in the tag: 1, 0, 0 becomes FF0000.
        LogUtils::Color(Rgba{1, 0, 0, 0.5f}, "n={0}", 5);
        std::vector<std::string> lines;
        // The number of the log type goes in front of the text, so a single string comparison
        // covers both: 0 is error, 2 warning, 3 log and 4 exception.
        for (const auto& line : log.Lines())
            lines.push_back(std::to_string(static_cast<int>(line.type)) + " " + line.text);
        return lines;
    }
};
}  // namespace

// A kind is written when bit 1 << type is set: 0x01 for errors, 0x04 for warnings, 0x08 for plain
// lines, 0x10 for exceptions. Color does not consult the mask and appears even at 0.
TEST_F(LogUtilsTest, MaskSelectsTheKindsWritten) {
    const std::string colour = "3 <color=#FF0000>n=5</color>";
    struct Case {
        int mask;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {-1,
         {"3 log", "3 fmt 1", "3 Editor: ed", "0 Error: err", "0 Error: 移除事件k，事件不存在！",
          "2 Warning: warn", "2 Warning: w12", "4 std::runtime_error: boom", colour}},
        {0, {colour}},
        {0x08, {"3 log", "3 fmt 1", "3 Editor: ed", colour}},
        {0x01 | 0x10,
         {"0 Error: err", "0 Error: 移除事件k，事件不存在！", "4 std::runtime_error: boom", colour}},
        {0x04, {"2 Warning: warn", "2 Warning: w12", colour}},
    };
    for (const Case& c : cases) {
        LogUtils::OutType = c.mask;
        EXPECT_EQ(WriteAll(), c.lines) << "mask " << c.mask;
    }
}

TEST_F(LogUtilsTest, ContainTestsTheKindBit) {
    // Assert is type 1, so its bit is 0x02. At -1 every bit is set.
    LogUtils::OutType = 0x02;
    EXPECT_TRUE(LogUtils::Contain(engine::LogType::Assert));
    EXPECT_FALSE(LogUtils::Contain(engine::LogType::Error));
    LogUtils::OutType = -1;
    EXPECT_TRUE(LogUtils::Contain(engine::LogType::Exception));
}

TEST_F(LogUtilsTest, MissingArgumentThrowsInsteadOfWriting) {
    engine::LogCapture log;
    // The exception comes from formatting, before anything is written, so no partial line reaches
    // the log.
    EXPECT_THROW(LogUtils::LogFormat("{0} {1}", 1), fmt::format_error);
    EXPECT_THROW(LogUtils::ErrorFormat("{1}", 1), fmt::format_error);
    EXPECT_TRUE(log.Lines().empty());
    // A switched-off kind formats nothing, so it cannot throw either.
    LogUtils::OutType = 0;
    EXPECT_NO_THROW(LogUtils::WarningFormat("{3}"));
    // Braces inside the arguments are not read as placeholders again.
    LogUtils::OutType = -1;
    LogUtils::ErrorFormat("{0}", "{1}");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Error: {1}");
}

TEST_F(LogUtilsTest, EngineLoggerSwitchAppliesToFrameworkLines) {
    engine::LogCapture log;
    LogUtils::Logger.logEnabled = false;
    LogUtils::Error("hidden");
    LogUtils::Logger.logEnabled = true;
    // Types are ordered by number: a limit of Warning (2) drops Log (3) and lets Warning through.
    LogUtils::Logger.filterLogType = engine::LogType::Warning;
    LogUtils::Log("hidden too");
    LogUtils::Warning("shown");
    // Restored before the ASSERT, which could otherwise leave the test with the stricter limit
    // still set.
    LogUtils::Logger.filterLogType = engine::LogType::Log;
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Warning: shown");
}
