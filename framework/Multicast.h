// Multicast<Args...>: an event with many listeners, called in the order they were added. A listener
// is removed by the id Add gave it; ids are unique across all events of one signature, so listeners
// moved to another event (a weapon's listeners follow the hero to a new weapon) keep theirs. A
// listener may add or remove listeners while it is being called; the call in progress still reaches
// the listeners present when it began. Main thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class Multicast {
  public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener listener) {
        const int id = ++lastId_;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    bool Remove(int id) {
        auto it =
            std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == listeners_.end())
            return false;
        listeners_.erase(it);
        return true;
    }
    bool Empty() const { return listeners_.empty(); }
    std::size_t Count() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& entry : snapshot) {
            if (entry.listener)
                entry.listener(args...);
        }
    }

    // Appends every listener to other, ids kept, and leaves this event without listeners.
    void MoveTo(Multicast& other) {
        if (&other == this)
            return;
        for (Entry& entry : listeners_)
            other.listeners_.push_back(std::move(entry));
        listeners_.clear();
    }

  private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    static inline int lastId_ = 0;
};
