// The auto-save step of a round from 2 on (round copy promoted to the auto save with its screenshot,
// index, index backup and statistics backup; the new round copy with its screenshot; the statistics)
// on a save record of about 100 KB, beside its floor: the same eight files' bytes through the plain
// atomic write. Figures: docs/performance.md, "Record files".
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "data/BattleStateSource.h"
#include "data/GameRecordManager.h"
#include "data/GameRecordPath.h"
#include "data/GameStat.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/Screen.h"
#include "tests/support/HeroTables.h"
#include "units/WeaponManager.h"

namespace fs = std::filesystem;

namespace {

// Times RefreshAutoRecordData as the round number advances, beside the plain atomic write of the
// same eight files' bytes. Both benchmarks draw on one Setup, built on first use, which points the
// user root at a temporary directory, starts the record manager, grows its record and runs the
// step for rounds 1 and 2. It then reads the eight files back into memory for the floor to write.
// The battle itself is a stub installed as the state source, whose round the timed loop raises
// before each call.
class Battle : public BattleStateSource {
  public:
    int round = 2;
    int NowRounds() const override { return round; }
    ActorGroupType NowOpGroup() const override { return ActorGroupType::Our; }
    GameState NowGameState() const override { return GameState::Playing; }
    int NowLevelNodeGuid() const override { return 0; }
    std::vector<std::shared_ptr<ActorData>> CampActorDatas(ActorGroupType) override { return {}; }
    void RefreshRecordLists(GameRecordData&) override {}
    void ResetAdviser() override {}
};

struct Setup {
    Setup() {
        engine::Log::SetStderr(false);
        engine::Paths::SetContentRoot(std::string(TAVREL_SOURCE_DIR) + "/assets");
        std::string tmpl = (fs::temp_directory_path() / "tavrel_autosave_XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        engine::Paths::SetUserRoot(dir.string());
        hero_tables::LoadCampaign();
        // The single level's file column, 001, matches the NextLevel set next.
        GameGloble::tbLevelList.LoadFromString("ID,名称,地图,文件\n1,初阵,map001,001\n");
        GameGloble::NextLevel = "001";
        BattleStateSource::Install(&battle);
        engine::Screen::OnResized(320, 180, false);
        GameRecordFileHandler::SetFrameReader(
            [](const GameRecordFileHandler::CameraList&, int, int, int w, int h) {
                engine::RgbImage image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 3))};
                // As 7 and 251 share no factor, the bytes run through all of 0 to 250 before
                // repeating: index 35 gives 245, index 36 gives 1.
                for (std::size_t i = 0; i < image.pixels.size(); ++i)
                    image.pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
                return std::optional<engine::RgbImage>(std::move(image));
            });
        engine::GameObject* go = engine::GameObject::Create("GameManager");
        records = go->AddComponent<GameRecordManager>();
        go->AddComponent<GameStat>();
        // Runs the engine until the manager has its global info, which must be there before a new
        // record is begun.
        engine::Engine::RunUntil([&] { return records->GameRecordGlobalInfo != nullptr; }, 10);
        records->InitNewGameRecord(100);
        for (int id = 1; id <= 6; ++id) {
            auto hero = std::make_shared<ActorData>();
            if (hero->Init(id, 5, ActorGroupType::Our, false))
                records->AddOwnHero(hero);
        }
        // Weapons until the record file is about 100 KB.
        while (RecordBytes() < 100'000)
            WeaponManager::CreateWeaponsInBag(12, 20);
        // Round 1 goes first to leave the round copy that round 2 promotes; only then are all
        // eight files there to read.
        battle.round = 1;
        records->RefreshAutoRecordData();
        battle.round = 2;
        records->RefreshAutoRecordData();
        // The record file stays first in this list, because files[0] supplies the record_bytes
        // counter.
        for (const char* name :
             {"GameRecordData100.dat", "GameRecordCapture100.jpg", "GameRecordGlobalInfo.dat",
              "GameRecordGlobalInfoCopy.dat", "GameStatCopy.dat", "GameRecordData101.dat",
              "GameRecordCapture101.jpg", "GameStat.dat"})
            files.push_back(engine::ReadBinaryFile(GameRecordPath::GetRecordRootPath() + "/" + name).value());
    }
    // The stub is uninstalled first, since battle is a member and dies right after this body.
    ~Setup() {
        BattleStateSource::Install(nullptr);
        engine::Engine::Reset();
        fs::remove_all(dir);
    }
    // Measures by serializing in memory, so the growth loop can check the size after each batch of
    // 20 weapons without writing a file.
    std::size_t RecordBytes() {
        records->NowGameRecordData->gameBag->RefreshInfo();
        return engine::nrbf::Serialize(*records->NowGameRecordData).value().size();
    }
    fs::path dir;
    Battle battle;
    GameRecordManager* records = nullptr;
    std::vector<std::vector<std::uint8_t>> files;
};

// The static is built once, so the round count and files on disk carry over between benchmark
// runs.
Setup& Shared() {
    static Setup s;
    return s;
}

void BM_AutoSaveStepRoundTwoOn(benchmark::State& state) {
    auto& s = Shared();
    for (auto _ : state) {
        // Setup ends on round 2, so the first timed step is round 3, and the number never goes
        // back.
        ++s.battle.round;
        s.records->RefreshAutoRecordData();
    }
    state.counters["record_bytes"] = static_cast<double>(s.files[0].size());
}

void BM_AutoSaveFloorSameFiles(benchmark::State& state) {
    auto& s = Shared();
    // Lies inside the temporary directory, so the destructor removes it too.
    const std::string floor = (s.dir / "floor").string();
    fs::create_directories(floor);
    for (auto _ : state)
        for (std::size_t i = 0; i < s.files.size(); ++i)
            if (!engine::WriteFileAtomic(floor + "/f" + std::to_string(i), s.files[i].data(),
                                         s.files[i].size()))
                state.SkipWithError("write failed");
}

}  // namespace

BENCHMARK(BM_AutoSaveStepRoundTwoOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSaveFloorSameFiles)->Unit(benchmark::kMillisecond);
