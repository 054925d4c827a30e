// The scene system: loads the scenes of a resource group, one main scene in single mode first and any
// number of additive scenes after it, and remembers them (Scenes(), in the order they were added).
// A new group's main scene replaces every loaded scene, so the previous main scene leaves the list
// without an unload request; additive scenes the new group does not list are unloaded. _Style is the
// current scene style that the scene switch compares and writes; the system never reads it. Main
// thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/TStoreSO.h"
#include "framework/TSystem.h"

class SceneSystem : public TSystem {
  public:
    std::shared_ptr<SceneStoreSO> Store;
    std::string _Style;

    void Run() override;
    void Stop() override {}

    virtual engine::Task<void> Auto(std::string group);
    // One scene by key, loaded when needed; an empty handle for an unknown key.
    virtual engine::Task<engine::SceneInstance> Get(std::string key);
    virtual std::optional<std::vector<SceneAddress*>> Screen(const std::string& group);

    const std::string& Group() const { return mGroup; }
    void ForgetGroup() { mGroup.clear(); }
    const std::vector<SceneAddress*>& Scenes() const { return mScenes; }

  protected:
    virtual engine::Task<engine::SceneInstance> LoadWay(SceneAddress* address) { return address->Load(); }

  private:
    std::string mGroup;
    std::vector<SceneAddress*> mScenes;
};
