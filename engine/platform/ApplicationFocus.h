// The application's pause notice: the frame loop reports the window losing focus as a pause (true)
// and regaining it as a resume (false); services that must leave and re-enter a session (the store's
// play-time kit) listen here. Listeners are called in the order they were added, over the list as it
// was when the notice began. Main thread only.
#pragma once

#include <functional>

namespace engine {

class ApplicationFocus {
  public:
    using Listener = std::function<void(bool pause)>;

    // Returns an id for RemovePauseListener.
    static int AddPauseListener(Listener listener);
    static void RemovePauseListener(int id);
    // The frame loop's side (tests call it too).
    static void NotifyPause(bool pause);
};

}  // namespace engine
