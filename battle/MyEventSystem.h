// MyEventSystem: the battle's typed publish-and-subscribe bus (events in battle/BattleEvents.h). A
// handler is an owner, an operation key and a callable; the same owner and key is one handler, which
// is how a subscriber registers once and removes itself. DoEvent calls, in registration order, the
// handlers of the event's exact class (never those of a base class) over a snapshot of the list, so a
// handler may add or remove handlers while it runs. A class whose handlers were all removed keeps an
// empty entry. With IsDebug on, every operation writes a warning naming the classes involved.
// Static; main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "battle/BattleEvents.h"

struct EventHandle {
    const void* owner = nullptr;
    std::string key;
    std::function<void(const EventBase*)> call;
    // The owner's class, for the debug lines.
    const std::type_info* ownerType = nullptr;

    EventHandle() = default;
    template <class Owner>
    EventHandle(const Owner* owner, std::string key, std::function<void(const EventBase*)> call)
        : owner(owner), key(std::move(key)), call(std::move(call)), ownerType(&typeid(Owner)) {}

    bool operator==(const EventHandle& other) const { return owner == other.owner && key == other.key; }
};

class MyEventSystem {
  public:
    static inline bool IsDebug = false;

    static void RegisterEventHandle(std::type_index eventType, EventHandle handle);
    static void RemoveEventHandle(std::type_index eventType);
    static void RemoveEventHandle(std::type_index eventType, const EventHandle& handle);
    static void Clear();
    static void DoEvent(const EventBase& aEvent);

    // The handlers of eventType, -1 when it has no entry; for tests.
    static int HandleCount(std::type_index eventType);

  private:
    static std::map<std::type_index, std::vector<EventHandle>>& Handles();
};
