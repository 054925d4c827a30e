/*
 * Lends effect objects out by name and takes them back for reuse. FindEffect takes an idle object
 * or loads a new one and gives it a fresh allotment number; the play functions place and activate
 * it, and RecoverEffect switches it off and lists it as idle. A timed recovery remembers the
 * number it was scheduled under, so it cannot take an object from a later user. The combat
 * functions choose a name, place and height and go through the same pool. Since the manager or a
 * unit can vanish during a wait, the coroutines hold Refs and test them after it.
 */
#include "presentation/EffectManager.h"

#include <algorithm>
#include <exception>

#include "data/GameGloble.h"
#include "engine/assets/Addressables.h"
#include "engine/async/Scheduler.h"
#include "framework/AALoader.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "framework/GameTypes.h"
#include "framework/LogUtils.h"
#include "units/GameActor.h"
#include "units/WeaponBase.h"

namespace {

// Real milliseconds from showing a combat effect to taking it back. It exceeds the longest
// one-shot look in EffectLooks (1.5 s), so the particles have faded by then.
constexpr int kRecoverMs = 2000;

// Selects between the two heights given to HitEffect. A null unit or one without a GameActor
// counts as arm class None and gets the other height.
bool HighArm(const engine::GameObject* unit) {
    const GameActor* actor = unit ? unit->GetComponent<GameActor>() : nullptr;
    const ActorArmClass arm = actor ? actor->ArmClass() : ActorArmClass::None;
    return arm == ActorArmClass::QB || arm == ActorArmClass::ZC;
}

}  // namespace

// Only finds or makes the object; placing and activating it is left to the caller. The name is
// taken by value because the coroutine may outlive the caller's string.
engine::Task<EffectManager::EffectRef> EffectManager::FindEffect(std::string name) {
    if (name.empty())
        co_return nullptr;
    auto idle = effectRecoverSources.find(name);
    EffectRef result;
    // Takes the longest idle object first and drops entries whose object has been destroyed: from
    // [dead, A, B] it returns A and leaves [B].
    while (idle != effectRecoverSources.end() && !idle->second.empty() && !result) {
        result = idle->second.front();
        idle->second.erase(idle->second.begin());
    }
    if (!result) {
        // Taken before the load, since the manager may be destroyed while it runs; no member is
        // touched again until this Ref has been tested.
        engine::Ref<EffectManager> self(this);
        std::string failure;
        try {
            result = co_await AALoader::InstantiateTemplate(name, nullptr);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // A load that ends without an exception but also without an object is reported as a
        // failure too.
        if (!result && failure.empty())
            failure = "no object";
        if (!failure.empty()) {
            LogUtils::Error("EffectManager FindEffect name:" + name + ",ex:" + failure);
            co_return nullptr;
        }
        // No pool is left to own the new object, so it is released here instead of staying in the
        // scene.
        if (!self) {
            engine::Addressables::ReleaseInstance(result.get());
            co_return nullptr;
        }
    }
    // RecoverEffect files the object under its own name, so that name must equal the one asked
    // for.
    result->setName(name);
    // A reused object is already listed; adding it twice would make Clear release it twice.
    if (std::find(allEffectSources.begin(), allEffectSources.end(), result) == allEffectSources.end())
        allEffectSources.push_back(result);
    // Numbers start at 1 and are not reused, so a new loan never matches a recovery scheduled for
    // an earlier one.
    allotments_[result->GetInstanceID()] = ++lastAllotment_;
    co_return result;
}

void EffectManager::PlayEffect(std::string name, engine::Vector3 pos, int autoRecoverTime) {
    // The false selects a world position, with no parent.
    engine::Start(PlayAndRecover(std::move(name), nullptr, false, pos, autoRecoverTime),
                  "EffectManager.PlayEffect");
}

void EffectManager::PlayEffect(std::string name, engine::Transform* parent, engine::Vector3 localPos,
                               int autoRecoverTime) {
    // The true selects a local position. The parent travels as a Ref, so one destroyed during the
    // load reads as null and the effect goes to the scene root.
    engine::Start(PlayAndRecover(std::move(name), parent, true, localPos, autoRecoverTime),
                  "EffectManager.PlayEffect");
}

engine::Task<EffectManager::EffectRef> EffectManager::PlayEffectAsync(std::string name,
                                                                      engine::Ref<engine::Transform> parent,
                                                                      engine::Vector3 localPos,
                                                                      int autoRecoverTime) {
    engine::Ref<EffectManager> self(this);
    const bool hadParent = parent != nullptr;
    EffectRef effect = co_await FindEffect(std::move(name));
    if (!effect || !self)
        co_return nullptr;
    // A parent that went while the effect loaded leaves it at the scene root.
    effect->transform()->SetParent(hadParent ? parent.get() : nullptr, true);
    effect->transform()->setLocalPosition(localPos);
    effect->SetActive(true);
    // Time counts from activation, not from the request, so a slow load does not shorten the
    // effect. With 0 or less the caller must recover it.
    if (autoRecoverTime > 0)
        DelayRecoverEffectAsync(effect.get(), autoRecoverTime);
    co_return effect;
}

engine::Task<void> EffectManager::PlayAndRecover(std::string name, engine::Ref<engine::Transform> parent,
                                                 bool local, engine::Vector3 pos, int autoRecoverTime) {
    engine::Ref<EffectManager> self(this);
    EffectRef effect = co_await FindEffect(std::move(name));
    if (!effect || !self)
        co_return;
    // The parent is set before the position in both branches, because a local position has meaning
    // only relative to the final parent.
    if (local) {
        effect->transform()->SetParent(parent.get(), true);
        effect->transform()->setLocalPosition(pos);
    } else {
        effect->transform()->SetParent(nullptr, true);
        effect->transform()->setPosition(pos);
    }
    effect->SetActive(true);
    if (autoRecoverTime > 0)
        DelayRecoverEffectAsync(effect.get(), autoRecoverTime);
}

engine::Task<EffectManager::EffectRef> EffectManager::PlayEffect(std::string name,
                                                                 engine::Ref<engine::Transform> parent,
                                                                 engine::Vector3 localPos,
                                                                 engine::Quaternion rotation,
                                                                 engine::Vector3 localScale) {
    engine::Ref<EffectManager> self(this);
    EffectRef effect = co_await FindEffect(std::move(name));
    if (!effect || !self)
        co_return nullptr;
    // Position, rotation and scale are all written after parenting, which also replaces whatever
    // an earlier use left on a pooled object. No recovery is scheduled here.
    effect->transform()->SetParent(parent.get(), false);
    effect->transform()->setLocalPosition(localPos);
    effect->transform()->setLocalRotation(rotation);
    effect->transform()->setLocalScale(localScale);
    effect->SetActive(true);
    co_return effect;
}

// Null and dead objects are ignored, and a second call for the same object does not list it twice,
// which would lend it to two users at once.
void EffectManager::RecoverEffect(engine::GameObject* obj) {
    if (!obj || !obj->IsAlive())
        return;
    obj->SetActive(false);
    // Moved under the manager so that it is not destroyed along with the unit it was attached to.
    obj->transform()->SetParent(transform(), true);
    std::vector<EffectRef>& idle = effectRecoverSources[obj->name()];
    if (std::find(idle.begin(), idle.end(), EffectRef(obj)) == idle.end())
        idle.emplace_back(obj);
}

// Looks only in the list for the object's current name, so a lent effect must not be renamed.
bool EffectManager::IsIdle(const engine::GameObject* obj) const {
    if (!obj)
        return false;
    const auto it = effectRecoverSources.find(obj->name());
    return it != effectRecoverSources.end() &&
           std::any_of(it->second.begin(), it->second.end(),
                       [obj](const EffectRef& r) { return r.get() == obj; });
}

void EffectManager::DelayRecoverEffectAsync(engine::GameObject* obj, int waitTime) {
    if (!obj)
        return;
    // The number is read now, at scheduling time. An object that did not come from the pool gets
    // 0, which no loan uses, so its recovery does nothing.
    const auto it = allotments_.find(obj->GetInstanceID());
    const std::uint64_t allotment = it == allotments_.end() ? 0 : it->second;
    engine::Start(DelayRecover(obj, allotment, waitTime, recoveries_.Token()),
                  "EffectManager.DelayRecoverEffectAsync");
}

engine::Task<void> EffectManager::DelayRecover(EffectRef obj, std::uint64_t allotment, int waitTime,
                                               engine::CancellationToken token) {
    engine::Ref<EffectManager> self(this);
    // The delay is in seconds; dividing by 1000.0 keeps fractions, so 1500 ms waits 1.5 s and not
    // 1.
    co_await engine::DelayRealtime(waitTime / 1000.0, token);
    if (!self || !obj)
        co_return;
    // Taken back and handed out again since: the new user owns it now.
    const auto it = allotments_.find(obj->GetInstanceID());
    // No entry means Clear has run; another number means a new loan; idle means it was recovered
    // by hand, which leaves its number unchanged. For example, a timer from loan 7 does nothing
    // once the object is out on loan 9.
    if (it == allotments_.end() || it->second != allotment || IsIdle(obj.get()))
        co_return;
    RecoverEffect(obj.get());
}

// Releases lent effects as well as idle ones. The cancelled token source is replaced because it
// stays cancelled, and later recoveries need a live token. The allotment counter runs on, so
// numbers from before the clear do not come back.
void EffectManager::Clear() {
    recoveries_.Cancel();
    recoveries_ = engine::CancellationTokenSource();
    effectRecoverSources.clear();
    for (const EffectRef& effect : allEffectSources)
        if (effect)
            engine::Addressables::ReleaseInstance(effect.get());
    allEffectSources.clear();
    allotments_.clear();
}

// ---- combat effects ----

void EffectManager::PlayAttackEffectAsync(engine::GameObject* actorObj,
                                          engine::GameObject* beAttackedActorObj) {
    // AttackEffect uses the attacker without a null test, so null units are turned away here.
    if (!actorObj || !beAttackedActorObj)
        return;
    engine::Start(AttackEffect(actorObj, beAttackedActorObj), "EffectManager.PlayAttackEffectAsync");
}

// Looks up the attacker's row by actorID, then the weapon type, then the weapon ID, with ID 0 as
// the entry shared by the whole type. A missing row or type ends quietly; a type with neither
// entry is logged.
engine::Task<void> EffectManager::AttackEffect(engine::Ref<engine::GameObject> actorObj,
                                               engine::Ref<engine::GameObject> beAttackedActorObj) {
    engine::Ref<EffectManager> self(this);
    GameActor* actor = actorObj->GetComponent<GameActor>();
    if (!actor || !actor->MyController() || !actor->OwnActorData())
        co_return;
    const ActorData& data = *actor->OwnActorData();
    const TbWeaponData* weapon = data.Weapon ? data.Weapon->WeaponDataInfo() : nullptr;
    if (!weapon)
        co_return;
    const int weaponType = weapon->weaponType;
    const int weaponId = weapon->ID;
    if (data.actorID <= 0 || GameGloble::actorsAttackEffect.Items.empty() || weaponId <= 0 || weaponType <= 0)
        co_return;
    const TbActorsAttackEffectData* row = GameGloble::actorsAttackEffect.Find(data.actorID);
    if (!row || row->effectDic.empty())
        co_return;
    const auto byType = row->effectDic.find(weaponType);
    if (byType == row->effectDic.end())
        co_return;
    auto entry = byType->second.find(weaponId);
    // For weapon 12 the search tries key 12 first and key 0 only when that is absent.
    if (entry == byType->second.end())
        entry = byType->second.find(0);
    if (entry == byType->second.end()) {
        LogUtils::Error("[Error]EffectManager name:" + data.actorName + ",don't set common attack effect");
        co_return;
    }
    // This entry and the row's offsets are copied before the wait, so nothing after it reads the
    // table or the units' data.
    const TbActorsAttackEffectByWeaponData effect = entry->second;
    if (effect.effectName.empty())
        co_return;
    // A reach above 1 or the type Shu shows the effect on the target; otherwise it appears on the
    // attacker.
    const bool atTarget = weapon->attackDistanceMax > 1 || weaponType == static_cast<int>(WeaponType::Shu);
    const float posOffsetY = row->posOffsetY;
    const float turn = static_cast<float>(row->rotationOffsetY);
    const float scale = static_cast<float>(row->scaleOffset);
    co_await engine::DelayRealtime(row->delayTime / 1000.0);
    engine::Ref<engine::GameObject> parent = atTarget ? beAttackedActorObj : actorObj;
    // Only the unit that carries the effect has to survive the delay; the other may be gone.
    if (!self || !parent)
        co_return;
    EffectRef shown = co_await PlayEffect(effect.effectName, parent->transform(), {0, posOffsetY, 0},
                                          engine::Quaternion::Euler(0, turn, 0), {scale, scale, scale});
    if (!self)
        co_return;
    // Played once the effect has been loaded, so sound and picture start together. It does not
    // depend on shown: the sound is heard even if no effect could be made.
    if (!effect.audioName.empty()) {
        if (AudioSystem* audio = Game::Audio())
            audio->SoundAsync(effect.audioName, 0);
    }
    if (shown)
        DelayRecoverEffectAsync(shown.get(), kRecoverMs);
}

void EffectManager::PlayAttackHitEffectAsync(engine::GameObject* actorObj,
                                             engine::GameObject* beAttackedActorObj, int waitTime) {
    if (!actorObj || !beAttackedActorObj)
        return;
    // Shown on the struck unit, at height 0.7 for the high arm classes and 0.5 for the rest; the
    // attacker only has to be non-null.
    engine::Start(HitEffect("Effect_Hit_WL", beAttackedActorObj, 0.7f, 0.5f, {1, 1, 1}, waitTime),
                  "EffectManager.PlayAttackHitEffectAsync");
}

void EffectManager::PlayMissEffectAsync(engine::GameObject* actorObj, int waitTime) {
    if (!actorObj)
        return;
    // Placed higher than a hit, at 1.3 or 1.0, on the unit passed in.
    engine::Start(HitEffect("Effect_Hit_Miss", actorObj, 1.3f, 1.0f, {1, 1, 1}, waitTime),
                  "EffectManager.PlayMissEffectAsync");
}

void EffectManager::PlayGeDangEffectAsync(engine::GameObject* beAttackedActor, int waitTime) {
    if (!beAttackedActor)
        return;
    // Both heights are 0, so the arm class makes no difference; the effect is stretched 1.8 times
    // along its z axis.
    engine::Start(HitEffect("Effect_Hit_GeDang", beAttackedActor, 0, 0, {1, 1, 1.8f}, waitTime),
                  "EffectManager.PlayGeDangEffectAsync");
}

void EffectManager::PlayWuShangEffectAsync(engine::GameObject* beAttackedActor, int waitTime) {
    if (!beAttackedActor)
        return;
    // High arm classes show it at 1.0 and others at 0, with the same z stretch as the GeDang
    // effect.
    engine::Start(HitEffect("Effect_Hit_Dun01", beAttackedActor, 1.0f, 0, {1, 1, 1.8f}, waitTime),
                  "EffectManager.PlayWuShangEffectAsync");
}

// Shared path of the four hit effects: wait, choose the height, play on the unit, schedule the
// recovery. The name is a bare pointer held across the wait, so callers must pass a string that
// outlives it, such as a literal.
engine::Task<void> EffectManager::HitEffect(const char* name, engine::Ref<engine::GameObject> unit,
                                            float highY, float otherY, engine::Vector3 scale, int waitTime) {
    engine::Ref<EffectManager> self(this);
    co_await engine::DelayRealtime(waitTime / 1000.0);
    // The unit may have been removed during the delay, in which case nothing is shown.
    if (!self || !unit)
        co_return;
    const float height = HighArm(unit.get()) ? highY : otherY;
    EffectRef shown =
        co_await PlayEffect(name, unit->transform(), {0, height, 0}, engine::Quaternion::identity(), scale);
    // Tested again because loading the effect is a second wait.
    if (self && shown)
        DelayRecoverEffectAsync(shown.get(), kRecoverMs);
}
