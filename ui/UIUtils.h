// Null-safe setters of interface controls, used by every panel: each takes its target first, returns
// false and changes nothing when the target is missing, else sets it and returns true. Main thread
// only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

class UIUtils {
  public:
    static bool SetText(engine::ui::Text* text, const std::string& msg);
    // "{0}", "{1}" … replaced by the arguments.
    static bool SetText(engine::ui::Text* text, const std::string& format,
                        const std::vector<std::string>& args);
    static bool SetText(engine::ui::InputField* field, const std::string& msg);
    static bool SetImage(engine::ui::Image* image, const std::string& sprite);
    static bool SetImageRaw(engine::ui::RawImage* image, std::shared_ptr<engine::Texture> texture);
    static bool SetImageColor(engine::ui::Image* image, engine::ColorF color);
    // Makes the image a horizontal fill from origin 0.
    static bool SetImageFillAmount(engine::ui::Image* image, float fillAmount);
    static bool SetImageFillType(engine::ui::Image* image, engine::ui::ImageType type);
    static bool SetImageFillOrigin(engine::ui::Image* image, int origin);
    static bool SetImageFillMethod(engine::ui::Image* image, engine::ui::FillMethod method);
    static bool SetInteractable(engine::ui::Selectable* button, bool state);
    static bool SetAlpha(engine::ui::CanvasGroup* group, float alpha);
    static bool SetRaycasts(engine::ui::CanvasGroup* group, bool state);

    // ---- toggle rows ----
    // The toggles under `parent` whose own objects are active (their page may be hidden), in
    // hierarchy order, joined to the parent's ToggleGroup when
    // it has one (one on at a time).
    static std::vector<engine::Ref<engine::ui::Toggle>> GroupToggles(engine::GameObject* parent);

    // The format with its numbered placeholders replaced; a placeholder without an argument stays.
    static std::string Format(const std::string& format, const std::vector<std::string>& args);
};
