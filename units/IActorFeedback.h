// IActorFeedback: what the player sees of the unit rules: short tips (the toast list) and floating
// numbers. The rules compute the text, the style and the world point; the screens turn the point into
// a screen point and show it. The battle HUD installs its implementation (Install, null to take it
// away) and keeps it alive while installed. Without one, tips and numbers are skipped, as when the
// panels are absent. Main thread only.
#pragma once

#include <string>

#include "engine/core/MathTypes.h"

// The style of a floating number.
enum class NumberType { Hit = 0, Health = 1, Poisoning = 2 };

class IActorFeedback {
  public:
    virtual ~IActorFeedback() = default;

    virtual void AddMsg(const std::string& text) = 0;
    // A floating text at a world point after delay seconds.
    virtual void ShowNumber(const std::string& text, NumberType type, engine::Vector3 worldPos,
                            float delay) = 0;

    static void Install(IActorFeedback* feedback) { installed_ = feedback; }
    static IActorFeedback* Installed() { return installed_; }

    // To the installed feedback, or nowhere.
    static void Msg(const std::string& text) {
        if (installed_)
            installed_->AddMsg(text);
    }
    static void Number(const std::string& text, NumberType type, engine::Vector3 worldPos, float delay) {
        if (installed_)
            installed_->ShowNumber(text, type, worldPos, delay);
    }

  private:
    static inline IActorFeedback* installed_ = nullptr;
};
