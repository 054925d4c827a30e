/*
 * Feeds argument lists to engine::CommandLine::Parse and checks the options read, the defaults
 * left when none are given, and that a refusal comes with a reason.
 */
#include "engine/platform/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes args by value, so putting the program name in front leaves the caller's list alone; an
// empty list still gives an argc of 1.
bool Parse(std::vector<const char*> args, engine::CommandLine& out, std::string& error) {
    args.insert(args.begin(), "tavrel");
    return engine::CommandLine::Parse(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(CommandLine, ReadsEveryOption) {
    engine::CommandLine cmd;
    std::string error;
    ASSERT_TRUE(Parse({"--headless", "--data", "d", "--user-dir", "u", "--frames", "120", "--screenshot",
                       "s.png", "--input", "play.txt", "--shots", "shots", "--seed", "7", "--software"},
                      cmd, error))
        << error;
    EXPECT_TRUE(cmd.headless);
    EXPECT_FALSE(cmd.help);
    EXPECT_EQ(cmd.dataDir, "d");
    EXPECT_EQ(cmd.userDir, "u");
    EXPECT_EQ(cmd.frames, 120);
    EXPECT_EQ(cmd.screenshot, "s.png");
    EXPECT_EQ(cmd.input, "play.txt");
    EXPECT_EQ(cmd.shots, "shots");
    EXPECT_EQ(cmd.seed, 7u);
    EXPECT_TRUE(cmd.software);

    // The same cmd is parsed into again on purpose: values from the call before must not survive,
    // so frames goes from 120 back to -1 and seed from 7 to unset.
    ASSERT_TRUE(Parse({}, cmd, error));
    EXPECT_FALSE(cmd.headless);
    EXPECT_EQ(cmd.frames, -1);
    EXPECT_FALSE(cmd.seed);
    ASSERT_TRUE(Parse({"--help"}, cmd, error));
    EXPECT_TRUE(cmd.help);
}

TEST(CommandLine, RefusesBadOptionsWithAReason) {
    // Covers unknown options, bare words, missing or empty values, and numbers that are out of
    // range, negative or followed by letters; 99999999999 does not fit a 32-bit int.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},
        {"headless"},
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "-3"},
        {"--frames", "12x"},
        {"--frames", "99999999999"},
        {"--data"},
        {"--user-dir", ""},
        {"--screenshot"},
        {"--input"},
        {"--shots"},
        {"--seed", "-1"},
        {"--seed", "seven"},
        {"--headless", "extra"},
    };
    for (const auto& args : bad) {
        engine::CommandLine cmd;
        std::string error;
        EXPECT_FALSE(Parse(args, cmd, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

}  // namespace
