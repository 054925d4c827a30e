// The battle event bus: one handler per owner and key, exact-class dispatch in registration order,
// removal and clearing, changes made during a dispatch, and the engine's own subscriptions.
#include <string>

#include "BattleFixture.h"

namespace {

// Each handler made here appends its key and a comma to calls, so one string shows both which
// handlers ran and in what order.
class MyEventSystemTest : public BattleTest {
  protected:
    EventHandle Handle(const void* owner, const std::string& key) {
        // The key is captured by value because the handler outlives this call's argument. It also
        // holds the fixture, so it may only run while the test is alive.
        return {owner, key, [this, key](const EventBase*) { calls += key + ","; }};
    }
    std::string calls;
    // Only the addresses count, as two distinct owners; the values are never read.
    int ownerA = 0, ownerB = 0;
};

TEST_F(MyEventSystemTest, OneHandlerPerOwnerAndKeyCalledInRegistrationOrder) {
    MyEventSystem::RegisterEventHandle(typeid(Event_WeaponSmelt), Handle(&ownerA, "first"));
    MyEventSystem::RegisterEventHandle(typeid(Event_WeaponSmelt), Handle(&ownerB, "second"));
    // The same owner and key again: no further call is added and the first place is kept. Moving
    // it to the back would give "second,first,first,". The next line shares only the key, so it
    // counts as a handler of its own.
    MyEventSystem::RegisterEventHandle(typeid(Event_WeaponSmelt), Handle(&ownerA, "first"));
    MyEventSystem::RegisterEventHandle(typeid(Event_WeaponSmelt), Handle(&ownerB, "first"));
    MyEventSystem::DoEvent(Event_WeaponSmelt());
    EXPECT_EQ(calls, "first,second,first,");
}

TEST_F(MyEventSystemTest, DispatchIsOnTheExactClassOnly) {
    // Registered for the base class, which must not catch events of the classes derived from it.
    MyEventSystem::RegisterEventHandle(typeid(EventBase), Handle(&ownerA, "base"));
    MyEventSystem::DoEvent(Event_AdviserChange());
    MyEventSystem::DoEvent(Event_AdviserUIBack());  // no entry: nothing
    EXPECT_EQ(calls, "");
}

TEST_F(MyEventSystemTest, RemovalKeepsAnEmptyEntryAndClearStartsAfresh) {
    MyEventSystem::RegisterEventHandle(typeid(Event_WeaponSmelt), Handle(&ownerA, "a"));
    MyEventSystem::RegisterEventHandle(typeid(Event_WeaponSmelt), Handle(&ownerB, "b"));
    // A newly built handle removes the earlier one because the match is by owner and key, not by
    // the callback.
    MyEventSystem::RemoveEventHandle(typeid(Event_WeaponSmelt), Handle(&ownerA, "a"));
    MyEventSystem::RemoveEventHandle(typeid(Event_WeaponSmelt), Handle(&ownerA, "not there"));
    MyEventSystem::RemoveEventHandle(typeid(Event_AdviserChange), Handle(&ownerA, "a"));  // no entry
    MyEventSystem::RemoveEventHandle(typeid(Event_WeaponSmelt), Handle(&ownerB, "b"));
    // 0 means the event still has an entry but no handlers; -1, as below, means there is no entry
    // at all.
    EXPECT_EQ(MyEventSystem::HandleCount(typeid(Event_WeaponSmelt)), 0);
    MyEventSystem::DoEvent(Event_WeaponSmelt());
    EXPECT_EQ(calls, "");

    MyEventSystem::RegisterEventHandle(typeid(Event_AdviserChange), Handle(&ownerA, "a"));
    // Without a handle the whole entry goes, whoever owns its handlers.
    MyEventSystem::RemoveEventHandle(typeid(Event_AdviserChange));
    EXPECT_EQ(MyEventSystem::HandleCount(typeid(Event_AdviserChange)), -1);

    MyEventSystem::RegisterEventHandle(typeid(Event_WeaponSmelt), Handle(&ownerA, "a"));
    MyEventSystem::Clear();
    EXPECT_EQ(MyEventSystem::HandleCount(typeid(Event_WeaponSmelt)), -1);
    // Nothing may run here, or calls would hold an "a," ahead of "fresh,".
    MyEventSystem::DoEvent(Event_WeaponSmelt());
    MyEventSystem::RegisterEventHandle(typeid(Event_WeaponSmelt), Handle(&ownerA, "fresh"));
    MyEventSystem::DoEvent(Event_WeaponSmelt());
    EXPECT_EQ(calls, "fresh,");
}

// A dispatch works on the handlers registered when it began. In the first, "b" still runs although
// just removed, and "late" waits. In the second the list is "remover" and "late"; registering
// "late" again adds nothing, since its owner and key are already there.
TEST_F(MyEventSystemTest, AHandlerChangingTheListDuringDispatchDoesNotDisturbIt) {
    MyEventSystem::RegisterEventHandle(
        typeid(Event_WeaponSmelt),
        {&ownerA, "remover", [&](const EventBase*) {
             calls += "remover,";
             MyEventSystem::RemoveEventHandle(typeid(Event_WeaponSmelt), Handle(&ownerB, "b"));
             MyEventSystem::RegisterEventHandle(typeid(Event_WeaponSmelt), Handle(&ownerB, "late"));
         }});
    MyEventSystem::RegisterEventHandle(typeid(Event_WeaponSmelt), Handle(&ownerB, "b"));
    MyEventSystem::DoEvent(Event_WeaponSmelt());
    EXPECT_EQ(calls, "remover,b,");
    calls.clear();
    MyEventSystem::DoEvent(Event_WeaponSmelt());
    EXPECT_EQ(calls, "remover,late,");
}

TEST_F(MyEventSystemTest, TheEngineSubscribesInInitAndLeavesInClear) {
    eng->Init(false);
    EXPECT_EQ(MyEventSystem::HandleCount(typeid(Event_SelectedActorChangeItem)), 1);
    EXPECT_EQ(MyEventSystem::HandleCount(typeid(Event_WeaponSmelt)), 1);
    eng->Init(false);  // a second Init is still one handler each
    EXPECT_EQ(MyEventSystem::HandleCount(typeid(Event_WeaponSmelt)), 1);
    Event_SelectedActorChangeItem change;
    change.Type = GameItemType::Weapon;
    MyEventSystem::DoEvent(change);  // no unit selected: nothing
    // With a unit selected the engine's handler gets past its early exit; the event only has to go
    // through, as no effect is checked.
    eng->SelectedActor = Put(1, ActorGroupType::Our, {1, 1});
    change.Type = GameItemType::Equipment;
    MyEventSystem::DoEvent(change);
    eng->Clear(true);
    // 0 and not -1: the engine takes out its own handlers one by one and leaves the entries, so
    // handlers of other owners would survive its Clear.
    EXPECT_EQ(MyEventSystem::HandleCount(typeid(Event_SelectedActorChangeItem)), 0);
    EXPECT_EQ(MyEventSystem::HandleCount(typeid(Event_WeaponSmelt)), 0);
    EXPECT_EQ(eng->SelectedActor, nullptr);
}

TEST_F(MyEventSystemTest, DebugLinesNameTheEventAndOwnerClasses) {
    MyEventSystem::IsDebug = true;
    // Hides the fixture's log of the same name, so the lines are looked up in a capture that
    // starts here.
    engine::LogCapture log;
    eng->Init(false);
    MyEventSystem::DoEvent(Event_WeaponSmelt());
    // Nothing was registered for this event in the test, yet the removal is still logged.
    MyEventSystem::RemoveEventHandle(typeid(Event_AdviserChange));
    eng->Clear(true);
    MyEventSystem::Clear();
    // The flag is static, so it is put back before the checks and does not reach later tests.
    MyEventSystem::IsDebug = false;
    // Each text is looked up on its own, so their order is not checked, and a missing one is
    // printed with the failure.
    for (const char* line :
         {"RegisterEventHandle. Type:Event_SelectedActorChangeItem, Handle:GameEngine",
          "RegisterEventHandle. Type:Event_WeaponSmelt, Handle:GameEngine",
          "DoEventHandle. Event:Event_WeaponSmelt", "RemoveEventHandle. Type:Event_AdviserChange",
          "RemoveEventHandle. Type:Event_WeaponSmelt, Handle:GameEngine", "ClearEventHandle."})
        EXPECT_TRUE(log.Contains(line)) << line;
}

}  // namespace
