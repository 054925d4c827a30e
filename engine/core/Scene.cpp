/*
 * Keeps the registered scene builders and the list of loaded scenes, each known by an integer
 * handle. Loading a scene records a new handle first and then runs its builder, while
 * SceneForNewObjects tells which scene receives the objects made meanwhile. Scene values hold only
 * the handle and look the rest up here, so they can outlast the scene they name.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <exception>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/ObjectStore.h"

namespace engine {
namespace {

struct SceneRecord {
    int handle;
    std::string name;
};

struct SceneState {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::vector<SceneRecord> loaded;
    int nextHandle = 1;
    // Handle of the active scene; 0 means none, which is why handles start at 1.
    int active = 0;
    // A stack, because a builder may itself load a scene; the innermost one receives new objects.
    std::vector<int> building;

    SceneState() { Restart(); }
    // Keeps the builders and lets nextHandle run on, so a handle from before a reset does not
    // match a later scene.
    void Restart() {
        loaded.clear();
        building.clear();
        active = nextHandle++;
        loaded.push_back({active, "Untitled"});
    }
    const SceneRecord* Find(int handle) const {
        for (const SceneRecord& r : loaded) {
            if (r.handle == handle)
                return &r;
        }
        return nullptr;
    }
};

SceneState& S() {
    static SceneState state;
    return state;
}

void KillRoots(int handle) {
    for (GameObject* root : ObjectStore::Roots(handle))
        ObjectStore::Kill(root);
}

}  // namespace

// Tests the handle alone: an unloaded scene is still valid, but isLoaded is then false.
bool Scene::IsValid() const {
    return handle_ != 0;
}

bool Scene::isLoaded() const {
    return handle_ == SceneManager::kDontDestroyOnLoadHandle || S().Find(handle_) != nullptr;
}

std::string Scene::name() const {
    if (handle_ == SceneManager::kDontDestroyOnLoadHandle)
        return "DontDestroyOnLoad";
    const SceneRecord* r = S().Find(handle_);
    return r ? r->name : std::string();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    if (!isLoaded())
        return {};
    return ObjectStore::Roots(handle_);
}

void SceneManager::RegisterScene(std::string name, Builder builder) {
    S().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
    return S().builders.find(name) != S().builders.end();
}

Scene SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    SceneState& s = S();
    auto it = s.builders.find(name);
    if (it == s.builders.end()) {
        Log::Error("[Error]LoadScene: no scene named " + std::string(name));
        return Scene();
    }
    // The copy keeps the running function alive even if the builder registers the same name again.
    Builder builder = it->second;
    if (mode == LoadSceneMode::Single) {
        // Walks a copy, so a change to the loaded list during the kills cannot invalidate the
        // loop.
        auto old = s.loaded;
        for (const SceneRecord& r : old)
            KillRoots(r.handle);
        s.loaded.clear();
    }
    const int handle = s.nextHandle++;
    s.loaded.push_back({handle, std::string(name)});
    if (mode == LoadSceneMode::Single || s.active == 0)
        s.active = handle;
    // Sends new objects to this scene even in an additive load, where another scene may stay
    // active.
    s.building.push_back(handle);
    try {
        builder();
    } catch (const std::exception& e) {
        // A failed build is only logged: the scene stays loaded with whatever was made before the
        // exception, and its handle is returned.
        Log::Write(LogType::Exception, "[Exception]LoadScene " + std::string(name) + " ex:" + e.what());
    }
    s.building.pop_back();
    return Scene(handle);
}

bool SceneManager::UnloadScene(Scene scene) {
    SceneState& s = S();
    if (!s.Find(scene.handle()))
        return false;
    // Roots are killed while the record still exists, so the scene counts as loaded until they are
    // gone.
    KillRoots(scene.handle());
    s.loaded.erase(std::remove_if(s.loaded.begin(), s.loaded.end(),
                                  [&](const SceneRecord& r) { return r.handle == scene.handle(); }),
                   s.loaded.end());
    // The scene loaded longest ago among those left takes over as active, or 0 if none remains.
    if (s.active == scene.handle())
        s.active = s.loaded.empty() ? 0 : s.loaded.front().handle;
    return true;
}

Scene SceneManager::GetActiveScene() {
    return Scene(S().active);
}

bool SceneManager::SetActiveScene(Scene scene) {
    if (!S().Find(scene.handle()))
        return false;
    S().active = scene.handle();
    return true;
}

// With several scenes of the same name, the one loaded first is returned.
Scene SceneManager::GetSceneByName(std::string_view name) {
    for (const SceneRecord& r : S().loaded) {
        if (r.name == name)
            return Scene(r.handle);
    }
    return Scene();
}

int SceneManager::sceneCount() {
    return static_cast<int>(S().loaded.size());
}

Scene SceneManager::GetSceneAt(int index) {
    if (index < 0 || index >= sceneCount())
        return Scene();
    return Scene(S().loaded[static_cast<std::size_t>(index)].handle);
}

// The scene being built comes first, then the active one.
int SceneManager::SceneForNewObjects() {
    const SceneState& s = S();
    if (!s.building.empty())
        return s.building.back();
    if (s.active == 0) {
        // Everything was unloaded: objects still need a home, so open an empty scene.
        SceneState& w = S();
        w.active = w.nextHandle++;
        w.loaded.push_back({w.active, "Untitled"});
    }
    // Both s and w refer to the same state, so this returns the handle just opened above.
    return s.active;
}

void SceneManager::Reset() {
    S().Restart();
}

}  // namespace engine
