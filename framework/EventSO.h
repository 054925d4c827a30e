// EventSO<T...>: event channels, configuration assets that register, cancel and dispatch through
// EventUtils under their own asset name as the key, so that a channel asset named "OnWin" and code
// registering under "OnWin" meet. EventSO<> is the channel without arguments, EventSO<T1> to
// EventSO<T1, ..., T6> those with arguments. The bases are abstract: a channel is a class derived from
// one, named once when it is made. No channel of the game derives from them yet. Main thread only.
#pragma once

#include <string>
#include <utility>

#include "framework/EventUtils.h"

template <class... T>
class EventSO {
    static_assert(sizeof...(T) <= 6, "an event channel carries at most six arguments");

  public:
    virtual ~EventSO() = default;

    const std::string& name() const { return name_; }

    void Register(EventUtils::Act<T...> back) { EventUtils::Register(name_, std::move(back)); }
    void Cancel(const EventUtils::Act<T...>& back) { EventUtils::Cancel(name_, back); }
    virtual void Do(T... args) { EventUtils::Dispatch(name_, std::forward<T>(args)...); }

  protected:
    explicit EventSO(std::string name) : name_(std::move(name)) {}

  private:
    std::string name_;
};
