/*
 * Exercises a pool that makes instances of a template, hands them out and takes them back. Store
 * holds the idle instances as a first-in, first-out queue, while All also counts those in use.
 * Preheat and Allot are tasks, so the tests finish them before looking at the result. An instance
 * can come back through the pool by its Guid or through its own Recovery, which calls the pool
 * that made it.
 */
#include "framework/ComponentPool.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "tests/framework/StoreFixture.h"

using namespace engine;

namespace {

// Each test starts with the template Item, its catalog entry and an empty pool whose root is
// PoolRoot. Nothing is preheated here.
struct ComponentPoolTest : StoreFixture {
    GameObject* root = nullptr;
    TestPool pool;

    void SetUp() override {
        StoreFixture::SetUp();
        Template("Item");
        Catalog::Add("Pools", Entry("Item", "Start"));
        pool.Configure(Entry("Item", "Start"));
        root = GameObject::Create("PoolRoot");
        pool.SetRoot(root->transform());
    }
    // Runs one Allot to its end; the result is read only after the task has finished.
    TestItem* Allot() {
        Task<TestItem*> t = pool.Allot();
        Finish(t);
        return t.Result();
    }
};

}  // namespace

TEST_F(ComponentPoolTest, PreheatQueuesInstancesWhoseCallbackIsThePool) {
    Task<void> heat = pool.Preheat(3);
    Finish(heat);
    ASSERT_EQ(pool.Store().size(), 3u);
    // A set drops duplicates, so three entries show that every instance got its own Guid.
    std::set<std::int64_t> guids;
    for (const auto& item : pool.Store()) {
        guids.insert(item->Guid());
        EXPECT_EQ(item->transform()->parent(), root->transform());
    }
    EXPECT_EQ(guids.size(), 3u);
    // Handing one out and back through its own callback queues it behind the idle ones.
    TestItem* first = Allot();
    // The counter is 1 once the instance is handed out, and its return adds one more.
    EXPECT_EQ(first->repairs, 1);
    EXPECT_TRUE(first->Recovery());
    EXPECT_EQ(first->repairs, 2);
    ASSERT_EQ(pool.Store().size(), 3u);
    EXPECT_EQ(pool.Store().back().get(), first);
    EXPECT_EQ(pool.All().size(), 3u);
}

TEST_F(ComponentPoolTest, AllotMakesOneWhenNoneIsIdleAndRecoveryIsFirstInFirstOut) {
    TestItem* a = Allot();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(pool.Store().empty());
    TestItem* b = Allot();  // none idle: a new one
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.All().size(), 2u);
    // Parked elsewhere and handed back: under the pool's root again.
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    a->transform()->SetParent(elsewhere->transform());
    EXPECT_TRUE(pool.Recovery(a->Guid()));
    EXPECT_EQ(a->transform()->parent(), root->transform());
    EXPECT_TRUE(pool.Recovery(b->Guid()));
    // a came back before b, so a is handed out first.
    EXPECT_EQ(Allot(), a);
    EXPECT_EQ(Allot(), b);
    // An unknown Guid is refused and adds nothing to the queue.
    EXPECT_FALSE(pool.Recovery(12345));  // no instance has it
    EXPECT_TRUE(pool.Store().empty());
}

TEST_F(ComponentPoolTest, AnInstanceHandedBackTwiceIsQueuedOnce) {
    TestItem* a = Allot();
    EXPECT_TRUE(a->Recovery());
    EXPECT_FALSE(a->Recovery());
    EXPECT_EQ(pool.Store().size(), 1u);
    // One return was accepted, so the first Allot empties the queue and the second has to make a
    // new instance.
    TestItem* first = Allot();
    TestItem* second = Allot();
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);  // never the same instance to two users
}

TEST_F(ComponentPoolTest, UnloadRespectsTheKeptFlagUnlessForced) {
    CatalogEntry kept = Entry("Item", "Start", 0, true);
    pool.Configure(kept);
    pool.CheckGroup();
    Task<void> heat = pool.Preheat(2);
    Finish(heat);
    // This handle tests false once its instance is destroyed, so it tells apart an instance that
    // only left the queue from one that is gone.
    Ref<TestItem> one = pool.Store().front();
    EXPECT_FALSE(pool.Unload(false));
    EXPECT_EQ(pool.Store().size(), 2u);
    EXPECT_TRUE(one);
    EXPECT_TRUE(pool.Unload(true));
    EXPECT_TRUE(pool.Store().empty());
    EXPECT_TRUE(pool.All().empty());
    // The destruction is checked after one engine step, not straight after Unload.
    Engine::Step();
    EXPECT_FALSE(one);                              // destroyed
    EXPECT_EQ(Addressables::LoadCount("Item"), 0);  // and the template let go
}

TEST_F(ComponentPoolTest, TemplatesThatGiveNoInstance) {
    struct Case {
        const char* name;
        bool registerWithoutItem;
        const char* reference;
        const char* log;
    };
    const Case cases[] = {
        {"template without the component", true, "Bare", nullptr},
        {"pool without a reference", false, "", "Item Reference is Null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.registerWithoutItem) {
            Template("Bare", false);
            Catalog::Add("Pools", Entry("Bare", ""));
        }
        // The entry is a working one with only its reference replaced, so that alone decides the
        // outcome.
        CatalogEntry e = Entry("Item", "Start");
        e.reference = c.reference;
        TestPool p;
        p.Configure(e);
        LogCapture log;
        // Both tasks must still come to an end: Preheat leaves the lists empty and Allot gives
        // null, which callers have to expect.
        Task<void> heat = p.Preheat(2);
        Finish(heat);
        EXPECT_TRUE(p.Store().empty());
        EXPECT_TRUE(p.All().empty());
        Task<TestItem*> allot = p.Allot();
        Finish(allot);
        EXPECT_EQ(allot.Result(), nullptr);
        if (c.log) {
            EXPECT_TRUE(log.Contains(c.log));
        }
    }
}

TEST_F(ComponentPoolTest, AnItemWithoutAPoolWarnsOnRecovery) {
    GameObject* loose = GameObject::Create("Loose");
    // Added by hand and not made by a pool, the item has no callback to call. Recovery then
    // returns false and logs a warning that starts with the object's name.
    TestItem* item = loose->AddComponent<TestItem>();
    LogCapture log;
    EXPECT_FALSE(item->Recovery());
    EXPECT_TRUE(log.Contains("Loose:回收方法未能注册！"));
}
