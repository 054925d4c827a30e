// How the engine drives the floating health bars through its screen interface: a bar per unit on
// battle levels with its first values, the unit's changes followed, a side change recoloured, a
// death, a retreat and a clear taking the bars away.
#include <fmt/format.h>

#include "BattleFixture.h"
#include "units/GameActor.h"

namespace {

// Keeps every recorded call as one line of text, so a test can compare kind, order and values
// together. Floats are printed with two decimals and camps as integers: an HP of 0.5 reads "0.50"
// and our camp reads 1. Show and Hide leave no line.
struct RecordingBars : IUIHelthbarManager {
    std::vector<std::string> calls;
    // What Add answers. Setting it to false plays a layer that shows no bar, after which the
    // second test expects no more calls for that unit.
    bool shown = true;
    std::string Name(engine::GameObject* obj) { return obj ? obj->name() : "null"; }
    bool Add(engine::GameObject* o, ActorGroupType camp, int level, float hp) override {
        calls.push_back(fmt::format("Add {} {} {} {:.2f}", Name(o), static_cast<int>(camp), level, hp));
        return shown;
    }
    void Remove(engine::GameObject* o) override { calls.push_back("Remove " + Name(o)); }
    void Clear() override { calls.push_back("Clear"); }
    void OnActorChangeCamp(engine::GameObject* o, ActorGroupType camp) override {
        calls.push_back(fmt::format("Camp {} {}", Name(o), static_cast<int>(camp)));
    }
    void Show() override {}
    void Hide() override {}
    void SetHp(engine::GameObject* o, float v) override {
        calls.push_back(fmt::format("Hp {} {:.2f}", Name(o), v));
    }
    void SetExp(engine::GameObject* o, float v) override {
        calls.push_back(fmt::format("Exp {} {:.2f}", Name(o), v));
    }
    void SetLevel(engine::GameObject* o, int v) override {
        calls.push_back(fmt::format("Level {} {}", Name(o), v));
    }
    void SetWeaponDurable(engine::GameObject* o, int v) override {
        calls.push_back(fmt::format("Durable {} {}", Name(o), v));
    }
    void SetEnemyAttackPower(engine::GameObject* o, int v) override {
        calls.push_back(fmt::format("Power {} {}", Name(o), v));
    }
    // A caller may leave out the trailing values: "Exp" with a unit's name matches whatever the
    // amount is. The order of the calls is not looked at, so tests that need it compare the whole
    // list.
    bool Has(const std::string& prefix) const {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.starts_with(prefix); });
    }
};

class HelthbarWiringTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        IUIHelthbarManager::Install(&bars);
    }
    void TearDown() override {
        // The engine holds a plain pointer to the member below, so it is taken back before the
        // fixture, and bars with it, is destroyed.
        IUIHelthbarManager::Install(nullptr);
        BattleTest::TearDown();
    }
    RecordingBars bars;
};

TEST_F(HelthbarWiringTest, UnitsGetBarsThatFollowTheirChanges) {
    GameActor* ours = Put(1, ActorGroupType::Our, {1, 1});
    GameActor* enemy = Put(2, ActorGroupType::Enemy, {3, 3});
    const std::string o = ours->gameObject()->name(), e = enemy->gameObject()->name();
    EXPECT_TRUE(bars.Has(fmt::format("Add {} 1 {} 1.00", o, ours->OwnActorData()->actorLevel)));
    EXPECT_TRUE(bars.Has(fmt::format("Exp {}", o)));
    // The two camps get different extras: our unit shows experience and no attack power, the enemy
    // shows attack power and no experience.
    EXPECT_FALSE(bars.Has(fmt::format("Power {}", o)));
    EXPECT_TRUE(bars.Has(fmt::format("Power {} {}", e, enemy->OwnActorData()->ATK())));
    EXPECT_FALSE(bars.Has(fmt::format("Exp {}", e)));
    // The exact comparison below must see the changes alone, without the first values.
    bars.calls.clear();
    enemy->OnHpChange.Invoke(0.5f);
    ours->OnLevelChange.Invoke(4);
    ours->OnExpChange.Invoke(0.3f);
    // Four events are raised but three lines expected: an enemy's experience is not passed on to
    // its bar.
    enemy->OnExpChange.Invoke(0.3f);
    EXPECT_EQ(bars.calls,
              (std::vector<std::string>{fmt::format("Hp {} 0.50", e), fmt::format("Level {} 4", o),
                                        fmt::format("Exp {} 0.30", o)}));
    bars.calls.clear();
    eng->ActorChangeCamp(enemy->Guid(), ActorGroupType::Our);
    EXPECT_TRUE(bars.Has(fmt::format("Camp {} 1", e)));
    bars.calls.clear();
    eng->OnActorDie(enemy, nullptr);
    EXPECT_TRUE(bars.Has(fmt::format("Remove {}", e))) << "a unit's bar goes when it dies";
    eng->ActorRetreat(ours->Guid(), true);
    EXPECT_TRUE(bars.Has(fmt::format("Remove {}", o)));
    eng->Clear(false);
    EXPECT_TRUE(bars.Has("Clear"));
}

TEST_F(HelthbarWiringTest, NoBarOffBattleLevelsOrWhileTheLayerIsHidden) {
    eng->levelFacts.IsFightOrCopy = false;
    Put(1, ActorGroupType::Our, {1, 1});
    EXPECT_TRUE(bars.calls.empty());
    eng->levelFacts.IsFightOrCopy = true;
    bars.shown = false;
    GameActor* hidden = Put(2, ActorGroupType::Enemy, {2, 2});
    ASSERT_EQ(bars.calls.size(), 1u);
    // The single call is the Add that was refused. As the unit got no bar, its HP change must not
    // reach the manager, and the count stays at 1.
    hidden->OnHpChange.Invoke(0.2f);
    EXPECT_EQ(bars.calls.size(), 1u);
}

}  // namespace
