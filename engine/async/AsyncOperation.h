// An engine operation that completes on a later frame (a scene or asset load), as its waiters see
// it: a done flag, a progress from 0 to 1, a priority and the scene activation switch. The loader
// that runs the operation sets its state; others only read it. Shared ownership, so a waiter keeps
// it readable for as long as it polls. Main thread only.
#pragma once

namespace engine {

class AsyncOperation {
  public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    int priority() const { return priority_; }
    void setPriority(int priority) { priority_ = priority; }
    bool allowSceneActivation() const { return allowSceneActivation_; }
    void setAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }

    // The loader's side.
    void SetProgress(float progress) { progress_ = progress; }
    void MarkDone() {
        progress_ = 1;
        done_ = true;
    }

  private:
    bool done_ = false;
    float progress_ = 0;
    int priority_ = 0;
    bool allowSceneActivation_ = true;
};

}  // namespace engine
