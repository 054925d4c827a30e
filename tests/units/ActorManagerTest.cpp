// Unit objects made by the registry: their templates load by catalog key through the generated
// families, every campaign model and weapon key builds, duplicates are refused, a unit removed while
// loading leaves nothing behind, and each kind of load failure is logged once and still shows a unit.
#include "units/ActorManager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/assets/Addressables.h"
#include "engine/core/Log.h"
#include "engine/render/Renderers.h"
#include "support/ActorScene.h"
#include "units/ActorController.h"
#include "units/GameActor.h"
#include "units/WeaponController.h"

namespace {

class ActorManagerTest : public ActorSceneTest {
  protected:
    // Waits for the controller to become enabled, the sign that loading has ended, and then runs
    // one more step. The part getters may be read just after that step. A timeout is recorded as a
    // failure but does not stop the calling test.
    ActorController* Loaded(engine::GameObject* go) {
        auto* c = go->GetComponent<ActorController>();
        EXPECT_TRUE(engine::Engine::RunUntil([c] { return c->enabled(); }, 20));
        engine::Engine::Step();  // its first run binds the parts
        return c;
    }
    ActorManager manager;
};

TEST_F(ActorManagerTest, EveryCampaignModelAndWeaponKeyBuilds) {
    // Several rows can share a model, so the set keeps one copy of a key and each is built once.
    std::set<std::string> keys;
    for (const auto& row : GameGloble::tbActorsModel.Items) {
        for (const TableString* k : {&row->ActorAsset, &row->HorseAsset, &row->WeaponAsset})
            if (!k->empty())
                keys.insert(*k);
    }
    for (const auto& row : GameGloble::weapons.Items)
        if (!row->modelID.empty())
            keys.insert(row->modelID);
    // Guards against tables that are empty or half loaded, with which the loop below would pass
    // while testing almost nothing.
    ASSERT_GT(keys.size(), 40u);
    for (const std::string& key : keys) {
        auto handle = engine::Addressables::LoadAssetAsync<engine::ObjectTemplate>(key);
        engine::Engine::Step();
        // The cast gives null for an asset of another type as well as for a failed load, and the
        // assertion ends the test before Build could use the pointer.
        auto* tmpl = dynamic_cast<engine::ObjectTemplate*>(handle.Result());
        ASSERT_NE(tmpl, nullptr) << key;
        engine::GameObject* part = tmpl->Build(nullptr, true);
        EXPECT_NE(part->GetComponentInChildren<engine::Renderer>(true), nullptr) << key;
        // The key's prefix decides what else the part must offer. A weapon needs its controller on
        // the root object, and a body needs the right-hand bone at this exact path. Other keys
        // need a renderer and nothing more.
        if (key.starts_with("Weapon/")) {
            EXPECT_NE(part->GetComponent<Game::WeaponController>(), nullptr) << key;
        } else if (key.starts_with("Actor/")) {
            EXPECT_NE(part->transform()->Find("Figure/Bone_RightHand"), nullptr) << key;
        }
        engine::Addressables::Release(handle);
    }
}

TEST_F(ActorManagerTest, BodyOnlyAndFullModelsGetTheirParts) {
    manager.Init();
    // The row names a body alone and the weapon key is empty too, so horse and weapon have to stay
    // null, not become empty objects.
    ActorController* foot = Loaded(manager.MakeActor(Row("Actor/hero_01"), ""));
    EXPECT_NE(foot->Body(), nullptr);
    EXPECT_EQ(foot->Horse(), nullptr);
    EXPECT_EQ(foot->Weapon(), nullptr);
    EXPECT_EQ(foot->gameObject()->name(), "沈岚");
    EXPECT_EQ(foot->gameObject()->layer(), GameGloble::Layer_Actor);
    EXPECT_NE(foot->Collider(), nullptr);

    // An empty weapon key falls back to the row's weapon.
    ActorController* rider =
        Loaded(manager.MakeActor(Row("Actor/hero_07_red", "Horse/horse_brown", "Weapon/w09_a", 9), ""));
    ASSERT_NE(rider->Horse(), nullptr);
    ASSERT_NE(rider->Weapon(), nullptr);
    // The weapon is a child of the body's weapon bone, so it moves with the hand.
    EXPECT_EQ(rider->Weapon()->transform()->parent(), rider->WeaponBone()->transform());
    EXPECT_NE(rider->WeaponCtr(), nullptr);
    EXPECT_NE(rider->BodyAnimator(), nullptr);
    // The 9 given to Row above must arrive as an animator parameter.
    EXPECT_EQ(rider->BodyAnimator()->GetInteger("WeaponType"), 9);
    EXPECT_EQ(rider->WeaponAnimator()->GetInteger("OwnerJob"), 1);
    EXPECT_GT(rider->Body()->transform()->localPosition().y, 0.3f);  // on the saddle
}

TEST_F(ActorManagerTest, AUnitRemovedWhileLoadingBuildsNothingAndReleasesItsTemplates) {
    manager.Init();
    engine::GameObject* go = manager.MakeActor(Row("Actor/hero_02", "Horse/horse_black", "Weapon/w04_a"), "");
    engine::Engine::Step();  // the body has arrived, the horse is on its way
    // The unit goes while its parts are still loading. The frames that follow give the outstanding
    // loads time to arrive and find no owner.
    engine::DestroyImmediate(go);
    engine::Engine::RunFrames(6);
    // A count of zero for all three keys covers the body that had already arrived as well as the
    // parts that came later or not at all.
    for (const char* key : {"Actor/hero_02", "Horse/horse_black", "Weapon/w04_a"})
        EXPECT_EQ(engine::Addressables::LoadCount(key), 0) << key;
    // Built bodies carry this name prefix, so any match would be a body left in the scene without
    // its unit.
    for (engine::GameObject* o : engine::AllGameObjects())
        EXPECT_FALSE(o->name().starts_with("Body_")) << o->name();
}

TEST_F(ActorManagerTest, FailedTemplatesAreLoggedAndTheUnitStillShows) {
    // The three flags tell which real parts must be there although one key of the row is bad.
    struct Case {
        const char* what;
        TbActorModelData row;
        const char* badKey;
        bool body, horse, weapon;
    };
    // Each row has a single bad key, and the others must still load: an unknown body keeps its
    // horse, an unknown horse keeps body and weapon. The last case loads an asset that exists but
    // is of the wrong type.
    const Case cases[] = {
        {"no entry", Row("Nothing/hero_01", "", "Weapon/w01_a"), "Nothing/hero_01", false, false, true},
        {"unknown body", Row("Actor/villain", "Horse/horse_brown"), "Actor/villain", false, true, false},
        {"unknown horse", Row("Actor/hero_03", "Horse/unicorn", "Weapon/w09_a"), "Horse/unicorn", true, false,
         true},
        {"unknown weapon", Row("Actor/hero_03", "", "Weapon/w99_a"), "Weapon/w99_a", true, false, false},
        {"a text, not a template", Row("Actor/hero_03", "", "AudioMixer"), "AudioMixer", true, false, false},
    };
    manager.Init();
    for (const Case& c : cases) {
        // A new capture for every case keeps the messages of earlier cases out of the count below.
        engine::LogCapture log;
        ActorController* unit = Loaded(manager.MakeActor(c.row, ""));
        EXPECT_EQ(log.Count(c.badKey), 1) << c.what;
        EXPECT_TRUE(log.Contains("900")) << c.what;
        // A failed load must not leave a reference behind either.
        EXPECT_EQ(engine::Addressables::LoadCount(c.badKey), 0) << c.what;
        ASSERT_NE(unit->Body(), nullptr) << c.what;
        // A body that cannot be loaded is replaced by a placeholder named Body_?, so Body() is
        // never null here. A horse or weapon that fails is simply absent. The comparison checks
        // both directions: placeholder if the body failed, real body if not.
        EXPECT_EQ(unit->Body()->name() == "Body_?", !c.body) << c.what;
        EXPECT_EQ(unit->Horse() != nullptr, c.horse) << c.what;
        EXPECT_EQ(unit->Weapon() != nullptr, c.weapon) << c.what;
    }
}

TEST_F(ActorManagerTest, RegistryRefusesADuplicateGuidAndFindsNeighbours) {
    manager.Init();
    engine::LogCapture log;
    engine::GameObject* first = manager.AddActor(12, Row("Actor/hero_01"), "", {3, 1, 3});
    ASSERT_NE(first, nullptr);
    // The guid alone decides, since model and position differ from the first call. The refusal
    // returns null and leaves the first unit registered where it was.
    EXPECT_EQ(manager.AddActor(12, Row("Actor/hero_02"), "", {5, 1, 5}), nullptr);
    EXPECT_TRUE(log.Contains("角色重复！Guid:12 Name:沈岚"));
    EXPECT_EQ(manager.Find(12).get(), first);
    EXPECT_EQ(first->transform()->position(), (engine::Vector3{3, 1, 3}));
    EXPECT_EQ(manager.Count(), 1);

    // Around (3, 3): itself and the four side cells on its level, not diagonals nor other levels.
    const std::pair<int, engine::Vector3> others[] = {{20, {2, 1, 3}}, {21, {4, 1, 3}}, {22, {3, 1, 2}},
                                                      {23, {3, 1, 4}}, {30, {4, 1, 4}}, {31, {3, 2, 4}},
                                                      {32, {2, 0, 3}}};
    for (auto [guid, at] : others)
        ASSERT_NE(manager.AddActor(guid, Row("Actor/hero_01"), "", at), nullptr);
    // The registry's units have no GameActor of their own at this point, and the search returns
    // that type, so the test adds it to all eight units, including those that must not be found.
    for (engine::GameObject* go : {first})
        go->AddComponent<GameActor>();
    for (auto [guid, at] : others)
        manager.Find(guid)->AddComponent<GameActor>();
    std::set<std::string> near;
    for (GameActor* a : manager.GetAroundActors({3, 1, 3})) {
        const engine::Vector3 p = a->transform()->position();
        // Whole floats are printed without a decimal part, so (2, 1, 3) becomes 213. Collecting
        // the texts in a set makes the order of the result irrelevant.
        near.insert(fmt::format("{}{}{}", p.x, p.y, p.z));
    }
    EXPECT_EQ(near, (std::set<std::string>{"313", "213", "413", "312", "314"}));

    manager.Clear(true);
    engine::Engine::Step();
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_FALSE(manager.Find(12));
    // Clear empties the registry but keeps its root object.
    EXPECT_NE(manager.root(), nullptr);
}

}  // namespace
