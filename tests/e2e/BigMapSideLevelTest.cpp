// The road north from its test start (a new record with the heroes who join before it, Normal), as a
// player takes its side level: tests/fixtures/e2e/bigmap-side.input pages the big map's words, reads
// and takes 绕道松溪村, plays the side level by clicks until both enemies fall, closes its victory
// card, pages the big map's words again, where only the road is left, and takes 直奔苍岭关 into
// 003's opening. (The campaign's run declines the side level.) The shots equal
// tests/fixtures/e2e/bigmap/*.png; TAVREL_UPDATE_GOLDEN=1 records them instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/GameBag.h"
#include "data/GameRecordData.h"
#include "data/GameRecordManager.h"
#include "e2e/E2eRun.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

// What the record holds as the game sets out from the big map for 003.
struct SetOut {
    bool taken = false;
    int gold = -1;
    int salves = -1;
    int counter = -1;
    std::string returnTo;
};

class BigMapSideLevel : public ::testing::Test {
  protected:
    void SetUp() override { engine::Screen::Reset(); }
    void TearDown() override {
        engine::Log::RemoveListener(listener_);
        engine::PlayerPrefs::Open("");
        engine::Screen::Reset();
    }
    std::string Log() const { return engine::ReadTextFile(tmp_.File("user/tavrel.log")).value_or(""); }
    std::string Shots() const { return tmp_.File("shots"); }

    TempDir tmp_{"e2e_bigmap"};
    SetOut setOut_;
    int listener_ = engine::Log::AddListener([this](engine::LogType, std::string_view line) {
        if (setOut_.taken || line.find("GameFight.ChangeWay_Black 003") == std::string_view::npos)
            return;
        const GameRecordManager* records = GameRecordManager::Instance();
        const GameRecordData* record = records ? records->NowGameRecordData.get() : nullptr;
        if (!record)
            return;
        setOut_.taken = true;
        setOut_.gold = record->gold;
        const int* salves = record->gameBag ? record->gameBag->Medicines.Find(1) : nullptr;
        setOut_.salves = salves ? *salves : 0;
        if (record->levelData && record->levelData->Numbers)
            setOut_.counter = (*record->levelData->Numbers)[3];
        setOut_.returnTo = record->CopyLastLevel.value_or("");
    });
};

TEST_F(BigMapSideLevel, TheSideLevelTakenWonAndLeftForTheRoadTo003) {
    const fs::path content = fs::path(tmp_.File("content"));
    AssembleLevelContent(content, "004");
    const std::vector<std::string> args = {"--headless",
                                           "--seed",
                                           "7",
                                           "--user-dir",
                                           tmp_.File("user"),
                                           "--input",
                                           Input("bigmap-side.input"),
                                           "--shots",
                                           Shots(),
                                           "--frames",
                                           "20000",
                                           "--data",
                                           content.string()};
    const int code = RunTavrel(args);
    engine::PlayerPrefs::Open("");
    const std::string log = Log();
    ASSERT_EQ(code, 0) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    EXPECT_EQ(Lines(log, "[Exception]"), "");
    EXPECT_EQ(Lines(log, "[Error]"), "");
    EXPECT_EQ(Lines(log, "[Input]"), "");
    EXPECT_EQ(Lines(log, "placeholder is drawn"), "");
    // Into the side level and, won, back to the big map it was entered from; then on to 003.
    EXPECT_NE(log.find("GameFight.ChangeWay_Black 005"), std::string::npos);
    EXPECT_EQ(Count(log, "GameFight.ChangeWay_Loading 004"), 1u);
    EXPECT_EQ(Lines(log, "defeat card"), "");
    ASSERT_TRUE(setOut_.taken) << "the road to 003 was not taken";
    // The village's 200 gold and two 金创药 on the test start's empty record, and the counter that
    // tells the big map the village is saved.
    EXPECT_EQ(setOut_.gold, 200);
    EXPECT_EQ(setOut_.salves, 2);
    EXPECT_EQ(setOut_.counter, 1);
    EXPECT_EQ(setOut_.returnTo, "004.xml");
    ExpectShotsAsRecorded(
        Shots(), "bigmap",
        {"routes", "side-chosen", "side-battle", "side-victory", "road-only", "003-opening"});
}

}  // namespace
