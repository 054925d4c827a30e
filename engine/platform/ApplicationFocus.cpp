/*
 * Keeps the pause listeners in one shared list, each under an id that removal looks up.
 */
#include "engine/platform/ApplicationFocus.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

namespace {

struct Entry {
    int id;
    ApplicationFocus::Listener listener;
};

std::vector<Entry>& Listeners() {
    static std::vector<Entry> listeners;
    return listeners;
}

int lastId = 0;

}  // namespace

int ApplicationFocus::AddPauseListener(Listener listener) {
    // Ids start at 1, so 0 matches no listener.
    Listeners().push_back({++lastId, std::move(listener)});
    return lastId;
}

void ApplicationFocus::RemovePauseListener(int id) {
    auto& list = Listeners();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; }),
               list.end());
}

void ApplicationFocus::NotifyPause(bool pause) {
    // The copy lets a listener add or remove entries during the loop; one removed midway is still
    // called this time.
    const std::vector<Entry> snapshot = Listeners();
    for (const Entry& entry : snapshot) {
        if (entry.listener)
            entry.listener(pause);
    }
}

}  // namespace engine
