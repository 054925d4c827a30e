/*
 * Exercises a list of callbacks that run in the order they were added. Add returns an id as the
 * handle for Remove, and that id has to stay valid when the listeners move to another event.
 */
#include "framework/Multicast.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MulticastTest, ListenersRunInOrderAndLeaveByTheirId) {
    Multicast<int> event;
    std::vector<int> calls;
    const int first = event.Add([&](int v) { calls.push_back(v); });
    event.Add([&](int v) { calls.push_back(v * 10); });
    event.Invoke(3);
    EXPECT_EQ(calls, (std::vector<int>{3, 30}));
    EXPECT_TRUE(event.Remove(first));
    EXPECT_FALSE(event.Remove(first));
    calls.clear();
    event.Invoke(4);
    EXPECT_EQ(calls, std::vector<int>{40});
}

TEST(MulticastTest, MovedListenersKeepTheirIds) {
    Multicast<int> oldWeapon;
    Multicast<int> newWeapon;
    int heard = 0;
    const int id = oldWeapon.Add([&](int v) { heard = v; });
    newWeapon.Add([](int) {});
    oldWeapon.MoveTo(newWeapon);
    EXPECT_TRUE(oldWeapon.Empty());
    newWeapon.Invoke(7);
    EXPECT_EQ(heard, 7);
    EXPECT_TRUE(newWeapon.Remove(id));
    EXPECT_EQ(newWeapon.Count(), 1u);
}

TEST(MulticastTest, ListenerRemovingItselfDuringACallIsSafe) {
    Multicast<> event;
    int calls = 0;
    // Declared before Add, because the listener captures it by reference and reads the id only
    // when called, after the assignment.
    int id = 0;
    id = event.Add([&] {
        ++calls;
        event.Remove(id);
    });
    event.Add([&] { ++calls; });
    event.Invoke();
    event.Invoke();
    // The first Invoke runs both listeners and the second only the remaining one, so 2 + 1 = 3;
    // skipping a neighbour after the removal would give 2.
    EXPECT_EQ(calls, 3);
}

}  // namespace
