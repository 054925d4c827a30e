/*
 * Builds small object trees, drives them with Engine::Step or RunFrames and checks what the engine
 * did. Behaviours report their hooks through the shared hookLog, which the fixture points at its
 * own log for the length of a test. The engine's state is global, so it is reset on both sides of
 * each test. Later tests look at destruction, searches, transforms and how Instantiate copies a
 * tree with its references.
 */
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FixedStep.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// A global because AddComponent<T>() leaves no place to hand a log to the behaviour. Hooks writes
// through it without a check, so it may run only inside an ObjectTest.
std::vector<std::string>* hookLog = nullptr;

struct ObjectTest : ::testing::Test {
    void SetUp() override {
        Engine::Reset();
        hookLog = &log;
    }
    // The reset comes first: a hook that ran during it would still need hookLog, which points into
    // this fixture.
    void TearDown() override {
        Engine::Reset();
        hookLog = nullptr;
    }
    std::vector<std::string> log;
};

// The tag is set after AddComponent returns. On an active object Awake and OnEnable have run by
// then and logged "h"; only later hooks carry the new tag.
struct Hooks : Behaviour {
    std::string tag = "h";
    void Awake() override { hookLog->push_back(tag + ".Awake"); }
    void OnEnable() override { hookLog->push_back(tag + ".OnEnable"); }
    void Start() override { hookLog->push_back(tag + ".Start"); }
    void Update() override { hookLog->push_back(tag + ".Update"); }
    void OnDisable() override { hookLog->push_back(tag + ".OnDisable"); }
    void OnDestroy() override { hookLog->push_back(tag + ".OnDestroy"); }
    void OnApplicationQuit() override { hookLog->push_back(tag + ".Quit"); }
};

struct Marker : Behaviour {
    int value = 0;
};

using Log_ = std::vector<std::string>;

}  // namespace

TEST_F(ObjectTest, LifecycleHooksRunInOrder) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Hooks>();
    // Both run inside AddComponent; Start waits for the next step.
    EXPECT_EQ(log, (Log_{"h.Awake", "h.OnEnable"}));
    Engine::Step();
    EXPECT_EQ(log, (Log_{"h.Awake", "h.OnEnable", "h.Start", "h.Update"}));
    log.clear();
    go->SetActive(false);
    // A step while the object is inactive: no Update shows up in the log compared below.
    Engine::Step();
    go->SetActive(true);
    Engine::Quit();
    Destroy(go);
    EXPECT_EQ(log, (Log_{"h.OnDisable", "h.OnEnable", "h.Quit"}));  // Destroy waits for the step's end
    log.clear();
    Engine::Step();
    // The object destroyed before this step still gets its Update, and goes at the end. Start is
    // absent, since switching the object off and on does not run it again.
    EXPECT_EQ(log, (Log_{"h.Update", "h.OnDisable", "h.OnDestroy"}));

    // On an inactive object nothing runs until it is activated; Start only after OnEnable.
    log.clear();
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    // With the parent inactive Awake has not run when the tag is set, so even the first entry
    // reads "c.Awake".
    GameObject::Create("c", parent->transform())->AddComponent<Hooks>()->tag = "c";
    Engine::Step();
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    Engine::Step();
    EXPECT_EQ(log, (Log_{"c.Awake", "c.OnEnable", "c.Start", "c.Update"}));
}

TEST_F(ObjectTest, UpdatesRunInCreationOrderAndStartBeforeTheFirstUpdate) {
    GameObject* second = GameObject::Create("2");
    GameObject* first = GameObject::Create("1");
    // Components are added in the opposite order to their objects, so the expected x before y can
    // only come from the components' order.
    first->AddComponent<Hooks>()->tag = "x";
    second->AddComponent<Hooks>()->tag = "y";
    Engine::Step();
    // Creation order of the components, not of their objects.
    EXPECT_EQ(log, (Log_{"h.Awake", "h.OnEnable", "h.Awake", "h.OnEnable", "x.Start", "y.Start", "x.Update",
                         "y.Update"}));
}

namespace {

// The frame step passes by the behaviours that keep Behaviour's empty Update; each kind that has one
// of its own, however declared, must still be updated.
struct Quiet : Behaviour {};

// Has no Update in its own class but inherits one that is not Behaviour's, so looking only at the
// class itself would miss it.
struct Inherited : Hooks {};

// Outside code cannot name &PrivateUpdate::Update, so a test for an own Update that relies on
// access would fail here.
class PrivateUpdate : public Behaviour {
    void Update() override { hookLog->push_back("private.Update"); }
};

// With two functions of this name &Overloaded::Update is ambiguous until a type is given, another
// trap for detecting the override.
struct Overloaded : Behaviour {
    void Update() override { hookLog->push_back("overloaded.Update"); }
    void Update(int) {}
};

// Takes part in fixed steps through a second base and keeps the empty Update, so it must appear
// once per fixed step and never among the updates.
struct FixedOnly : Behaviour, FixedUpdateBehaviour {
    void FixedUpdate() override { hookLog->push_back("fixedOnly.FixedUpdate"); }
};

}  // namespace

TEST_F(ObjectTest, EveryBehaviourWithAnUpdateOfItsOwnIsUpdatedAndNoOtherIsAskedTo) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Quiet>();
    go->AddComponent<Inherited>()->tag = "inherited";
    go->AddComponent<PrivateUpdate>();
    go->AddComponent<Quiet>();
    go->AddComponent<Overloaded>();
    go->AddComponent<FixedOnly>();
    // The copy is made after all components are added, so its behaviours follow the original's in
    // the expected log.
    Instantiate(go)->GetComponent<Inherited>()->tag = "copy";
    // A behaviour destroyed before the step is in no list of it.
    Destroy(GameObject::Create("gone")->AddComponent<Hooks>());
    // The first step also runs the Starts; clearing the log after it leaves only the updates of
    // the second one.
    Engine::Step();
    log.clear();
    // One fixed interval of game time gives each FixedOnly one call. Both calls come before any
    // Update, as fixed steps run for all objects first.
    Engine::Step(Time::fixedDeltaTime);
    EXPECT_EQ(log,
              (Log_{"fixedOnly.FixedUpdate", "fixedOnly.FixedUpdate", "inherited.Update", "private.Update",
                    "overloaded.Update", "copy.Update", "private.Update", "overloaded.Update"}));
}

namespace {

// Writes to the log only until its first Update has ended, so the log shows the order within the
// first frame while the counters run on.
struct Stepper : Behaviour, FixedUpdateBehaviour {
    int fixed = 0;
    int frames = 0;
    void FixedUpdate() override {
        ++fixed;
        if (hookLog && frames == 0)
            hookLog->push_back("fixed");
    }
    void Update() override {
        if (hookLog && frames == 0)
            hookLog->push_back("update");
        ++frames;
    }
};

}  // namespace

TEST_F(ObjectTest, FixedStepsFollowGameTimeWhateverTheFrameRate) {
    struct Case {
        double frameSeconds;
        int frames;
        float timeScale;
        int steps;
    };
    // One second of frames at 60, 30 and 144 per second is 50 steps of 0.02 s; game time at double
    // speed is twice as many, a paused game none; a stall of a whole second catches up a third.
    for (const Case c : {Case{1.0 / 60, 60, 1, 50}, Case{1.0 / 30, 30, 1, 50}, Case{1.0 / 144, 144, 1, 50},
                         Case{1.0 / 60, 60, 2, 100}, Case{1.0 / 60, 60, 0, 0}, Case{1.0, 1, 1, 16}}) {
        // Each case starts anew, otherwise game time left from the case before could add a step.
        // The scale is set afterwards so that the reset cannot undo it.
        Engine::Reset();
        Time::setTimeScale(c.timeScale);
        auto* stepper = GameObject::Create("s")->AddComponent<Stepper>();
        // At 144 frames a second a frame is about 0.007 s, so only about every third frame runs a
        // step; at 30 it is 0.033 s and some frames run two. The total must come out the same. The
        // one-second frame is cut to a third of a second: 16 steps are 0.32 s, and a 17th would
        // need 0.34.
        Engine::RunFrames(c.frames, c.frameSeconds);
        EXPECT_EQ(stepper->fixed, c.steps) << c.frameSeconds << " s frames at scale " << c.timeScale;
    }
}

TEST_F(ObjectTest, AFrameRunsItsFixedStepsAfterStartAndBeforeUpdate) {
    auto* stepper = GameObject::Create("s")->AddComponent<Stepper>();
    // 0.05 s holds two steps of 0.02 and leaves 0.01. The next frame's 0.01 completes the third
    // step.
    Engine::Step(0.05);
    EXPECT_EQ(log, (Log_{"fixed", "fixed", "update"}));
    EXPECT_EQ(stepper->fixed, 2);
    // The half step left over comes with the next frame.
    Engine::Step(0.01);
    EXPECT_EQ(stepper->fixed, 3);
    stepper->setEnabled(false);
    // Time enough for five steps, none of which may reach a disabled behaviour.
    Engine::Step(0.1);
    EXPECT_EQ(stepper->fixed, 3);
}

namespace {

struct Faulty : Behaviour {
    void Update() override { throw std::runtime_error("bad row"); }
};

// Calls the frame step from inside a frame step, which the engine must refuse, or it would call
// this Update again without end.
struct Pump : Behaviour {
    void Update() override { Engine::Step(); }
};

}  // namespace

TEST_F(ObjectTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    GameObject::Create("f")->AddComponent<Faulty>();
    GameObject::Create("h")->AddComponent<Hooks>();
    LogCapture capture;
    Engine::Step();
    EXPECT_TRUE(capture.Contains("[Exception]Faulty.Update ex:bad row"));
    // Hooks was added after Faulty, so its Update comes later in the same step and shows that the
    // exception ended only the hook that threw it.
    EXPECT_EQ(log.back(), "h.Update");

    // Nor may a hook pump a frame of its own.
    GameObject::Create("p")->AddComponent<Pump>();
    const auto frame = Time::frameCount();
    Engine::RunFrames(2);
    // Pump tried to step in each of the two frames; had those calls counted, the number would be
    // higher.
    EXPECT_EQ(Time::frameCount(), frame + 2);
    EXPECT_TRUE(capture.Contains("[Error]Engine::Step called from inside a frame step"));
}

TEST_F(ObjectTest, DestroyedObjectsCountAsNone) {
    GameObject* go = GameObject::Create("gone");
    GameObject* child = GameObject::Create("child", go->transform());
    // Sits on the child, so destroying the parent has to reach it through the tree.
    Marker* m = child->AddComponent<Marker>();
    Ref<GameObject> ref = go;
    Ref<Marker> mref = m;
    Destroy(go);
    EXPECT_TRUE(ref);  // until the end of the step
    Engine::Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(mref);
    EXPECT_TRUE(mref == nullptr);
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    // The true asks for inactive objects too, so the Marker is gone, not just hidden.
    EXPECT_EQ(FindObjectOfType<Marker>(true), nullptr);

    // DestroyImmediate of a component: gone at once, the object stays.
    GameObject* keep = GameObject::Create("keep");
    Ref<Marker> m2 = keep->AddComponent<Marker>();
    // No step follows: the reference must read as empty right after the call, unlike after Destroy
    // above.
    DestroyImmediate(m2.get());
    EXPECT_FALSE(m2);
    EXPECT_EQ(keep->GetComponent<Marker>(), nullptr);
    EXPECT_NE(GameObject::Find("keep"), nullptr);
    // A Transform cannot be destroyed apart from its object.
    LogCapture capture;
    DestroyImmediate(keep->transform());
    EXPECT_TRUE(capture.Contains("[Error]Destroy: a Transform goes only with its object keep"));
    // The refusal leaves the Transform in place; the object could not do without one.
    EXPECT_NE(keep->transform(), nullptr);
}

TEST_F(ObjectTest, FindsChildrenAndComponentsInHierarchyOrder) {
    GameObject* root = GameObject::Create("Root");
    GameObject* info = GameObject::Create("Info", root->transform());
    GameObject* name = GameObject::Create("Name", info->transform());
    GameObject* off = GameObject::Create("Off", root->transform());
    off->SetActive(false);
    // The Markers are added in the order 1, 3, 2, 4, 5, which is not the order of the tree, so a
    // search that followed creation order would fail the checks below.
    root->AddComponent<Marker>()->value = 1;
    name->AddComponent<Marker>()->value = 3;
    info->AddComponent<Marker>()->value = 2;
    off->AddComponent<Marker>()->value = 4;
    root->AddComponent<Marker>()->value = 5;

    EXPECT_EQ(root->transform()->Find("Info/Name"), name->transform());
    // A search from a Transform finds the inactive child, while GameObject::Find below does not.
    EXPECT_EQ(root->transform()->Find("Off"), off->transform());
    EXPECT_EQ(root->transform()->Find("Info/Missing"), nullptr);
    EXPECT_EQ(GameObject::Find("Root/Info/Name"), name);
    EXPECT_EQ(GameObject::Find("/Root/Info/Name"), name);
    EXPECT_EQ(GameObject::Find("Off"), nullptr);

    auto values = [](const std::vector<Marker*>& ms) {
        std::vector<int> v;
        for (Marker* m : ms)
            v.push_back(m->value);
        return v;
    };
    // Root's own two in the order they were added (1, 5), then Info (2), then Info's child (3):
    // each object before its children. Off's 4 appears only when inactive objects are asked for.
    EXPECT_EQ(values(root->GetComponentsInChildren<Marker>()), (std::vector<int>{1, 5, 2, 3}));
    EXPECT_EQ(values(root->GetComponentsInChildren<Marker>(true)), (std::vector<int>{1, 5, 2, 3, 4}));
    // Even a search that starts at the inactive object itself skips it unless told otherwise.
    EXPECT_EQ(off->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(off->GetComponentInChildren<Marker>(true)->value, 4);
    EXPECT_EQ(FindObjectOfType<Marker>()->value, 1);
}

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST_F(ObjectTest, TransformsComposeThroughParents) {
    GameObject* parent = GameObject::Create("p");
    parent->transform()->setPosition({10, 0, 0});
    parent->transform()->setEulerAngles({0, 90, 0});
    parent->transform()->setLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("c", parent->transform());
    child->transform()->setLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is doubled by the parent's scale to (0, 0, 2), turned by 90 degrees
    // about y to (2, 0, 0) and moved by (10, 0, 0).
    ExpectNear(child->transform()->position(), {12, 0, 0});
    ExpectNear(child->transform()->forward(), {1, 0, 0});
    ExpectNear(child->transform()->right(), {0, 0, -1});

    child->transform()->setPosition({10, 4, 0});
    // The way back: the world offset from the parent is (0, 4, 0). The turn about y leaves it
    // alone, and dividing by the scale 2 gives (0, 2, 0).
    ExpectNear(child->transform()->localPosition(), {0, 2, 0});

    // Re-parenting keeps the world placement unless asked not to.
    child->transform()->SetParent(nullptr);
    ExpectNear(child->transform()->position(), {10, 4, 0});
    // Without a parent the child must carry the scale and rotation it used to inherit, or it would
    // jump.
    ExpectNear(child->transform()->lossyScale(), {2, 2, 2});
    ExpectNear(child->transform()->eulerAngles(), {0, 90, 0});
    // With false the local numbers stay and the world placement changes: what was the world
    // position is now read as local.
    child->transform()->SetParent(parent->transform(), false);
    ExpectNear(child->transform()->localPosition(), {10, 4, 0});
    EXPECT_FALSE(parent->transform()->SetParent(child->transform()));  // no loops

    // Euler angles read back as they were set (each in [0, 360)).
    const Vector3 angles[] = {{55, 315, 0}, {0, 0, 30}, {10, 20, 30}, {350, 180, 90}};
    // Several sets of angles can describe one rotation, so the round trip holds only if reading
    // back picks the same one, also where an angle is above 180.
    for (Vector3 e : angles)
        ExpectNear(Quaternion::Euler(e).eulerAngles(), e);

    GameObject* eye = GameObject::Create("eye");
    eye->transform()->LookAt(Vector3{0, 0, -5});
    ExpectNear(eye->transform()->forward(), {0, 0, -1});
    ExpectNear(eye->transform()->eulerAngles(), {0, 180, 0});
    eye->transform()->setPosition({0, 0, 3});
    // A quarter turn about the upward axis takes (0, 0, 3) to (3, 0, 0), the same direction of
    // turn as the parent's 90 degrees above.
    eye->transform()->RotateAround({0, 0, 0}, Vector3::up(), 90);
    ExpectNear(eye->transform()->position(), {3, 0, 0});
}

namespace {

// awakes tells original and copy apart: the value is copied, but Awake must run once on the copy
// and not at all on the inactive template.
struct Payload : Behaviour {
    int value = 0;
    int awakes = 0;
    void Awake() override { ++awakes; }
};

// Its deleted copy constructor makes it the one component here that cannot be cloned. Instantiate
// must leave it out with a log message and still copy the rest.
struct Unique : Behaviour {
    Unique() = default;
    Unique(const Unique&) = delete;
};

}  // namespace

TEST_F(ObjectTest, InstantiateCopiesTheTreeUnderAParent) {
    GameObject* tmpl = GameObject::Create("Item");
    tmpl->SetActive(false);  // a template never wakes
    tmpl->transform()->setLocalPosition({1, 2, 3});
    tmpl->transform()->setLocalScale({3, 3, 3});
    Payload* p = tmpl->AddComponent<Payload>();
    p->value = 7;
    GameObject::Create("Label", tmpl->transform())->AddComponent<Payload>()->value = 8;
    tmpl->AddComponent<Unique>();

    GameObject* parent = GameObject::Create("Panel");
    parent->transform()->setPosition({100, 0, 0});
    LogCapture capture;
    GameObject* copy = Instantiate(tmpl, parent->transform());
    EXPECT_EQ(copy->name(), "Item(Clone)");
    // The copy takes over the inactive state, so its Awake waits until SetActive(true) below.
    EXPECT_FALSE(copy->activeSelf());
    ExpectNear(copy->transform()->localPosition(), {1, 2, 3});
    EXPECT_EQ(copy->GetComponent<Unique>(), nullptr);
    EXPECT_TRUE(capture.Contains("cannot be copied"));
    copy->SetActive(true);
    Payload* cp = copy->GetComponent<Payload>();
    EXPECT_EQ(cp->value, 7);
    EXPECT_EQ(p->awakes, 0);
    EXPECT_EQ(cp->awakes, 1);
    EXPECT_NE(cp, p);
    EXPECT_EQ(copy->transform()->Find("Label")->gameObject()->GetComponent<Payload>()->value, 8);

    // Unlike Instantiate, CloneUnder drops the template's own placement: position (1, 2, 3) and
    // scale 3 become zero and one, so the clone lies exactly on its parent.
    GameObject* placed = CloneUnder(tmpl, parent->transform());
    ExpectNear(placed->transform()->localPosition(), {0, 0, 0});
    ExpectNear(placed->transform()->localScale(), {1, 1, 1});
    ExpectNear(placed->transform()->position(), {100, 0, 0});
}

namespace {

// Holds references of every shape a component keeps: members, a container, one captured by a
// listener, a chain through a nested part.
struct Wiring : Behaviour {
    Ref<GameObject> root;
    Ref<Marker> onRoot;
    Ref<Transform> ownTransform;
    Ref<Marker> child;
    Ref<Marker> grandchild;
    Ref<Marker> outside;
    Ref<Marker> gone;
    std::vector<Ref<Marker>> list;
    // Nothing can look inside a std::function for what it captured, so a reference held there can
    // only be redirected by Ref's own code.
    std::function<Marker*()> listener;
};

}  // namespace

TEST_F(ObjectTest, InstantiatePointsReferencesIntoTheSubtreeAtTheCopy) {
    GameObject* outer = GameObject::Create("Outer");
    // Sits on the object that will be the copy's parent, so it is outside the copied tree although
    // the copy ends up below it.
    Marker* outsideMarker = outer->AddComponent<Marker>();
    GameObject* tmpl = GameObject::Create("Row");
    Marker* rootMarker = tmpl->AddComponent<Marker>();
    GameObject* label = GameObject::Create("Label", tmpl->transform());
    Marker* labelMarker = label->AddComponent<Marker>();
    GameObject* icon = GameObject::Create("Icon", label->transform());
    Marker* iconMarker = icon->AddComponent<Marker>();
    Marker* doomed = GameObject::Create("Doomed", tmpl->transform())->AddComponent<Marker>();
    Wiring* w = label->AddComponent<Wiring>();
    w->root = tmpl;
    w->onRoot = rootMarker;
    w->ownTransform = label->transform();
    w->child = labelMarker;
    w->grandchild = iconMarker;
    w->outside = outsideMarker;
    w->gone = doomed;
    w->list = {iconMarker, outsideMarker};
    // Captured by value, so copying the listener copies this Ref as well.
    Ref<Marker> captured(iconMarker);
    w->listener = [captured] { return captured.get(); };
    // Removed before the copy is made, so w->gone is already empty and has no counterpart in the
    // new tree.
    DestroyImmediate(doomed->gameObject());

    GameObject* copy = Instantiate(tmpl, outer->transform());
    Transform* copyLabel = copy->transform()->Find("Label");
    Marker* copyIcon = copyLabel->Find("Icon")->gameObject()->GetComponent<Marker>();
    Wiring* cw = copyLabel->gameObject()->GetComponent<Wiring>();
    ASSERT_NE(cw, nullptr);
    struct Case {
        const char* what;
        const Object* got;
        const Object* want;
    };
    const Case cases[] = {
        {"root object", cw->root.get(), copy},
        {"component on the root", cw->onRoot.get(), copy->GetComponent<Marker>()},
        {"own transform", cw->ownTransform.get(), copyLabel},
        {"component on its own object", cw->child.get(), copyLabel->gameObject()->GetComponent<Marker>()},
        {"nested child", cw->grandchild.get(), copyIcon},
        {"outside the subtree", cw->outside.get(), outsideMarker},
        {"destroyed before the copy", cw->gone.get(), nullptr},
        {"in a container", cw->list[0].get(), copyIcon},
        {"outside, in a container", cw->list[1].get(), outsideMarker},
        {"captured by a listener", cw->listener(), copyIcon},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    // The template keeps its own.
    EXPECT_EQ(w->grandchild.get(), iconMarker);
    EXPECT_EQ(w->listener(), iconMarker);
    EXPECT_EQ(w->root.get(), tmpl);

    // A copy of a part alone: what lay above it is outside now and stays; a copy of the copy names
    // its own parts.
    GameObject* labelCopy = Instantiate(label, nullptr);
    Wiring* lw = labelCopy->GetComponent<Wiring>();
    // Only Label was copied, so the root lies outside this time and the reference keeps pointing
    // at the template.
    EXPECT_EQ(lw->root.get(), tmpl);
    EXPECT_EQ(lw->onRoot.get(), rootMarker);
    EXPECT_EQ(lw->ownTransform.get(), labelCopy->transform());
    EXPECT_EQ(lw->grandchild.get(),
              labelCopy->transform()->Find("Icon")->gameObject()->GetComponent<Marker>());
    GameObject* second = Instantiate(copy, nullptr);
    // Had the copy still held a reference to the first template, this would give tmpl instead of
    // second.
    EXPECT_EQ(second->transform()->Find("Label")->gameObject()->GetComponent<Wiring>()->root.get(), second);
}
