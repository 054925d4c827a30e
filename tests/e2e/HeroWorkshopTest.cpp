// The hero screens as a player meets them, end to end: tavrel started headless on a content folder
// whose launcher opens level 002 as a test start, the record given gold, the promotion item and a
// hero ready to change when the ready hub first shows, then played by an input script through the
// hero's details and the profession change back to the hub and a save in slot 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GameRecordFileHandler.h"
#include "data/GameRecordManager.h"
#include "data/GameRecordPath.h"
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
#include "game/TavrelMain.h"
#include "screens/ready/UIFightReady.h"
#include "support/TempDir.h"
#include "units/ActorData.h"

namespace fs = std::filesystem;

namespace {

// Once the hub is the top panel (its words still showing over it): 20000 gold, one 晋升兵书 and
// 沈岚 raised until she may change, through the record's own operations.
engine::Task<void> GiveRecordAtTheHub() {
    for (int frame = 0; frame < 3000; ++frame) {
        UISystem* ui = Game::UI();
        auto* hub = ui ? dynamic_cast<TavrelFrame::UI::UIFightReady*>(ui->PopPanel()) : nullptr;
        if (hub && hub->isRuning)
            break;
        co_await engine::NextFrame();
    }
    GameRecordManager* records = GameRecordManager::Instance();
    std::shared_ptr<ActorData> hero = records ? records->FindOwnActorData(1) : nullptr;
    if (!hero) {
        engine::Log::Error("HeroWorkshop: no record or no 沈岚");
        co_return;
    }
    records->ChangeGold(20000 - records->NowGameRecordData->gold);
    records->AddProp(301, 1);
    // A level gained as a unit gains it: a full bar of experience, spent on the next level.
    for (int i = 0; i < 200 && !hero->CanChangeProfession(); ++i) {
        hero->AddEXP(100);
        hero->actorEXP -= 100;
        hero->LevelUp();
    }
    engine::Log::Info("HeroWorkshop: record given");
}

class HeroWorkshop : public ::testing::Test {
  protected:
    void SetUp() override {
        tmp_.emplace("e2e_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        engine::Screen::Reset();
        // The campaign's content with a launcher that starts level 002 as a test start.
        fs::copy(TAVREL_SOURCE_DIR "/assets", Content(), fs::copy_options::recursive);
        ASSERT_TRUE(engine::WriteFileAtomic(
            (fs::path(Content()) / "config" / "Launcher.json").string(),
            R"({"_Style": "Fight", "isSDK": false, "IsTest": true, "gameDifficulty": "Normal", )"
            R"("LevelName": "002", "Version": "0.0.0"})"));
    }
    void TearDown() override {
        engine::PlayerPrefs::Open("");
        engine::Screen::Reset();
        tmp_.reset();
    }
    int Run(const std::string& input, int frames) {
        std::vector<std::string> args = {"tavrel",     "--headless",
                                         "--seed",     "7",
                                         "--data",     Content(),
                                         "--user-dir", User(),
                                         "--input",    std::string(TAVREL_FIXTURES_DIR) + "/e2e/" + input,
                                         "--shots",    Shots(),
                                         "--frames",   std::to_string(frames)};
        std::vector<const char*> argv;
        for (const auto& a : args)
            argv.push_back(a.c_str());
        RunReset::ResetForNewRun();
        engine::Screen::Reset();
        return TavrelMain(static_cast<int>(argv.size()), argv.data());
    }
    std::string Log() const {
        return engine::ReadTextFile((tmp_->path() / "user" / "tavrel.log").string()).value_or("");
    }
    std::string Content() const { return (tmp_->path() / "content").string(); }
    std::string User() const { return (tmp_->path() / "user").string(); }
    std::string Shots() const { return (tmp_->path() / "shots").string(); }
    std::optional<TempDir> tmp_;
};

TEST_F(HeroWorkshop, PromoteAtTheHubAndSave) {
    std::shared_ptr<GameRecordData> saved;
    bool given = false;
    const int listener = engine::Log::AddListener([&](engine::LogType, std::string_view line) {
        if (!given && line.find("GameFight.Run 002") != std::string_view::npos) {
            given = true;
            engine::Start(GiveRecordAtTheHub(), "GiveRecordAtTheHub");
        }
        if (line.find("SaveData.......index:0 ok:True") != std::string_view::npos)
            if (GameRecordManager* records = GameRecordManager::Instance())
                saved = records->NowGameRecordData;
    });
    const int played = Run("hero-promote.input", 4800);
    engine::Log::RemoveListener(listener);
    const std::string log = Log();
    // With TAVREL_SHOTS set to a folder the shots are kept there for a look.
    if (const char* keep = std::getenv("TAVREL_SHOTS"))
        for (const auto& shot : fs::directory_iterator(Shots()))
            fs::copy_file(shot.path(), fs::path(keep) / shot.path().filename(),
                          fs::copy_options::overwrite_existing);
    ASSERT_EQ(played, 0) << log;
    for (const char* bad : {"[Exception]", "[Error]"})
        EXPECT_EQ(log.find(bad), std::string::npos) << log;
    ASSERT_NE(saved, nullptr) << log;
    // The record as written to slot 1, read back as the game reads a slot.
    engine::Engine::Reset();
    engine::Paths::SetContentRoot(Content());
    engine::Paths::SetUserRoot(User());
    engine::Ref<GameRecordFileHandler> files =
        engine::GameObject::Create("GameManager")->AddComponent<GameRecordFileHandler>();
    std::shared_ptr<GameRecordData> read;
    files->LoadData<GameRecordData>(GameRecordPath::GetRecordDataFilePath(0),
                                    [&](std::shared_ptr<GameRecordData> r) { read = std::move(r); });
    engine::Engine::RunFrames(1);
    ASSERT_NE(read, nullptr);
    GameRecordManager::PrepareReadRecord(*read);
    for (const std::shared_ptr<GameRecordData>& record : {saved, read}) {
        const std::shared_ptr<ActorData>* found = record->ownActors.Find(1);
        ASSERT_TRUE(found && *found);
        const ActorData& hero = **found;
        EXPECT_EQ(hero.professionID, 2);
        EXPECT_EQ(hero.actorLevel, 1);
        EXPECT_EQ(record->gold, 10000);
        const int* book = record->gameBag->Props.Find(301);
        EXPECT_TRUE(!book || *book == 0);
    }
    const ActorData& before = **saved->ownActors.Find(1);
    const ActorData& after = **read->ownActors.Find(1);
    EXPECT_EQ(after.actorBaseCE, before.actorBaseCE);
    EXPECT_EQ(after.actorBaseHP, before.actorBaseHP);
    engine::Engine::Reset();
    for (const char* shot : {"hub", "sortie", "details", "transfer", "ask", "promoted", "saved"})
        EXPECT_TRUE(fs::exists(fs::path(Shots()) / (std::string(shot) + ".png"))) << shot;
}

}  // namespace
