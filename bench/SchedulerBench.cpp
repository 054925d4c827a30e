// The cost of one frame step with many waits to resume: coroutines waiting a frame, timers with
// spread due times, and per-frame component updates. Baseline figures: docs/performance.md.
#include <benchmark/benchmark.h>

#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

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
    for (auto _ : state)
        engine::Engine::Step();
    state.SetItemsProcessed(resumed);
    engine::Engine::Reset();
}
BENCHMARK(BM_NextFrameWaits)->Arg(1000)->Arg(10000);

void BM_DelayTimers(benchmark::State& state) {
    engine::Engine::Reset();
    long resumed = 0;
    // Due times spread over 1 to 10 frames, so every step pops a tenth to all of them.
    for (int i = 0; i < state.range(0); ++i)
        Timer((1 + i % 10) / 60.0, &resumed);
    for (auto _ : state)
        engine::Engine::Step();
    state.SetItemsProcessed(resumed);
    engine::Engine::Reset();
}
BENCHMARK(BM_DelayTimers)->Arg(10000);

void BM_ComponentUpdates(benchmark::State& state) {
    engine::Engine::Reset();
    long updates = 0;
    for (int i = 0; i < state.range(0); ++i) {
        engine::GameObject::Create("s")->AddComponent<Spinner>()->updates = &updates;
    }
    for (auto _ : state)
        engine::Engine::Step();
    state.SetItemsProcessed(updates);
    engine::Engine::Reset();
}
BENCHMARK(BM_ComponentUpdates)->Arg(10000);

}  // namespace
