// The loading panel of the scene switch: a tip text, a progress bar whose goal the switch raises
// (20, 60, 100) while it unloads and loads, and an embedded message box body. The bar moves by bar
// time toward each goal and shows its value on a slider and a number text (Num "{0}", Percent
// "{0}%" truncated to mUnit decimals, Proportion "{0}/{1}"); RunProgress gives the task that ends one
// frame after the bar reached its target. Every exit empties the bar and hides its effect. The box
// body lives above the framework (ui/PopMsgBox) and is reached through IMsgBoxBody. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/TProgress.h"
#include "framework/UIPanel.h"

// What the loading panel needs of an embedded message box body.
class IMsgBoxBody {
  public:
    virtual ~IMsgBoxBody() = default;
    // An absent title (nullopt) hides the title line.
    virtual void SetBox(const std::string& content, const std::optional<std::string>& title) = 0;
    virtual void SetEvent(std::function<void()> yes, std::function<void()> no) = 0;
};

class ProgressBar : public TProgress {
  public:
    engine::Ref<engine::ui::Slider> mSlider;
    engine::Ref<engine::ui::Text> mPercent;
    engine::Ref<engine::ui::Text> mTips;
    engine::Ref<engine::GameObject> mEffect;

    ProgressBar() { mLerp = TLerp::Lerp; }
    ProgressBar(const ProgressBar&) = default;
    float Value() const { return mNum; }
    float Goal() const { return mTo; }
    TStyle Style() const { return mStyle; }
    void SetStyle(TStyle style, int unit) {
        mStyle = style;
        mUnit = unit;
    }
    // Takes the display parts and style of another bar.
    void CopyLook(const ProgressBar& other);

    void SetEffect(bool state);
    // Values to 0, then shows 0.
    void Refresh();
    void SetTips(const std::string& msg);
    // The number text of a fraction by the style.
    std::string PercentText(float percent) const;
    void SetPercent(float percent) override;

  protected:
    void Awake() override { SetEffect(false); }
};

class UILoading : public UIPanel {
  public:
    engine::Ref<ProgressBar> mBar;
    IMsgBoxBody* mBox = nullptr;

    const std::string& Content() const { return content_; }
    void SetContent(std::string text);
    // Starts a fresh bar at `from` of `max`, moving by `speed` of the range per second of bar time,
    // and gives the task that ends once it has reached `target`; a bar still running is dropped (its
    // task ends cancelled). Without a bar, a task that is complete.
    engine::Task<void> RunProgress(float from, float max, float target, float speed);
    // Raises the bar's goal.
    void SetProgress(float goal);
    // Fills the embedded box; nothing without one.
    void SetBox(const std::string& content, std::function<void()> yes, std::function<void()> no,
                const std::optional<std::string>& title);
    ProgressBar* Bar();

    void Exit() override;
    void Bind(const engine::ui::BindContext& context) override;

  private:
    std::string content_;
};
