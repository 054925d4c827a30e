/*
 * Moves and animates a unit model built from a body, an optional horse and an optional weapon.
 * Init builds the parts and records their shaders; Start needs them in place, finds the animators
 * and hangs the weapon on its bone. Move, MoveTo and StandHere set target_ and the Run action, and
 * Update walks there until EndWalk stops the model and runs the callbacks. The recorded shaders
 * let Color and the end of BlendIn undo what Gray and BlendOut changed. ChangeBody and
 * ChangeWeapon destroy a part, so they must also refresh the pointers into it.
 */
#include "units/ActorController.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderers.h"
#include "framework/MethodLibrary.h"
#include "units/ActorManager.h"
#include "units/ActorSound.h"
#include "units/WeaponController.h"

namespace {

// These strings are the trigger names sent to the body, horse and weapon animators alike, so they
// must match the triggers in all three.
const char* ActionName(ActorController::ActionType a) {
    switch (a) {
        case ActorController::ActionType::Stand:
            return "Stand";
        case ActorController::ActionType::Run:
            return "Run";
        case ActorController::ActionType::Attack:
            return "Attack";
        case ActorController::ActionType::Skill:
            return "Skill";
        case ActorController::ActionType::Dead:
            return "Dead";
    }
    return "Stand";
}

// Null when the renderer or its material is missing; restoring a null shader later falls back to
// "Unlit/Texture".
const engine::Shader* ShaderOf(engine::Renderer* r) {
    return r && r->sharedMaterial ? r->sharedMaterial->shader : nullptr;
}

// A null part gives null, so FindBodyParts can run even when no body was built.
template <class R>
engine::Renderer* FirstRenderer(engine::GameObject* part) {
    return part ? part->GetComponentInChildren<R>(true) : nullptr;
}

}  // namespace

void ActorController::Init(engine::ObjectTemplate* body, engine::ObjectTemplate* horse,
                           engine::ObjectTemplate* weapon, const std::string& weaponBone,
                           WeaponType weaponType, int weaponJob, float speed) {
    // Set before FindBodyParts, which searches for this name, and kept for the search in a body
    // that ChangeBody builds later.
    weaponBoneName_ = weaponBone;
    if (body) {
        body_ = body->Build(transform(), false);
        FindBodyParts();
    } else {
        engine::Log::Error(fmt::format("[Error] ActorController.Init {0}: the body template is missing",
                                       gameObject()->name()));
    }
    if (horse) {
        // Built after the body, because the saddle's position is applied to the body.
        horse_ = horse->Build(transform(), false);
        horseRender_ = FirstRenderer<engine::SpriteRenderer>(horse_.get());
        // Recorded before Gray or BlendOut can replace it; Color and StepBlend put it back.
        oldHorseShader_ = ShaderOf(horseRender_.get());
        // A rider sits on the horse's saddle when the horse has one.
        if (engine::Transform* saddle = horse_->transform()->Find("Saddle"); saddle && body_)
            body_->transform()->setLocalPosition(saddle->localPosition());
    }
    if (weapon) {
        // Built without a parent; Start attaches it through AttachWeapon.
        weapon_ = weapon->Build(nullptr, true);
        weaponRender_ = FirstRenderer<engine::MeshRenderer>(weapon_.get());
        weaponRenderEx_ = FirstRenderer<engine::SpriteRenderer>(weapon_.get());
        oldWeaponShader_ = ShaderOf(weaponRender_.get());
        oldWeaponShaderEx_ = ShaderOf(weaponRenderEx_.get());
    }
    // A type already chosen through SetWeaponType wins over the one given here.
    if (weaponType_ == WeaponType::None)
        weaponType_ = weaponType;
    weaponJob_ = weaponJob;
    speed_ = speed;
}

void ActorController::FindBodyParts() {
    bodyRender_ = FirstRenderer<engine::SpriteRenderer>(body_.get());
    oldBodyShader_ = ShaderOf(bodyRender_.get());
    // An empty or unknown bone name leaves weaponBone_ null, and AttachWeapon then uses the
    // actor's own transform.
    engine::Transform* bone = body_ && !weaponBoneName_.empty()
                                  ? MethodLibrary::FindChildByName(body_->transform(), weaponBoneName_)
                                  : nullptr;
    weaponBone_ = bone ? bone->gameObject() : nullptr;
}

void ActorController::Start() {
    collider_ = gameObject()->GetComponent<engine::CapsuleCollider>();
    bodyAnimator_ = body_ ? body_->GetComponentInChildren<engine::Animator>(true) : nullptr;
    if (bodyAnimator_ && weaponType_ != WeaponType::None)
        bodyAnimator_->SetInteger("WeaponType", static_cast<int>(weaponType_));
    horseAnimator_ = horse_ ? horse_->GetComponentInChildren<engine::Animator>(true) : nullptr;
    if (weapon_) {
        AttachWeapon();
        BindWeapon();
    }
}

// ChangeBody and ChangeWeapon repeat this pose for a weapon on a bone, so a change to the offset
// or the 90 degree turn belongs in all three.
void ActorController::AttachWeapon() {
    engine::Transform* parent = weaponBone_ ? weaponBone_->transform() : transform();
    weapon_->transform()->SetParent(parent, false);
    weapon_->transform()->setLocalPosition({0, 0, 0});
    weapon_->transform()->setLocalEulerAngles({0, 0, 90});
}

// Both pointers become null when there is no weapon, which makes PlayAnim skip it.
void ActorController::BindWeapon() {
    weaponAnimator_ = weapon_ ? weapon_->GetComponentInChildren<engine::Animator>(true) : nullptr;
    weaponCtr_ = weapon_ ? weapon_->GetComponentInChildren<Game::WeaponController>(true) : nullptr;
    if (weaponAnimator_ && weaponType_ == WeaponType::Gong)
        weaponAnimator_->SetInteger("OwnerJob", weaponJob_);
}

void ActorController::PlayAnim(const std::string& trigger) {
    for (engine::Animator* a : {bodyAnimator_.get(), horseAnimator_.get(), weaponAnimator_.get()}) {
        if (!a)
            continue;
        // A trigger still waiting in an animator could fire after the new one, so the last one is
        // withdrawn first. lastTrigger_ changes after the loop, so all three animators withdraw
        // the same name.
        if (!lastTrigger_.empty())
            a->ResetTrigger(lastTrigger_);
        a->SetTrigger(trigger);
    }
    lastTrigger_ = trigger;
}

void ActorController::DoAction(ActionType action) {
    action_ = action;
    PlayAnim(ActionName(action));
}

// Takes the first node at once. With three nodes onStep gets false on reaching the first and
// second, and true at the third, followed by onEnd.
void ActorController::Move(MovePath<GamePos> path, std::function<void(bool)> onStep,
                           std::function<void(engine::GameObject*)> onEnd) {
    movePath_ = std::move(path);
    pathMoving_ = true;
    OnMoveEvent = std::move(onStep);
    OnMoveEndEvent = std::move(onEnd);
    // Even an empty path enters Run: the next Update finds the model at its target, and EndWalk
    // still runs the callbacks.
    DoAction(ActionType::Run);
    // An empty path ends where the model stands rather than at an old target.
    if (!MoveToNext())
        target_ = transform()->position();
}

bool ActorController::MoveToNext() {
    if (!movePath_ || movePath_->Count() == 0)
        return false;
    const MoveNode<GamePos> node = *movePath_->PopNode();
    // Grid X maps to world x and grid Y to world z; the model keeps its present height.
    target_ = {static_cast<float>(node.Pos.X), transform()->position().y, static_cast<float>(node.Pos.Y)};
    SetDir(node.Dir);
    return true;
}

// Walks straight to a world point. Unlike a path node, the target carries no direction, so the
// model is not turned.
void ActorController::MoveTo(engine::Vector3 target, std::function<void(engine::GameObject*)> onEnd) {
    target_ = target;
    OnMoveEndEvent = std::move(onEnd);
    DoAction(ActionType::Run);
}

// Enters Run with the target underfoot, so the next Update goes through EndWalk: the model stands
// and the stored end callback runs, while the step callback has been dropped.
void ActorController::StandHere() {
    pathMoving_ = false;
    target_ = transform()->position();
    OnMoveEvent = nullptr;
    DoAction(ActionType::Run);
}

// Leaving Run is what halts the walk, since Update moves the model in that action alone. The end
// callback is not called.
void ActorController::CancelMove() {
    OnMoveEvent = nullptr;
    DoAction(ActionType::Stand);
}

void ActorController::Update() {
    if (action_ == ActionType::Run) {
        engine::Transform* t = transform();
        const engine::Vector3 pos = t->position();
        const engine::Vector3 to = target_ - pos;
        const float dist = to.magnitude();
        const float step = speed_ * engine::Time::deltaTime();
        // Lands on the target when this frame's step covers the distance, so the model cannot
        // overshoot, and a zero distance is never divided by. At speed 4 and 0.02 s the step is
        // 0.08; from 0.5 away the model covers 0.08 / 0.5 = 0.16 of the way.
        t->setPosition(dist <= step || dist == 0 ? target_ : pos + to * (step / dist));
        // Within 0.1 counts as arrived. Between path nodes the model goes on from where it is;
        // EndWalk alone sets it exactly on the target.
        if (engine::Vector3::Distance(t->position(), target_) < 0.1f) {
            if (pathMoving_ && MoveToNext()) {
                // Called after MoveToNext, so the model already faces and heads for the next node.
                if (OnMoveEvent)
                    OnMoveEvent(false);
            } else {
                EndWalk();
            }
        }
    }
    // Independent of the action: a model fades whether it walks or stands.
    if (doBlendType_ != BlendType::None)
        StepBlend();
}

// Position, path state and the Stand action are settled before the callbacks, so they see a
// finished walk.
void ActorController::EndWalk() {
    transform()->setPosition(target_);
    if (pathMoving_) {
        movePath_.reset();
        pathMoving_ = false;
    }
    DoAction(ActionType::Stand);
    if (auto onStep = std::move(OnMoveEvent)) {
        OnMoveEvent = nullptr;
        onStep(true);
    }
    // Moved out and cleared before the call, so a callback that starts another walk can store its
    // own end callback without losing it here.
    if (auto onEnd = std::move(OnMoveEndEvent)) {
        OnMoveEndEvent = nullptr;
        onEnd(gameObject());
    }
    // Told last, after the walk's own callbacks.
    if (OnPosChangeEvent)
        OnPosChangeEvent();
}

void ActorController::SetDir(ActorDir dir) {
    ownActorDir_ = dir;
    // ActorDir's numeric value counts quarter turns about the y axis: value 2 gives 180 degrees.
    // Reordering the enum would turn the models.
    transform()->setLocalEulerAngles({0, 90.0f * static_cast<int>(dir), 0});
}

// The x axis is compared first, so a diagonal target gives left or right: one at +1 in x and +5 in
// z faces Right. At an equal x and z the direction stays.
void ActorController::SetDirByPos(engine::Vector3 worldPos) {
    const engine::Vector3 own = transform()->position();
    if (worldPos.x < own.x)
        SetDir(ActorDir::Left);
    else if (worldPos.x > own.x)
        SetDir(ActorDir::Right);
    else if (worldPos.z > own.z)
        SetDir(ActorDir::Up);
    else if (worldPos.z < own.z)
        SetDir(ActorDir::Down);
}

// Turns the model alone; ownActorDir_ keeps the last direction set through SetDir.
void ActorController::LookAtTarget(const engine::Transform* target) {
    if (target)
        transform()->LookAt(target);
}

engine::Vector3 ActorController::ActorPosition() const {
    return transform()->position();
}

// Places the model at once. A walk in progress keeps its target and goes on from the new place.
void ActorController::SetActorPosition(engine::Vector3 worldPos) {
    transform()->setPosition(worldPos);
    if (OnPosChangeEvent)
        OnPosChangeEvent();
}

// withEx decides whether the weapon's sprite renderer is touched at all; Gray and Color leave it
// as it is.
void ActorController::SetShaders(const engine::Shader* body, const engine::Shader* horse,
                                 const engine::Shader* weapon, const engine::Shader* weaponEx, bool withEx) {
    auto set = [](engine::Renderer* r, const engine::Shader* s) {
        if (r)
            r->material().shader = s ? s : engine::Shader::Find("Unlit/Texture");
    };
    set(bodyRender_.get(), body);
    set(horseRender_.get(), horse);
    set(weaponRender_.get(), weapon);
    if (withEx)
        set(weaponRenderEx_.get(), weaponEx);
}

void ActorController::Gray() {
    gray_ = true;
    // The shared shader when one is set, otherwise a lookup by name.
    const engine::Shader* g =
        ActorManager::shaderGray ? ActorManager::shaderGray : engine::Shader::Find("Unlit/Gray");
    SetShaders(g, g, g, nullptr, false);
}

void ActorController::Color() {
    gray_ = false;
    SetShaders(oldBodyShader_, oldHorseShader_, oldWeaponShader_, nullptr, false);
}

void ActorController::SetWeaponType(WeaponType type) {
    if (type == WeaponType::None)
        return;
    // None was turned away above, so the last real type survives and ChangeWeapon can pass None to
    // keep the stance.
    weaponType_ = type;
    if (bodyAnimator_)
        bodyAnimator_->SetInteger("WeaponType", static_cast<int>(type));
}

void ActorController::ChangeBody(engine::ObjectTemplate* bodyTemplate) {
    if (!bodyTemplate)
        return;
    if (body_) {
        // The weapon hangs below a bone of the old body and would be destroyed with it, so it
        // moves to the actor first.
        if (weapon_)
            weapon_->transform()->SetParent(transform(), false);
        engine::DestroyImmediate(body_.get());
    }
    body_ = bodyTemplate->Build(transform(), false);
    // The renderer, recorded shader and bone belonged to the old body. They must be found again
    // before the weapon is attached.
    FindBodyParts();
    if (weapon_ && weaponBone_) {
        weapon_->transform()->SetParent(weaponBone_->transform(), false);
        weapon_->transform()->setLocalPosition({0, 0, 0});
        weapon_->transform()->setLocalEulerAngles({0, 0, 90});
    }
    // The new body has its own animator, which does not know the weapon type yet.
    bodyAnimator_ = body_->GetComponentInChildren<engine::Animator>(true);
    if (bodyAnimator_)
        bodyAnimator_->SetInteger("WeaponType", static_cast<int>(weaponType_));
}

void ActorController::ChangeWeapon(engine::ObjectTemplate* weaponTemplate, WeaponType type) {
    if (weapon_)
        engine::DestroyImmediate(weapon_.get());
    // Cleared before the template is checked, so a null template leaves the actor unarmed with
    // nothing pointing at the old weapon.
    weapon_ = nullptr;
    weaponRender_ = weaponRenderEx_ = nullptr;
    oldWeaponShader_ = oldWeaponShaderEx_ = nullptr;
    if (weaponTemplate) {
        weapon_ = weaponTemplate->Build(nullptr, true);
        weaponRender_ = FirstRenderer<engine::MeshRenderer>(weapon_.get());
        weaponRenderEx_ = FirstRenderer<engine::SpriteRenderer>(weapon_.get());
        oldWeaponShader_ = ShaderOf(weaponRender_.get());
        oldWeaponShaderEx_ = ShaderOf(weaponRenderEx_.get());
        if (weaponBone_) {
            weapon_->transform()->SetParent(weaponBone_->transform(), false);
            weapon_->transform()->setLocalPosition({0, 0, 0});
            weapon_->transform()->setLocalEulerAngles({0, 0, 90});
        } else {
            weapon_->transform()->SetParent(transform(), false);
        }
    }
    // Comes before BindWeapon, which reads weaponType_ to decide whether the weapon's animator
    // gets the owner's job.
    SetWeaponType(type);
    // The destroyed weapon's animator and projectile must never be used again.
    BindWeapon();
}

void ActorController::BlendIn(std::function<void()> onFinish) {
    doBlendType_ = BlendType::In;
    blendAlpha_ = 0;
    blendFinishEvent_ = std::move(onFinish);
    // BlendOut ends by deactivating the object, so it must be active again for Update to advance
    // the fade.
    gameObject()->SetActive(true);
    if (bodyAnimator_ && weaponType_ != WeaponType::None)
        bodyAnimator_->SetInteger("WeaponType", static_cast<int>(weaponType_));
}

void ActorController::BlendOut(float delayTime, std::function<void()> onFinish) {
    StartTask([&] { return BlendOutAsync(delayTime, std::move(onFinish)); }, "BlendOut");
}

// The parameters are taken by value, so the coroutine owns them through the delay, after BlendOut
// has returned.
engine::Task<void> ActorController::BlendOutAsync(float delayTime, std::function<void()> onFinish) {
    engine::Ref<ActorController> self(this);
    if (delayTime > 0)
        co_await engine::Delay(delayTime);
    // The actor may be destroyed during the delay; nothing of it is touched before this check.
    if (!self)
        co_return;
    PlayActorSound("Effect-XiaoShi");
    self->doBlendType_ = BlendType::Out;
    self->blendAlpha_ = 1;
    self->blendFinishEvent_ = std::move(onFinish);
    for (engine::Renderer* r : {self->bodyRender_.get(), self->horseRender_.get(), self->weaponRender_.get(),
                                self->weaponRenderEx_.get()}) {
        if (!r)
            continue;
        // The faded parts stay on this layer until a completed BlendIn returns them to
        // Layer_Actor.
        r->gameObject()->setLayer(GameGloble::Layer_Water);
        r->material().shader = ActorManager::shaderBlendOut ? ActorManager::shaderBlendOut
                                                            : engine::Shader::Find("Kestov/CloudOut");
        r->material().SetTexture("_CloudTex", ActorManager::cloudTex);
    }
}

// Changes alpha by 0.02 per Update whatever the frame time, so a fade takes about 50 frames: near
// 0.8 s at 60 frames a second and 1.7 s at 30.
void ActorController::StepBlend() {
    auto finish = [this] {
        // The state is cleared and the callback moved out before it runs, so it can start another
        // blend without that being wiped.
        doBlendType_ = BlendType::None;
        if (auto done = std::move(blendFinishEvent_)) {
            blendFinishEvent_ = nullptr;
            done();
        }
    };
    if (doBlendType_ == BlendType::Out) {
        blendAlpha_ -= 0.02f;
        if (blendAlpha_ <= 0) {
            blendAlpha_ = 0;
            // Hidden before the callback, so a BlendIn started there can activate the object
            // again.
            gameObject()->SetActive(false);
            finish();
            return;
        }
    } else {
        blendAlpha_ += 0.02f;
        if (blendAlpha_ >= 1) {
            blendAlpha_ = 1;
            // Shaders and layer stay as BlendOut left them while alpha rises; the recorded ones
            // return here, at full alpha.
            const std::pair<engine::Renderer*, const engine::Shader*> parts[] = {
                {bodyRender_.get(), oldBodyShader_},
                {horseRender_.get(), oldHorseShader_},
                {weaponRender_.get(), oldWeaponShader_},
                {weaponRenderEx_.get(), oldWeaponShaderEx_}};
            for (auto [r, s] : parts) {
                if (!r)
                    continue;
                r->gameObject()->setLayer(GameGloble::Layer_Actor);
                r->material().shader = s ? s : engine::Shader::Find("Unlit/Texture");
                r->material().color = {1, 1, 1, 1};
            }
            finish();
            return;
        }
    }
    // Reached in mid-fade, as both ends return above. The alpha goes to all four renderers so the
    // parts fade together.
    for (engine::Renderer* r :
         {bodyRender_.get(), weaponRender_.get(), weaponRenderEx_.get(), horseRender_.get()}) {
        if (r)
            r->material().color = {1, 1, 1, blendAlpha_};
    }
}
