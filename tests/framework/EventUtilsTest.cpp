/*
 * Exercises a process-wide registry that maps a text key to handlers of one signature. Handlers
 * are registered and cancelled by value: an Act built anew from the same function and receiver
 * stands for the one registered before. Dispatch runs a key's handlers in turn, and refusals are
 * seen through the captured log. Channels derived from EventSO reach the same registry under their
 * own name, so both ways can be mixed on one key.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/EventSO.h"
#include "framework/EventUtils.h"

namespace {

// Receivers whose member functions are registered; each records its calls.
struct Listener {
    std::vector<std::string> calls;
    void OnPair(int n, std::string text) { calls.push_back(std::to_string(n) + "/" + text); }
    void OnOne(int n) { calls.push_back(std::to_string(n)); }
    void OnNone() { calls.push_back("none"); }
};

// Shared by the whole process, so the test that counts with it sets it to 0 first.
int freeCalls = 0;
void FreeHandler() {
    ++freeCalls;
}

class OnWin : public EventSO<> {
  public:
    OnWin() : EventSO("OnWin") {}
};

class OnScore : public EventSO<int, std::string> {
  public:
    OnScore() : EventSO("OnScore") {}
};

// Each test uses keys of its own: the registry lives for the whole process.
std::string Key(const std::string& name) {
    // Puts the running test's name in front, as in "HandlersAreToldApartByFunctionAndReceiver.k".
    // It needs a running test, because current_test_info() is null outside one. Handlers left
    // registered may point at locals of a finished test, so a key should not be dispatched from
    // another one.
    return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "." + name;
}

TEST(EventUtilsTest, RegistrationsCancellationsAndDispatchesOfTheRegistry) {
    engine::LogCapture log;
    Listener a;
    using Pair = EventUtils::Act<int, std::string>;
    using One = EventUtils::Act<int>;

    // An integer and a text reach the handler once, as dispatched.
    EventUtils::Register(Key("Test"), Pair(&a, &Listener::OnPair));
    // The literal is a const char array while the handler takes std::string; the dispatch must
    // still match it to the registered signature.
    EventUtils::Dispatch(Key("Test"), 22, "333");
    EXPECT_EQ(a.calls, (std::vector<std::string>{"22/333"}));

    // Twice registered, twice called; cancelled once, called once.
    a.calls.clear();
    EventUtils::Register(Key("Test"), Pair(&a, &Listener::OnPair));
    EventUtils::Dispatch(Key("Test"), 1, std::string("x"));
    EXPECT_EQ(a.calls.size(), 2u);
    a.calls.clear();
    // One cancel takes away one of the two equal registrations, not both.
    EventUtils::Cancel(Key("Test"), Pair(&a, &Listener::OnPair));
    EventUtils::Dispatch(Key("Test"), 1, std::string("x"));
    EXPECT_EQ(a.calls.size(), 1u);

    // Another handler type is refused and the key keeps what it held.
    a.calls.clear();
    EventUtils::Register(Key("Test"), One(&a, &Listener::OnOne));
    EXPECT_TRUE(log.Contains("添加事件" + Key("Test") + "，类型不一致！Cur:Act<int,string>,Add:Act<int>"));
    // The refused handler is not called, and neither is the pair handler, since a lone int does
    // not fit its signature. Only the next dispatch leaves a record.
    EventUtils::Dispatch(Key("Test"), 5);
    EventUtils::Dispatch(Key("Test"), 2, std::string("y"));
    EXPECT_EQ(a.calls, (std::vector<std::string>{"2/y"}));

    // A cancelled key dispatches nothing and says nothing; it then takes any type.
    EventUtils::Cancel(Key("Test"), Pair(&a, &Listener::OnPair));
    // The refusal logged above is cleared so that the empty log below speaks for this dispatch
    // alone.
    log.Clear();
    a.calls.clear();
    EventUtils::Dispatch(Key("Test"), 3, std::string("z"));
    EXPECT_TRUE(a.calls.empty());
    EXPECT_TRUE(log.Lines().empty());
    EventUtils::Register(Key("Test"), One(&a, &Listener::OnOne));
    EventUtils::Dispatch(Key("Test"), 4);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"4"}));

    // The three refusals of a cancel.
    EventUtils::Cancel(Key("never"), One(&a, &Listener::OnOne));
    EXPECT_TRUE(log.Contains("移除事件" + Key("never") + "，事件不存在！"));
    EventUtils::Cancel(Key("Test"), Pair(&a, &Listener::OnPair));
    EXPECT_TRUE(log.Contains("移除事件" + Key("Test") + "，事件类型不一致！"));
    // The first cancel empties the key and the second finds it known but without a handler. That
    // is reported differently from a key that was never registered.
    EventUtils::Cancel(Key("Test"), One(&a, &Listener::OnOne));
    EventUtils::Cancel(Key("Test"), One(&a, &Listener::OnOne));
    EXPECT_TRUE(log.Contains("移除事件" + Key("Test") + "，事件是Null！"));
}

TEST(EventUtilsTest, HandlersAreToldApartByFunctionAndReceiver) {
    Listener a, b;
    using One = EventUtils::Act<int>;
    EventUtils::Register(Key("k"), One(&a, &Listener::OnOne));
    EventUtils::Register(Key("k"), One(&b, &Listener::OnOne));
    EventUtils::Cancel(Key("k"), One(&a, &Listener::OnOne));
    EventUtils::Dispatch(Key("k"), 7);
    EXPECT_TRUE(a.calls.empty());
    EXPECT_EQ(b.calls, (std::vector<std::string>{"7"}));

    freeCalls = 0;
    EventUtils::Register(Key("free"), EventUtils::Act<>(&FreeHandler));
    // A free function and a member function can share a key because both are Act<>; cancelling one
    // leaves the other.
    EventUtils::Register(Key("free"), EventUtils::Act<>(&a, &Listener::OnNone));
    EventUtils::Cancel(Key("free"), EventUtils::Act<>(&FreeHandler));
    EventUtils::Dispatch(Key("free"));
    EXPECT_EQ(freeCalls, 0);
    EXPECT_EQ(a.calls.back(), "none");
}

TEST(EventUtilsTest, AHandlerCancellingItselfRunsThisTimeNotTheNext) {
    int self = 0, other = 0;
    int owner = 0;
    const std::string key = Key("self");
    // A lambda is told apart by the address passed with it, not by its body: the empty lambda in
    // the cancel matches this one through &owner. Handlers that must be cancelled separately need
    // addresses of their own.
    EventUtils::Act<> cancelMe(&owner, [&] {
        ++self;
        EventUtils::Cancel(key, EventUtils::Act<>(&owner, [] {}));
    });
    EventUtils::Register(key, cancelMe);
    EventUtils::Register(key, EventUtils::Act<>(&other, [&] { ++other; }));
    // The first dispatch runs both handlers even though the first one removes itself on the way;
    // the second runs only the other, giving 1 and 2.
    EventUtils::Dispatch(key);
    EventUtils::Dispatch(key);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(other, 2);
}

TEST(EventUtilsTest, AThrowingHandlerEndsTheDispatchAndReachesTheCaller) {
    int tag = 0, later = 0, calls = 0;
    // The throwing handler is registered first, so a count of 0 for the later one shows that the
    // dispatch stopped there.
    EventUtils::Register(Key("throw"), EventUtils::Act<>(&tag, [] { throw std::runtime_error("boom"); }));
    EventUtils::Register(Key("throw"), EventUtils::Act<>(&later, [&] { ++calls; }));
    EXPECT_THROW(EventUtils::Dispatch(Key("throw")), std::runtime_error);
    EXPECT_EQ(calls, 0);
}

TEST(EventUtilsTest, ChannelsUseTheirNameAsTheKey) {
    OnWin win;
    int registered = 0, viaChannel = 0;
    EventUtils::Register("OnWin", EventUtils::Act<>(&registered, [&] { ++registered; }));
    win.Register(EventUtils::Act<>(&viaChannel, [&] { ++viaChannel; }));
    win.Do();
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(viaChannel, 1);
    // Cancelling through the channel removes only the handler with that tag; the one registered
    // under the plain text key still answers the next dispatch.
    win.Cancel(EventUtils::Act<>(&viaChannel, [] {}));
    EventUtils::Dispatch("OnWin");
    EXPECT_EQ(registered, 2);
    EXPECT_EQ(viaChannel, 1);

    OnScore score;
    Listener a;
    EventUtils::Register("OnScore", EventUtils::Act<int, std::string>(&a, &Listener::OnPair));
    score.Do(3, "three");
    EXPECT_EQ(a.calls, (std::vector<std::string>{"3/three"}));
}

}  // namespace
