// The story player: plays one story document at a time. Play prepares every item, then the items run
// one after another, each one's completion starting the next, and the finish callback runs once at the
// end or when the player skips. The level runner plays its story nodes here and goes on from the
// finish callback; the dialogue window's skip button calls Skip.
//
// A completion counts only for the step that is on screen now: one that arrives twice, late, or from
// a story that ended or was skipped (even after the finish callback started another story) does
// nothing. A story that cannot be loaded logs an error naming its file and finishes at once, so the
// chain that waits on it goes on. Static state, main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "level/GameStory.h"

class StoryManager {
  public:
    using Callback = std::function<void()>;

    // Set exactly while a story plays.
    static std::shared_ptr<GameStory> NowStory() { return nowStory_; }
    // The index of the next item to start.
    static int NowIndex() { return nowIndex_; }
    static const Callback& OnFinishEvent() { return onFinishEvent_; }

    // The name's extension becomes ".xml" (added when it has none).
    static void Play(const std::string& storyName, Callback finishEvent);
    // Nothing for a null story; the finish callback is not called then.
    static void Play(std::shared_ptr<GameStory> story, Callback finishEvent);
    static void DoNext();
    // The items not yet started take their final state at once; then the finish callback.
    static void Skip();

  private:
    static void Finish();

    static inline std::shared_ptr<GameStory> nowStory_;
    static inline int nowIndex_ = 0;
    static inline Callback onFinishEvent_;
    // Changes with every step started and every end, so only the step on screen can complete.
    static inline unsigned step_ = 0;
};
