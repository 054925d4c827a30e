// The depot as a player meets it, end to end: tavrel started headless on a content folder whose
// launcher opens level 002 as a test start, the record given 1000 gold when the ready hub first shows,
// then played by an input script through the hub's depot button, a purchase of three 金创药 in the
// shop, one sold back from the warehouse, and a save in slot 1 that is read back as the game reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GameBag.h"
#include "data/GameRecordManager.h"
#include "e2e/E2eRun.h"
#include "e2e/HubWait.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "framework/Game.h"
#include "framework/RunReset.h"
#include "framework/UISystem.h"
#include "screens/UIFightDepot.h"
#include "screens/ready/UIFightReady.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

constexpr int kMedicine = 1;  // 金创药, 100 gold in the shop, sold back for 50

// What the depot showed and what the record held, one entry for each change while the depot is open.
struct Seen {
    std::string goldText;
    int gold = 0;
    int medicines = 0;
    bool operator==(const Seen&) const = default;
};
std::vector<Seen> seen;
bool saved = false;

int Medicines(const GameRecordData& record) {
    const int* count = record.gameBag ? record.gameBag->Medicines.Find(kMedicine) : nullptr;
    return count ? *count : 0;
}

// Once the hub is the top panel: the gold set to 1000 through the record's own operation, then every
// change of the depot's gold text or of the record's gold and 金创药 noted until the save.
engine::Task<void> GiveRecordAndWatch() {
    co_await e2e::UntilTheHubIsOpen();
    GameRecordManager* records = GameRecordManager::Instance();
    if (!records || !records->NowGameRecordData) {
        engine::Log::Error("DepotTrade: no record");
        co_return;
    }
    records->ChangeGold(1000 - records->NowGameRecordData->gold);
    engine::Log::Info("DepotTrade: record given");
    for (int frame = 0; frame < 6000 && !saved; ++frame) {
        UIFightDepot* depot = UIFightDepot::Instance();
        records = GameRecordManager::Instance();
        if (depot && depot->isRuning && depot->textGold && records && records->NowGameRecordData) {
            const Seen now{depot->textGold->text, records->NowGameRecordData->gold,
                           Medicines(*records->NowGameRecordData)};
            if (seen.empty() || !(seen.back() == now))
                seen.push_back(now);
        }
        co_await engine::NextFrame();
    }
}

class DepotTrade : public Level002Run {
  protected:
    void SetUp() override {
        seen.clear();
        saved = false;
        Level002Run::SetUp();
    }
};

TEST_F(DepotTrade, BuyAndSellAtTheHubAndSave) {
    std::shared_ptr<GameRecordData> record;
    bool given = false;
    const int listener = engine::Log::AddListener([&](engine::LogType, std::string_view line) {
        if (!given && line.find("GameFight.Run 002") != std::string_view::npos) {
            given = true;
            engine::Start(GiveRecordAndWatch(), "GiveRecordAndWatch");
        }
        if (line.find("SaveData slot:0 written") != std::string_view::npos) {
            saved = true;
            if (GameRecordManager* records = GameRecordManager::Instance())
                record = records->NowGameRecordData;
        }
    });
    const int played = Run("depot-trade.input", 4800);
    engine::Log::RemoveListener(listener);
    const std::string log = Log();
    KeepShots();
    ASSERT_EQ(played, 0) << log;
    for (const char* bad : {"[Exception]", "[Error]", "not built yet"})
        EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    ASSERT_NE(record, nullptr) << log;

    // The depot opened on the hub's gold; the purchase took 3 × 100, the sale gave back half of 100,
    // and the gold text followed the record at each step.
    ASSERT_FALSE(seen.empty()) << log;
    const int before = seen.front().medicines;
    const std::vector<Seen> expected = {
        {"1000G", 1000, before}, {"700G", 700, before + 3}, {"750G", 750, before + 2}};
    ASSERT_EQ(seen.size(), expected.size()) << log;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].goldText, expected[i].goldText) << "step " << i;
        EXPECT_EQ(seen[i].gold, expected[i].gold) << "step " << i;
        EXPECT_EQ(seen[i].medicines, expected[i].medicines) << "step " << i;
    }

    // The record as written to slot 1, read back as the game reads a slot: bag and gold as the depot
    // left them.
    const std::shared_ptr<GameRecordData> read = ReadSlot1();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->gold, 750);
    EXPECT_EQ(Medicines(*read), before + 2);
    ASSERT_TRUE(read->gameBag && record->gameBag);
    const GameBag& left = *record->gameBag;
    const GameBag& back = *read->gameBag;
    for (const auto& [bag, name] :
         {std::pair{&GameBag::Medicines, "medicines"}, std::pair{&GameBag::Props, "props"},
          std::pair{&GameBag::Treasures, "treasures"}, std::pair{&GameBag::Materials, "materials"}}) {
        EXPECT_EQ((left.*bag).Count(), (back.*bag).Count()) << name;
        for (const auto& [id, count] : left.*bag) {
            const int* found = (back.*bag).Find(id);
            EXPECT_TRUE(found && *found == count) << name << " " << id;
        }
    }
    engine::Engine::Reset();
    for (const char* shot : {"depot", "count", "bought", "sold", "saved"})
        EXPECT_TRUE(fs::exists(fs::path(Shots()) / (std::string(shot) + ".png"))) << shot;
}

}  // namespace
