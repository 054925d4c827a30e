/*
 * Moves a bar's value either at once, in mode None, or a step per frame while Wait runs. Deploy
 * comes first, since the steps divide by the range it sets; Arrive then shifts the goal that Wait
 * reads each frame.
 */
#include "framework/TProgress.h"

#include <algorithm>

#include "engine/async/Scheduler.h"
#include "engine/core/Time.h"

void TProgress::Deploy(float from, float max, float speed) {
    mSpeed = speed;
    mFrom = mNum = mTo = from;
    mMax = max;
}

void TProgress::Arrive(float num) {
    if (mLerp == TLerp::None) {
        mNum = num;
        SetPercent(mMax > 0 ? num / mMax : -1);
    } else {
        mTo = num;
    }
}

engine::Task<void> TProgress::Wait(float target) {
    const engine::CancellationToken alive = destroyCancellationToken();
    float t = 0;
    while (mNum < target) {
        if (!isPause_ && mNum < mTo) {
            t += engine::Time::fixedDeltaTime;
            // With mFrom 20, mMax 100 and speed 0.1, t = 2 gives f = 0.4: mNum 40 linear, 35.2
            // smooth.
            const float f = std::clamp(mFrom / mMax + t * mSpeed, 0.0f, 1.0f);
            if (mLerp == TLerp::Lerp) {
                mNum = mMax * f;
            } else if (mLerp == TLerp::Step) {
                mNum = mMax * (3 * f * f - 2 * f * f * f);
            }
            SetPercent(Percent());
        }
        co_await engine::NextFrame(alive);
    }
    co_await engine::NextFrame(alive);
    Stop();
}

void TProgress::Run(float target) {
    Wait(target);
}
