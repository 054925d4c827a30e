/*
 * Pins two keyed stores: DataList keeps a list of items under each key, DataDic a single item.
 * Both take a flag in Set that allows revising what is already there, and both walk their content
 * in slot order, where a new key fills the slot freed last. Items are shared pointers compared by
 * identity, so equal values in different objects count as different items.
 */
#include "framework/DataList.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Item = std::shared_ptr<int>;

// Exposes the store's internal operations to check their errors.
class Store : public DataList<int, Item> {
  public:
    using DataList::Revise;
    using DataList::Save;
};

class Dic : public DataDic<int, Item> {
  public:
    using DataDic::Revise;
    using DataDic::Save;
};

Item New(int value) {
    return std::make_shared<int>(value);
}

// Reads the walk order through the items: each list's first value stands for its key. An empty
// list gives -1, because front() must not be called on it.
std::vector<int> Keys(const Store& store) {
    std::vector<int> keys;
    for (const auto& list : store.ToList())
        keys.push_back(list->empty() ? -1 : *list->front());
    return keys;
}

TEST(DataListTest, SetAppendsRefusesOrRevisesByIdentity) {
    Store store;
    Item w = New(7);
    Item w2 = New(7);  // equal value, another object
    EXPECT_TRUE(store.Set(7, w, false));
    EXPECT_FALSE(store.Set(7, w, false));
    // Revising with the same object succeeds but adds nothing, so the list still holds w once.
    EXPECT_TRUE(store.Set(7, w, true));
    EXPECT_EQ(*store.Get(7), Store::Items{w});
    EXPECT_TRUE(store.Set(7, w2, false));
    EXPECT_EQ(*store.Get(7), (Store::Items{w, w2}));
}

TEST(DataListTest, DeletingItemsKeepsTheKeyDeletingTheKeyDropsIt) {
    Store store;
    Item w = New(7);
    Item w2 = New(7);
    store.Set(7, w, false);
    store.Set(7, w2, false);
    EXPECT_TRUE(store.Delete(7, w));
    EXPECT_FALSE(store.Delete(7, w));
    EXPECT_TRUE(store.Delete(7, w2));
    // Get returns a pointer to the key's list. An empty list means the key is still there, and
    // null means it is gone.
    ASSERT_NE(store.Get(7), nullptr);
    EXPECT_TRUE(store.Get(7)->empty());
    EXPECT_TRUE(store.Delete(7));
    EXPECT_EQ(store.Get(7), nullptr);
    EXPECT_FALSE(store.Delete(7));
    EXPECT_FALSE(store.Delete(7, w));
}

TEST(DataListTest, NewKeysTakeTheSlotOfTheLastRemovedKey) {
    // Each key's list holds one item whose value is the key, so the walk order reads as keys.
    struct Step {
        bool add;
        int key;
    };
    struct Case {
        std::vector<Step> steps;
        std::vector<int> order;
    };
    // In the third case 3 frees slot 0 and then 2 frees slot 2. The slot freed last goes first, so
    // 8 takes slot 2, 9 takes slot 0, and 4 finds no gap and is appended: 9, 1, 8, 4.
    const Case cases[] = {
        {{{true, 3}, {true, 1}, {true, 2}}, {3, 1, 2}},
        {{{true, 3}, {true, 1}, {true, 2}, {false, 1}, {true, 5}}, {3, 5, 2}},
        {{{true, 3}, {true, 1}, {true, 2}, {false, 3}, {false, 2}, {true, 8}, {true, 9}, {true, 4}},
         {9, 1, 8, 4}},
        {{{true, 3}, {false, 3}, {true, 3}, {true, 6}}, {3, 6}},
    };
    for (const Case& c : cases) {
        Store store;
        for (const Step& step : c.steps) {
            if (step.add) {
                store.Set(step.key, New(step.key), false);
            } else {
                store.Delete(step.key);
            }
        }
        EXPECT_EQ(Keys(store), c.order);
    }
}

TEST(DataListTest, ToListHandsOutTheLiveLists) {
    Store store;
    store.Set(1, New(1), false);
    // The outer vector is a copy, but its entries share the store's own lists, so the item set
    // afterwards shows up in the earlier result.
    const Store::Lists lists = store.ToList();
    store.Set(1, New(2), false);
    EXPECT_EQ(lists[0]->size(), 2u);

    store.Push(lists);  // the bare store restores nothing
    EXPECT_EQ(store.Get(1)->size(), 2u);
    EXPECT_EQ(store.Count(), 1u);
}

TEST(DataListTest, InternalOperationsRejectMissingTargets) {
    Store store;
    // Here Save needs the key to exist already; Set is the call that creates it.
    EXPECT_THROW(store.Save(4, New(4)), std::out_of_range);
    store.Set(4, New(4), false);
    // Key 4 holds one item, so index 0 is the only valid one. The next call fails on the key
    // itself.
    EXPECT_THROW(store.Revise(4, 1, New(5)), std::out_of_range);
    EXPECT_THROW(store.Revise(5, 0, New(5)), std::out_of_range);

    Dic dic;
    dic.Set(4, New(4), false);
    // In the single-item store Save has the opposite condition: it throws because key 4 is already
    // taken. Revise needs the key to be there.
    EXPECT_THROW(dic.Save(4, New(4)), std::out_of_range);
    EXPECT_THROW(dic.Revise(5, New(5)), std::out_of_range);
}

TEST(DataDicTest, SetRefusesOrRevisesAndKeepsSlotOrder) {
    Dic dic;
    Item a = New(1);
    Item b = New(2);
    EXPECT_TRUE(dic.Set(1, a, false));
    EXPECT_FALSE(dic.Set(1, b, false));
    // The refused Set must leave the first item in place.
    EXPECT_EQ(dic.Get(1), a);
    EXPECT_TRUE(dic.Set(1, b, true));
    EXPECT_EQ(dic.Get(1), b);
    EXPECT_EQ(dic.Get(9), nullptr);

    Item c = New(3);
    Item d = New(4);
    dic.Set(3, c, false);
    dic.Set(4, d, false);
    EXPECT_TRUE(dic.Delete(3));
    EXPECT_FALSE(dic.Delete(3));
    Item e = New(5);
    dic.Set(5, e, false);
    // c sat in the middle slot, and e took it over after the deletion, so e is walked before the
    // older d.
    EXPECT_EQ(dic.ToList(), (std::vector<Item>{b, e, d}));
    // Push restores nothing in this store either: the count stays at the three items b, e and d.
    dic.Push({New(6)});
    EXPECT_EQ(dic.Count(), 3u);
}

}  // namespace
