/*
 * Drives the task helpers frame by frame to fix when a cancelled token or a time-out takes effect.
 * Engine::Step is the only clock, so the number of steps between starting a task and checking it
 * is part of what is tested. The load token is global and stays cancelled, which is why its case
 * is kept out of this process.
 */
#include "framework/TaskUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

struct TaskUtilsTest : ::testing::Test {
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

// A fake load that gives 42 after the given number of frames. It starts running when called, so
// one Step finishes LoadAfterFrames(1).
Task<int> LoadAfterFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
    co_return 42;
}

}  // namespace

TEST_F(TaskUtilsTest, CheckTokenTestsBeforeAndAfterTheTask) {
    CancellationTokenSource early;
    early.Cancel();
    Task<int> before = TaskUtils::CheckToken(LoadAfterFrames(1), early.Token());
    EXPECT_TRUE(before.IsCanceled());  // without waiting for the load

    CancellationTokenSource late;
    // The load needs two steps and the cancel falls between them. The token was clean at the
    // start, so only the test after the load can catch it.
    Task<int> after = TaskUtils::CheckToken(LoadAfterFrames(2), late.Token());
    Engine::Step();
    late.Cancel();
    Engine::Step();
    EXPECT_TRUE(after.IsCanceled());

    Task<int> fine = TaskUtils::CheckToken(LoadAfterFrames(1), CancellationToken());
    Engine::Step();
    EXPECT_EQ(fine.Result(), 42);
    EXPECT_THROW(TaskUtils::Check(early.Token()), OperationCanceledException);
}

// Cancelling the global load token is for the whole run, so this case runs in a child process.
TEST_F(TaskUtilsTest, CheckLoadAfterCheckCancelThrowsEvenWhenTheLoadSucceeded) {
    // The child reports through its exit code, 0 only if the load itself succeeded, the checked
    // task was cancelled and the global token is set.
    EXPECT_EXIT(
        {
            Task<int> load = LoadAfterFrames(1);
            Task<int> checked = TaskUtils::CheckLoad(load);
            TaskUtils::CheckCancel();
            Engine::Step();
            std::exit(load.IsCompletedSuccessfully() && checked.IsCanceled() &&
                              TaskUtils::Token_Load().IsCancellationRequested()
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TaskUtilsTest, WaitPollsUntilDoneOrTimesOut) {
    struct Case {
        const char* label;
        float keepTime;
        int doneAfterFrames;  // -1: never
        int framesToFinish;
        bool timedOut;
    };
    const Case cases[] = {
        {"done before the time-out", 1.0f, 3, 4, false},  // seen at the next poll
        {"times out", 0.1f, -1, 6, true},
        {"keepTime 0 times out after one frame", 0.0f, -1, 1, true},
        {"keepTime 0 but already done", 0.0f, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Engine::Reset();
        LogCapture log;
        auto op = std::make_shared<AsyncOperation>();
        // The time-out message ends with the priority, so 7 ties the logged line to this
        // operation.
        op->setPriority(7);
        if (c.doneAfterFrames == 0)
            op->MarkDone();
        Task<void> wait = TaskUtils::Wait(op, c.keepTime);
        int frames = 0;
        // The limit of 100 frames keeps a wait that never ends from hanging the run; the frame
        // count then fails the check below.
        while (!wait.IsCompleted() && frames < 100) {
            Engine::Step();
            ++frames;
            // Marked after the step, so the wait sees it one step later: done after 3 frames,
            // finished at 4.
            if (frames == c.doneAfterFrames)
                op->MarkDone();
        }
        EXPECT_EQ(frames, c.framesToFinish);
        EXPECT_EQ(log.Contains("Error: AsyncOperation 超时：7"), c.timedOut);
    }
    // With no operation there is nothing to wait for, and the task is complete at once.
    EXPECT_TRUE(TaskUtils::Wait(nullptr, 1).IsCompleted());
}
