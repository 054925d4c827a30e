/*
 * Shows loading progress: a bar turns a fraction into a slider position and a number text, and the
 * panel keeps one such bar, the tip text and a link to an embedded message box. Bind fills the
 * bar's display parts, RunProgress swaps in a fresh bar and returns its task, SetProgress moves
 * the goal, and Exit empties the bar. Display parts that are still empty are skipped, so nothing
 * is visible until Bind has run.
 */
#include "framework/UILoading.h"

#include <fmt/format.h>

#include <cmath>

// The numbers mNum, mTo and mMax are left out on purpose: RunProgress hands the new run's start,
// range and speed to Deploy.
void ProgressBar::CopyLook(const ProgressBar& other) {
    mSlider = other.mSlider;
    mPercent = other.mPercent;
    mTips = other.mTips;
    mEffect = other.mEffect;
    mStyle = other.mStyle;
    mUnit = other.mUnit;
    mLerp = other.mLerp;
}

void ProgressBar::SetEffect(bool state) {
    if (mEffect)
        mEffect->SetActive(state);
}

void ProgressBar::Refresh() {
    Stop();
    SetPercent(0);
}

void ProgressBar::SetTips(const std::string& msg) {
    if (mTips)
        mTips->text = msg;
}

// Only Percent uses the argument. Num and Proportion print mNum and mMax with their decimals cut,
// so 7.9 of 20 reads 7/20.
std::string ProgressBar::PercentText(float percent) const {
    switch (mStyle) {
        case TStyle::Num:
            return fmt::format("{}", static_cast<long long>(mNum));
        case TStyle::Percent: {
            // With mUnit 1 the scale is 10: 0.45678 becomes 456.78, is cut to 456 and shows as
            // 45.6.
            const double scale = std::pow(10.0, mUnit);
            // In float, as the bar holds it: 0.45678 shows 45.67, never 45.68.
            const auto whole = static_cast<long long>(percent * 100.0f * static_cast<float>(scale));
            return fmt::format("{}%", static_cast<double>(whole) / scale);
        }
        case TStyle::Proportion:
            return fmt::format("{}/{}", static_cast<long long>(mNum), static_cast<long long>(mMax));
    }
    return {};
}

void ProgressBar::SetPercent(float percent) {
    if (mSlider)
        mSlider->setValue(percent);
    if (mPercent)
        mPercent->text = PercentText(percent);
}

// Finds or adds the bar on first use and keeps it in mBar, so later calls return the same one
// until RunProgress replaces it.
ProgressBar* UILoading::Bar() {
    if (!mBar)
        mBar = GetComponent<ProgressBar>();
    if (!mBar)
        mBar = gameObject()->AddComponent<ProgressBar>();
    return mBar.get();
}

void UILoading::SetContent(std::string text) {
    content_ = std::move(text);
    if (ProgressBar* bar = Bar())
        bar->SetTips(content_);
}

engine::Task<void> UILoading::RunProgress(float from, float max, float target, float speed) {
    ProgressBar* old = Bar();
    // A bar still running belongs to a switch that failed; it ends with its component, so that two
    // runs never move one bar. The new one keeps the old one's look.
    ProgressBar* bar = gameObject()->AddComponent<ProgressBar>();
    // The look must be read before the old bar is destroyed, and mBar must then move on, or Bar
    // would not return the running one.
    bar->CopyLook(*old);
    engine::DestroyImmediate(old);
    mBar = bar;
    bar->SetEffect(true);
    bar->Deploy(from, max, speed);
    return bar->Wait(target);
}

void UILoading::SetProgress(float goal) {
    Bar()->Arrive(goal);
}

void UILoading::SetBox(const std::string& content, std::function<void()> yes, std::function<void()> no,
                       const std::optional<std::string>& title) {
    if (!mBox)
        return;
    mBox->SetBox(content, title);
    mBox->SetEvent(std::move(yes), std::move(no));
}

void UILoading::Exit() {
    if (ProgressBar* bar = Bar()) {
        bar->Refresh();
        bar->SetEffect(false);
    }
    UIPanel::Exit();
}

void UILoading::Bind(const engine::ui::BindContext& context) {
    UIPanel::Bind(context);
    ProgressBar* bar = Bar();
    bar->mSlider = context.Get<engine::ui::Slider>("Bar", "mSlider");
    bar->mPercent = context.Get<engine::ui::Text>("Bar/Percent", "mPercent");
    bar->mTips = context.Get<engine::ui::Text>("Tips", "mTips");
    bar->mEffect = context.Child("Bar/Effect", "mEffect");
    // Hidden again here because Awake may have run while mEffect was still empty, when SetEffect
    // does nothing.
    bar->SetEffect(false);
    if (engine::GameObject* box = context.Child("Box", "mBox")) {
        // IMsgBoxBody is not a component type, so each component is tested by cast. If several
        // match, the last one wins.
        for (const auto& c : box->components()) {
            if (auto* body = dynamic_cast<IMsgBoxBody*>(c.get()))
                mBox = body;
        }
    }
}
