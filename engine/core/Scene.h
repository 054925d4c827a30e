// Scenes: named builders registered in code, loaded single (replacing every loaded scene except the
// objects kept by DontDestroyOnLoad) or additive (beside them). A load runs its builder at once; the
// objects the builder creates belong to the new scene, and a single load makes it the active scene,
// where objects created outside any builder go. Unloading a scene destroys its objects at once (their
// memory is freed at the end of the frame step). Scene is a small value handle; a handle of a scene
// that was unloaded reports itself not loaded. Main thread only.
//
// Loads are synchronous for now; an awaitable load with an activation switch and a priority can be
// built on BeginLoad-style steps over the same records without changing these calls.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
  public:
    Scene() = default;
    explicit Scene(int handle) : handle_(handle) {}

    int handle() const { return handle_; }
    bool IsValid() const;
    bool isLoaded() const;
    std::string name() const;
    std::vector<GameObject*> GetRootGameObjects() const;

    friend bool operator==(Scene a, Scene b) { return a.handle_ == b.handle_; }

  private:
    int handle_ = 0;
};

class SceneManager {
  public:
    using Builder = std::function<void()>;
    // The scene that holds the objects kept across single loads.
    static constexpr int kDontDestroyOnLoadHandle = -1;

    // A later registration under the same name replaces the builder.
    static void RegisterScene(std::string name, Builder builder);
    static bool HasScene(std::string_view name);
    // An invalid Scene, with an error line and nothing changed, for an unknown name.
    static Scene LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static bool UnloadScene(Scene scene);

    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    // The first loaded scene of that name.
    static Scene GetSceneByName(std::string_view name);
    // Loaded scenes (the kept-objects scene not counted), in load order.
    static int sceneCount();
    static Scene GetSceneAt(int index);

    // Where a new root object goes: the scene being built, else the active scene.
    static int SceneForNewObjects();
    // Unloads everything and starts again with one empty active scene; builders stay registered.
    static void Reset();
};

}  // namespace engine
