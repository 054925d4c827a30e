// Floating numbers over the units on the battle HUD: a damage, heal or poison text made from the
// template of its style, placed at a point of the HUD's canvas, that goes away by itself. The HUD
// carries the manager (its own accessor) and the units' feedback calls it; every text is a child of
// the manager's object and owns itself: a hit or heal text (HitNumber) is destroyed 2 s of real time
// after it showed, a poison text rises, fades and destroys itself in 1 s divided by the game speed.
// The templates come from the built-in object templates (RegisterTemplates makes them) when the
// component starts. Points are canvas units from the lower left of the manager's rectangle.
// HitNumberManager is the older pair of hit and heal texts, kept with its templates though nothing
// calls it. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/async/Task.h"
#include "framework/SingletonBehaviour.h"
#include "units/IActorFeedback.h"

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui

// Removes a hit or heal text when its show time of real seconds is over.
class HitNumber : public engine::Behaviour {
  public:
    float createTime = 0;
    float showTime = -1;
    engine::Ref<engine::ui::RectTransform> rect;
    engine::Ref<engine::ui::Text> uiText;

    void Show(const std::string& number, engine::Vector3 pos, float time);

  protected:
    void Update() override;
};

class NumberAnimationManager : public SingletonBehaviour<NumberAnimationManager> {
  public:
    using NumberType = ::NumberType;
    // The folder of the number templates among the built-in object templates.
    static constexpr std::string_view TemplateFolder = "Prefabs/Number/";

    std::shared_ptr<engine::ObjectTemplate> hitTemplate;
    std::shared_ptr<engine::ObjectTemplate> healthTemplate;
    std::shared_ptr<engine::ObjectTemplate> poisoningTemplate;

    // Fire and forget: after delayTime seconds divided by the game speed.
    void ShowNumber(const std::string& number, engine::Vector3 pos, float delayTime, NumberType type);
    // "HitNumber", "HealthNumber", "PoisoningNumber" and the older "HelthNumber".
    static void RegisterTemplates();
    // A text at a canvas point under parent (the number's placement).
    static void Place(engine::GameObject* text, engine::Vector3 pos);

  protected:
    void Start() override;

  private:
    engine::Task<void> ShowAfter(std::string number, engine::Vector3 pos, float delayTime, NumberType type);
    void RiseAndFade(engine::GameObject* text, const std::string& number, engine::Vector3 pos);
    static engine::Task<void> FadeAfter(engine::Ref<engine::GameObject> obj,
                                        engine::Ref<engine::ui::Text> label, float T);
};

class HitNumberManager : public SingletonBehaviour<HitNumberManager> {
  public:
    std::shared_ptr<engine::ObjectTemplate> hitTemplate;
    std::shared_ptr<engine::ObjectTemplate> helthTemplate;

    void ShowNumber(const std::string& number, engine::Vector3 pos, float delayTime);
    void ShowHelthNumber(const std::string& number, engine::Vector3 pos, float delayTime);

  protected:
    void Start() override;

  private:
    engine::Task<void> ShowAfter(std::shared_ptr<engine::ObjectTemplate> look, std::string number,
                                 engine::Vector3 pos, float delayTime);
};
