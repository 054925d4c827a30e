/*
 * Turns catalog keys into counted assets, built instances and loaded scenes. A public call creates
 * a shared state and starts a coroutine that waits a frame, does the work and stores the result in
 * that state, which the handles share. Assets and templates pass through Acquire, which reuses a
 * Cache slot or calls Open, and each Acquire is matched by a Drop. Instances remembers which key
 * an object's count belongs to, while scenes bypass the cache and are tracked in LiveScenes. A
 * release that comes before the work is done only sets a flag, which the load coroutines for
 * assets and instances check before they finish.
 */
#include "engine/assets/Addressables.h"

#include <filesystem>
#include <map>

#include "engine/assets/Catalog.h"
#include "engine/assets/ResourceStore.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/ui/LayoutFile.h"

namespace engine {

namespace detail {
// State shared by the copies of a handle and the coroutine. For an instance, held stays false,
// because its count is tracked through Instances.
struct LoadState {
    std::string key;
    Task<Object*> task;
    Ref<Object> result;
    bool held = false;  // holds one count of `key`
    bool released = false;
    bool instance = false;
};
struct SceneLoadState {
    std::string key;
    Task<SceneInstance> task;
    // Created with the state, so priority and activation can be set before the coroutine reads
    // them.
    std::shared_ptr<AsyncOperation> op = std::make_shared<AsyncOperation>();
    SceneInstance result;
    bool released = false;
};
}  // namespace detail

namespace {

// One cache slot. It stays in the map while counts is above zero, and Drop removes it when the
// last count goes.
struct Loaded {
    std::shared_ptr<Object> asset;
    int counts = 0;
};

// The transparent comparison lets LoadCount look up a string_view without building a string.
std::map<std::string, Loaded, std::less<>>& Cache() {
    static std::map<std::string, Loaded, std::less<>> cache;
    return cache;
}

// Instance id -> the key of its template.
std::map<std::uint64_t, std::string>& Instances() {
    static std::map<std::uint64_t, std::string> instances;
    return instances;
}

const char* TypeName(AssetType type) {
    switch (type) {
        case AssetType::Text:
            return "text";
        case AssetType::Audio:
            return "audio clip";
        case AssetType::Template:
            return "object template";
        case AssetType::Any:
            break;
    }
    return "asset";
}

// Makes the asset for a key, or throws LoadError; the cache and its counts are left to Acquire.
// Template kinds are made from registered code or a layout file, the rest from a file under the
// content root.
std::shared_ptr<Object> Open(const std::string& key, AssetType type) {
    std::string file;
    const CatalogEntry* entry = Catalog::Resolve(key, &file);
    if (!entry)
        throw LoadError("No catalog entry for the key " + key);
    using K = CatalogEntry::Kind;
    const bool isFile = entry->kind == K::Text || entry->kind == K::Audio || entry->kind == K::Folder;
    // The kind an entry yields is settled before anything is opened, so a mismatch fails without
    // touching a file.
    AssetType has = entry->kind == K::Template || entry->kind == K::Family || entry->kind == K::Layout
                        ? AssetType::Template
                    : entry->kind == K::Audio ? AssetType::Audio
                    : entry->kind == K::Scene ? AssetType::Any
                                              : AssetType::Text;
    // A folder entry does not tell what its files are, so the request decides: Audio opens a clip,
    // while Text or Any opens a text.
    if (entry->kind == K::Folder && type == AssetType::Audio)
        has = AssetType::Audio;
    // Scenes are refused even for Any; they load through LoadSceneAsync.
    if (entry->kind == K::Scene || (type != AssetType::Any && type != has))
        throw LoadError("The key " + key + " does not name " + std::string(TypeName(type)));
    if (entry->kind == K::Family) {
        auto t = Templates::MakeFromFamily(entry->target, file);
        if (!t)
            throw LoadError("The template family " + entry->target + " builds nothing for " + file +
                            " (key " + key + ")");
        t->setName(key);
        return t;
    }
    if (entry->kind == K::Layout) {
        const std::string path = Paths::ContentRoot() + "/" + entry->target;
        // Checked now so that a missing layout fails the load, not a later build.
        if (!std::filesystem::exists(path))
            throw LoadError("No layout file for the key " + key + ": " + path);
        // The path and target are captured by value because the builder runs after this function
        // has returned.
        auto t = std::make_shared<ObjectTemplate>(key, [path, target = entry->target](Transform* parent) {
            return ui::LayoutFile::Build(path, parent, target);
        });
        return t;
    }
    // Only plain template entries get here, as families and layouts have returned above.
    if (has == AssetType::Template) {
        auto t = Templates::Make(entry->target);
        if (!t)
            throw LoadError("No object template registered as " + entry->target + " (key " + key + ")");
        t->setName(key);
        return t;
    }
    (void)isFile;
    const std::string path = Paths::ContentRoot() + "/" + file;
    if (has == AssetType::Audio) {
        auto clip = OpenAudioClip(key, path);
        if (!clip)
            throw LoadError("No sound file for the key " + key + ": " + path);
        return clip;
    }
    std::optional<std::string> text = ReadTextFile(path);
    if (!text)
        throw LoadError("No file for the key " + key + ": " + path);
    return std::make_shared<TextAsset>(key, std::move(*text));
}

// Returns the asset for a key and adds one count. Two loads of one key share a slot with counts 2,
// and the asset lives until both are dropped. The caller must pair each success with one Drop; a
// throw adds no count.
Object* Acquire(const std::string& key, AssetType type) {
    auto it = Cache().find(key);
    if (it != Cache().end() && it->second.asset->IsAlive()) {
        Object* o = it->second.asset.get();
        // A cached asset is judged by its actual class, and a mismatch throws before the count is
        // raised.
        const bool fits = type == AssetType::Any ||
                          (type == AssetType::Text && dynamic_cast<TextAsset*>(o)) ||
                          (type == AssetType::Audio && dynamic_cast<AudioClip*>(o)) ||
                          (type == AssetType::Template && dynamic_cast<ObjectTemplate*>(o));
        if (!fits)
            throw LoadError("The key " + key + " does not name " + std::string(TypeName(type)));
        ++it->second.counts;
        return o;
    }
    std::shared_ptr<Object> opened = Open(key, type);  // a failure leaves no empty slot behind
    Loaded& slot = Cache()[key];
    slot.asset = std::move(opened);
    slot.counts = 1;
    return slot.asset.get();
}

// Gives back one count. A key without a slot is ignored, as happens for handles released after
// Reset.
void Drop(const std::string& key) {
    auto it = Cache().find(key);
    if (it == Cache().end())
        return;
    if (--it->second.counts <= 0) {
        // Ends the asset's life before the slot goes, so Refs to it test false even if another
        // shared pointer still keeps the object.
        EndAssetLife(it->second.asset.get());
        Cache().erase(it);
    }
}

Task<Object*> RunLoad(std::shared_ptr<detail::LoadState> st, AssetType type) {
    // Work starts after this wait, so a bad key fails the task and not the call that created the
    // handle.
    co_await NextFrame();
    Object* asset = Acquire(st->key, type);
    st->held = true;
    // Release came during the wait and found held false, so it dropped nothing. The count just
    // taken is given back here, and awaiters get null.
    if (st->released) {
        st->held = false;
        Drop(st->key);
        co_return nullptr;
    }
    st->result = asset;
    co_return asset;
}

// With set false, the placement from the template's build is left as it is.
struct Placement {
    bool set = false;
    Vector3 position;
    Quaternion rotation;
};

// hadParent separates two cases that look alike after the wait: no parent was asked for, or the
// parent has been destroyed since. The first builds without a parent, the second fails.
Task<Object*> RunInstantiate(std::shared_ptr<detail::LoadState> st, Ref<Transform> parent, bool hadParent,
                             bool worldSpace, Placement placement) {
    co_await NextFrame();
    // The cast relies on Acquire, which throws for a key that does not yield a template.
    auto* tmpl = static_cast<ObjectTemplate*>(Acquire(st->key, AssetType::Template));
    Transform* p = parent.get();
    if (hadParent && !p) {
        // Each failure after Acquire must drop the count first, or the template would stay cached
        // with no owner to release it.
        Drop(st->key);
        throw LoadError("The parent of an instance of " + st->key + " was destroyed");
    }
    GameObject* go = tmpl->Build(p, worldSpace);
    if (!go) {
        Drop(st->key);
        throw LoadError("The object template " + st->key + " built nothing");
    }
    if (placement.set) {
        go->transform()->setPosition(placement.position);
        go->transform()->setRotation(placement.rotation);
    }
    // Recorded before the released check, because ReleaseInstance finds the key, and so the count
    // to drop, through this entry.
    Instances()[go->GetInstanceID()] = st->key;
    if (st->released) {
        Addressables::ReleaseInstance(go);
        co_return nullptr;
    }
    st->result = go;
    co_return go;
}

// Scene operations not yet released; a single load replaces every loaded scene, so it ends them.
std::vector<std::weak_ptr<detail::SceneLoadState>>& LiveScenes() {
    // Weak pointers, so the list does not keep a finished operation alive once its handles are
    // gone.
    static std::vector<std::weak_ptr<detail::SceneLoadState>> live;
    return live;
}

// Resolves the key, waits until activation is allowed, then loads the scene. The key is checked
// before the activation wait, so a wrong one fails without it.
Task<SceneInstance> RunSceneLoad(std::shared_ptr<detail::SceneLoadState> st, LoadSceneMode mode) {
    co_await NextFrame();
    const CatalogEntry* entry = Catalog::Resolve(st->key);
    if (!entry || entry->kind != CatalogEntry::Kind::Scene)
        throw LoadError("The key " + st->key + " names no scene");
    const std::string sceneName = entry->target;
    // The condition holds only a plain pointer (st keeps the operation alive): g++ 12 may destroy a
    // temporary of a co_await expression twice, which a captured shared_ptr does not survive.
    AsyncOperation* op = st->op.get();
    if (!op->allowSceneActivation())
        co_await WaitUntil([op] { return op->allowSceneActivation(); });
    Scene scene = SceneManager::LoadScene(sceneName, mode);
    if (mode == LoadSceneMode::Single) {
        for (auto& weak : LiveScenes()) {
            // Only finished operations are ended, as their scenes are the ones replaced. One still
            // waiting has loaded nothing yet and goes on.
            if (auto other = weak.lock(); other && other != st && other->task.IsCompleted())
                other->released = true;
        }
    }
    // Runs for additive loads too, so expired and released entries do not pile up.
    std::erase_if(LiveScenes(), [](const auto& weak) {
        auto s = weak.lock();
        return !s || s->released;
    });
    if (!scene.IsValid())
        throw LoadError("No scene registered as " + sceneName + " (key " + st->key + ")");
    st->op->MarkDone();
    st->result = {scene};
    co_return st->result;
}

// Unloads a scene whose handle is already marked released. If the load is still running it is
// awaited first, so a scene held back from activation must be activated before this task can end.
Task<void> RunSceneUnload(std::shared_ptr<detail::SceneLoadState> st) {
    if (!st->task.IsCompleted()) {
        try {
            co_await st->task;
        } catch (const OperationCanceledException&) {
            // Cancellation is passed on; other load errors mean there is no scene to unload.
            throw;
        } catch (...) {
            co_return;  // nothing was loaded
        }
    }
    co_await NextFrame();
    // The scene may be gone by now, for example replaced by a single load during the wait.
    if (st->result.scene.isLoaded())
        SceneManager::UnloadScene(st->result.scene);
}

}  // namespace

// True from creation, while the load is still pending, until release; IsDone is what tells
// completion.
bool AsyncOperationHandle::IsValid() const {
    return state_ && !state_->released;
}
bool AsyncOperationHandle::IsDone() const {
    return state_ && state_->task.IsCompleted();
}
const std::string& AsyncOperationHandle::Key() const {
    // Static, so the reference returned for an empty handle stays valid.
    static const std::string none;
    return state_ ? state_->key : none;
}
Object* AsyncOperationHandle::Result() const {
    return state_ ? state_->result.get() : nullptr;
}
Task<Object*> AsyncOperationHandle::GetTask() const {
    // An empty handle gives a finished task with null, so awaiting it neither blocks nor throws.
    if (!state_)
        return FromResult<Object*>(nullptr);
    return state_->task;
}

bool SceneOperationHandle::IsValid() const {
    return state_ && !state_->released;
}
bool SceneOperationHandle::IsDone() const {
    return state_ && state_->task.IsCompleted();
}
std::shared_ptr<AsyncOperation> SceneOperationHandle::Operation() const {
    return state_ ? state_->op : nullptr;
}
Task<SceneInstance> SceneOperationHandle::GetTask() const {
    if (!state_)
        return FromResult(SceneInstance{});
    return state_->task;
}

AsyncOperationHandle Addressables::LoadAssetAsync(std::string_view key, AssetType type) {
    auto st = std::make_shared<detail::LoadState>();
    // The key is copied because the coroutine reads it after the caller's string_view may have
    // expired.
    st->key = std::string(key);
    st->task = RunLoad(st, type);
    return AsyncOperationHandle(st);
}

AsyncOperationHandle Addressables::InstantiateAsync(std::string_view key, Transform* parent,
                                                    bool instantiateInWorldSpace) {
    auto st = std::make_shared<detail::LoadState>();
    st->key = std::string(key);
    st->instance = true;
    // The parent is held as a Ref, which lets the coroutine notice if it is destroyed during the
    // wait.
    st->task = RunInstantiate(st, Ref<Transform>(parent), parent != nullptr, instantiateInWorldSpace, {});
    return AsyncOperationHandle(st);
}

AsyncOperationHandle Addressables::InstantiateAsync(std::string_view key, Vector3 position,
                                                    Quaternion rotation, Transform* parent) {
    auto st = std::make_shared<detail::LoadState>();
    st->key = std::string(key);
    st->instance = true;
    st->task =
        RunInstantiate(st, Ref<Transform>(parent), parent != nullptr, false, {true, position, rotation});
    return AsyncOperationHandle(st);
}

// Copies of a handle share one state, so releasing any of them releases all. If the work is not
// done yet, the flag alone is enough: RunLoad or RunInstantiate sees it and gives the count back.
void Addressables::Release(const AsyncOperationHandle& handle) {
    auto& st = handle.state_;
    if (!st || st->released)
        return;
    st->released = true;
    if (st->instance) {
        if (auto* go = dynamic_cast<GameObject*>(st->result.get()))
            ReleaseInstance(go);
    } else if (st->held) {
        st->held = false;
        Drop(st->key);
    }
}

bool Addressables::ReleaseInstance(GameObject* instance) {
    if (!instance || !instance->IsAlive())
        return false;
    auto it = Instances().find(instance->GetInstanceID());
    if (it == Instances().end())
        return false;
    // Copied, because erasing the entry destroys the string that Drop still needs.
    const std::string key = it->second;
    // Erased before the object is destroyed, so a second call for it finds no record and cannot
    // drop the count twice.
    Instances().erase(it);
    Destroy(instance);
    Drop(key);
    return true;
}

SceneOperationHandle Addressables::LoadSceneAsync(std::string_view key, LoadSceneMode mode,
                                                  bool activateOnLoad, int priority) {
    auto st = std::make_shared<detail::SceneLoadState>();
    st->key = std::string(key);
    st->op->setPriority(priority);
    // Set before the coroutine starts, so it cannot miss a load that must wait for activation.
    st->op->setAllowSceneActivation(activateOnLoad);
    LiveScenes().push_back(st);
    st->task = RunSceneLoad(st, mode);
    return SceneOperationHandle(st);
}

Task<void> Addressables::UnloadSceneAsync(const SceneOperationHandle& handle) {
    if (!handle.state_ || handle.state_->released)
        return CompletedTask();
    // Marked at once, not when the unload ends, so a second call returns a finished task and
    // starts no second unload.
    handle.state_->released = true;
    return RunSceneUnload(handle.state_);
}

// Only text and folder entries give a path; a key for a sound, template, layout or scene gives
// nothing.
std::optional<std::string> Addressables::FilePath(std::string_view key) {
    std::string file;
    const CatalogEntry* entry = Catalog::Resolve(key, &file);
    if (!entry || (entry->kind != CatalogEntry::Kind::Text && entry->kind != CatalogEntry::Kind::Folder))
        return std::nullopt;
    return Paths::ContentRoot() + "/" + file;
}

// Reads the file on each call, bypassing the cache, so there is no count to release.
std::optional<std::string> Addressables::LoadTextSync(std::string_view key) {
    std::optional<std::string> path = FilePath(key);
    if (!path)
        return std::nullopt;
    return ReadTextFile(*path);
}

std::optional<std::vector<std::uint8_t>> Addressables::LoadBytesSync(std::string_view key) {
    std::optional<std::string> text = LoadTextSync(key);
    if (!text)
        return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

int Addressables::LoadCount(std::string_view key) {
    auto it = Cache().find(key);
    return it == Cache().end() ? 0 : it->second.counts;
}

// Ends the assets' lives before the slots go. Instances are forgotten, not destroyed, and
// ReleaseInstance returns false for them afterwards.
void Addressables::Reset() {
    for (auto& [key, loaded] : Cache())
        EndAssetLife(loaded.asset.get());
    Cache().clear();
    Instances().clear();
    LiveScenes().clear();
}

AsyncOperationHandle AssetReference::LoadAssetAsync(AssetType type) {
    // A pending load counts as live too, so a second call cannot overwrite its handle and lose the
    // count it will hold.
    if (IsValid()) {
        Log::Error("AssetReference " + guid_ + ": an operation is already live; its handle serves");
        return op_;
    }
    op_ = Addressables::LoadAssetAsync(guid_, type);
    return op_;
}

SceneOperationHandle AssetReference::LoadSceneAsync(LoadSceneMode mode, bool activateOnLoad, int priority) {
    if (IsValid()) {
        Log::Error("AssetReference " + guid_ + ": an operation is already live; its handle serves");
        return sceneOp_;
    }
    sceneOp_ = Addressables::LoadSceneAsync(guid_, mode, activateOnLoad, priority);
    return sceneOp_;
}

// The handle is not stored in the reference, so any number of instances may exist and the caller
// must release each one.
AsyncOperationHandle AssetReference::InstantiateAsync(Transform* parent, bool instantiateInWorldSpace) const {
    return Addressables::InstantiateAsync(guid_, parent, instantiateInWorldSpace);
}

AsyncOperationHandle AssetReference::InstantiateAsync(Vector3 position, Quaternion rotation,
                                                      Transform* parent) const {
    return Addressables::InstantiateAsync(guid_, position, rotation, parent);
}

void AssetReference::ReleaseAsset() {
    Addressables::Release(op_);
    // Clearing the handle lets the reference start a new load.
    op_ = {};
}

Task<void> AssetReference::UnLoadScene() {
    // The unload keeps its own hold on the shared state, so the reference can drop its handle
    // before the scene is gone.
    Task<void> unload = Addressables::UnloadSceneAsync(sceneOp_);
    sceneOp_ = {};
    return unload;
}

// Accepts any object that is not null; derived references can override it to narrow the choice.
bool AssetReference::ValidateAsset(Object* obj) const {
    return obj != nullptr;
}

bool AssetReference::ValidateAsset(std::string_view) const {
    return true;
}

}  // namespace engine
