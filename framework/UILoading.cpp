#include "framework/UILoading.h"

ProgressBar* UILoading::Bar() {
    ProgressBar* bar = GetComponent<ProgressBar>();
    return bar ? bar : gameObject()->AddComponent<ProgressBar>();
}

engine::Task<void> UILoading::RunProgress(float from, float max, float target, float speed) {
    ProgressBar* bar = Bar();
    bar->Deploy(from, max, speed);
    return bar->Wait(target);
}

void UILoading::SetProgress(float goal) {
    Bar()->Arrive(goal);
}
