// The start as a player waits for it: the whole game program, run headless to its first frame
// (`tavrel --headless --frames 1`, a fresh user folder each run), timed from the spawn to its exit,
// beside two floors: a bare headless SDL program that shows one frame (bench/support/BareSdlStart.cpp)
// and `true`, the cost of any process. Figures and goals: docs/performance.md ("The title screen").
// Each run of the game is checked: it exits with 0 and its log holds the backend's line; with
// TAVREL_BENCH_BREAK set the check expects another exit code, to show that it sees a wrong one.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The program's exit code, its output thrown away; -1 when it could not be run or did not exit.
int RunQuiet(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

fs::path FreshFolder() {
    std::string pattern = (fs::temp_directory_path() / "tavrel-start-XXXXXX").string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const int expected = std::getenv("TAVREL_BENCH_BREAK") ? 1 : 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path user = FreshFolder();
        state.ResumeTiming();
        const int code = RunQuiet({TAVREL_GAME_PROGRAM, "--headless", "--frames", "1", "--data",
                                   std::string(TAVREL_SOURCE_DIR) + "/assets", "--user-dir", user.string()});
        state.PauseTiming();
        const bool logged = ReadAll(user / "tavrel.log").find("Backend: headless") != std::string::npos;
        std::error_code ec;
        fs::remove_all(user, ec);
        if (user.empty() || code != expected || !logged) {
            state.SkipWithError(("the game exited with " + std::to_string(code) + ", expected " +
                                 std::to_string(expected) + (logged ? "" : ", and logged no backend line"))
                                    .c_str());
            break;
        }
        state.ResumeTiming();
    }
}

void BM_StartFloorBareSdl(benchmark::State& state) {
    for (auto _ : state) {
        if (RunQuiet({TAVREL_BARE_SDL_PROGRAM}) != 0) {
            state.SkipWithError("the bare SDL program failed");
            break;
        }
    }
}

void BM_StartFloorTrue(benchmark::State& state) {
    for (auto _ : state) {
        if (RunQuiet({"true"}) != 0) {
            state.SkipWithError("`true` failed");
            break;
        }
    }
}

double Least(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_StartToFirstFrame)
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StartFloorBareSdl)
    ->ComputeStatistics("min", Least)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StartFloorTrue)->ComputeStatistics("min", Least)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
