/*
 * Builds short-lived text objects from registered templates and lets each one end itself.
 * RegisterTemplates has to run before a manager's Start, which looks the templates up once and
 * keeps them. A ShowNumber call becomes a task that waits, builds the text under the manager and
 * gives it one of two endings: a HitNumber component that watches the real-time clock, or a rise
 * tween with a fade task whose completion destroys the object. Tasks and tweens outlive the call,
 * so they hold Refs and test them before use.
 */
#include "presentation/NumberAnimationManager.h"

#include <fmt/format.h>

#include "engine/anim/Tween.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/LogUtils.h"
#include "framework/RELoader.h"

namespace {

// Gives null for a value outside the enum; ShowAfter then logs the bare number instead.
const char* TypeName(NumberType type) {
    switch (type) {
        case NumberType::Hit:
            return "Hit";
        case NumberType::Health:
            return "Health";
        case NumberType::Poisoning:
            return "Poisoning";
    }
    return nullptr;
}

std::shared_ptr<engine::ObjectTemplate> LoadTemplate(std::string_view name) {
    return RELoader::Load<engine::ObjectTemplate>(name, NumberAnimationManager::TemplateFolder, false);
}

// A bold number in its style's colour; the critical word fits beside it.
void RegisterText(const std::string& name, engine::ColorF colour, int size) {
    // The builder may run long after this call has returned, so it holds its own copies of the
    // name, colour and size.
    engine::Templates::Register(std::string(NumberAnimationManager::TemplateFolder) + name,
                                [name, colour, size](engine::Transform* parent) {
                                    engine::GameObject* go = engine::GameObject::Create(name, parent);
                                    engine::ui::RectTransform* rect = engine::ui::RectTransform::Of(go);
                                    // Placed by canvas points from the layer's middle, as
                                    // the health bars are (UISystem::WorldToUIPoint).
                                    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                                    rect->SetSize({160, 40});
                                    auto* text = go->AddComponent<engine::ui::Text>();
                                    text->fontSize = size;
                                    text->color = colour;
                                    text->wrap = false;
                                    text->alignment = engine::ui::TextAnchor::MiddleCenter;
                                    return go;
                                });
}

}  // namespace

// ---- HitNumber ----

void HitNumber::Show(const std::string& number, engine::Vector3 pos, float time) {
    createTime = static_cast<float>(engine::Time::realtimeSinceStartup());
    rect = engine::ui::RectTransform::Of(gameObject());
    uiText = GetComponentInChildren<engine::ui::Text>(true);
    if (uiText)
        uiText->text = number;
    NumberAnimationManager::Place(gameObject(), pos);
    showTime = time;
}

void HitNumber::Update() {
    // The default showTime of -1 keeps a text alive until Show has set it, and a time of zero or
    // less would keep it for good. Shown at 10 s with a time of 2, it is destroyed in the first
    // Update at or after 12 s, whatever the game speed.
    if (showTime > 0 && engine::Time::realtimeSinceStartup() >= createTime + showTime)
        engine::Destroy(gameObject());
}

// ---- NumberAnimationManager ----

void NumberAnimationManager::RegisterTemplates() {
    RegisterText("HitNumber", {1, 0.3f, 0.25f, 1}, 30);
    RegisterText("HealthNumber", {0.35f, 1, 0.45f, 1}, 30);
    RegisterText("PoisoningNumber", {0.7f, 0.35f, 0.95f, 1}, 26);
    // The lookup in HitNumberManager::Start uses this exact spelling, so the two names must change
    // together.
    RegisterText("HelthNumber", {0.35f, 1, 0.45f, 1}, 30);
}

void NumberAnimationManager::Place(engine::GameObject* text, engine::Vector3 pos) {
    // The local position brings in z, which the two-part anchored position cannot hold.
    text->transform()->setLocalPosition(pos);
    engine::ui::RectTransform::Of(text)->anchoredPosition = {pos.x, pos.y};
}

void NumberAnimationManager::Start() {
    hitTemplate = LoadTemplate("HitNumber");
    healthTemplate = LoadTemplate("HealthNumber");
    poisoningTemplate = LoadTemplate("PoisoningNumber");
}

void NumberAnimationManager::ShowNumber(const std::string& number, engine::Vector3 pos, float delayTime,
                                        NumberType type) {
    engine::Start(ShowAfter(number, pos, delayTime, type), "NumberAnimationManager.ShowNumber");
}

engine::Task<void> NumberAnimationManager::ShowAfter(std::string number, engine::Vector3 pos, float delayTime,
                                                     NumberType type) {
    // The manager can be destroyed during the delay, so the Ref is made before the wait and tested
    // before a member is touched.
    engine::Ref<NumberAnimationManager> self(this);
    if (delayTime > 0)
        co_await engine::Delay(delayTime);
    if (!self)
        co_return;
    const engine::ObjectTemplate* look = nullptr;
    // The templates are read after the delay, so a delayed call made before Start still works if
    // Start has run by then.
    switch (type) {
        case NumberType::Hit:
            look = hitTemplate.get();
            break;
        case NumberType::Health:
            look = healthTemplate.get();
            break;
        case NumberType::Poisoning:
            look = poisoningTemplate.get();
            // Poison texts start 30 canvas units higher: a point at y = 100 gives a rise from 130
            // to 180.
            pos.y += 30;
            break;
    }
    if (!look) {
        const char* name = TypeName(type);
        LogUtils::Error(fmt::format("[Error] NumberAnimationManager ShowNumber type:{0},targetPref is null!",
                                    name ? std::string(name) : std::to_string(static_cast<int>(type))));
        co_return;
    }
    engine::GameObject* text = look->Build(transform(), false);
    if (!text)
        co_return;
    if (type == NumberType::Poisoning)
        RiseAndFade(text, number, pos);
    else
        text->AddComponent<HitNumber>()->Show(number, pos, 2);
}

void NumberAnimationManager::RiseAndFade(engine::GameObject* text, const std::string& number,
                                         engine::Vector3 pos) {
    Place(text, pos);
    engine::Ref<engine::ui::Text> label = text->GetComponentInChildren<engine::ui::Text>(true);
    if (label)
        label->text = number;
    const float scale = engine::Time::timeScale();
    // At game speed 2 the rise takes 0.5 s and the fade its last 0.25 s; a speed of 0 falls back
    // to 1 s instead of dividing by zero. T is fixed here and both tweens use the unscaled clock,
    // so a later change of speed does not alter a text already on its way.
    const float T = scale > 0 ? 1 / scale : 1;
    engine::Ref<engine::GameObject> obj(text);
    engine::Tween::To(
        pos.y, pos.y + 50, T,
        [obj, pos](float y) {
            if (obj)
                Place(obj.get(), {pos.x, y, pos.z});
        },
        engine::Ease::InOutSine, engine::TweenClock::Unscaled);
    engine::Start(FadeAfter(obj, label, T), "NumberAnimationManager.RiseAndFade");
}

engine::Task<void> NumberAnimationManager::FadeAfter(engine::Ref<engine::GameObject> obj,
                                                     engine::Ref<engine::ui::Text> label, float T) {
    // The fade starts at half the rise, on the same clock, so it ends as the rise ends.
    co_await engine::DelayRealtime(T * 0.5f);
    if (!obj)
        co_return;
    // Without a label there is nothing to fade, yet the tween still has to run, because its
    // completion is what destroys the object.
    const float alpha = label ? label->color.a : 1;
    engine::Tween::To(
        alpha, 0, T * 0.5f,
        [label](float a) {
            if (label)
                label->color.a = a;
        },
        engine::Ease::Linear, engine::TweenClock::Unscaled)
        ->OnComplete([obj] {
            if (obj)
                engine::Destroy(obj.get());
        });
}

// ---- HitNumberManager ----

void HitNumberManager::Start() {
    hitTemplate = LoadTemplate("HitNumber");
    helthTemplate = LoadTemplate("HelthNumber");
}

void HitNumberManager::ShowNumber(const std::string& number, engine::Vector3 pos, float delayTime) {
    engine::Start(ShowAfter(hitTemplate, number, pos, delayTime), "HitNumberManager.ShowNumber");
}

void HitNumberManager::ShowHelthNumber(const std::string& number, engine::Vector3 pos, float delayTime) {
    engine::Start(ShowAfter(helthTemplate, number, pos, delayTime), "HitNumberManager.ShowHelthNumber");
}

engine::Task<void> HitNumberManager::ShowAfter(std::shared_ptr<engine::ObjectTemplate> look,
                                               std::string number, engine::Vector3 pos, float delayTime) {
    // The template was copied when the call was made, so unlike in NumberAnimationManager a call
    // before Start carries null to the end and shows nothing, without a log entry.
    engine::Ref<HitNumberManager> self(this);
    co_await engine::Delay(delayTime);
    if (!self || !look)
        co_return;
    if (engine::GameObject* text = look->Build(transform(), false))
        text->AddComponent<HitNumber>()->Show(number, pos, 2);
}
