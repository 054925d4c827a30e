/*
 * Passes the feedback of the unit rules on to the toast strip, the number manager and the effect
 * manager. The managers are looked up at each call and never stored, so a missing one costs only
 * that call its picture. The attack, hit, miss and similar effects are started and left to run,
 * while PlayEffect returns a task the caller can await for the pooled object.
 */
#include "presentation/ActorFeedback.h"

#include "framework/Game.h"
#include "framework/UISystem.h"
#include "presentation/EffectManager.h"
#include "presentation/NumberAnimationManager.h"
#include "ui/PanelKit.h"

namespace {

// Takes the name by value: a coroutine can resume after its caller's string is gone, and a
// reference would then dangle.
engine::Task<engine::GameObject*> PlayPooled(std::string name, engine::Ref<engine::GameObject> parent,
                                             engine::Vector3 localPos, int recoverMs) {
    EffectManager* effects = EffectManager::Instance();
    if (!effects)
        co_return nullptr;
    engine::Ref<engine::Transform> at = parent ? parent->transform() : nullptr;
    engine::Ref<engine::GameObject> effect =
        co_await effects->PlayEffectAsync(std::move(name), at, localPos, recoverMs);
    co_return effect.get();
}

}  // namespace

void ActorFeedback::AddMsg(const std::string& text) {
    // Logged as every toast is, so a scripted run can wait for the battle's words.
    PanelKit::Toast(text);
}

void ActorFeedback::ShowNumber(const std::string& text, NumberType type, engine::Vector3 worldPos,
                               float delay) {
    NumberAnimationManager* numbers = NumberAnimationManager::Instance();
    UISystem* ui = Game::UI();
    if (!numbers || !ui)
        return;
    // The world point is turned into a canvas point at the call, not when the delay has passed.
    const engine::Vector2 point = ui->WorldToUIPoint(worldPos);
    numbers->ShowNumber(text, {point.x, point.y, 0}, delay, type);
}

void ActorFeedback::PlayAttackEffect(engine::GameObject* attacker, engine::GameObject* target) {
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayAttackEffectAsync(attacker, target);
}

void ActorFeedback::PlayAttackHitEffect(engine::GameObject* attacker, engine::GameObject* target) {
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayAttackHitEffectAsync(attacker, target, 0);
}

void ActorFeedback::PlayMissEffect(engine::GameObject* obj) {
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayMissEffectAsync(obj, 0);
}

void ActorFeedback::PlayGeDangEffect(engine::GameObject* obj) {
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayGeDangEffectAsync(obj, 0);
}

void ActorFeedback::PlayWuShangEffect(engine::GameObject* obj) {
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayWuShangEffectAsync(obj, 0);
}

engine::Task<engine::GameObject*> ActorFeedback::PlayEffect(const std::string& name,
                                                            engine::GameObject* parent,
                                                            engine::Vector3 localPos, int recoverMs) {
    // No coroutine itself: the name is copied for PlayPooled before this returns, so the caller's
    // string need not outlast the call.
    return PlayPooled(name, parent, localPos, recoverMs);
}

void ActorFeedback::RecoverEffect(engine::GameObject* obj) {
    if (EffectManager* effects = EffectManager::Instance())
        effects->RecoverEffect(obj);
}
