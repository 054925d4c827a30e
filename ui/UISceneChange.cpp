/*
 * Runs timed fades on an overlay by driving its image's alpha from an animator. RegisterController
 * defines the curves, OnCreated links the animated value to the image, and ShowAsync activates the
 * object, fires a trigger and waits out the fade. The names in the controller and the strings from
 * TriggerOf must stay the same.
 */
#include "ui/UISceneChange.h"

#include "engine/async/Scheduler.h"
#include "engine/ui/Graphic.h"
#include "ui/AlphaAnimator.h"

namespace {

const char* TriggerOf(UISceneChange::Type type) {
    switch (type) {
        case UISceneChange::Type::BlendToBlack:
            return "BlendToBlack";
        case UISceneChange::Type::BlendToLight:
            return "BlendToLight";
        case UISceneChange::Type::BlendBlackToLight:
            return "BlendBlackToLight";
    }
    return "";
}

}  // namespace

void UISceneChange::RegisterController() {
    // Each pair is a time in seconds and an alpha: BlendBlackToLight holds 1 until second 1, then
    // falls to 0 at second 2.
    RegisterAlphaController("UISceneChange", {{"Idle", {{0, 0}}},
                                              {"BlendToBlack", {{0, 0}, {1, 1}}},
                                              {"BlendToLight", {{0, 1}, {1, 0}}},
                                              {"BlendBlackToLight", {{0, 1}, {1, 1}, {2, 0}}}});
}

void UISceneChange::OnCreated() {
    SingletonBehaviour<UISceneChange>::OnCreated();
    if (!Anim)
        Anim = GetComponent<engine::Animator>();
    if (Anim) {
        // The callback tests this reference before use, so a call after the object is gone does
        // nothing.
        engine::Ref<engine::GameObject> self(gameObject());
        Anim->Bind("alpha", [self](float a) {
            if (!self)
                return;
            if (auto* image = self->GetComponent<engine::ui::Image>())
                image->color.a = a;
        });
    }
    gameObject()->SetActive(false);
}

engine::Task<void> UISceneChange::ShowAsync(Type type) {
    gameObject()->SetActive(true);
    if (Anim)
        Anim->SetTrigger(TriggerOf(type));
    // The last key is at 2 s or 1 s; the extra 0.1 s leaves room for the fade to reach it before
    // the caller goes on.
    co_await engine::Delay(type == Type::BlendBlackToLight ? 2.1 : 1.1);
}

void UISceneChange::Hide() {
    gameObject()->SetActive(false);
}
