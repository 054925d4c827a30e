// The object store's private side: ownership of every object, the lifecycle bookkeeping and the
// phases of the frame step. Only the engine's own object, scene and frame code include this.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class ObjectStore {
  public:
    static GameObject* NewObject(std::string name, Transform* parent);
    static void Attach(GameObject* go, std::unique_ptr<Component> component);
    static void Kill(GameObject* go);
    static void Kill(Component* component);
    static void QueueDestroy(Object* object);
    // Brings the hooks of every Behaviour in the subtree in line with its state.
    static void RefreshTree(GameObject* go);
    static void Refresh(Behaviour* b);
    // A copy of the subtree whose Refs into it name the copy's counterparts.
    static GameObject* Clone(const GameObject* original, Transform* parent);

    static void RunStarts();
    static void RunFixedUpdates();
    static void RunUpdates();
    static void EndOfFrame();
    static void Quit();
    static void Reset();

    static const std::vector<GameObject*>& Live();
    static std::vector<GameObject*> Roots(int sceneHandle);

  private:
    // A dying behaviour leaves a null in each list of the frame step it is in.
    static void Unlist(Behaviour* b);
    static GameObject* CopyTree(const GameObject* original, Transform* parent,
                                detail::CopiedRefs::Counterparts& counterparts);
};

}  // namespace engine
