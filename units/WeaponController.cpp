/*
 * Plays a shot in two stages: a weapon routine waits out the delay, then hands the projectile to a
 * MoveController, which steps it towards the target each frame. Spell weapons fly a fresh copy of
 * the effect that is destroyed at the end; bows and crossbows fly their one arrow, which is
 * detached and later put back. References are checked again after each wait, because weapon, arrow
 * or target may be destroyed meanwhile.
 */
#include "units/WeaponController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Game {

void MoveController::MoveTo(engine::GameObject* target, float speed, std::function<void()> callback) {
    // An arrow's mover is reused and disabled after each flight, so it is switched on again here.
    // LostCallback is left alone; callers set it before this call.
    setEnabled(true);
    Target = target;
    Speed = speed;
    Callback = std::move(callback);
    if (target)
        transform()->LookAt(target->transform());
}

void MoveController::Update() {
    if (!Target) {
        // The target went away in flight: the mover stops and the shot ends as if it had arrived.
        setEnabled(false);
        Callback = nullptr;
        // The callback is moved to a local and the member cleared before the call, since it may
        // destroy this object or start another flight. A moved-from std::function has no defined
        // content, hence the explicit nullptr.
        if (auto lost = std::move(LostCallback)) {
            LostCallback = nullptr;
            lost();
        }
        return;
    }
    // Read anew each frame, so the shot follows a moving target; it aims 0.6 above the target's
    // origin.
    const engine::Vector3 aim = Target->transform()->position() + engine::Vector3{0, 0.6f, 0};
    engine::Transform* t = transform();
    const engine::Vector3 to = aim - t->position();
    const float dist = to.magnitude();
    if (dist < 0.05f) {
        setEnabled(false);
        Target = nullptr;
        LostCallback = nullptr;
        if (auto done = std::move(Callback)) {
            Callback = nullptr;
            done();
        }
        return;
    }
    const float step = Speed * engine::Time::deltaTime();
    // The last step is cut to land exactly on the aim: at speed 10 and 0.02 s a step is 0.2, so
    // from 0.1 away it would overshoot. Arrival is noticed on the next Update.
    t->setPosition(step >= dist ? aim : t->position() + to * (step / dist));
}

// OnAttack calls this too, in case an attack comes first. A second pass would add another mover
// and could record a flying arrow's place as its resting one.
void WeaponController::Start() {
    if (started_)
        return;
    started_ = true;
    if (!ObjJian)
        return;
    ObjJian->AddComponent<MoveController>()->setEnabled(false);
    engine::Transform* jian = ObjJian->transform();
    JianParent = jian->parent();
    JianBasePos = jian->localPosition();
    JianBaseRot = jian->localRotation();
}

void WeaponController::OnAttack(engine::GameObject* target) {
    Start();
    engine::Ref<engine::GameObject> aim(target);
    switch (weaponType) {
        case WeaponType::Fu:
        case WeaponType::JiMou:
        case WeaponType::Shu:
        case WeaponType::ShanZi:
        case WeaponType::Zhou_Huo:
        case WeaponType::Zhou_Bing:
        case WeaponType::Zhou_Feng:
        case WeaponType::Zhou_Lei:
            StartTask([&] { return EffectFlight(aim); }, "WeaponController.OnAttack");
            break;
        case WeaponType::Gong:
        case WeaponType::Nu:
            StartTask([&] { return ArrowFlight(aim); }, "WeaponController.OnAttack");
            break;
        default:
            break;
    }
}

engine::Task<void> WeaponController::EffectFlight(engine::Ref<engine::GameObject> target) {
    engine::Ref<WeaponController> self(this);
    engine::Ref<engine::GameObject> copy;
    if (Effect) {
        copy = engine::Instantiate(Effect.get(), nullptr, true);
        copy->SetActive(true);
        if (ObjJian)
            copy->transform()->SetParent(ObjJian->transform(), true);
        else
            copy->transform()->setPosition(transform()->position());
    }
    try {
        co_await engine::Delay(DelayTick / 1000.0);
    } catch (...) {
        // The weapon went away before the launch: its copy goes with it.
        if (copy)
            engine::Destroy(copy.get());
        throw;
    }
    if (!self || !copy)
        co_return;
    auto* mover = copy->AddComponent<MoveController>();
    auto arrive = [copy] {
        if (copy)
            engine::Destroy(copy.get());
    };
    // Arrival and loss share one ending, so the copy is destroyed either way.
    mover->LostCallback = arrive;
    mover->MoveTo(target.get(), 5, arrive);
}

engine::Task<void> WeaponController::ArrowFlight(engine::Ref<engine::GameObject> target) {
    engine::Ref<WeaponController> self(this);
    // Nothing has been created yet, so unlike EffectFlight no clean-up is needed if the wait
    // throws.
    co_await engine::Delay(DelayTick / 1000.0);
    if (!self || !self->ObjJian)
        co_return;
    self->ObjJian->transform()->SetParent(nullptr, true);
    if (self->Effect)
        self->Effect->SetActive(true);
    auto* mover = self->ObjJian->GetComponent<MoveController>();
    engine::Ref<engine::GameObject> arrow = self->ObjJian;
    // The detached arrow can outlive its weapon; with nothing to return to, it is destroyed
    // instead.
    auto back = [self, arrow] {
        if (self)
            self->PutArrowBack();
        else if (arrow)
            engine::Destroy(arrow.get());  // its weapon is gone
    };
    mover->LostCallback = back;
    mover->MoveTo(target.get(), 10, back);
}

void WeaponController::PutArrowBack() {
    if (!ObjJian)
        return;
    engine::Transform* jian = ObjJian->transform();
    // The parent comes first, because the saved position and rotation are relative to it.
    jian->SetParent(JianParent.get(), false);
    jian->setLocalPosition(JianBasePos);
    jian->setLocalRotation(JianBaseRot);
    if (Effect)
        Effect->SetActive(false);
}

}  // namespace Game
