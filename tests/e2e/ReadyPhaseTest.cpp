// Level 002's ready phase end to end: the game started as tavrel starts it, headless and seeded, in
// a fresh user folder, on a content root assembled from assets/ whose launcher starts the level
// directly (the test start: a new record with the heroes who join before it, Normal). An input
// script prepares the battle by clicks and keys alone (sortie, adviser, a stratagem and a trap laid
// with the camera panned east, a swap), starts it from the map menu, lets each of ours wait and
// plays on to round 2, where the planned stratagem fires.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "battle/ArmyAdviserSystem.h"
#include "battle/GameEngine.h"
#include "data/BattleRecordTypes.h"
#include "e2e/E2eRun.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "framework/RunReset.h"
#include "level/GL_TrapManager.h"
#include "support/TempDir.h"
#include "units/GameActor.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

// Our units' cells by hero id, as the battle holds them now.
std::map<int, GamePos> OurCells() {
    std::map<int, GamePos> cells;
    if (GameEngine* engine = GameEngine::Instance())
        for (const auto& unit : engine->OurActors)
            if (unit)
                cells[unit->ActorId()] = unit->MapPos();
    return cells;
}

TEST(ReadyPhase, Level002PreparedByClicks) {
    TempDir tmp("e2e_ready_002");
    AssembleLevelContent(tmp.path() / "content", "002");
    const std::string user = (tmp.path() / "user").string();
    const std::string shots = (tmp.path() / "shots").string();

    // What the battle holds when the map is first shown, once planned, after the swap, once it
    // has started, once ours waited and in round 2.
    struct Turn {
        std::optional<GameState> state;
        std::optional<ActorGroupType> side;
        int round = 0;
    };
    std::map<int, GamePos> beforeSwap, afterSwap;
    int adviser = 0;
    int sp = -1, spMax = -1;
    std::size_t plansPlanned = 0, trapsPlanned = 0, plansStarted = 0;
    std::vector<TrapRecordData> adviserTraps;
    Turn waited, second;
    auto turnNow = [] {
        Turn t;
        if (GameEngine* engine = GameEngine::Instance()) {
            t.state = engine->GameState;
            t.side = engine->NowOpGroup;
            t.round = engine->NowRounds;
        }
        return t;
    };
    const int listener = engine::Log::AddListener([&](engine::LogType, std::string_view line) {
        if (line.find("Shot written") == std::string_view::npos)
            return;
        if (line.find("map.png") != std::string_view::npos)
            beforeSwap = OurCells();
        if (line.find("planning.png") != std::string_view::npos) {
            const auto& data = ArmyAdviserSystem::Instance()->NowArmyAdviserData;
            sp = data ? data->SP : -1;
            spMax = data ? data->SPMax : -1;
            if (GameEngine* engine = GameEngine::Instance()) {
                plansPlanned = engine->AdviserPlans().size();
                trapsPlanned = engine->AdviserTraps().size();
            }
        }
        if (line.find("swap.png") != std::string_view::npos)
            afterSwap = OurCells();
        if (line.find("battle.png") != std::string_view::npos) {
            if (GameEngine* engine = GameEngine::Instance()) {
                plansStarted = engine->AdviserPlans().size();
                if (engine->trapManager)
                    for (const TrapRecordData& trap : engine->trapManager->GetAllTrapRecordData())
                        if (trap.AdviserPlotId > 0)
                            adviserTraps.push_back(trap);
            }
        }
        if (line.find("waited.png") != std::string_view::npos) {
            const auto& data = ArmyAdviserSystem::Instance()->NowArmyAdviserData;
            adviser = data ? data->actorID : 0;
            waited = turnNow();
        }
        if (line.find("round2.png") != std::string_view::npos)
            second = turnNow();
    });
    std::vector<std::string> args = {"--headless",
                                     "--seed",
                                     "7",
                                     "--data",
                                     (tmp.path() / "content").string(),
                                     "--user-dir",
                                     user,
                                     "--input",
                                     Input("ready-002.input"),
                                     "--shots",
                                     shots,
                                     "--frames",
                                     "9600"};
    const int played = RunTavrel(args);
    engine::Log::RemoveListener(listener);
    engine::PlayerPrefs::Open("");
    engine::Screen::Reset();
    const std::string log = engine::ReadTextFile((tmp.path() / "user" / "tavrel.log").string()).value_or("");
    ASSERT_EQ(played, 0) << log;

    EXPECT_NE(log.find("GameFight.Run 002"), std::string::npos);
    EXPECT_EQ(Count(log, "Toast: 出战角色已达上限！"), 1u) << log;
    // 沈岚 (forced), 陆沉 and 顾鸣 go out; 苏砚, taken in and out again, stays behind.
    ASSERT_EQ(beforeSwap.size(), 3u);
    EXPECT_TRUE(beforeSwap.count(1) && beforeSwap.count(2) && beforeSwap.count(4));
    EXPECT_EQ(adviser, 2);
    // 嘲讽 (4) on the crossbowman for round 2 and 地刺 (3) laid once: the points fell by both costs.
    EXPECT_EQ(Count(log, "设置回合:2/25"), 1u);
    EXPECT_EQ(plansPlanned, 1u);
    EXPECT_EQ(trapsPlanned, 1u);
    EXPECT_EQ(spMax, 10);
    EXPECT_EQ(sp, spMax - 4 - 3);
    // Once started, the plan waits for its round and the ready trap is one of the level's traps.
    EXPECT_EQ(plansStarted, 1u);
    ASSERT_EQ(adviserTraps.size(), 1u);
    EXPECT_EQ(adviserTraps[0].GetPos(), engine::Vector2Int(19, 12));
    EXPECT_EQ(adviserTraps[0].Camp, ActorGroupType::Our);
    EXPECT_TRUE(adviserTraps[0].Enabled);
    // The two heroes on the western slots took each other's cells; 沈岚 kept hers.
    ASSERT_EQ(afterSwap.size(), 3u);
    EXPECT_EQ(afterSwap[1], beforeSwap[1]);
    EXPECT_EQ(afterSwap[2], beforeSwap[4]);
    EXPECT_EQ(afterSwap[4], beforeSwap[2]);
    // Once all of ours waited, the first round went on to the other sides; then round 2 came back
    // to ours, opened by the planned stratagem.
    EXPECT_EQ(waited.state, GameState::Playing);
    EXPECT_EQ(waited.round, 1);
    ASSERT_TRUE(waited.side.has_value());
    EXPECT_NE(*waited.side, ActorGroupType::Our);
    EXPECT_EQ(second.state, GameState::Playing);
    EXPECT_EQ(second.round, 2);
    EXPECT_EQ(second.side, ActorGroupType::Our);
    EXPECT_EQ(Count(log, "Toast: 触发了计策：嘲讽，计策"), 1u) << log;
    EXPECT_EQ(FirstLine(log, "[Exception]"), "");
    EXPECT_EQ(FirstLine(log, "[Error]"), "");
    for (const char* shot :
         {"hub", "sortie", "adviser", "map", "planning", "swap", "battle", "waited", "round2"})
        EXPECT_TRUE(fs::exists(fs::path(shots) / (std::string(shot) + ".png"))) << shot;
}

// The hub of level 002 saved by clicks (保存游戏, slot 1 twice, yes), then a second start in the
// same user folder on the shipped launcher: 继续游戏 loads the slot back to the same hub.
TEST(ReadyPhase, Level002HubSavedByClicksLoadsAfterARestart) {
    TempDir tmp("e2e_ready_002_save");
    AssembleLevelContent(tmp.path() / "content", "002");
    const std::string user = (tmp.path() / "user").string();
    auto run = [&](const std::string& data, const char* input, const char* frames) {
        std::vector<std::string> args = {"--headless",
                                         "--seed",
                                         "7",
                                         "--data",
                                         data,
                                         "--user-dir",
                                         user,
                                         "--input",
                                         Input(input),
                                         "--shots",
                                         (tmp.path() / "shots").string(),
                                         "--frames",
                                         frames};
        const int code = RunTavrel(args);
        engine::PlayerPrefs::Open("");
        engine::Screen::Reset();
        return code;
    };
    auto log = [&] {
        return engine::ReadTextFile((tmp.path() / "user" / "tavrel.log").string()).value_or("");
    };

    ASSERT_EQ(run((tmp.path() / "content").string(), "ready-002-save.input", "1600"), 0) << log();
    const std::string saved = log();
    EXPECT_NE(saved.find("SaveData slot:0 written"), std::string::npos) << saved;
    EXPECT_EQ(FirstLine(saved, "[Exception]"), "");
    EXPECT_EQ(FirstLine(saved, "[Error]"), "");

    std::optional<GameState> state;
    const int listener = engine::Log::AddListener([&](engine::LogType, std::string_view line) {
        if (line.find("Shot written") != std::string_view::npos &&
            line.find("loaded.png") != std::string_view::npos)
            if (GameEngine* engine = GameEngine::Instance())
                state = engine->GameState;
    });
    const int loaded = run(TAVREL_SOURCE_DIR "/assets", "load-slot.input", "2400");
    engine::Log::RemoveListener(listener);
    const std::string second = log();
    ASSERT_EQ(loaded, 0) << second;
    EXPECT_NE(second.find("GameFight.Run 002"), std::string::npos) << second;
    EXPECT_EQ(state, GameState::Ready);
    EXPECT_EQ(FirstLine(second, "[Exception]"), "");
    EXPECT_EQ(FirstLine(second, "[Error]"), "");
}

}  // namespace
