// Writing and reading a save record of about 100 KB through the record file layer, beside the floor
// (the same bytes through a plain write, sync and rename) and the serialiser alone in memory (to set
// beside the platform formatter's figures; see docs/performance.md).
#include "data/GameRecordFileHandler.h"
#include "engine/core/Files.h"
#include "engine/core/Paths.h"
#include "tests/support/RecordFixtures.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct Setup {
    Setup() {
        engine::Paths::SetContentRoot(std::string(TAVREL_SOURCE_DIR) + "/assets");
        std::string tmpl = (fs::temp_directory_path() / "tavrel_bench_XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        path = (dir / "GameRecordData1.dat").string();
        handler = engine::GameObject::Create("GameManager")->AddComponent<GameRecordFileHandler>();
        handler->SaveDataToFile(*record, path, nullptr);
        bytes = engine::ReadBinaryFile(path).value();
    }
    ~Setup() { fs::remove_all(dir); }
    fs::path dir;
    std::string path;
    std::shared_ptr<Fixture::Record> record = Fixture::BuildBig();
    engine::Ref<GameRecordFileHandler> handler;
    std::vector<std::uint8_t> bytes;
};

Setup& Shared() {
    static Setup s;
    return s;
}

void BM_SaveDataToFile(benchmark::State& state) {
    auto& s = Shared();
    for (auto _ : state) {
        bool ok = false;
        s.handler->SaveDataToFile(*s.record, s.path, [&](bool r) { ok = r; });
        if (!ok) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(s.bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(s.bytes.size());
}

void BM_WriteSyncRenameFloor(benchmark::State& state) {
    auto& s = Shared();
    std::string floor = (s.dir / "floor.dat").string();
    for (auto _ : state)
        if (!engine::WriteFileAtomic(floor, s.bytes.data(), s.bytes.size())) state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(s.bytes.size()));
}

void BM_LoadData(benchmark::State& state) {
    auto& s = Shared();
    for (auto _ : state) {
        std::shared_ptr<Fixture::Record> got;
        s.handler->LoadData<Fixture::Record>(s.path, [&](std::shared_ptr<Fixture::Record> r) { got = std::move(r); });
        if (!got) state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(s.bytes.size()));
}

void BM_SerializeInMemory(benchmark::State& state) {
    auto& s = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(engine::nrbf::Serialize(*s.record));
}

void BM_DeserializeInMemory(benchmark::State& state) {
    auto& s = Shared();
    auto plain = engine::nrbf::Serialize(*s.record).value();
    for (auto _ : state) benchmark::DoNotOptimize(engine::nrbf::Deserialize<Fixture::Record>(plain));
}

}  // namespace

BENCHMARK(BM_SaveDataToFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSyncRenameFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadData)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerializeInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeserializeInMemory)->Unit(benchmark::kMicrosecond);
