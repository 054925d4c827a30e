#include "framework/UILoading.h"

ProgressBar* UILoading::Bar() {
    ProgressBar* bar = GetComponent<ProgressBar>();
    return bar ? bar : gameObject()->AddComponent<ProgressBar>();
}

engine::Task<void> UILoading::RunProgress(float from, float max, float target, float speed) {
    // A bar still running belongs to a switch that failed; it ends with its component, so that two
    // runs never move one bar.
    if (ProgressBar* old = GetComponent<ProgressBar>())
        engine::DestroyImmediate(old);
    ProgressBar* bar = gameObject()->AddComponent<ProgressBar>();
    bar->Deploy(from, max, speed);
    return bar->Wait(target);
}

void UILoading::SetProgress(float goal) {
    Bar()->Arrive(goal);
}
