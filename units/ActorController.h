// ActorController: the presentation component of a battle unit (and of the promotion preview's
// model), on the same scene object as its GameActor. It holds the model's parts (body, optional
// horse, optional weapon on a bone of the body), plays their animator triggers, walks the model along
// a grid path cell by cell, turns it to one of four facings, greys it when its turn is over and fades
// it out or in. The unit, the battle engine and the unit registry (ActorManager) call it; it knows no
// rules. The loader adds it disabled and enables it once Init has built the parts; its first frame
// binds the animators and puts the weapon on its bone. OnPosChangeEvent (one handler, set by the unit
// when it is created) is called whenever the model is placed and after every finished walk. Walking
// moves by Speed × the scaled frame time; fades step 0.02 a frame. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/GameGloble.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "framework/GameTypes.h"
#include "units/MovePath.h"

namespace engine {
class Animator;
class CapsuleCollider;
class ObjectTemplate;
class Renderer;
class Shader;
}  // namespace engine
namespace Game {
class WeaponController;
}

enum class BlendType { None = 0, Out = 1, In = 2 };

class ActorController : public engine::Behaviour {
  public:
    enum class ActionType { Stand = 0, Run = 1, Attack = 2, Skill = 3, Dead = 4 };

    std::function<void(bool)> OnMoveEvent;
    std::function<void(engine::GameObject*)> OnMoveEndEvent;
    std::function<void()> OnPosChangeEvent;
    void BindPosChangeAction(std::function<void()> action) { OnPosChangeEvent = std::move(action); }

    // ---- parts ----
    // Builds the parts from the templates (each may be none); a missing body is logged as an error.
    // The weapon type is taken only when none was set before (SetWeaponType).
    void Init(engine::ObjectTemplate* body, engine::ObjectTemplate* horse, engine::ObjectTemplate* weapon,
              const std::string& weaponBone, WeaponType weaponType, int weaponJob, float speed);
    // Replaces the body, keeping the weapon on the new body's bone.
    void ChangeBody(engine::ObjectTemplate* bodyTemplate);
    // Replaces the weapon model (none removes it) and rebinds its animator, projectile controller and
    // "OwnerJob"; a type other than None becomes the weapon type.
    void ChangeWeapon(engine::ObjectTemplate* weaponTemplate, WeaponType type);
    void SetWeaponType(WeaponType type);
    WeaponType CurWeaponType() const { return weaponType_; }
    int WeaponJob() const { return weaponJob_; }

    engine::GameObject* Body() const { return body_.get(); }
    engine::GameObject* Horse() const { return horse_.get(); }
    engine::GameObject* Weapon() const { return weapon_.get(); }
    engine::GameObject* WeaponBone() const { return weaponBone_.get(); }
    Game::WeaponController* WeaponCtr() const { return weaponCtr_.get(); }
    engine::CapsuleCollider* Collider() const { return collider_.get(); }
    engine::Animator* BodyAnimator() const { return bodyAnimator_.get(); }
    engine::Animator* HorseAnimator() const { return horseAnimator_.get(); }
    engine::Animator* WeaponAnimator() const { return weaponAnimator_.get(); }

    // ---- animation ----
    // Resets the last trigger and sets this one on the body, horse and weapon animators.
    void PlayAnim(const std::string& trigger);
    void DoAction(ActionType action);
    ActionType Action() const { return action_; }
    const std::string& LastTrigger() const { return lastTrigger_; }

    // ---- walking ----
    // Walks the path step by step: the step callback gets false after each cell but the last, true
    // at the end; then the end callback gets the unit object and OnPosChangeEvent runs. An empty path
    // ends on the next frame where the model stands.
    void Move(MovePath<GamePos> path, std::function<void(bool)> onStep,
              std::function<void(engine::GameObject*)> onEnd);
    // A straight walk to the point.
    void MoveTo(engine::Vector3 target, std::function<void(engine::GameObject*)> onEnd);
    // Ends the walk on the next frame where the model stands, with the end callback but no step one.
    void StandHere();
    // Stops where the model is; the end callback stays stored.
    void CancelMove();
    bool PathMoving() const { return pathMoving_; }
    engine::Vector3 Target() const { return target_; }
    float Speed() const { return speed_; }

    // ---- facing and placement ----
    // Local rotation d × 90 degrees about the vertical axis (Up 0, Right 90, Down 180, Left 270).
    void SetDir(ActorDir dir);
    ActorDir OwnActorDir() const { return ownActorDir_; }
    // Left or Right by x first, else Up or Down by z; unchanged when the point is the model's own.
    void SetDirByPos(engine::Vector3 worldPos);
    // Turns the model to look straight at the target; the facing stays.
    void LookAtTarget(const engine::Transform* target);
    engine::Vector3 ActorPosition() const;
    void SetActorPosition(engine::Vector3 worldPos);

    // ---- tint and fades ----
    void Gray();
    void Color();
    bool IsGray() const { return gray_; }
    // After delay / time scale seconds (at once for 0 or less): the dissolve starts.
    void BlendOut(float delayTime, std::function<void()> onFinish);
    void BlendIn(std::function<void()> onFinish);
    BlendType DoBlendType() const { return doBlendType_; }
    float BlendAlpha() const { return blendAlpha_; }

    engine::Renderer* BodyRender() const { return bodyRender_.get(); }
    engine::Renderer* HorseRender() const { return horseRender_.get(); }
    engine::Renderer* WeaponRender() const { return weaponRender_.get(); }
    engine::Renderer* WeaponRenderEx() const { return weaponRenderEx_.get(); }

  protected:
    void Start() override;
    void Update() override;

  private:
    bool MoveToNext();
    void EndWalk();
    void StepBlend();
    void AttachWeapon();
    void BindWeapon();
    void FindBodyParts();
    engine::Task<void> BlendOutAsync(float delayTime, std::function<void()> onFinish);
    // Sets a shader on every part renderer present (the weapon's sprite part only when `withEx`).
    void SetShaders(const engine::Shader* body, const engine::Shader* horse, const engine::Shader* weapon,
                    const engine::Shader* weaponEx, bool withEx);

    engine::Ref<engine::GameObject> body_, horse_, weapon_, weaponBone_;
    std::string weaponBoneName_;
    WeaponType weaponType_ = WeaponType::None;
    int weaponJob_ = 0;
    engine::Ref<Game::WeaponController> weaponCtr_;
    engine::Ref<engine::CapsuleCollider> collider_;
    engine::Ref<engine::Animator> bodyAnimator_, horseAnimator_, weaponAnimator_;
    engine::Ref<engine::Renderer> bodyRender_, horseRender_, weaponRender_, weaponRenderEx_;
    const engine::Shader* oldBodyShader_ = nullptr;
    const engine::Shader* oldHorseShader_ = nullptr;
    const engine::Shader* oldWeaponShader_ = nullptr;
    const engine::Shader* oldWeaponShaderEx_ = nullptr;
    BlendType doBlendType_ = BlendType::None;
    float blendAlpha_ = 1.0f;
    std::function<void()> blendFinishEvent_;
    std::optional<MovePath<GamePos>> movePath_;
    bool pathMoving_ = false;
    engine::Vector3 target_;
    float speed_ = 0;
    ActionType action_ = ActionType::Stand;
    ActorDir ownActorDir_ = ActorDir::Up;
    std::string lastTrigger_;
    bool gray_ = false;
};
