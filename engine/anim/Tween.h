// Tweens: a float carried from one value to another over a duration with an ease, written through a
// setter every frame until it arrives (the setter then gets the end value once) or is killed. The
// easing comes from tweeny. Clocks: Scaled (game time), Unscaled (real time), or ScaledOnRealTime
// (the duration divided by the time scale when the tween starts, then measured on real time, as the
// game's timed waits are). A tween runs on the frame scheduler and stops with the component it was
// started for (its destroy token), if any. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "engine/async/Cancellation.h"

namespace engine {

enum class Ease { Linear, OutSine, InOutSine };
enum class TweenClock { Scaled, Unscaled, ScaledOnRealTime };

class Tween {
  public:
    using Setter = std::function<void(float)>;

    // Starts at once; the setter gets `from` now.
    static std::shared_ptr<Tween> To(float from, float to, float duration, Setter setter,
                                     Ease ease = Ease::Linear, TweenClock clock = TweenClock::Scaled,
                                     CancellationToken token = {});
    // Runs once, after the last value; replaced by a later call.
    Tween& OnComplete(std::function<void()> done);
    // Stops where it is; with complete, jumps to the end value and runs the completion first.
    void Kill(bool complete = false);
    bool isActive() const { return active_; }
    float value() const { return value_; }

    // The eased value at progress 0..1.
    static float Evaluate(Ease ease, float from, float to, float progress);

  private:
    void Advance();
    void Finish();

    float from_ = 0, to_ = 0, duration_ = 0, elapsed_ = 0, value_ = 0;
    Ease ease_ = Ease::Linear;
    TweenClock clock_ = TweenClock::Scaled;
    Setter setter_;
    std::function<void()> done_;
    bool active_ = true;
    CancellationToken token_;
    friend struct TweenRunner;
};

}  // namespace engine
