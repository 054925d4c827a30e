// The addressable loader: content reached by key through the catalog (Catalog.h). Loads and
// instantiations complete on a later frame step and are awaitable tasks; texts and byte files also
// load synchronously for the blocking readers of level and map files.
//
// Ownership: the loader counts the loads of each key. A load hands out one count (the handle holds
// it) and Release gives it back; when the last count of a key goes, the asset's life ends (its Refs
// test false) and a later load opens it afresh. An instance holds one count of its template until it
// is released through ReleaseInstance, which destroys it. Releasing a handle twice does nothing.
//
// AssetReference is an asset id with at most one live operation of its own (a typed load or a scene
// load); instantiations through it are tracked by the loader instead. A second load on a reference
// whose operation is live logs an error and hands back the live one. Failures (a key without an
// entry, a kind that does not fit, a template that builds nothing) fail the operation's task with a
// LoadError. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/async/AsyncOperation.h"
#include "engine/async/Task.h"
#include "engine/core/Scene.h"

namespace engine {

class GameObject;

class LoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What a typed load asks for; Any takes whatever the key names.
enum class AssetType { Any, Text, Audio, Template };

template <class T>
constexpr AssetType AssetTypeOf() {
    if constexpr (std::is_same_v<T, TextAsset>)
        return AssetType::Text;
    else if constexpr (std::is_same_v<T, AudioClip>)
        return AssetType::Audio;
    else if constexpr (std::is_same_v<T, ObjectTemplate> || std::is_same_v<T, GameObject>)
        return AssetType::Template;
    else
        return AssetType::Any;
}

namespace detail {
struct LoadState;
struct SceneLoadState;
}  // namespace detail

// One load or instantiation. Copies share the operation.
class AsyncOperationHandle {
  public:
    AsyncOperationHandle() = default;
    // Made and not yet released.
    bool IsValid() const;
    bool IsDone() const;
    const std::string& Key() const;
    // The asset (or instance) once done and while alive; null otherwise.
    Object* Result() const;
    Task<Object*> GetTask() const;
    // The result as a T (null when it is none or not a T).
    template <class T>
    Task<T*> As() const {
        Object* o = co_await GetTask();
        co_return dynamic_cast<T*>(o);
    }

  private:
    friend class Addressables;
    explicit AsyncOperationHandle(std::shared_ptr<detail::LoadState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::LoadState> state_;
};

struct SceneInstance {
    Scene scene;
    bool IsValid() const { return scene.IsValid(); }
};

class SceneOperationHandle {
  public:
    SceneOperationHandle() = default;
    bool IsValid() const;
    bool IsDone() const;
    // Priority and activation switch of the load.
    std::shared_ptr<AsyncOperation> Operation() const;
    Task<SceneInstance> GetTask() const;

  private:
    friend class Addressables;
    explicit SceneOperationHandle(std::shared_ptr<detail::SceneLoadState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::SceneLoadState> state_;
};

class Addressables {
  public:
    static AsyncOperationHandle LoadAssetAsync(std::string_view key, AssetType type = AssetType::Any);
    template <class T>
    static AsyncOperationHandle LoadAssetAsync(std::string_view key) {
        return LoadAssetAsync(key, AssetTypeOf<T>());
    }
    // A new instance of the template of `key` under `parent`, placed in world space (the template's
    // placement as world values) or relative to the parent.
    static AsyncOperationHandle InstantiateAsync(std::string_view key, Transform* parent = nullptr,
                                                 bool instantiateInWorldSpace = false);
    // The same at a world position and rotation.
    static AsyncOperationHandle InstantiateAsync(std::string_view key, Vector3 position, Quaternion rotation,
                                                 Transform* parent);
    // Gives back the handle's count; for an instance, destroys it.
    static void Release(const AsyncOperationHandle& handle);
    // Destroys an instance the loader made and gives back its template's count; false (nothing done)
    // for any other object.
    static bool ReleaseInstance(GameObject* instance);

    // The scene of `key` loaded single or additive. Without activation the scene is built once
    // Operation()->setAllowSceneActivation(true) is set; the priority is recorded on the operation.
    static SceneOperationHandle LoadSceneAsync(std::string_view key, LoadSceneMode mode, bool activateOnLoad,
                                               int priority);
    static Task<void> UnloadSceneAsync(const SceneOperationHandle& handle);

    // The file that a text or folder entry's key names (under the content root); nothing otherwise.
    static std::optional<std::string> FilePath(std::string_view key);
    // Blocking reads of text or byte files by key; nothing when the key names no file.
    static std::optional<std::string> LoadTextSync(std::string_view key);
    static std::optional<std::vector<std::uint8_t>> LoadBytesSync(std::string_view key);

    // Live loads of a key (counts held); for tests and diagnostics.
    static int LoadCount(std::string_view key);
    // Forgets every load and instance record (tests).
    static void Reset();
};

// An asset id with its one live operation.
class AssetReference {
  public:
    AssetReference() = default;
    explicit AssetReference(std::string assetGuid) : guid_(std::move(assetGuid)) {}
    virtual ~AssetReference() = default;

    const std::string& AssetGUID() const { return guid_; }
    bool RuntimeKeyIsValid() const { return !guid_.empty(); }
    // Whether the reference holds a live operation (a load or a scene load).
    bool IsValid() const { return op_.IsValid() || sceneOp_.IsValid(); }
    const AsyncOperationHandle& OperationHandle() const { return op_; }
    const SceneOperationHandle& SceneHandle() const { return sceneOp_; }
    // The loaded asset, while the operation holds it.
    Object* Asset() const { return op_.Result(); }

    AsyncOperationHandle LoadAssetAsync(AssetType type = AssetType::Any);
    SceneOperationHandle LoadSceneAsync(LoadSceneMode mode, bool activateOnLoad, int priority);
    AsyncOperationHandle InstantiateAsync(Transform* parent, bool instantiateInWorldSpace) const;
    AsyncOperationHandle InstantiateAsync(Vector3 position, Quaternion rotation, Transform* parent) const;
    // Ends the reference's load operation.
    void ReleaseAsset();
    bool ReleaseInstance(GameObject* instance) const { return Addressables::ReleaseInstance(instance); }
    // Unloads the reference's scene; the task ends once it is gone.
    Task<void> UnLoadScene();

    // Whether an object fits the reference; object templates of any kind by default.
    virtual bool ValidateAsset(Object* obj) const;
    virtual bool ValidateAsset(std::string_view path) const;

  private:
    std::string guid_;
    AsyncOperationHandle op_;
    SceneOperationHandle sceneOp_;
};

}  // namespace engine
