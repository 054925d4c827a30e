// Writing and reading a save record of about 100 KB through the record file layer, beside the floors
// (the same bytes through a bare write, fsync and rename written here, not the game's atomic writer,
// and the same with the folder flushed after the rename; a plain read of the file) and the
// serialiser and reader alone in memory (to set beside the platform formatter's figures; see
// docs/performance.md). Every benchmark first checks once, outside the timing, that its work gives
// back a graph equal to the one written, and reports an error instead of a figure when it does not.
// With TAVREL_BENCH_BREAK set, the check is handed a damaged copy, to show that it sees one.
#include "data/GameRecordFileHandler.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "tests/support/RecordFixtures.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool Broken() {
    return std::getenv("TAVREL_BENCH_BREAK") != nullptr;
}

struct Setup {
    Setup() {
        engine::Log::SetStderr(false);
        engine::Paths::SetContentRoot(std::string(TAVREL_SOURCE_DIR) + "/assets");
        std::string tmpl = (fs::temp_directory_path() / "tavrel_bench_XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        path = (dir / "GameRecordData1.dat").string();
        handler = engine::GameObject::Create("GameManager")->AddComponent<GameRecordFileHandler>();
        handler->SaveDataToFile(*record, path, nullptr);
        bytes = engine::ReadBinaryFile(path).value_or(std::vector<std::uint8_t>{});
        want = Fixture::Dump(*record);
    }
    ~Setup() { fs::remove_all(dir); }
    fs::path dir;
    std::string path;
    std::shared_ptr<Fixture::Record> record = Fixture::BuildBig();
    engine::Ref<GameRecordFileHandler> handler;
    std::vector<std::uint8_t> bytes;
    std::string want;
};

Setup& Shared() {
    static Setup s;
    return s;
}

// Reads the file through the handler; the read completes on a later frame, so frames are stepped
// until it has (none when the handler calls back at once).
std::shared_ptr<Fixture::Record> LoadOnce(Setup& s) {
    std::shared_ptr<Fixture::Record> got;
    bool done = false;
    s.handler->LoadData<Fixture::Record>(s.path, [&](std::shared_ptr<Fixture::Record> r) {
        got = std::move(r);
        done = true;
    });
    if (!done)
        engine::Engine::RunUntil([&] { return done; }, 8);
    return got;
}

// True when the graph read equals the one written; a wrong one fails the benchmark.
bool Verify(benchmark::State& state, std::shared_ptr<Fixture::Record> got) {
    if (got && Broken())
        got->gold += 1;
    if (!got) {
        state.SkipWithError("the record did not read back");
        return false;
    }
    if (Fixture::Dump(*got) != Shared().want) {
        state.SkipWithError("the record read back differs from the one written");
        return false;
    }
    return true;
}

void BM_SaveDataToFile(benchmark::State& state) {
    auto& s = Shared();
    bool ok = false;
    s.handler->SaveDataToFile(*s.record, s.path, [&](bool r) { ok = r; });
    if (!ok) {
        state.SkipWithError("write failed");
        return;
    }
    if (!Verify(state, LoadOnce(s)))
        return;
    for (auto _ : state) {
        s.handler->SaveDataToFile(*s.record, s.path, [&](bool r) { ok = r; });
        if (!ok) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(s.bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(s.bytes.size());
}

// The floor of a durable save: the bytes written to a fixed temporary name, flushed, closed and renamed
// over the file. Nothing else: no unique name, no error text, no flush of the folder.
bool BareWriteSyncRename(const std::string& tmp, const std::string& path,
                         const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok && ::rename(tmp.c_str(), path.c_str()) == 0;
}

void BM_WriteSyncRenameFloor(benchmark::State& state) {
    auto& s = Shared();
    const std::string floor = (s.dir / "floor.dat").string();
    const std::string tmp = (s.dir / ".floor.dat.tmp").string();
    std::vector<std::uint8_t> written = s.bytes;
    if (Broken())
        written.pop_back();
    if (!BareWriteSyncRename(tmp, floor, written) ||
        engine::ReadBinaryFile(floor).value_or(std::vector<std::uint8_t>{}) != s.bytes) {
        state.SkipWithError("the floor's file does not hold the bytes written");
        return;
    }
    for (auto _ : state) {
        if (!BareWriteSyncRename(tmp, floor, s.bytes)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(s.bytes.size()));
}

// The same floor with the one step of the game's writer that makes the rename itself durable: the
// folder flushed after it. Beside the save, it shows how much of the save's gap to the floor is that
// flush, which the save keeps (a save must never be lost).
void BM_WriteSyncRenameFlushFolderFloor(benchmark::State& state) {
    auto& s = Shared();
    const std::string floor = (s.dir / "floor.dat").string();
    const std::string tmp = (s.dir / ".floor.dat.tmp").string();
    auto write = [&](const std::vector<std::uint8_t>& bytes) {
        if (!BareWriteSyncRename(tmp, floor, bytes))
            return false;
        const int dirfd = ::open(s.dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (dirfd < 0)
            return false;
        const bool ok = ::fsync(dirfd) == 0;
        return ::close(dirfd) == 0 && ok;
    };
    std::vector<std::uint8_t> written = s.bytes;
    if (Broken())
        written.pop_back();
    if (!write(written) || engine::ReadBinaryFile(floor).value_or(std::vector<std::uint8_t>{}) != s.bytes) {
        state.SkipWithError("the floor's file does not hold the bytes written");
        return;
    }
    for (auto _ : state) {
        if (!write(s.bytes)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(s.bytes.size()));
}

void BM_LoadData(benchmark::State& state) {
    auto& s = Shared();
    if (!Verify(state, LoadOnce(s)))
        return;
    for (auto _ : state) {
        if (!LoadOnce(s)) {
            state.SkipWithError("read failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(s.bytes.size()));
}

void BM_ReadFileFloor(benchmark::State& state) {
    auto& s = Shared();
    std::vector<std::uint8_t> got = engine::ReadBinaryFile(s.path).value_or(std::vector<std::uint8_t>{});
    if (Broken() && !got.empty())
        got.back() ^= 1;
    if (got != s.bytes) {
        state.SkipWithError("the file does not hold the bytes written");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::ReadBinaryFile(s.path));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(s.bytes.size()));
}

void BM_SerializeInMemory(benchmark::State& state) {
    auto& s = Shared();
    auto plain = engine::nrbf::Serialize(*s.record);
    if (!plain || !Verify(state, engine::nrbf::Deserialize<Fixture::Record>(*plain)))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::nrbf::Serialize(*s.record));
    state.counters["bytes"] = static_cast<double>(plain->size());
}

void BM_DeserializeInMemory(benchmark::State& state) {
    auto& s = Shared();
    auto plain = engine::nrbf::Serialize(*s.record).value_or(std::vector<std::uint8_t>{});
    if (!Verify(state, engine::nrbf::Deserialize<Fixture::Record>(plain)))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::nrbf::Deserialize<Fixture::Record>(plain));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plain.size()));
}

double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

}  // namespace

BENCHMARK(BM_SaveDataToFile)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_WriteSyncRenameFloor)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_WriteSyncRenameFlushFolderFloor)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_LoadData)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ReadFileFloor)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SerializeInMemory)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_DeserializeInMemory)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
