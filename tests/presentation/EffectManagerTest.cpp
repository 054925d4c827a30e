// The named effect pool: reuse by name, the empty and unknown names, recovery listed once, kept
// effects, Clear with its stale handles and cancelled recoveries, a delayed recovery that meets its
// effect handed out again; the combat effects (the attack-effect lookup as one table, the hit
// placements); the effect players of the keyed system; and a walk over every effect name the
// campaign asks for.
#include "presentation/EffectManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "framework/EffectSystem.h"
#include "presentation/EffectLooks.h"
#include "support/BattleUnits.h"
#include "support/EffectPool.h"
#include "support/GridFixture.h"
#include "tests/support/HeroTables.h"
#include "units/GameActor.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Ref = EffectManager::EffectRef;

void Near(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Every sound is an audio entry of the store with its file.
void ExpectShippedSounds(const std::vector<std::string>& sounds) {
    if (!engine::Catalog::HasList("AudioClipStoreSO"))
        engine::Catalog::LoadFolder(std::string(TAVREL_SOURCE_DIR) + "/assets/catalog");
    for (const std::string& sound : sounds) {
        const engine::CatalogEntry* entry = engine::Catalog::Resolve(sound);
        // ASSERT returns from this helper, not from the calling test. It keeps the null entry from
        // being read below, and the sounds after it go unchecked.
        ASSERT_NE(entry, nullptr) << sound;
        EXPECT_EQ(entry->kind, engine::CatalogEntry::Kind::Audio) << sound;
        EXPECT_TRUE(std::filesystem::exists(std::string(TAVREL_SOURCE_DIR) + "/assets/" + entry->target))
            << sound;
    }
}

class Pool : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        pool = effect_pool::Use();
    }
    void TearDown() override { engine::Engine::Reset(); }

    // The effect of a name once its load has finished.
    Ref Find(const std::string& name) {
        Ref got;
        // Everything the coroutine needs comes in as parameters, which its frame keeps, while
        // captures would stay in the lambda object. The result is written through the address of a
        // local of Find, so the load has to finish within the two frames run below.
        auto take = [](EffectManager* p, std::string n, Ref* out) -> engine::Task<void> {
            *out = co_await p->FindEffect(std::move(n));
        };
        engine::Start(take(pool, name, &got));
        engine::Engine::RunFrames(2);
        return got;
    }
    // Seconds become frames at 60 a second. The 0.5 rounds to the nearest frame, so a product just
    // under a whole number does not lose one; 0.05 gives 3.
    static void Seconds(double s) { engine::Engine::RunFrames(static_cast<int>(s * 60 + 0.5)); }

    EffectManager* pool = nullptr;
    engine::LogCapture log;
};

// allEffectSources holds the effects in use and the idle ones alike, effectRecoverSources only the
// idle ones by name. The two last calls of Find differ because the first takes the one idle effect
// and leaves none for the second.
TEST_F(Pool, ReusesARecoveredEffectOfTheSameName) {
    Ref first = Find("Effect_Hit_WL");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "Effect_Hit_WL");
    pool->RecoverEffect(first.get());
    pool->RecoverEffect(first.get());  // listed once
    EXPECT_EQ(pool->effectRecoverSources["Effect_Hit_WL"].size(), 1u);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(Find("Effect_Hit_WL"), first);
    EXPECT_NE(Find("Effect_Hit_WL"), first);  // none idle: a new one
    EXPECT_EQ(pool->allEffectSources.size(), 2u);
    pool->RecoverEffect(nullptr);
}

TEST_F(Pool, EmptyNameIsSilentUnknownNameIsLogged) {
    EXPECT_FALSE(Find(""));
    // Checked before the unknown name is asked for, because that call writes to the same log.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(Find("Effect_Nothing"));
    EXPECT_TRUE(log.Contains("EffectManager FindEffect name:Effect_Nothing,ex:"));
    EXPECT_TRUE(pool->allEffectSources.empty());
}

TEST_F(Pool, PlayEffectRecoversAfterItsTimeOrKeepsItWithZero) {
    GameObject* parent = GameObject::Create("Unit");
    parent->transform()->setPosition({3, 0, 4});
    // Here the position is an offset from the parent: (3, 0, 4) plus (0, 0.5, 0) gives the (3,
    // 0.5, 4) checked below. The next call takes a world position.
    pool->PlayEffect("Effect_Gold", parent->transform(), {0, 0.5f, 0}, 2000);
    pool->PlayEffect("Effect_Map_ClickMove", Vector3{1, 0, 1}, 0);
    engine::Engine::RunFrames(2);
    ASSERT_EQ(pool->allEffectSources.size(), 2u);
    // The effects are told apart by name, so the test does not depend on which of the two loads is
    // listed first.
    Ref gold = pool->allEffectSources[0]->name() == "Effect_Gold" ? pool->allEffectSources[0]
                                                                  : pool->allEffectSources[1];
    Ref click = gold == pool->allEffectSources[0] ? pool->allEffectSources[1] : pool->allEffectSources[0];
    EXPECT_TRUE(gold->activeSelf());
    Near(gold->transform()->position(), {3, 0.5f, 4});
    Near(click->transform()->position(), {1, 0, 1});
    // The pool's waits are real time: at game speed 2 the 2000 ms are still 120 frames.
    engine::Time::setTimeScale(2);
    // With the two frames above this ends at frame 116, short of 120, and the next 12 frames reach
    // 128. A wait in game time would be over after 60 frames at speed 2 and fail the first check.
    Seconds(1.9);
    EXPECT_FALSE(pool->IsIdle(gold.get()));
    Seconds(0.2);
    EXPECT_TRUE(pool->IsIdle(gold.get()));
    Seconds(10);
    EXPECT_TRUE(click->activeSelf());
    engine::Time::setTimeScale(1);
}

// The recovery scheduled for the first use is still waiting when the effect goes back by hand and
// out again as the same object. The 1000 ms are over well within the 90 frames run at the end, and
// the late recovery must not take the effect from its new holder.
TEST_F(Pool, DelayedRecoveryLeavesAnEffectHandedOutAgain) {
    Ref aura = Find("Effect_State_DuQi");
    pool->DelayRecoverEffectAsync(aura.get(), 1000);
    pool->RecoverEffect(aura.get());
    EXPECT_EQ(Find("Effect_State_DuQi"), aura);  // the new owner's now
    Seconds(1.5);
    EXPECT_FALSE(pool->IsIdle(aura.get()));
}

TEST_F(Pool, ClearReleasesEverythingAndLeavesDeadHandles) {
    // One effect stays in use with a recovery waiting and the other is made idle, so Clear has to
    // deal with both kinds.
    Ref kept = Find("Effect_Hit_Miss");
    Ref idle = Find("Effect_Hit_GeDang");
    pool->RecoverEffect(idle.get());
    pool->DelayRecoverEffectAsync(kept.get(), 500);
    pool->Clear();
    engine::Engine::Step();
    EXPECT_FALSE(kept);
    EXPECT_FALSE(idle);
    EXPECT_TRUE(pool->allEffectSources.empty());
    EXPECT_TRUE(pool->effectRecoverSources.empty());
    // A caller's handle after Clear is dead, not freed memory: recovering it does nothing.
    pool->RecoverEffect(kept.get());
    Seconds(1);  // the cancelled recovery never runs
    pool->Clear();
    Ref fresh = Find("Effect_Hit_Miss");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(pool->allEffectSources.size(), 1u);
}

TEST_F(Pool, EveryEffectNameOfTheCampaignLoads) {
    hero_tables::Load(GameGloble::actorsAttackEffect);
    std::vector<std::string> names{
        "Effect_Attack_HuiFuShu", "Effect_Attack_HuoLi",   "Effect_Attack_TanZou",
        "Effect_ChiYao1",         "Effect_DiXingHuiFu",    "Effect_Gold",
        "Effect_Hit_Dun01",       "Effect_Hit_GeDang",     "Effect_Hit_JiCeChengGong",
        "Effect_Hit_JiCeShiBai",  "Effect_Hit_Miss",       "Effect_Hit_ShiPo",
        "Effect_Hit_WL",          "Effect_Map_ClickMove",  "Effect_Map_ZhaoHuan",
        "Effect_State_BingDong",  "Effect_State_ChenMo",   "Effect_State_DuQi",
        "Effect_State_FenNu",     "Effect_State_HunLuan",  "Effect_State_KuangLuan",
        "Effect_State_MaBi",      "Effect_State_ShuiMian", "Effect_State_XingFen",
        "Effect_State_YiXin",     "Effect_State_ZhuanZhu", "Effect_State_ZuZhou"};
    ASSERT_EQ(names.size(), 27u);
    std::vector<std::string> sounds;
    for (const auto& row : GameGloble::actorsAttackEffect.Items)
        for (const auto& [type, byWeapon] : row->effectDic)
            for (const auto& [weapon, entry] : byWeapon) {
                // Added without a check for empty, unlike the sound: an empty name finds nothing
                // and fails below, so each entry of this table has to name an effect.
                names.push_back(entry.effectName);
                if (!entry.audioName.empty())
                    sounds.push_back(entry.audioName);
            }
    // Guards against a table that loaded without sounds, for which the check at the end would pass
    // with nothing looked at.
    ASSERT_FALSE(sounds.empty());
    for (const std::string& name : names)
        EXPECT_TRUE(Find(name)) << name;
    EXPECT_TRUE(log.Lines().empty());
    ExpectShippedSounds(sounds);
}

TEST_F(Pool, EverySoundOfTheHeroTableAndTheStoryIsShipped) {
    hero_tables::Load(GameGloble::actors);
    std::vector<std::string> sounds{"Story_TiShi"};
    for (const auto& row : GameGloble::actors.Items)
        for (const TableString* sound : {&row->SelectedAudio, &row->DeadAudio})
            if (!sound->empty())
                sounds.push_back(*sound);
    // Holds only when no hero lacks either sound, since empty names are left out. With 10 heroes
    // the story sound and 20 others make 21, more than 20; one empty name would leave 20 and fail.
    ASSERT_GT(sounds.size(), 2 * GameGloble::actors.Items.size());
    ExpectShippedSounds(sounds);
}

// ---- combat effects ----

class Combat : public Pool {
  protected:
    void SetUp() override {
        Pool::SetUp();
        hero_tables::LoadCampaign();
        gridfix::UseRows(GameGloble::actorsAttackEffect, std::vector<TbActorsAttackEffectData>{Row()});
        attacker = battle_units::Unit(1, ActorGroupType::Our, {1, 0, 1});
        target = battle_units::Unit(2, ActorGroupType::Enemy, {2, 0, 1});
    }
    // The tests write into global tables, which outlive the fixture: the effect rows, a weapon's
    // reach, a unit's arm class. They are loaded again here so the next test does not start from
    // the changed rows.
    void TearDown() override {
        hero_tables::LoadCampaign();
        hero_tables::Load(GameGloble::actorsAttackEffect);
        Pool::TearDown();
    }
    // The entries give each way through the lookup a case: type 1 has a weapon of its own and the
    // fallback 0, type 3 has weapon 32 but no fallback, type 4 has an empty name, and type 7 is
    // left out.
    static TbActorsAttackEffectData Row() {
        TbActorsAttackEffectData row;
        row.ID = 1;
        row.name = "测试";
        row.delayTime = 100;
        row.rotationOffsetY = 90;
        row.posOffsetY = 0.8f;
        row.scaleOffset = 2;
        auto put = [&row](int type, int weapon, const char* effect, const char* audio) {
            row.effectDic[type][weapon] = {type, weapon, effect, audio};
        };
        put(1, 11, "Effect_Slash", "Audio/hit_sword");
        put(1, 0, "Effect_Thrust", "");
        put(6, 0, "Effect_Arrow", "");
        put(14, 0, "Effect_Heal", "");
        put(3, 32, "Effect_Smash", "");
        put(4, 0, "", "");
        return row;
    }
    GameActor* attacker = nullptr;
    GameActor* target = nullptr;
};

TEST_F(Combat, AttackEffectIsLookedUpByHeroWeaponTypeAndWeapon) {
    struct Case {
        int hero;
        int weapon;
        const char* effect;  // null: nothing shows
        bool onTarget;
        // True only where the type has entries but neither the weapon nor 0 is among them. An
        // empty name, a type without entries and a hero without a row stay silent.
        bool logged;
    };
    const Case cases[] = {
        {1, 11, "Effect_Slash", false, false},   // the weapon's own entry
        {1, 12, "Effect_Thrust", false, false},  // weapon id 0 of the same type
        {1, 61, "Effect_Arrow", true, false},    // reach 2: at the target
        {1, 141, "Effect_Heal", true, false},    // Shu at reach 1: at the target
        {1, 31, nullptr, false, true},           // neither entry: the error line
        {1, 41, nullptr, false, false},          // an empty entry
        {1, 71, nullptr, false, false},          // weapon type without entries
        {2, 11, nullptr, false, false},          // hero without a row
    };
    // With the reach cut to 1, distance cannot be what puts the effect on the target, so this case
    // rests on the weapon type alone.
    GameGloble::weapons.Find(141)->attackDistanceMax = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        pool->Clear();
        log.Clear();
        // For hero 2 the roles are swapped: the unit made as the target attacks, and the table has
        // no row for it.
        GameActor* who = c.hero == 1 ? attacker : target;
        GameActor* other = c.hero == 1 ? target : attacker;
        battle_units::Arm(who, c.weapon);
        pool->PlayAttackEffectAsync(who->gameObject(), other->gameObject());
        // 3 frames, half of the 6 that 100 ms take. The 9 frames after the check make 12, past the
        // delay and the load.
        Seconds(0.05);
        EXPECT_TRUE(pool->allEffectSources.empty());  // the row's 100 ms first
        Seconds(0.15);
        EXPECT_EQ(log.Contains("[Error]EffectManager name:" + who->OwnActorData()->ActorName() +
                               ",don't set common attack effect"),
                  c.logged);
        if (!c.effect) {
            EXPECT_TRUE(pool->allEffectSources.empty());
            continue;
        }
        ASSERT_EQ(pool->allEffectSources.size(), 1u);
        Ref shown = pool->allEffectSources[0];
        EXPECT_EQ(shown->name(), c.effect);
        EXPECT_EQ(shown->transform()->parent(), (c.onTarget ? other : who)->transform());
        Near(shown->transform()->localPosition(), {0, 0.8f, 0});
        Near(shown->transform()->localScale(), {2, 2, 2});
        // 90 degrees round the y axis turn forward (0, 0, 1) into right (1, 0, 0).
        Near(shown->transform()->localRotation() * Vector3::forward(), Vector3::right());
        // The effect appeared about 0.1 s after the call and 2.3 s have passed by the next line,
        // so it must be back among the idle ones within about 2.2 s of showing.
        Seconds(2.1);
        EXPECT_TRUE(pool->IsIdle(shown.get()));
    }
}

// The height follows from the effect and the unit's arm class together, so Effect_Hit_WL comes up
// twice: at 0.7 on QB and at 0.5 on BB.
TEST_F(Combat, HitEffectsSitOnTheUnitAtTheirHeights) {
    struct Case {
        const char* effect;
        ActorArmClass arm;
        float height;
        Vector3 scale;
    };
    const Case cases[] = {
        {"Effect_Hit_WL", ActorArmClass::QB, 0.7f, {1, 1, 1}},
        {"Effect_Hit_WL", ActorArmClass::BB, 0.5f, {1, 1, 1}},
        {"Effect_Hit_Miss", ActorArmClass::ZC, 1.3f, {1, 1, 1}},
        {"Effect_Hit_Miss", ActorArmClass::BB, 1.0f, {1, 1, 1}},
        {"Effect_Hit_GeDang", ActorArmClass::QB, 0, {1, 1, 1.8f}},
        {"Effect_Hit_Dun01", ActorArmClass::QB, 1.0f, {1, 1, 1.8f}},
        {"Effect_Hit_Dun01", ActorArmClass::BB, 0, {1, 1, 1.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " " + std::to_string(static_cast<int>(c.arm)));
        pool->Clear();
        const TbActorData* row = target->OwnTbActorData();
        const_cast<TbActorData*>(row)->armClass = static_cast<int>(c.arm);
        const std::string name = c.effect;
        // The name picks the method that should show it. The last branch takes whatever is left,
        // here Effect_Hit_Dun01, so a new effect in the table needs a branch of its own.
        if (name == "Effect_Hit_WL")
            pool->PlayAttackHitEffectAsync(attacker->gameObject(), target->gameObject(), 0);
        else if (name == "Effect_Hit_Miss")
            pool->PlayMissEffectAsync(target->gameObject(), 0);
        else if (name == "Effect_Hit_GeDang")
            pool->PlayGeDangEffectAsync(target->gameObject(), 0);
        else
            pool->PlayWuShangEffectAsync(target->gameObject(), 0);
        Seconds(0.05);
        ASSERT_EQ(pool->allEffectSources.size(), 1u);
        Ref shown = pool->allEffectSources[0];
        EXPECT_EQ(shown->name(), c.effect);
        EXPECT_EQ(shown->transform()->parent(), target->transform());
        Near(shown->transform()->localPosition(), {0, c.height, 0});
        Near(shown->transform()->localScale(), c.scale);
    }
    pool->PlayAttackHitEffectAsync(nullptr, target->gameObject(), 0);
    pool->PlayMissEffectAsync(nullptr, 0);
}

// ---- the keyed system's players ----

class Players : public ::testing::Test {
  protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }
    // A player on an object with one system of 0.5 s delay, lifetime and duration each.
    EffectPlayer* Make(bool loop) {
        GameObject* go = GameObject::Create("Player");
        auto* system = go->AddComponent<engine::ParticleSystem>();
        system->loop = loop;
        system->startDelay = 0.5f;
        system->startLifetime = 0.5f;
        system->duration = 0.5f;
        auto* player = go->AddComponent<EffectPlayer>();
        // Called by hand once the system has its values, because the play time adds them up: 0.5 +
        // 0.5 + 0.5 = 1.5 seconds.
        player->OnValidate();
        // Counts the calls that give a finished player back. It holds the fixture's address, so
        // the players must not outlive the fixture; TearDown resets the engine while the fixture
        // still exists.
        player->SetBack([this](std::int64_t) {
            ++recovered;
            return true;
        });
        return player;
    }
    int recovered = 0;
};

// The play time of 1.5 s is 90 frames. One frame and 30 more run before the pause, the 120 paused
// ones do not count, and 58 after it make 89, one short of the end; the last 4 go past it.
TEST_F(Players, StopsWhenItsPlayTimeIsReachedAndPauseHoldsTheClock) {
    EffectPlayer* player = Make(false);
    EXPECT_FLOAT_EQ(player->PlayTime, 1.5f);
    EXPECT_FALSE(player->isLoop);
    EXPECT_FALSE(player->mSystems[0]->playOnAwake);
    player->Run(0);
    engine::Engine::Step();
    EXPECT_TRUE(player->isRun);
    engine::Engine::RunFrames(30);
    player->Pause();
    engine::Engine::RunFrames(120);
    EXPECT_NEAR(player->runTime, 0.5f, 0.05f);
    player->Resume();
    engine::Engine::RunFrames(58);
    EXPECT_EQ(recovered, 0);
    engine::Engine::RunFrames(4);
    EXPECT_EQ(recovered, 1);
    EXPECT_FALSE(player->isRun);

    EffectPlayer* looping = Make(true);
    looping->Run(0);
    // 5 seconds, over three times the first player's play time. The count is shared by both
    // players, so its staying at 1 shows that the looping one was not recovered.
    engine::Engine::RunFrames(300);
    EXPECT_TRUE(looping->isRun);
    EXPECT_EQ(recovered, 1);
}

TEST_F(Players, ParticleUtilsRefuseWithoutASystem) {
    EXPECT_FALSE(ParticleUtils::SetPlayOnAwake(nullptr, true));
    EXPECT_FALSE(ParticleUtils::SetEmissionEnabled(nullptr, true));
    auto* system = GameObject::Create("S")->AddComponent<engine::ParticleSystem>();
    EXPECT_TRUE(ParticleUtils::SetEmissionEnabled(system, false));
    EXPECT_FALSE(system->emissionEnabled);
}

}  // namespace
