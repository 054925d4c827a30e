// EventUtils: the framework's static event registry. Handlers are registered under a string key and
// called, in the order they were added, when the key is dispatched with zero to six typed arguments.
// A key carries handlers of one handler type (`Act<T...>`) only: registering another type, or
// cancelling what a key does not hold, logs an error and changes nothing; a dispatch that finds no
// handler of its own type is silent. A key, once seen, stays for the run; a key whose last handler was
// cancelled accepts any type again. `std::function` has no equality, so an `Act` carries its identity
// (a free function, or a receiver with a member function or a handler of its own) for `Cancel`.
// A dispatch runs over the handlers present when it began, so a handler that registers or cancels
// changes the next dispatch, not the running one; a handler that throws ends the dispatch and the
// exception reaches the caller. The game's own flows use the battle bus instead; this and the event
// channels (EventSO.h) are services the framework offers. Main thread only.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/TypeName.h"
#include "framework/LogUtils.h"

class EventUtils {
  public:
    // A handler of the arguments T...: one callable and what makes two handlers equal.
    template <class... T>
    class Act {
      public:
        // A free function; equal to another Act of the same function.
        Act(void (*function)(T...)) : call_(function) { Remember(nullptr, function); }
        // A member function on its receiver; equal when both are the same.
        template <class C>
        Act(C* receiver, void (C::*method)(T...))
            : call_([receiver, method](T... args) { (receiver->*method)(std::forward<T>(args)...); }) {
            Remember(receiver, method);
        }
        // Any callable owned by `receiver`, which is the identity: one such handler per receiver.
        template <class F>
        requires std::is_invocable_v<F&, T...> Act(const void* receiver, F&& function)
            : call_(std::forward<F>(function)) {
            Remember(receiver, nullptr);
        }

        void operator()(T... args) const { call_(std::forward<T>(args)...); }
        friend bool operator==(const Act& a, const Act& b) {
            return a.receiver_ == b.receiver_ && a.function_ == b.function_;
        }

      private:
        template <class P>
        void Remember(const void* receiver, P pointer) {
            receiver_ = receiver;
            if constexpr (!std::is_null_pointer_v<P>) {
                function_.resize(sizeof(P));
                std::memcpy(function_.data(), &pointer, sizeof(P));
            }
        }

        std::function<void(T...)> call_;
        const void* receiver_ = nullptr;
        std::string function_;
    };

    template <class... T>
    static void Register(const std::string& key, Act<T...> ent);
    template <class... T>
    static void Cancel(const std::string& key, const Act<T...>& ent);
    // The handler type is the arguments' types, decayed, with a string literal taken as std::string.
    template <class... A>
    static void Dispatch(const std::string& key, A&&... args);

  private:
    struct Entry {
        const std::type_info* type = nullptr;
        std::string typeName;
        // Each a std::shared_ptr<Act<T...>> of the entry's type.
        std::vector<std::shared_ptr<void>> handlers;
    };
    template <class A>
    using ArgType =
        std::conditional_t<std::is_convertible_v<A, const char*> && !std::is_null_pointer_v<std::decay_t<A>>,
                           std::string, std::decay_t<A>>;

    static std::unordered_map<std::string, Entry>& Store();
    static std::string ReadableName(const std::type_info& type);
    template <class... T>
    static std::string ActName() {
        std::string name = "Act<";
        ((name += ReadableName(typeid(T)), name += ","), ...);
        if (name.back() == ',')
            name.pop_back();
        return name + ">";
    }
};

template <class... T>
void EventUtils::Register(const std::string& key, Act<T...> ent) {
    Entry& entry = Store()[key];
    if (!entry.handlers.empty() && *entry.type != typeid(Act<T...>)) {
        LogUtils::ErrorFormat("添加事件{0}，类型不一致！Cur:{1},Add:{2}", key, entry.typeName,
                              ActName<T...>());
        return;
    }
    if (entry.handlers.empty()) {
        entry.type = &typeid(Act<T...>);
        entry.typeName = ActName<T...>();
    }
    entry.handlers.push_back(std::make_shared<Act<T...>>(std::move(ent)));
}

template <class... T>
void EventUtils::Cancel(const std::string& key, const Act<T...>& ent) {
    auto it = Store().find(key);
    if (it == Store().end()) {
        LogUtils::ErrorFormat("移除事件{0}，事件不存在！", key);
        return;
    }
    Entry& entry = it->second;
    if (entry.handlers.empty()) {
        LogUtils::ErrorFormat("移除事件{0}，事件是Null！", key);
        return;
    }
    if (*entry.type != typeid(Act<T...>)) {
        LogUtils::ErrorFormat("移除事件{0}，事件类型不一致！", key);
        return;
    }
    for (auto h = entry.handlers.rbegin(); h != entry.handlers.rend(); ++h) {
        if (*std::static_pointer_cast<Act<T...>>(*h) == ent) {
            entry.handlers.erase(std::next(h).base());
            return;
        }
    }
}

template <class... A>
void EventUtils::Dispatch(const std::string& key, A&&... args) {
    using Handler = Act<ArgType<A>...>;
    auto it = Store().find(key);
    if (it == Store().end() || it->second.handlers.empty() || *it->second.type != typeid(Handler))
        return;
    const std::vector<std::shared_ptr<void>> running = it->second.handlers;
    for (const auto& h : running)
        (*std::static_pointer_cast<Handler>(h))(ArgType<A>(args)...);
}
