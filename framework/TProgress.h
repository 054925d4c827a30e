// The base of progress bars: a value that moves toward a goal over frames and reports its
// percentage to the derived display (SetPercent). Deploy sets the range and speed, Arrive raises the
// goal, Wait(target) moves the value by fixed bar-time steps (Time::fixedDeltaTime per frame, not the
// frame time) until it reaches the target, then one frame later resets the values to 0. The loading
// panel's bar derives from it and the scene switch waits on it. Wait stops at its next frame when the
// bar's component is destroyed. Main thread only.
#pragma once

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"

// How the value moves: jumps to each goal, linear, or smooth step.
enum class TLerp { None = 0, Lerp = 1, Step = 2 };
// How the derived display shows the value.
enum class TStyle { Num = 0, Percent = 1, Proportion = 2 };

class TProgress : public engine::Behaviour {
  public:
    bool IsPause() const { return isPause_; }

    virtual void Deploy(float from, float max, float speed);
    virtual void Arrive(float num);
    engine::Task<void> Wait(float target);
    // Starts Wait(target) without waiting for it.
    void Run(float target);
    void Pause() { isPause_ = true; }
    void Resume() { isPause_ = false; }
    void Repair() { ResetValues(); }
    void Stop() { ResetValues(); }
    void Rouse() {}
    void Recovery() {}

  protected:
    virtual void SetPercent(float percent) = 0;
    // mNum / mMax, or -1 when mMax is not above 0.
    float Percent() const { return mMax > 0 ? mNum / mMax : -1; }
    void SetPause(bool pause) { isPause_ = pause; }

    TLerp mLerp = TLerp::None;
    TStyle mStyle = TStyle::Percent;
    int mUnit = 2;
    float mSpeed = 0.1f;
    float mFrom = 0;
    float mTo = 0;
    float mNum = 0;
    float mMax = 0;

  private:
    void ResetValues() { mNum = mMax = mFrom = mTo = 0; }
    bool isPause_ = false;
};
