/*
 * Drives the engine frame by frame and checks when waiting code resumes, in what order, and how it
 * ends. Coroutine tasks wait on timers, conditions or other tasks, while iterator routines and
 * posted callables are advanced by the same Engine::Step. Time, the scheduler and the scene are
 * shared by the whole engine, so it is reset before and after each test. The expected frame
 * numbers rest on a step of 1/60 second. Tests that read the log create their LogCapture before
 * the step or call that should write to it.
 */
#include "engine/async/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/async/Post.h"
#include "engine/async/Routine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

struct SchedulerTest : ::testing::Test {
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

enum class WaitKind { Scaled, Realtime, GameTime };

// Holds two time scales because the second is set after the first frame: this tells a wait that
// fixes its scale at the start from one that follows the clock.
struct WaitCase {
    const char* label;
    WaitKind kind;
    float scaleAtStart;
    float scaleAfterFirstFrame;
    double seconds;
    std::int64_t frame;  // the frame count at which the wait ends
};

// Runs at once up to its first real wait, so a wait that does not suspend writes endedAt before
// any step. The target of the pointer must outlive the task.
Task<void> WaitAndNote(WaitKind kind, double seconds, std::int64_t* endedAt) {
    switch (kind) {
        case WaitKind::Scaled:
            co_await Delay(seconds);
            break;
        case WaitKind::Realtime:
            co_await DelayRealtime(seconds);
            break;
        case WaitKind::GameTime:
            co_await DelayGameTime(seconds);
            break;
    }
    *endedAt = Time::frameCount();
}

}  // namespace

// A scaled second takes 60 frames at scale 1 and 30 at scale 2. The game clock case gains 1/60 in
// its first frame and 3/60 in each later one: the remaining 59/60 needs 20 more frames, which
// makes 21.
TEST_F(SchedulerTest, TimedWaitsFollowTheirClock) {
    const WaitCase cases[] = {
        {"scaled at 1", WaitKind::Scaled, 1, 1, 1.0, 60},
        {"scale 2 halves a scaled wait", WaitKind::Scaled, 2, 2, 1.0, 30},
        {"scale fixed when the wait starts", WaitKind::Scaled, 1, 2, 1.0, 60},
        {"real wait ignores scale", WaitKind::Realtime, 2, 2, 1.0, 60},
        {"game clock follows the scale as it changes", WaitKind::GameTime, 1, 3, 1.0, 21},
        {"zero scaled wait ends at once", WaitKind::Scaled, 1, 1, 0.0, 0},
        {"zero game-clock wait still yields a frame", WaitKind::GameTime, 1, 1, 0.0, 1},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.label);
        Engine::Reset();
        Time::setTimeScale(c.scaleAtStart);
        // Stands for a wait that has not ended; 0 would not do, as the zero scaled wait ends at
        // frame 0.
        std::int64_t endedAt = -1;
        Task<void> task = WaitAndNote(c.kind, c.seconds, &endedAt);
        Engine::Step();
        Time::setTimeScale(c.scaleAfterFirstFrame);
        // The limit of 200 is well above the longest expected wait of 60 frames, so a wait that
        // fails to end gives a failed check instead of a hang.
        Engine::RunUntil([&] { return task.IsCompleted(); }, 200);
        EXPECT_EQ(endedAt, c.frame);
    }
}

TEST_F(SchedulerTest, DueTimersResumeInDueOrderFirstInFirstOutOnTies) {
    std::vector<std::string> order;
    // The name is taken by value, so the coroutine keeps its own copy while it waits; order is
    // captured by reference and must outlive the tasks.
    auto waiter = [&](double s, std::string name) -> Task<void> {
        co_await Delay(s);
        order.push_back(name);
    };
    auto nextFrame = [&](std::string name) -> Task<void> {
        co_await NextFrame();
        order.push_back(name);
        co_await NextFrame();
        order.push_back(name + "2");
    };
    // The braces are evaluated from left to right, so the waits start in the order a, b, n, c, d,
    // which decides the ties.
    Task<void> tasks[] = {waiter(0.5, "a"), waiter(0.25, "b"), nextFrame("n"), waiter(0.5, "c"),
                          waiter(0.25, "d")};
    Engine::Step();
    // A wait begun during a step is not resumed by that same step.
    EXPECT_EQ(order, (std::vector<std::string>{"n"}));
    // Brings the total to 41 frames, enough for 0.25 s at frame 15 and 0.5 s at frame 30. Within
    // each pair the one started first comes first: b before d, a before c.
    Engine::RunFrames(40);
    EXPECT_EQ(order, (std::vector<std::string>{"n", "n2", "b", "d", "a", "c"}));
    for (auto& t : tasks)
        EXPECT_TRUE(t.IsCompletedSuccessfully());
}

namespace {

// Its log pointer is null until the test sets it after AddComponent, so it relies on Start and
// Update waiting for a step.
struct Recorder : Behaviour {
    std::vector<std::string>* log = nullptr;
    void Start() override { log->push_back("start"); }
    void Update() override { log->push_back("update"); }
};

}  // namespace

// The first step gives timer, start and update in that order; the second adds just an update,
// since the timer is spent and Start runs once.
TEST_F(SchedulerTest, StepRunsTimersThenStartsThenUpdates) {
    std::vector<std::string> log;
    auto timer = [&]() -> Task<void> {
        co_await NextFrame();
        log.push_back("timer");
    };
    Task<void> t = timer();
    GameObject::Create("r")->AddComponent<Recorder>()->log = &log;
    EXPECT_TRUE(log.empty());
    Engine::Step();
    Engine::Step();
    EXPECT_EQ(log, (std::vector<std::string>{"timer", "start", "update", "update"}));
}

TEST_F(SchedulerTest, CancelledWaitThrowsAtTheNextStep) {
    CancellationTokenSource cts;
    bool reachedEnd = false;
    // A coroutine lambda must outlive its task, so each is named before it is called.
    auto body = [&]() -> Task<int> {
        // A hundred seconds is far longer than the few frames run here, so nothing but the
        // cancellation can end this wait.
        co_await Delay(100, cts.Token());
        reachedEnd = true;
        co_return 1;
    };
    auto task = body();
    LogCapture log;
    Start(task, "Long");
    Engine::RunFrames(3);
    // Cancelling marks the wait, and the next step resumes the coroutine with an exception thrown
    // from co_await, so the line after it is not reached. This keeps the caller of Cancel() from
    // running other tasks' code.
    cts.Cancel();
    EXPECT_FALSE(task.IsCompleted());  // never resumed inside Cancel()
    Engine::Step();
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_FALSE(reachedEnd);
    EXPECT_THROW(task.Result(), OperationCanceledException);
    EXPECT_EQ(Scheduler::PendingCount(), 1u);  // the dead timer only, skipped when due
    EXPECT_FALSE(log.Contains("[Exception]"));
    // An already cancelled token ends the wait at once.
    auto lateBody = [&]() -> Task<void> { co_await NextFrame(cts.Token()); };
    // The coroutine runs as soon as it is called, meets the cancelled token and ends without a
    // step.
    auto late = lateBody();
    EXPECT_TRUE(late.IsCanceled());
}

TEST_F(SchedulerTest, FailedStartedTaskLogsNameMessageAndTaskChain) {
    auto inner = []() -> Task<int> {
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    auto outer = [&]() -> Task<void> {
        Task<int> t = inner();
        // The name is given after the inner task has started but before it fails in the next step.
        // The failure passes through co_await into the outer task, and the log lists the chain
        // from the innermost task outwards.
        t.SetName("LoadTable");
        co_await t;
    };
    LogCapture log;
    Start(outer(), "Game.Run");
    Engine::Step();
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "[Exception]Game.Run ex:boom");
    EXPECT_EQ(log.Lines()[1].text, "  at LoadTable Game.Run");
}

// A posted callable runs at the next step, once; a throwing one is logged under the name it was
// posted with, and an empty one posts nothing.
TEST_F(SchedulerTest, PostedCallablesRunAtTheNextStepUnderTheirName) {
    int runs = 0;
    LogCapture log;
    PostNextFrame([&] { ++runs; });
    PostNextFrame([] { throw std::runtime_error("late"); }, "UIFightAnim.ShowOver");
    PostNextFrame(nullptr);
    EXPECT_EQ(runs, 0);
    Engine::Step();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(log.Contains("[Exception]UIFightAnim.ShowOver ex:late"));
    // A second step shows that the callable was dropped after its run and not kept for each frame.
    Engine::Step();
    EXPECT_EQ(runs, 1);
}

// No step is run in this test: results, awaiting coroutines and callbacks all follow directly from
// the calls that complete a source.
TEST_F(SchedulerTest, AwaitingTasksWhenAllCallbacksAndCompletionSources) {
    TaskCompletionSource<int> first, second;
    std::vector<std::string> events;
    auto all = WhenAll(std::vector<Task<int>>{first.GetTask(), second.GetTask()});
    // Registered before the coroutine below begins to await, yet it runs after it, so the order
    // does not come from registration.
    all.OnCompleted([&] { events.push_back("callback"); });
    auto sumBody = [&]() -> Task<int> {
        auto values = co_await all;
        events.push_back("awaiter");
        co_return values[0] + values[1];
    };
    auto sum = sumBody();
    EXPECT_TRUE(second.SetResult(5));
    EXPECT_FALSE(all.IsCompleted());
    EXPECT_TRUE(first.SetResult(2));
    // A second result is refused and leaves the first in place: the sum below is 2 + 5 = 7, not 3
    // + 5.
    EXPECT_FALSE(first.SetResult(3));
    // Awaiting coroutines resume before the callbacks run.
    EXPECT_EQ(events, (std::vector<std::string>{"awaiter", "callback"}));
    // A throwing callback is logged and the others still run.
    LogCapture log;
    TaskCompletionSource<int> third;
    third.GetTask().SetName("Third");
    third.GetTask().OnCompleted([] { throw std::runtime_error("callback fault"); });
    third.GetTask().OnCompleted([&] { events.push_back("after"); });
    third.SetResult(1);
    EXPECT_TRUE(log.Contains("[Exception]Third.OnCompleted ex:callback fault"));
    EXPECT_EQ(events.back(), "after");
    EXPECT_EQ(sum.Result(), 7);

    TaskCompletionSource<> a, b;
    auto failing = WhenAll(std::vector<Task<void>>{a.GetTask(), b.GetTask()});
    // The failure is held back until the other task has ended too, and then makes the combined
    // task faulted.
    b.SetException(std::make_exception_ptr(std::runtime_error("second")));
    EXPECT_FALSE(failing.IsCompleted());  // waits for every task
    a.SetResult();
    EXPECT_TRUE(failing.IsFaulted());
}

TEST_F(SchedulerTest, WaitUntilTestsEachStep) {
    bool flag = false;
    auto alreadyBody = []() -> Task<void> { co_await WaitUntil([] { return true; }); };
    // A condition that holds at the start does not suspend the task, so it is complete without a
    // step.
    EXPECT_TRUE(alreadyBody().IsCompleted());
    auto body = [&]() -> Task<void> { co_await WaitUntil([&] { return flag; }); };
    auto task = body();
    Engine::RunFrames(5);
    EXPECT_FALSE(task.IsCompleted());
    // Changing the flag wakes nothing by itself; the condition is tested again in the next step.
    flag = true;
    Engine::Step();
    EXPECT_TRUE(task.IsCompleted());

    // A throwing condition fails the waiting task, not the frame step.
    bool broken = false;
    auto throwingBody = [&]() -> Task<void> {
        co_await WaitUntil([&]() -> bool {
            if (broken)
                throw std::runtime_error("lost unit");
            return false;
        });
    };
    auto throwing = throwingBody();
    // One step with a condition that is merely false, so that the later throw comes from a test
    // made inside a step and not from the first call.
    Engine::Step();
    broken = true;
    Engine::Step();
    EXPECT_TRUE(throwing.IsFaulted());
}

namespace {

// An iterator that yields the given waits and reports to the test's variables through pointers,
// which must outlive the routine. A list of n waits takes n + 1 calls of MoveNext, the last of
// which returns false.
struct Steps : IEnumerator {
    std::vector<YieldInstruction> waits;
    int* stepsRun;
    bool* disposed;
    std::size_t at = 0;
    Steps(std::vector<YieldInstruction> w, int* s, bool* d) : waits(std::move(w)), stepsRun(s), disposed(d) {}
    bool MoveNext() override {
        ++*stepsRun;
        return at++ < waits.size();
    }
    // Valid only after MoveNext has returned true: at is already one past the current wait then.
    // Before the first call or after the end the index would be outside the list.
    YieldInstruction Current() const override { return waits[at - 1]; }
    void Reset() override { throw NotSupportedException(); }
    void Dispose() override { *disposed = true; }
};

struct Host : Behaviour {};

}  // namespace

TEST_F(SchedulerTest, RoutinesStepPerYieldAndStopWithTheirOwner) {
    int steps = 0;
    bool disposed = false;
    Routine r = StartRoutine(std::make_unique<Steps>(
        std::vector{YieldInstruction::NextFrame(), YieldInstruction::WaitForSeconds(0.5f)}, &steps,
        &disposed));
    EXPECT_EQ(steps, 1);  // the first step runs at once
    Engine::Step();
    EXPECT_EQ(steps, 2);
    // The wait of 0.5 s begun in the step before lasts 30 frames: 29 leave the count at 2, and the
    // 30th makes the last call, which ends and disposes the routine.
    Engine::RunFrames(29);
    EXPECT_EQ(steps, 2);
    Engine::Step();
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_TRUE(disposed);

    // A routine on a component ends when the component goes.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    int hostSteps = 0;
    bool hostDisposed = false;
    Routine hr = host->StartCoroutine(std::make_unique<Steps>(
        std::vector<YieldInstruction>(100, YieldInstruction::NextFrame()), &hostSteps, &hostDisposed));
    Engine::RunFrames(3);
    DestroyImmediate(host->gameObject());
    Engine::RunFrames(3);
    // One step at the start and one for each of the three frames before the component went; the
    // three frames after it add none. The hundred waits keep the routine from ending by itself.
    EXPECT_EQ(hostSteps, 4);
    EXPECT_TRUE(hostDisposed);
    EXPECT_FALSE(hr.IsRunning());

    // Disabling the component leaves its routines running; deactivating the object ends them, and
    // an inactive object starts none.
    Host* other = GameObject::Create("other")->AddComponent<Host>();
    int otherSteps = 0;
    bool otherDisposed = false;
    Routine orr = other->StartCoroutine(std::make_unique<Steps>(
        std::vector<YieldInstruction>(100, YieldInstruction::NextFrame()), &otherSteps, &otherDisposed));
    other->setEnabled(false);
    Engine::Step();
    EXPECT_TRUE(orr.IsRunning());
    other->gameObject()->SetActive(false);
    // Checked without a step in between, so deactivating must end the routine at once.
    EXPECT_FALSE(orr.IsRunning());
    EXPECT_FALSE(other
                     ->StartCoroutine(std::make_unique<Steps>(std::vector<YieldInstruction>{}, &otherSteps,
                                                              &otherDisposed))
                     .IsRunning());
}

namespace {

struct Ticker : Behaviour {
    int ticks = 0;
    // Has no end of its own and uses the component after each wait, so it must be stopped when the
    // component is destroyed.
    Task<void> Loop() {
        for (;;) {
            co_await NextFrame();
            ++ticks;  // would touch freed memory if the loop outlived the component
        }
    }
    void Awake() override {
        StartTask([this] { return Loop(); }, "Ticker.Loop");
    }
};

}  // namespace

TEST_F(SchedulerTest, TaskBoundToComponentStopsWhenItIsDestroyed) {
    LogCapture log;
    Ticker* ticker = GameObject::Create("t")->AddComponent<Ticker>();
    Engine::RunFrames(3);
    EXPECT_EQ(ticker->ticks, 3);
    Destroy(ticker->gameObject());
    Engine::RunFrames(3);
    // A loop still alive would have one wait pending after every frame, so zero shows that it was
    // stopped and left no entry behind.
    EXPECT_EQ(Scheduler::PendingCount(), 0u);
    EXPECT_FALSE(log.Contains("[Exception]"));
}
