/*
 * Moves a float from a start to an end value, one step a frame, and hands each value to a setter.
 * To fills the tween and starts a TweenRunner coroutine, which calls Advance after each frame wait
 * until active_ drops. Finish is the one place that writes the end value and runs the completion,
 * whether time ran out or Kill asked for it.
 */
#include "engine/anim/Tween.h"

#include <tweeny/tweeny.h>
#include <cstdint>

#include <algorithm>

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/core/Time.h"

namespace engine {

struct TweenRunner {
    // The shared pointer is taken by value, so the coroutine keeps the tween alive even if the
    // caller drops the one To returned.
    static Task<void> Run(std::shared_ptr<Tween> t) {
        while (t->active_) {
            co_await NextFrame(t->token_);
            // Kill may have been called during the wait.
            if (!t->active_)
                co_return;
            t->Advance();
        }
    }
};

float Tween::Evaluate(Ease ease, float from, float to, float progress) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    auto tween = tweeny::from(from).to(to).during(1000u);
    switch (ease) {
        case Ease::Linear:
            tween.via(tweeny::easing::linear);
            break;
        case Ease::OutSine:
            tween.via(tweeny::easing::sinusoidalOut);
            break;
        case Ease::InOutSine:
            tween.via(tweeny::easing::sinusoidalInOut);
            break;
    }
    // Given a float, seek takes a fraction of the whole, so the 1000 set above does not affect the
    // result. The true suppresses tweeny's callbacks.
    return tween.seek(progress, true);
}

std::shared_ptr<Tween> Tween::To(float from, float to, float duration, Setter setter, Ease ease,
                                 TweenClock clock, CancellationToken token) {
    auto t = std::shared_ptr<Tween>(new Tween());
    t->from_ = from;
    t->to_ = to;
    t->ease_ = ease;
    t->clock_ = clock;
    t->setter_ = std::move(setter);
    t->token_ = token;
    t->duration_ = duration;
    // A duration of 2 at time scale 0.5 becomes 4 real seconds. At scale 0 the duration stays as
    // given, which avoids dividing by zero. Later changes of the scale have no effect.
    if (clock == TweenClock::ScaledOnRealTime)
        t->duration_ = Time::timeScale() > 0 ? duration / Time::timeScale() : duration;
    t->value_ = from;
    if (t->setter_)
        t->setter_(from);
    Start(TweenRunner::Run(t), "Tween");
    return t;
}

// Must be set before the tween ends, since Finish is not reached again afterwards.
Tween& Tween::OnComplete(std::function<void()> done) {
    done_ = std::move(done);
    return *this;
}

void Tween::Advance() {
    // Cancellation ends the tween without a last setter call or the completion.
    if (token_.IsCancellationRequested()) {
        active_ = false;
        return;
    }
    elapsed_ += clock_ == TweenClock::Scaled ? Time::deltaTime() : Time::unscaledDeltaTime();
    // A duration of zero ends here on the first step, so the division below has a positive
    // divisor.
    if (elapsed_ >= duration_) {
        Finish();
        return;
    }
    value_ = Evaluate(ease_, from_, to_, elapsed_ / duration_);
    if (setter_)
        setter_(value_);
}

void Tween::Finish() {
    // Cleared before the callbacks, so a Kill from the setter or the completion returns at once
    // and cannot finish twice.
    active_ = false;
    value_ = to_;
    if (setter_)
        setter_(to_);
    // The callback is moved out first, so whatever it captured is let go after the call, even a
    // pointer to this tween.
    if (auto done = std::exchange(done_, nullptr))
        done();
}

void Tween::Kill(bool complete) {
    if (!active_)
        return;
    if (complete)
        Finish();
    else
        active_ = false;
}

}  // namespace engine
