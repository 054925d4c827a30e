// What the end-to-end tests share: tavrel started in this process as its executable starts it, a
// content root whose launcher starts one level as a test start, a fixture for runs on a copy of the
// campaign that starts at level 002, searches of the run's log, and the game's current record taken
// as its files write it once a given line is logged.
// Header only: only the end-to-end tests include it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/GameRecordData.h"
#include "data/GameRecordFileHandler.h"
#include "data/GameRecordManager.h"
#include "data/GameRecordPath.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/serial/Nrbf.h"
#include "framework/RunReset.h"
#include "game/TavrelMain.h"
#include "support/Golden.h"
#include "support/ImageRead.h"
#include "support/TavrelRun.h"
#include "support/TempDir.h"

namespace e2e {

// TAVREL_E2E_WINDOW=1: the runs play in a real window (software renderer) instead of headless.
inline bool Windowed() {
    const char* window = std::getenv("TAVREL_E2E_WINDOW");
    return window && window[0] == '1';
}

inline std::string Input(const std::string& name) {
    return std::string(TAVREL_FIXTURES_DIR) + "/e2e/" + name;
}

using testsupport::RunTavrel;

// The assets with a launcher that starts `level` for a test (a new record with the heroes who join
// before it, Normal); everything else links back.
inline void AssembleLevelContent(const std::filesystem::path& root, const std::string& level) {
    namespace fs = std::filesystem;
    const fs::path assets = TAVREL_SOURCE_DIR "/assets";
    fs::create_directories(root / "config");
    for (const auto& entry : fs::directory_iterator(assets))
        if (entry.path().filename() != "config")
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(assets / "config"))
        if (entry.path().filename() != "Launcher.json")
            fs::create_symlink(entry.path(), root / "config" / entry.path().filename());
    std::ofstream(root / "config" / "Launcher.json")
        << "{\n  \"_Style\": \"Fight\",\n  \"isSDK\": false,\n  \"IsTest\": true,\n"
           "  \"gameDifficulty\": \"Normal\",\n  \"LevelName\": \""
        << level << "\",\n  \"Version\": \"0.0.0\"\n}\n";
}

// The first line holding the text, or empty.
inline std::string FirstLine(const std::string& log, std::string_view text) {
    const std::size_t at = log.find(text);
    if (at == std::string::npos)
        return "";
    const std::size_t begin = log.rfind('\n', at);
    const std::size_t start = begin == std::string::npos ? 0 : begin + 1;
    return log.substr(start, log.find('\n', at) - start);
}

// Every line holding the text, one per line, or empty.
inline std::string Lines(const std::string& log, std::string_view text) {
    std::string found;
    std::size_t at = 0;
    while ((at = log.find(text, at)) != std::string::npos) {
        const std::size_t begin = log.rfind('\n', at);
        const std::size_t start = begin == std::string::npos ? 0 : begin + 1;
        const std::size_t end = log.find('\n', at);
        found += log.substr(start, end - start) + "\n";
        at = end == std::string::npos ? log.size() : end;
    }
    return found;
}

inline std::size_t Count(const std::string& log, std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

// The game's current record as the record files write it, once a line holding `mark` was logged;
// empty until then. The summary's run time is left out of the bytes and kept on its own: it counts
// every second of play, so a record that was loaded has run on by the time it is looked at.
class RecordAt {
  public:
    explicit RecordAt(std::string mark) : mark_(std::move(mark)) {
        listener_ = engine::Log::AddListener([this](engine::LogType, std::string_view line) {
            if (taken_ || line.find(mark_) == std::string_view::npos)
                return;
            const GameRecordManager* records = GameRecordManager::Instance();
            if (!records || !records->NowGameRecordData || !records->NowGameRecordData->viewData)
                return;
            taken_ = true;
            GameRecordData& record = *records->NowGameRecordData;
            runTime_ = record.viewData->runTime;
            record.viewData->runTime = 0;
            bytes_ = engine::nrbf::Serialize(record).value_or(std::vector<std::uint8_t>{});
            record.viewData->runTime = runTime_;
            level_ = record.GetLevelFileName().value_or("");
            gold_ = record.gold;
            const int* medicine = record.gameBag ? record.gameBag->Medicines.Find(2) : nullptr;
            medicine_ = medicine ? *medicine : 0;
        });
    }
    ~RecordAt() { engine::Log::RemoveListener(listener_); }
    RecordAt(const RecordAt&) = delete;
    RecordAt& operator=(const RecordAt&) = delete;

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    const std::string& level() const { return level_; }
    std::uint64_t runTime() const { return runTime_; }
    int gold() const { return gold_; }
    int medicine() const { return medicine_; }

  private:
    std::string mark_;
    int listener_ = 0;
    bool taken_ = false;
    std::vector<std::uint8_t> bytes_;
    std::string level_;
    std::uint64_t runTime_ = 0;
    int gold_ = 0;
    int medicine_ = 0;
};

// Runs on a full copy of the campaign's content whose launcher starts level 002 as a test start,
// in a temporary folder named after the test: content/, user/ and shots/ under it.
class Level002Run : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        tmp_.emplace("e2e_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        engine::Screen::Reset();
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
        std::vector<std::string> args = {
            "--headless", "--seed",     "7",       "--data", Content(),  "--user-dir",          User(),
            "--input",    Input(input), "--shots", Shots(),  "--frames", std::to_string(frames)};
        return RunTavrel(args);
    }
    std::string Log() const {
        return engine::ReadTextFile((tmp_->path() / "user" / "tavrel.log").string()).value_or("");
    }
    std::string Content() const { return (tmp_->path() / "content").string(); }
    std::string User() const { return (tmp_->path() / "user").string(); }
    std::string Shots() const { return (tmp_->path() / "shots").string(); }
    // With TAVREL_SHOTS set to a folder the run's shots are kept there for a look.
    void KeepShots() const {
        namespace fs = std::filesystem;
        if (const char* keep = std::getenv("TAVREL_SHOTS"))
            for (const auto& shot : fs::directory_iterator(Shots()))
                fs::copy_file(shot.path(), fs::path(keep) / shot.path().filename(),
                              fs::copy_options::overwrite_existing);
    }
    // The record the run wrote to slot 1, read back as the game reads a slot; null when it could not
    // be read.
    std::shared_ptr<GameRecordData> ReadSlot1() const {
        engine::Engine::Reset();
        engine::Paths::SetContentRoot(Content());
        engine::Paths::SetUserRoot(User());
        engine::Ref<GameRecordFileHandler> files =
            engine::GameObject::Create("GameManager")->AddComponent<GameRecordFileHandler>();
        std::shared_ptr<GameRecordData> read;
        files->LoadData<GameRecordData>(GameRecordPath::GetRecordDataFilePath(0),
                                        [&](std::shared_ptr<GameRecordData> r) { read = std::move(r); });
        engine::Engine::RunFrames(1);
        if (read)
            GameRecordManager::PrepareReadRecord(*read);
        return read;
    }
    std::optional<TempDir> tmp_;
};

// Each shot of a run against its recorded picture in tests/fixtures/e2e/<folder>/ (or recorded, with
// TAVREL_UPDATE_GOLDEN=1). Glyphs depend on the face: on a machine whose CJK font is another, the
// pictures are not compared.
inline void ExpectShotsAsRecorded(const std::filesystem::path& shots, const std::string& folder,
                                  const std::vector<std::string>& names) {
    if (const std::string skip = testsupport::GoldenFontSkipReason("the shots were recorded");
        !skip.empty()) {
        std::cout << "[ SKIPPED  ] " << skip << "\n";
        return;
    }
    const std::filesystem::path golden = std::filesystem::path(TAVREL_FIXTURES_DIR) / "e2e" / folder;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const engine::RgbImage frame = testsupport::ReadImageRGB((shots / (name + ".png")).string());
        ASSERT_GT(frame.width, 0);
        testsupport::CompareWithGolden(frame, (golden / (name + ".png")).string());
    }
}

}  // namespace e2e
