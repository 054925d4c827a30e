// ActorTransfer: the promotion preview. One hero's model stands alone on a floor under a preview
// camera that draws into a 512 × 512 render picture (MainTexture), which the profession-change screen
// shows; a promotion effect can be shown over it. The preview keeps one model at a time and rebuilds
// it only when the model id changes (a new weapon alone does not). The set-up is the template
// "ActorTransfer" (RegisterTemplate), placed far from the battle map so its camera sees only its own
// floor and model; its creation publishes Instance. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "data/UnitTables.h"
#include "engine/core/Component.h"
#include "framework/GameTypes.h"

namespace engine {
class Camera;
class RenderTexture;
}  // namespace engine
class ActorData;
struct TbWeaponData;

class ActorTransfer : public engine::Behaviour {
  public:
    static ActorTransfer* Instance() { return instance_.get(); }
    // Registers the template "ActorTransfer": camera, render picture, floor, model root and effect.
    static void RegisterTemplate();

    engine::Ref<engine::Camera> mCamera;
    std::shared_ptr<engine::RenderTexture> mTexture;
    engine::Ref<engine::GameObject> mFloor;
    engine::Ref<engine::GameObject> mRoot;
    engine::Ref<engine::GameObject> mEffect;
    const std::shared_ptr<engine::RenderTexture>& MainTexture() const { return mTexture; }
    engine::GameObject* Actor() const { return mActor.get(); }
    int ModelID() const { return mModelID; }

    void ShowActor(bool show);
    void PlayEffect(bool show);
    // Rebuilds the preview for the hero's row, its weapon's row and its camp.
    void ChangeActor(const ActorData& hero, bool high);
    engine::GameObject* MakeActor(const TbActorData* row, const TbWeaponData* weapon, ActorGroupType camp,
                                  bool high);
    static int FindActorModelID(const TbActorData& row, ActorGroupType camp, bool high);
    engine::GameObject* MakeActor(const TbActorModelData& data, std::string weaponAsset);

  protected:
    void Awake() override { instance_ = this; }

  private:
    static inline engine::Ref<ActorTransfer> instance_;
    engine::Ref<engine::GameObject> mActor;
    int mModelID = 0;
};
