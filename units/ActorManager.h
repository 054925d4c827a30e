// ActorManager: the battle's registry and factory of unit scene objects, keyed by unit Guid. A unit
// object is a copy of one hidden template ("ActorTemplate": the actor layer and a capsule collider
// for picking) under the root "Actors", named after its model row; its body, horse and weapon
// templates load by key afterwards and are handed to its ActorController, which the loader enables
// then. The manager also owns what every unit shares for greying and fading: the grey and dissolve
// shaders and the dissolve's noise picture. A template that fails to load is logged once with its
// key and model row and the templates already loaded are released; a failed body becomes the grey
// placeholder figure ("?" of the "Actor/" family), a failed horse or weapon is left out. The battle
// engine owns one for the run; Clear(true) at teardown destroys every unit object. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/UnitTables.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "framework/BaseManager.h"

namespace engine {
class Picture;
class Shader;
}  // namespace engine
class GameActor;

class ActorManager : public BaseManager<engine::Ref<engine::GameObject>> {
  public:
    static inline const engine::Shader* shaderGray = nullptr;
    static inline const engine::Shader* shaderBlendOut = nullptr;
    static inline std::shared_ptr<engine::Picture> cloudTex;

    void Init() override;
    void Update() override {}

    // A new unit object, not registered; its parts arrive when the templates have loaded. An empty
    // weapon key takes the row's WeaponAsset.
    engine::GameObject* MakeActor(const TbActorModelData& data, std::string weaponAsset);
    // The registered unit object at the position; null (logged) for a Guid whose object still exists.
    engine::GameObject* AddActor(int guid, const TbActorModelData& data, std::string weaponAsset,
                                 engine::Vector3 position);
    // Loads body, horse and weapon in turn and builds the parts unless the object is gone meanwhile.
    static engine::Task<void> LoadActorAsync(engine::Ref<engine::GameObject> actorObj, TbActorModelData data,
                                             std::string weaponAsset);
    // The battle units standing within 1.1 of the position, in registry order.
    std::vector<GameActor*> GetAroundActors(engine::Vector3 position) const;

    engine::GameObject* root() const { return root_.get(); }
    engine::GameObject* actorBase() const { return actorBase_.get(); }
    int Count() const { return static_cast<int>(Items.Count()); }

  protected:
    void DestroyItem(engine::Ref<engine::GameObject> item) override;

  private:
    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::GameObject> actorBase_;
};
