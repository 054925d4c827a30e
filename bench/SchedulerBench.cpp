// The cost of one frame step with many waits to resume: coroutines waiting a frame, timers with
// spread due times, and per-frame component updates. Baseline figures: docs/performance.md. Before
// timing, each benchmark steps a few frames and checks that every wait resumed (or every update ran)
// as often as it should, reporting an error instead of a figure when not; with TAVREL_BENCH_BREAK set
// the check is handed a count one short, to show that it sees one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <cstdlib>
#include <string>

#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

// Steps `frames` frames and checks that the counter grew by at least `least` and at most `most`.
bool Verify(benchmark::State& state, long& counter, int frames, long least, long most) {
    counter = 0;
    engine::Engine::RunFrames(frames);
    const long got = counter - (std::getenv("TAVREL_BENCH_BREAK") ? 1 : 0);
    counter = 0;
    if (got < least || got > most) {
        state.SkipWithError(("resumed " + std::to_string(got) + " times over " + std::to_string(frames) +
                             " frames, expected " + std::to_string(least) + " to " + std::to_string(most))
                                .c_str());
        engine::Engine::Reset();
        return false;
    }
    return true;
}

engine::Task<void> EveryFrame(long* resumed) {
    for (;;) {
        co_await engine::NextFrame();
        ++*resumed;
    }
}

engine::Task<void> Timer(double seconds, long* resumed) {
    for (;;) {
        co_await engine::Delay(seconds);
        ++*resumed;
    }
}

struct Spinner : engine::Behaviour {
    long* updates = nullptr;
    void Update() override { ++*updates; }
};

void BM_NextFrameWaits(benchmark::State& state) {
    engine::Engine::Reset();
    long resumed = 0;
    for (int i = 0; i < state.range(0); ++i)
        EveryFrame(&resumed);
    if (!Verify(state, resumed, 3, 3 * state.range(0), 3 * state.range(0)))
        return;
    for (auto _ : state)
        engine::Engine::Step();
    state.SetItemsProcessed(resumed);
    engine::Engine::Reset();
}
// The machine is shared: the best of the repetitions is reported beside the median.
double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_NextFrameWaits)->Arg(1000)->Arg(10000)->ComputeStatistics("min", Fastest);

void BM_DelayTimers(benchmark::State& state) {
    engine::Engine::Reset();
    long resumed = 0;
    // Due times spread over 1 to 10 frames, so every step pops a tenth to all of them.
    for (int i = 0; i < state.range(0); ++i)
        Timer((1 + i % 10) / 60.0, &resumed);
    // In 10 frames a timer of k frames is due 10 / k times (rounded down): 27 for each ten timers.
    if (!Verify(state, resumed, 10, 27 * state.range(0) / 10, 27 * state.range(0) / 10))
        return;
    for (auto _ : state)
        engine::Engine::Step();
    state.SetItemsProcessed(resumed);
    engine::Engine::Reset();
}
BENCHMARK(BM_DelayTimers)->Arg(10000)->ComputeStatistics("min", Fastest);

void BM_ComponentUpdates(benchmark::State& state) {
    engine::Engine::Reset();
    long updates = 0;
    for (int i = 0; i < state.range(0); ++i) {
        engine::GameObject::Create("s")->AddComponent<Spinner>()->updates = &updates;
    }
    if (!Verify(state, updates, 3, 3 * state.range(0), 3 * state.range(0)))
        return;
    for (auto _ : state)
        engine::Engine::Step();
    state.SetItemsProcessed(updates);
    engine::Engine::Reset();
}
BENCHMARK(BM_ComponentUpdates)->Arg(10000)->ComputeStatistics("min", Fastest);

}  // namespace
