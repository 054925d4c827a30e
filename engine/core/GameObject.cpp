/*
 * Owns the scene's objects and drives the lives of their behaviours. One static record holds the
 * objects and side lists of behaviours: NewObject and Attach add to it, and Kill takes out,
 * running the last hooks, clearing the Refs and parking the memory. Refresh compares the state a
 * behaviour should be in with the flags it carries and runs Awake, OnEnable or OnDisable to close
 * the gap, so attaching, activation and destruction all pass through it. The Run methods walk the
 * side lists, and EndOfFrame works off the queued destroys, frees the parked memory and closes the
 * holes in the lists.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/FixedStep.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectStore.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"

namespace engine {
namespace {

struct StoreState {
    // Creation order; `live` mirrors `owned` as plain pointers for the searches.
    std::vector<std::unique_ptr<GameObject>> owned;
    // Kill erases from this list and from `owned` at once, with no holes, unlike the behaviour
    // lists below.
    std::vector<GameObject*> live;
    // Creation order; a destroyed one leaves a null until the end of the step.
    std::vector<Behaviour*> behaviours;
    // The same, of the ones with an Update of their own and of the FixedUpdateBehaviours: a map's
    // thousands of blocks have neither, and the frame step need not look at each of them.
    std::vector<Behaviour*> updating;
    std::vector<Behaviour*> fixed;
    // Refs, so an entry destroyed while it waits reads as null and is skipped.
    std::vector<Ref<Behaviour>> startQueue;
    std::vector<Ref<Object>> destroyQueue;
    // Killed parts wait here until EndOfFrame, so a hook that destroys its own object still
    // returns into valid memory.
    std::vector<std::unique_ptr<GameObject>> deadObjects;
    std::vector<std::unique_ptr<Component>> deadComponents;
    // A count rather than a flag, so that nested copies work: while it is above zero, Attach and
    // RefreshTree run no hooks.
    int suppressRefresh = 0;
};

StoreState& S() {
    static StoreState state;
    return state;
}

template <class T>
const T* Raw(const T* p) {
    return p;
}
template <class T>
const T* Raw(const std::unique_ptr<T>& p) {
    return p.get();
}

// The lists are in creation order, which is id order, except for the holes of destroyed entries.
template <class V, class P>
auto FindById(V& list, const P* item) {
    // A hole counts as "not less", so a probe that lands on one can end the search too early. In
    // ids 1, 3, null, 7, looking for 7 can stop at the null; the check below then fails and the
    // plain walk finds the item at index 3.
    auto it = std::lower_bound(
        list.begin(), list.end(), item->GetInstanceID(),
        [](const auto& e, std::uint64_t id) { return Raw(e) && Raw(e)->GetInstanceID() < id; });
    if (it != list.end() && Raw(*it) == item)
        return it;
    return std::find_if(list.begin(), list.end(), [item](const auto& e) { return Raw(e) == item; });
}

// A hook that throws is logged and the frame goes on: one component's fault should not stop the
// others.
template <class F>
void Guard(Behaviour* b, const char* hook, F&& call) {
    // The type name in the log is read after the hook has failed. That works even if the hook
    // destroyed its own behaviour, as the memory is kept until EndOfFrame.
    try {
        call();
    } catch (const std::exception& e) {
        Log::Write(LogType::Exception,
                   "[Exception]" + ShortTypeName(typeid(*b)) + "." + hook + " ex:" + e.what());
    } catch (...) {
        Log::Write(LogType::Exception,
                   "[Exception]" + ShortTypeName(typeid(*b)) + "." + hook + " ex:unknown");
    }
}

// Parents come before their children. The result is a snapshot, so hooks may change the tree while
// a caller walks it.
void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* child : go->transform()->children())
        CollectTree(child->gameObject(), out);
}

// Refs rather than pointers, as the hook of one behaviour may destroy a later one in the list;
// callers test each before use.
std::vector<Ref<Behaviour>> BehavioursOf(const std::vector<GameObject*>& tree) {
    std::vector<Ref<Behaviour>> found;
    for (GameObject* go : tree) {
        for (const auto& c : go->components()) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsAlive())
                found.emplace_back(b);
        }
    }
    return found;
}

}  // namespace

// ObjectStore.

// A dying behaviour leaves a null in each list it is in.
void ObjectStore::Unlist(Behaviour* b) {
    StoreState& s = S();
    if (auto it = FindById(s.behaviours, b); it != s.behaviours.end())
        *it = nullptr;
    // The flags spare a behaviour that was never listed a search that would miss and so walk the
    // whole list.
    if (b->listedUpdate_)
        if (auto it = FindById(s.updating, b); it != s.updating.end())
            *it = nullptr;
    if (b->listedFixed_)
        if (auto it = FindById(s.fixed, b); it != s.fixed.end())
            *it = nullptr;
}

GameObject* ObjectStore::NewObject(std::string name, Transform* parent) {
    StoreState& s = S();
    std::unique_ptr<GameObject> go(new GameObject());
    GameObject* raw = go.get();
    raw->setName(std::move(name));
    auto transform = std::make_unique<Transform>();
    raw->transform_ = transform.get();
    transform->gameObject_ = raw;
    raw->components_.push_back(std::move(transform));
    // A dying parent is ignored: the new object becomes a root and does not die with it.
    if (parent && parent->gameObject()->dying_)
        parent = nullptr;
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
    } else {
        // Only roots carry a scene; sceneHandle climbs to the root to read it.
        raw->scene_ = SceneManager::SceneForNewObjects();
    }
    // Both lists grow together and at the end, which keeps the id order FindById relies on.
    s.owned.push_back(std::move(go));
    s.live.push_back(raw);
    GameObject::NoteTreeChange();
    return raw;
}

// The owner is set and the lists are filled before Refresh, because Refresh asks the owner whether
// it is active, and Awake may already add or destroy components.
void ObjectStore::Attach(GameObject* go, std::unique_ptr<Component> component) {
    GameObject::NoteTreeChange();
    Component* c = component.get();
    c->gameObject_ = go;
    go->components_.push_back(std::move(component));
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        S().behaviours.push_back(b);
        if (b->updates_) {
            S().updating.push_back(b);
            b->listedUpdate_ = true;
        }
        if (dynamic_cast<FixedUpdateBehaviour*>(b)) {
            S().fixed.push_back(b);
            b->listedFixed_ = true;
        }
        // While a copy is being built this is skipped; InstantiateImpl refreshes the whole tree
        // afterwards.
        if (S().suppressRefresh == 0)
            Refresh(b);
    }
}

// Safe to repeat: with nothing changed, no hook runs. Each flag is set before its hook, so a hook
// that leads back here, say by calling SetActive, does not run a second time. Awake needs only an
// active object, OnEnable an enabled component as well.
void ObjectStore::Refresh(Behaviour* b) {
    if (!b->IsAlive())
        return;
    Ref<Behaviour> ref(b);
    // A dying component counts as out of the hierarchy, which is how Kill gets OnDisable to run
    // through this method.
    const auto inHierarchy = [b] { return !b->dying_ && b->gameObject()->activeInHierarchy(); };
    if (inHierarchy() && !b->awoken_) {
        b->awoken_ = true;
        Guard(&*b, "Awake", [&] { b->Awake(); });
        if (!ref)
            return;
    }
    // Worked out after Awake, which may have deactivated the object or disabled the component.
    const bool want = inHierarchy() && b->enabled_;
    if (want && !b->enabledState_) {
        b->enabledState_ = true;
        Guard(&*b, "OnEnable", [&] { b->OnEnable(); });
        if (!ref)
            return;
        // OnEnable may have disabled the behaviour again, so the state is tested anew. With
        // startQueued_, one enabled, disabled and enabled again before RunStarts waits in the
        // queue once.
        if (b->enabledState_ && !b->started_ && !b->startQueued_) {
            b->startQueued_ = true;
            S().startQueue.push_back(ref);
        }
    } else if (!want && b->enabledState_) {
        b->enabledState_ = false;
        Guard(&*b, "OnDisable", [&] { b->OnDisable(); });
    }
    // Routines belong to an object that is live in the scene: deactivating it ends them, while
    // disabling only the component does not.
    if (ref && b->hasRoutines_ && !inHierarchy())
        b->StopAllCoroutines();
}

void ObjectStore::RefreshTree(GameObject* go) {
    if (S().suppressRefresh > 0)
        return;
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    for (const Ref<Behaviour>& b : BehavioursOf(tree)) {
        if (b)
            Refresh(b.get());
    }
}

// Works in passes over the subtree: mark all as dying, run every OnDisable, then every OnDestroy,
// then unlink and park. A second call for the same object, even from one of its hooks, returns at
// the first test.
void ObjectStore::Kill(GameObject* go) {
    if (!go->IsAlive() || go->dying_)
        return;
    GameObject::NoteTreeChange();
    StoreState& s = S();
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    // The whole subtree is marked before any hook runs, so each hook sees all of it as inactive.
    for (GameObject* o : tree)
        o->dying_ = true;
    const auto behaviours = BehavioursOf(tree);
    for (const Ref<Behaviour>& b : behaviours) {
        if (b)
            Refresh(b.get());
    }
    // A behaviour that never had Awake gets no OnDestroy either.
    for (const Ref<Behaviour>& b : behaviours) {
        if (b && b->awoken_)
            Guard(&*b, "OnDestroy", [&] { b->OnDestroy(); });
    }
    // The hooks may have added objects under the dying ones: they go too.
    tree.clear();
    CollectTree(go, tree);
    // Only the top of the subtree is unlinked; the links inside it stay as they are and go with
    // the parked objects.
    if (Transform* parent = go->transform_->parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), go->transform_), siblings.end());
        go->transform_->parent_ = nullptr;
    }
    for (GameObject* o : tree) {
        o->dying_ = true;
        for (const auto& c : o->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                b->destroySource_.Cancel();
                b->routineSource_.Cancel();
                Unlist(b);
            }
            // From here on Refs to the component test false, though its memory remains.
            c->life_->object = nullptr;
        }
        o->life_->object = nullptr;
        if (auto it = FindById(s.live, o); it != s.live.end())
            s.live.erase(it);
        if (auto it = FindById(s.owned, o); it != s.owned.end()) {
            s.deadObjects.push_back(std::move(*it));
            s.owned.erase(it);
        }
    }
}

void ObjectStore::Kill(Component* component) {
    if (!component->IsAlive() || component->dying_)
        return;
    // The owner keeps a plain pointer to its Transform and uses it without a null test, so it
    // cannot go alone.
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("[Error]Destroy: a Transform goes only with its object " + component->name());
        return;
    }
    // Set before Refresh, which then sees the component as unwanted and runs OnDisable if it was
    // enabled.
    component->dying_ = true;
    GameObject::NoteTreeChange();
    StoreState& s = S();
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        Ref<Behaviour> ref(b);
        Refresh(b);
        if (ref && b->awoken_)
            Guard(&*b, "OnDestroy", [&] { b->OnDestroy(); });
        b->destroySource_.Cancel();
        b->routineSource_.Cancel();
        Unlist(b);
    }
    component->life_->object = nullptr;
    auto& list = component->gameObject_->components_;
    // Looked up only after the hooks, which may have added or removed components and so moved the
    // entries.
    auto it =
        std::find_if(list.begin(), list.end(), [component](const auto& c) { return c.get() == component; });
    if (it != list.end()) {
        s.deadComponents.push_back(std::move(*it));
        list.erase(it);
    }
}

// Queuing an object twice does no harm: the first entry kills it and the second then reads null.
void ObjectStore::QueueDestroy(Object* object) {
    S().destroyQueue.emplace_back(object);
}

// Copies the object and its subtree, noting each original beside its copy; the Refs the copied
// components make are noted in the open record.
GameObject* ObjectStore::CopyTree(const GameObject* original, Transform* parent,
                                  detail::CopiedRefs::Counterparts& counterparts) {
    GameObject* go = NewObject(original->name(), parent);
    counterparts[original] = go;
    counterparts[original->transform_] = go->transform_;
    // Written straight to the fields, not through setters such as SetActive, so nothing is
    // refreshed while the copy is half built.
    go->activeSelf_ = original->activeSelf_;
    go->layer_ = original->layer_;
    go->transform_->localPosition_ = original->transform_->localPosition_;
    go->transform_->localRotation_ = original->transform_->localRotation_;
    go->transform_->localScale_ = original->transform_->localScale_;
    for (const auto& c : original->components_) {
        // NewObject has already given the copy its Transform, whose values were set above.
        if (!c->IsAlive() || dynamic_cast<const Transform*>(c.get()))
            continue;
        // AddComponent sets a cloner only for types with a copy constructor.
        if (!c->cloner_) {
            Log::Warning("Instantiate: a component of " + original->name() +
                         " cannot be copied and is left out");
            continue;
        }
        // On just for the copy itself, so Refs made by Attach below are not taken for copied ones.
        detail::CopiedRefs::open->recording = true;
        std::unique_ptr<Component> copy = c->cloner_(*c);
        detail::CopiedRefs::open->recording = false;
        counterparts[c.get()] = copy.get();
        Attach(go, std::move(copy));
    }
    for (Transform* child : original->transform_->children_)
        CopyTree(child->gameObject(), go->transform_, counterparts);
    return go;
}

// A reference into the copied subtree is moved to the copy's counterpart; one to anything else is
// kept, so a copied row names its own parts and still its list, sprites and fonts.
GameObject* ObjectStore::Clone(const GameObject* original, Transform* parent) {
    detail::CopiedRefs refs;
    std::unordered_map<void*, detail::CopiedRefs::Remap> noted;
    detail::CopiedRefs::Counterparts counterparts;
    GameObject* go;
    {
        // Closed however the copy ends, so no Ref outlives the record it notes itself in.
        struct Open {
            // This initializer runs before the constructor's body, so it holds the earlier record,
            // which the destructor puts back; a copy made within a copy therefore leaves the outer
            // one's record in place.
            detail::CopiedRefs* outer = detail::CopiedRefs::open;
            explicit Open(detail::CopiedRefs* refs) { detail::CopiedRefs::open = refs; }
            ~Open() { detail::CopiedRefs::open = outer; }
        } open(&refs);
        go = CopyTree(original, parent, counterparts);
        noted = std::move(refs.refs);
    }
    // Only once the whole subtree exists, since a component on the root may refer to a child that
    // is copied after it.
    for (const auto& [ref, remap] : noted)
        remap(ref, counterparts);
    return go;
}

void ObjectStore::RunStarts() {
    // The queue is taken out first, so a behaviour enabled by a Start waits for the next call.
    auto queue = std::move(S().startQueue);
    S().startQueue.clear();
    for (const Ref<Behaviour>& ref : queue) {
        Behaviour* b = ref.get();
        if (!b)
            continue;
        // Cleared even when Start is not run: one that is disabled now can then be queued again by
        // Refresh when it is next enabled.
        b->startQueued_ = false;
        if (b->started_ || !b->enabledState_)
            continue;
        b->started_ = true;
        Guard(&*b, "Start", [&] { b->Start(); });
    }
}

void ObjectStore::RunFixedUpdates() {
    StoreState& s = S();
    // Behaviours added during the walk wait for the next one. The walk goes by index because an
    // added one may move the list's storage, and destroyed ones leave nulls, so no entry shifts.
    const std::size_t count = s.fixed.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = s.fixed[i];
        if (!b || !b->started_ || !b->enabledState_)
            continue;
        // The two base classes are unrelated, so only a dynamic_cast can get from one to the
        // other.
        if (auto* fixed = dynamic_cast<FixedUpdateBehaviour*>(b))
            Guard(&*b, "FixedUpdate", [&] { fixed->FixedUpdate(); });
    }
}

void ObjectStore::RunUpdates() {
    StoreState& s = S();
    // Walked as in RunFixedUpdates: a count taken up front, indexes and null holes.
    const std::size_t count = s.updating.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = s.updating[i];
        if (b && b->started_ && b->enabledState_)
            Guard(&*b, "Update", [&] { b->Update(); });
    }
}

void ObjectStore::EndOfFrame() {
    StoreState& s = S();
    // Destroy hooks may ask for more destroys; those go in this frame too.
    while (!s.destroyQueue.empty()) {
        auto queue = std::move(s.destroyQueue);
        s.destroyQueue.clear();
        for (const Ref<Object>& ref : queue) {
            Object* o = ref.get();
            // Already gone, for instance as a child of an object killed earlier in this queue.
            if (!o)
                continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                Kill(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                Kill(c);
            }
        }
    }
    // Freed only after the last destroy hook has run.
    s.deadComponents.clear();
    s.deadObjects.clear();
    // The holes are closed here and not in Kill, which may be called in the middle of a walk over
    // these lists. It also lets FindById's halving search hit again.
    for (std::vector<Behaviour*>* list : {&s.behaviours, &s.updating, &s.fixed})
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
}

void ObjectStore::Quit() {
    std::vector<Ref<Behaviour>> all;
    // Gathered first, as a quit hook may add behaviours and so move the list.
    for (Behaviour* b : S().behaviours) {
        if (b && b->enabledState_)
            all.emplace_back(b);
    }
    for (const Ref<Behaviour>& b : all) {
        if (b)
            Guard(&*b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
    }
}

void ObjectStore::Reset() {
    StoreState& s = S();
    // Starts over from the first live object each time, so objects made by destroy hooks go too.
    // The memory stays parked until the next EndOfFrame.
    while (!s.live.empty())
        Kill(s.live.front()->transform()->root()->gameObject());
    s.destroyQueue.clear();
    s.startQueue.clear();
}

// The list itself, not a copy: making or destroying objects while walking it invalidates the walk.
const std::vector<GameObject*>& ObjectStore::Live() {
    return S().live;
}

std::vector<GameObject*> ObjectStore::Roots(int sceneHandle) {
    std::vector<GameObject*> roots;
    for (GameObject* go : S().live) {
        if (!go->transform()->parent() && go->scene_ == sceneHandle)
            roots.push_back(go);
    }
    return roots;
}

// GameObject.

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return ObjectStore::NewObject(std::move(name), parent);
}

// "/UI/Panel/Text" loses its leading slash, then each root named "UI" is asked for "Panel/Text".
// An inactive match does not end the search, as another root may have the same name. Without an
// inner slash, objects at any depth are compared.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.starts_with('/'))
        nameOrPath.remove_prefix(1);
    const std::size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (GameObject* go : ObjectStore::Live()) {
            if (go->transform()->parent() || go->name() != rootName)
                continue;
            Transform* t = go->transform()->Find(nameOrPath.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy())
                return t->gameObject();
        }
        return nullptr;
    }
    for (GameObject* go : ObjectStore::Live()) {
        if (go->name() == nameOrPath && go->activeInHierarchy())
            return go;
    }
    return nullptr;
}

void GameObject::setLayer(int layer) {
    // Out of range becomes 0, so 32 or -1 gives 0. The result is what gets compared, so setting 32
    // on an object in layer 0 counts as no change.
    const int next = layer < 0 || layer > 31 ? 0 : layer;
    if (next != layer_ && transform_ && transform_->watched_)
        ++Transform::watchedChanges_;
    layer_ = next;
}

int GameObject::sceneHandle() const {
    return transform_->root()->gameObject()->scene_;
}

// One inactive or dying ancestor is enough to make the object inactive. The climb costs a step per
// level.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        if (!go->activeSelf_ || go->dying_)
            return false;
    }
    return true;
}

// Under an inactive parent only the object's own flag changes, as Refresh still finds it inactive;
// the hooks run once the parent is activated.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || dying_)
        return;
    activeSelf_ = active;
    NoteTreeChange();
    ObjectStore::RefreshTree(this);
}

// The pointer is returned even if Awake destroyed the component; AddComponent holds a Ref to tell
// that case.
Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    ObjectStore::Attach(this, std::move(component));
    return raw;
}

// Free functions.

void Destroy(Object* object) {
    if (object && object->IsAlive())
        ObjectStore::QueueDestroy(object);
}

void DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive())
        return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        ObjectStore::Kill(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        ObjectStore::Kill(c);
    }
}

namespace {

// Builds the copy with hooks held back, names and places it, and only then refreshes the tree, so
// Awake already sees the final name and position.
GameObject* InstantiateImpl(const GameObject* original, Transform* parent, bool worldPositionStays,
                            bool atParentOrigin) {
    if (!original || !original->IsAlive())
        return nullptr;
    GameObject* go;
    {
        // Every part is copied before any hook runs, as the hooks may look at the whole copy.
        struct Suppress {
            Suppress() { ++S().suppressRefresh; }
            ~Suppress() { --S().suppressRefresh; }
        } suppress;
        go = ObjectStore::Clone(original, parent);
    }
    go->setName(original->name() + "(Clone)");
    if (worldPositionStays) {
        Transform* t = go->transform();
        const Transform* o = original->transform();
        t->setPosition(o->position());
        t->setRotation(o->rotation());
        const Vector3 ws = o->lossyScale();
        const Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // The local scale that gives the original's world scale under this parent: world 2 under a
        // parent of 4 gives 0.5. An axis where the parent's scale is 0 gets 0 instead of a
        // division by zero.
        t->setLocalScale({ps.x ? ws.x / ps.x : 0, ps.y ? ws.y / ps.y : 0, ps.z ? ws.z / ps.z : 0});
    }
    if (atParentOrigin) {
        go->transform()->setLocalPosition(Vector3::zero());
        go->transform()->setLocalScale(Vector3::one());
    }
    // The copy's own hooks may destroy it; the caller then gets null.
    Ref<GameObject> ref(go);
    ObjectStore::RefreshTree(go);
    return ref.get();
}

}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return InstantiateImpl(original, parent, worldPositionStays, false);
}

// The original's local rotation is kept; only position and scale are reset.
GameObject* CloneUnder(const GameObject* original, Transform* parent) {
    return InstantiateImpl(original, parent, false, true);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive())
        return;
    // The mark goes on the root, so everything else under that root is kept as well.
    object->transform()->root()->gameObject()->scene_ = SceneManager::kDontDestroyOnLoadHandle;
}

const std::vector<GameObject*>& AllGameObjects() {
    return ObjectStore::Live();
}

}  // namespace engine
