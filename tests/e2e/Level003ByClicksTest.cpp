// Level 003 played by clicks from its ready hub until 墨鸦 falls: tavrel started headless and
// seeded on a content root whose launcher starts 003 (the test start: a new record with the heroes
// who join before it, Normal). tests/fixtures/e2e/level003-start.input pages the opening story and
// sets the game speed to Two in the hub's settings (the campaign sets it in its first battle); then
// tests/fixtures/e2e/level003-won.input sends four heroes out and wins the battle by cell and button
// clicks up to 墨鸦's fall. Its route is the one the campaign script takes through 003, as far as the
// test start's other roster and rolls let it be. The shots equal
// tests/fixtures/e2e/level003/*.png; TAVREL_UPDATE_GOLDEN=1 records them instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "e2e/E2eRun.h"
#include "engine/core/Files.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

class Level003ByClicks : public ::testing::Test {
  protected:
    void SetUp() override { engine::Screen::Reset(); }
    void TearDown() override {
        engine::PlayerPrefs::Open("");
        engine::Screen::Reset();
    }
    // The inputs one after the other in one script, as one run plays them.
    std::string Joined(const std::vector<std::string>& inputs) const {
        std::string text;
        for (const std::string& name : inputs) {
            const std::string part = engine::ReadTextFile(Input(name)).value_or("");
            EXPECT_FALSE(part.empty()) << name;
            text += part;
            if (!text.empty() && text.back() != '\n')
                text += '\n';
        }
        const std::string path = tmp_.File("run.input");
        std::ofstream(path) << text;
        return path;
    }
    int Run(const std::vector<std::string>& inputs, int frames, const std::string& data) {
        const std::vector<std::string> args = {
            "--headless", "--seed", "7",        "--user-dir",           User(),   "--input", Joined(inputs),
            "--shots",    Shots(),  "--frames", std::to_string(frames), "--data", data};
        const int code = RunTavrel(args);
        engine::PlayerPrefs::Open("");
        return code;
    }
    std::string Log() const { return engine::ReadTextFile(tmp_.File("user/tavrel.log")).value_or(""); }
    std::string User() const { return tmp_.File("user"); }
    std::string Shots() const { return tmp_.File("shots"); }
    TempDir tmp_{"e2e_level003"};
};

TEST_F(Level003ByClicks, FromItsTestStartWonByClicks) {
    const fs::path content = fs::path(tmp_.File("content"));
    AssembleLevelContent(content, "003");
    const int code = Run({"level003-start.input", "level003-won.input"}, 37000, content.string());
    const std::string log = Log();
    ASSERT_EQ(code, 0) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    EXPECT_NE(log.find("GameFight.Run 003"), std::string::npos);
    EXPECT_EQ(Lines(log, "[Exception]"), "");
    EXPECT_EQ(Lines(log, "[Error]"), "");
    EXPECT_EQ(Lines(log, "[Input]"), "");
    // 墨鸦 falls to 沈岚's blow: the level is won.
    EXPECT_TRUE(std::regex_search(log, std::regex("Attack 墨鸦,criticalValue:[^\n]*targetDieFlag:true")));
    EXPECT_EQ(Lines(log, "defeat card"), "");
    ExpectShotsAsRecorded(Shots(), "level003", {"sortie", "battle"});
}

}  // namespace
