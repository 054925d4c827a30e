// The loading panel of the scene switch: a tip text and a progress bar whose goal the switch raises
// (20, 60, 100) while it unloads and loads. The bar moves by bar time toward each goal; RunProgress
// gives the task that ends one frame after the bar reached its target.
// not yet complete: the panel's look (texts, bar picture) comes with the loading screen; this holds
// the tip and the bar's values only. Main thread only.
#pragma once

#include <string>

#include "framework/TProgress.h"
#include "framework/UIPanel.h"

class ProgressBar : public TProgress {
  public:
    ProgressBar() { mLerp = TLerp::Lerp; }
    float Value() const { return mNum; }
    float Goal() const { return mTo; }

  protected:
    void SetPercent(float) override {}
};

class UILoading : public UIPanel {
  public:
    const std::string& Content() const { return content_; }
    void SetContent(std::string text) { content_ = std::move(text); }
    // Starts a fresh bar at `from` of `max`, moving by `speed` of the range per second of bar time,
    // and gives the task that ends once it has reached `target`; a bar still running is dropped (its
    // task ends cancelled).
    engine::Task<void> RunProgress(float from, float max, float target, float speed);
    // Raises the bar's goal.
    void SetProgress(float goal);
    ProgressBar* Bar();

  private:
    std::string content_;
};
