// The unit's scene object stepped in headless frames: path walks with their callbacks, facings,
// grey and fades restoring the shaders the parts were built with, trigger order on the animators,
// and model changes that keep or rebind the weapon.
#include "units/ActorController.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/Addressables.h"
#include "engine/core/Time.h"
#include "engine/render/Renderers.h"
#include "support/ActorScene.h"
#include "units/ActorManager.h"
#include "units/WeaponController.h"

namespace {

class ActorControllerTest : public ActorSceneTest {
  protected:
    // The base scene has to be set up before the manager is initialised in it.
    void SetUp() override {
        ActorSceneTest::SetUp();
        manager.Init();
    }
    // MakeActor returns before the controller is enabled, so this steps up to 20 frames until it
    // is, then one more. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    ActorController* Unit(TbActorModelData row, engine::Vector3 at = {2, 1, 2}) {
        engine::GameObject* go = manager.MakeActor(row, "");
        go->transform()->setPosition(at);
        auto* c = go->GetComponent<ActorController>();
        EXPECT_TRUE(engine::Engine::RunUntil([c] { return c->enabled(); }, 20));
        engine::Engine::Step();
        return c;
    }
    // The load is asynchronous, so a frame is stepped before the result is read. The cast gives
    // null if the asset is of another type.
    static engine::ObjectTemplate* Template(const std::string& key) {
        auto handle = engine::Addressables::LoadAssetAsync<engine::ObjectTemplate>(key);
        engine::Engine::Step();
        return dynamic_cast<engine::ObjectTemplate*>(handle.Result());
    }
    ActorManager manager;
};

TEST_F(ActorControllerTest, AThreeCellPathCallsBackTurnsAndEndsOnTheLastCell) {
    ActorController* c = Unit(Row("Actor/hero_01", "", "Weapon/w01_a"));
    MovePath<GamePos> path;  // built from the far end: (3,2), then (3,3), then (2,3)
    path.PushNode({2, 3}, ActorDir::Left);
    path.PushNode({3, 3}, ActorDir::Up);
    path.PushNode({3, 2}, ActorDir::Right);
    std::vector<bool> steps;
    std::vector<ActorDir> facings;
    int ends = 0, posChanges = 0;
    c->BindPosChangeAction([&] { ++posChanges; });
    c->Move(
        path,
        [&](bool last) {
            // The facing is sampled inside the callback, when the unit has already turned for its
            // next leg. The first arrival therefore records Up rather than Right, and the last
            // keeps Left because no leg follows.
            steps.push_back(last);
            facings.push_back(c->OwnActorDir());
        },
        [&](engine::GameObject* go) {
            EXPECT_EQ(go, c->gameObject());
            ++ends;
        });
    // Both checks come before any frame is stepped: Move itself turns the unit towards the first
    // cell and fires Run.
    EXPECT_EQ(c->OwnActorDir(), ActorDir::Right);
    EXPECT_EQ(c->LastTrigger(), "Run");
    // The limit of 600 frames makes a walk that does not end fail the test instead of hanging it.
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return ends > 0; }, 600));
    EXPECT_EQ(steps, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(facings, (std::vector<ActorDir>{ActorDir::Up, ActorDir::Left, ActorDir::Left}));
    EXPECT_EQ(ends, 1);
    // The position action fires once for the whole walk, not once for each of the three cells.
    EXPECT_EQ(posChanges, 1);
    // Cell (2,3) becomes x 2 and z 3, while y keeps the 1 the unit was placed at.
    EXPECT_EQ(c->ActorPosition(), (engine::Vector3{2, 1, 3}));
    EXPECT_EQ(c->Action(), ActorController::ActionType::Stand);
    EXPECT_FALSE(c->PathMoving());
    // A few idle frames show that the end callback is not repeated once the unit stands.
    engine::Engine::RunFrames(5);
    EXPECT_EQ(ends, 1);
}

TEST_F(ActorControllerTest, WalkSpeedFollowsTheScaledFrameTime) {
    ActorController* c = Unit(Row("Actor/hero_01", "", "", 1, 2), {0, 0, 0});
    engine::Time::setTimeScale(2);
    // The target is 10 units off, so the unit is still walking when it is measured. It covers 2
    // units in one game second; with unscaled time it would have covered only 1.
    c->MoveTo({10, 0, 0}, nullptr);
    engine::Engine::RunFrames(30);  // 0.5 s real, 1 s game
    EXPECT_NEAR(c->ActorPosition().x, 2.0f, 0.01f);
}

TEST_F(ActorControllerTest, EmptyPathStandHereAndCancel) {
    ActorController* c = Unit(Row("Actor/hero_01"), {4, 1, 4});
    // An empty path ends on the next frame where the model stands (not at an old target).
    std::vector<bool> steps;
    int ends = 0, posChanges = 0;
    c->BindPosChangeAction([&] { ++posChanges; });
    // Even with no cells the step callback is made once, with last set to true, so a caller
    // waiting for the last step gets its signal.
    c->Move(
        {}, [&](bool last) { steps.push_back(last); }, [&](engine::GameObject*) { ++ends; });
    engine::Engine::Step();
    EXPECT_EQ(steps, (std::vector<bool>{true}));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(posChanges, 1);
    EXPECT_EQ(c->ActorPosition(), (engine::Vector3{4, 1, 4}));

    // StandHere mid-walk: ends where it stands, with the end callback but no step callback.
    MovePath<GamePos> far;
    // The cell is five away from the unit at (4,4), so ten frames leave it on the way with no step
    // callback made yet.
    far.PushNode({9, 4}, ActorDir::Right);
    steps.clear();
    c->Move(
        far, [&](bool last) { steps.push_back(last); }, [&](engine::GameObject*) { ++ends; });
    engine::Engine::RunFrames(10);
    // The position is saved before StandHere, so the comparison after the next frame shows that
    // the walk ends without moving the unit further or jumping to the target.
    const engine::Vector3 mid = c->ActorPosition();
    c->StandHere();
    engine::Engine::Step();
    EXPECT_TRUE(steps.empty());
    // The counters run on from the empty path above, so 2 means one more end, and likewise one
    // more position change.
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(posChanges, 2);
    EXPECT_EQ(c->ActorPosition(), mid);

    // CancelMove: stops, the end callback stays stored for a later walk.
    c->MoveTo({9, 1, 4}, [&](engine::GameObject*) { ++ends; });
    engine::Engine::RunFrames(5);
    c->CancelMove();
    const engine::Vector3 stopped = c->ActorPosition();
    engine::Engine::RunFrames(5);
    EXPECT_EQ(c->ActorPosition(), stopped);
    // The count is still 2 from StandHere, so cancelling did not call the stored end callback.
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(static_cast<bool>(c->OnMoveEndEvent));
}

TEST_F(ActorControllerTest, SetDirByPosComparesXFirst) {
    ActorController* c = Unit(Row("Actor/hero_01"), {5, 1, 5});
    const struct {
        engine::Vector3 at;
        ActorDir expect;
    } cases[] = {{{4, 1, 9}, ActorDir::Left},
                 {{6, 1, 0}, ActorDir::Right},
                 {{5, 1, 6}, ActorDir::Up},
                 {{5, 1, 4}, ActorDir::Down},
                 {{5, 3, 5}, ActorDir::Down}};  // own point: unchanged
    // The cases share one unit and depend on their order: the last expects Down only because the
    // case before it left the unit facing down. The first has z 4 ahead but x 1 behind and still
    // gives Left, so any difference in x decides before z is looked at.
    for (const auto& k : cases) {
        c->SetDirByPos(k.at);
        EXPECT_EQ(c->OwnActorDir(), k.expect) << k.at.x << "," << k.at.z;
    }
    c->SetDir(ActorDir::Left);
    EXPECT_NEAR(c->transform()->localEulerAngles().y, 270, 0.01f);
}

TEST_F(ActorControllerTest, GreyColourAndFadeInRestoreTheBuiltShaders) {
    ActorController* c = Unit(Row("Actor/hero_07", "Horse/horse_brown", "Weapon/w09_a", 9));
    // All four renderers are dereferenced below, so the test stops here if this mounted archer
    // lacks one of them.
    ASSERT_TRUE(c->BodyRender() && c->HorseRender() && c->WeaponRender() && c->WeaponRenderEx());
    const engine::Shader* plain = engine::Shader::Find("Unlit/Texture");
    const engine::Shader* grey = engine::Shader::Find("Unlit/Gray");
    c->Gray();
    EXPECT_EQ(c->BodyRender()->sharedMaterial->shader, grey);
    EXPECT_EQ(c->HorseRender()->sharedMaterial->shader, grey);
    EXPECT_EQ(c->WeaponRender()->sharedMaterial->shader, grey);
    EXPECT_EQ(c->WeaponRenderEx()->sharedMaterial->shader, plain);  // the weapon's sprite part stays
    c->Color();
    for (engine::Renderer* r : {c->BodyRender(), c->HorseRender(), c->WeaponRender()})
        EXPECT_EQ(r->sharedMaterial->shader, plain);

    // With a delay of 0 the fade begins inside the call: the blend type, layer, shader and cloud
    // texture are checked without stepping a frame.
    c->BlendOut(0, nullptr);
    EXPECT_EQ(c->DoBlendType(), BlendType::Out);
    EXPECT_EQ(c->BodyRender()->gameObject()->layer(), GameGloble::Layer_Water);
    EXPECT_EQ(c->BodyRender()->sharedMaterial->shader, engine::Shader::Find("Kestov/CloudOut"));
    EXPECT_EQ(c->BodyRender()->sharedMaterial->GetTexture("_CloudTex"), ActorManager::cloudTex);
    // The fade out has to finish before the fade in starts, so that the second one begins from a
    // settled state.
    ASSERT_TRUE(engine::Engine::RunUntil([c] { return c->DoBlendType() == BlendType::None; }, 100));
    int finished = 0;
    c->BlendIn([&] { ++finished; });
    EXPECT_TRUE(c->gameObject()->activeSelf());
    // Alpha grows by 0.02 a frame, so 49 frames give 0.98 and the callback is still due. The two
    // frames after that take it to 1 and past the check that finishes the fade.
    engine::Engine::RunFrames(49);
    EXPECT_EQ(finished, 0);
    EXPECT_NEAR(c->BodyRender()->sharedMaterial->color.a, 0.98f, 0.001f);
    engine::Engine::RunFrames(2);
    EXPECT_EQ(finished, 1);
    // The sprite part of the weapon, which Gray left alone, is included here, because the fade
    // must give each of the four parts its shader and actor layer back.
    for (engine::Renderer* r : {c->BodyRender(), c->HorseRender(), c->WeaponRender(), c->WeaponRenderEx()}) {
        EXPECT_EQ(r->sharedMaterial->shader, plain);
        EXPECT_EQ(r->gameObject()->layer(), GameGloble::Layer_Actor);
    }
}

TEST_F(ActorControllerTest, BlendOutWaitsItsDelayOverTheTimeScale) {
    ActorController* now = Unit(Row("Actor/hero_01"));
    int done = 0, frameDone = -1, frame = 0;
    now->BlendOut(0, [&] {
        ++done;
        frameDone = frame;
    });
    EXPECT_EQ(now->DoBlendType(), BlendType::Out);
    // The counter goes up after each step, so a frameDone of 50 means that 50 whole frames had
    // passed and the callback came during the next one. The limit of 60 ends the loop if the
    // callback is not made.
    while (frame < 60 && done == 0) {
        engine::Engine::Step();
        ++frame;
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(frameDone, 50);  // 1 / 0.02, checked on the frame it reaches 0
    EXPECT_FALSE(now->gameObject()->activeSelf());

    ActorController* later = Unit(Row("Actor/hero_02"));
    // The delay is divided by the time scale: 1.5 / 3 is 0.5 s, or 30 frames at 60 a second. The
    // checks after 29 and 31 frames lie on either side of that point.
    engine::Time::setTimeScale(3);
    later->BlendOut(1.5f, nullptr);
    engine::Engine::RunFrames(29);  // 0.48 s
    EXPECT_EQ(later->DoBlendType(), BlendType::None);
    engine::Engine::RunFrames(2);
    EXPECT_EQ(later->DoBlendType(), BlendType::Out);
}

TEST_F(ActorControllerTest, WeaponTypeSetBeforeInitStays) {
    // Unit() cannot be used here, because it waits until the controller is enabled and the type
    // has to be set before that. The row asks for weapon type 1, and initialisation must not put
    // it back over the Gong.
    engine::GameObject* go = manager.MakeActor(Row("Actor/hero_03", "", "Weapon/w01_a", 1), "");
    auto* c = go->GetComponent<ActorController>();
    c->SetWeaponType(WeaponType::Gong);
    ASSERT_TRUE(engine::Engine::RunUntil([c] { return c->enabled(); }, 20));
    engine::Engine::Step();
    EXPECT_EQ(c->CurWeaponType(), WeaponType::Gong);
    EXPECT_EQ(c->BodyAnimator()->GetInteger("WeaponType"), 9);
}

TEST_F(ActorControllerTest, ANewTriggerResetsTheLastOneOnEveryAnimator) {
    ActorController* c = Unit(Row("Actor/hero_07", "Horse/horse_brown", "Weapon/w03_a", 3));
    c->PlayAnim("Run");
    for (engine::Animator* a : {c->BodyAnimator(), c->HorseAnimator(), c->WeaponAnimator()})
        EXPECT_TRUE(a->IsTriggerSet("Run"));
    // No frame runs between the two calls, so Run is still pending when Attack arrives. If it were
    // not cleared, both triggers would be set when the animators next step.
    c->PlayAnim("Attack");
    for (engine::Animator* a : {c->BodyAnimator(), c->HorseAnimator(), c->WeaponAnimator()}) {
        EXPECT_FALSE(a->IsTriggerSet("Run"));
        EXPECT_TRUE(a->IsTriggerSet("Attack"));
    }
    engine::Engine::Step();
    EXPECT_EQ(c->BodyAnimator()->currentState(), "Attack");

    // A bow picks the shooting pose; an unknown script trigger is reported once and changes nothing.
    ActorController* archer = Unit(Row("Actor/hero_03", "", "Weapon/w09_a", 9));
    archer->PlayAnim("Attack");
    engine::Engine::Step();
    EXPECT_EQ(archer->BodyAnimator()->currentState(), "AttackShoot");
    engine::LogCapture log;
    // Two calls reaching two weapon-aware controllers would log four lines if each unknown trigger
    // were reported every time; the count of 2 below shows the repeats are silent.
    archer->PlayAnim("Dance");
    archer->PlayAnim("Dance");
    engine::Engine::Step();
    EXPECT_EQ(log.Count("Dance"), 2);  // once by the body's controller, once by the weapon's
    EXPECT_EQ(archer->BodyAnimator()->currentState(), "AttackShoot");
}

TEST_F(ActorControllerTest, TheWeaponBoneSearchBeginsAtTheBodyItself) {
    TbActorModelData row = Row("Actor/hero_03", "", "Weapon/w09_a", 9);
    // The body object is named after its model with "Body_" in front, so this names the body
    // itself. A search through its children alone would find nothing and leave the bone null.
    row.WeaponBone = "Body_hero_03";  // a model whose root is its own hand
    ActorController* c = Unit(row);
    ASSERT_NE(c->WeaponBone(), nullptr);
    EXPECT_EQ(c->WeaponBone(), c->Body());
    EXPECT_EQ(c->Weapon()->transform()->parent(), c->Body()->transform());
}

TEST_F(ActorControllerTest, ChangingBodyKeepsTheWeaponAndChangingWeaponRebindsIt) {
    ActorController* c = Unit(Row("Actor/hero_03", "", "Weapon/w09_a", 9));
    // The pointer is kept so that the check after the body change can tell the same bow from a
    // newly made one.
    engine::GameObject* bow = c->Weapon();
    c->ChangeBody(Template("Actor/hero_03_high"));
    EXPECT_EQ(c->Body()->name(), "Body_hero_03_high");
    EXPECT_EQ(c->Weapon(), bow);
    EXPECT_EQ(c->Weapon()->transform()->parent(), c->WeaponBone()->transform());
    // The animator came with the new body, so the weapon type has to be passed to it again.
    EXPECT_EQ(c->BodyAnimator()->GetInteger("WeaponType"), 9);

    // The Ref reads as false once its object has been destroyed, which a plain pointer could not
    // show.
    engine::Ref<Game::WeaponController> oldCtr(c->WeaponCtr());
    c->ChangeWeapon(Template("Weapon/w10_a"), WeaponType::Nu);
    EXPECT_FALSE(oldCtr);
    ASSERT_NE(c->WeaponCtr(), nullptr);
    EXPECT_EQ(c->WeaponCtr()->weaponType, WeaponType::Nu);
    EXPECT_EQ(c->WeaponAnimator(), c->Weapon()->GetComponent<engine::Animator>());
    EXPECT_EQ(c->Weapon()->transform()->parent(), c->WeaponBone()->transform());
    EXPECT_EQ(c->CurWeaponType(), WeaponType::Nu);

    // A null template takes the weapon away, and the accessors must then give null rather than
    // keep pointing at the removed parts.
    c->ChangeWeapon(nullptr, WeaponType::None);
    EXPECT_EQ(c->Weapon(), nullptr);
    EXPECT_EQ(c->WeaponCtr(), nullptr);
    EXPECT_EQ(c->WeaponAnimator(), nullptr);
    EXPECT_EQ(c->WeaponRender(), nullptr);
}

}  // namespace
