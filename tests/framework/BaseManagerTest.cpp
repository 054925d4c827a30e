/*
 * Drives BaseManager through a small subclass that records which items it is told to destroy. The
 * test adds, finds, removes and clears by id, and checks both the destroy calls and the order in
 * which items enumerate. That order comes from slots that are reused after a removal, not from the
 * ids.
 */
#include "framework/BaseManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Trap {
    int id;
};

class TrapManager : public BaseManager<std::shared_ptr<Trap>> {
  public:
    void Init() override {}
    void Update() override {}
    std::vector<int> destroyed;
    bool presentWhenDestroyed = false;

  protected:
    void DestroyItem(std::shared_ptr<Trap> item) override {
        destroyed.push_back(item->id);
        // Looks the item up while it is being destroyed. The flag is kept once set, so one early
        // call is enough to fail the test.
        presentWhenDestroyed = presentWhenDestroyed || Find(item->id) != nullptr;
    }
};

std::vector<int> Ids(const TrapManager& m) {
    std::vector<int> ids;
    for (const auto& t : m.FindAll())
        ids.push_back(t->id);
    return ids;
}

}  // namespace

TEST(BaseManager, AddFindRemoveAndClear) {
    TrapManager m;
    auto first = std::make_shared<Trap>(Trap{1});
    EXPECT_TRUE(m.Add(1, first));
    // A taken id is refused and the first item stays, as the pointer comparison below shows.
    EXPECT_FALSE(m.Add(1, std::make_shared<Trap>(Trap{1})));
    EXPECT_EQ(m.Find(1), first);
    EXPECT_EQ(m.Find(9), nullptr);
    m.Add(2, std::make_shared<Trap>(Trap{2}));
    m.Add(3, std::make_shared<Trap>(Trap{3}));

    m.Remove(9, true);  // absent: nothing
    m.Remove(2, true);
    EXPECT_EQ(m.destroyed, (std::vector<int>{2}));
    EXPECT_FALSE(m.presentWhenDestroyed);  // the entry is gone before DestroyItem
    // With false the entry goes without a DestroyItem call, so the list is unchanged.
    m.Remove(3, false);
    EXPECT_EQ(m.destroyed, (std::vector<int>{2}));

    // The most recently freed slot is taken first, and an entry enumerates in its slot.
    m.Add(3, std::make_shared<Trap>(Trap{3}));
    // Slots 1 and 2 were freed in that order, so id 3 went back to slot 2, 4 takes slot 1 and 5
    // gets a new slot 3: 1, 4, 3, 5.
    m.Add(4, std::make_shared<Trap>(Trap{4}));
    m.Add(5, std::make_shared<Trap>(Trap{5}));
    EXPECT_EQ(Ids(m), (std::vector<int>{1, 4, 3, 5}));
    m.Remove(1, false);
    m.Remove(4, false);
    m.Add(6, std::make_shared<Trap>(Trap{6}));
    m.Add(7, std::make_shared<Trap>(Trap{7}));
    EXPECT_EQ(Ids(m), (std::vector<int>{7, 6, 3, 5}));

    m.Clear(false);
    EXPECT_EQ(m.destroyed, (std::vector<int>{2}));
    EXPECT_TRUE(m.FindAll().empty());
    m.Add(8, std::make_shared<Trap>(Trap{8}));
    m.Add(9, std::make_shared<Trap>(Trap{9}));
    m.Clear(true);
    EXPECT_EQ(m.destroyed, (std::vector<int>{2, 8, 9}));
    EXPECT_EQ(m.Find(8), nullptr);
}
