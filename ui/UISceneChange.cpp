#include "ui/UISceneChange.h"

#include "engine/async/Scheduler.h"
#include "engine/ui/Graphic.h"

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
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = "UISceneChange";
    controller->defaultState = "Idle";
    auto clip = [](const char* name, std::vector<engine::AnimationKey> keys) {
        engine::AnimatorState state;
        state.name = name;
        state.clip.name = name;
        state.clip.length = keys.back().time;
        state.clip.tracks.push_back({"alpha", std::move(keys)});
        return state;
    };
    controller->states.push_back(clip("Idle", {{0, 0}}));
    controller->states.push_back(clip("BlendToBlack", {{0, 0}, {1, 1}}));
    controller->states.push_back(clip("BlendToLight", {{0, 1}, {1, 0}}));
    controller->states.push_back(clip("BlendBlackToLight", {{0, 1}, {1, 1}, {2, 0}}));
    for (const char* trigger : {"BlendToBlack", "BlendToLight", "BlendBlackToLight"})
        controller->transitions.push_back({"", trigger, trigger, "", 0, false});
    engine::AnimatorController::Register(controller);
}

void UISceneChange::OnCreated() {
    SingletonBehaviour<UISceneChange>::OnCreated();
    if (!Anim)
        Anim = GetComponent<engine::Animator>();
    if (Anim) {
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
    co_await engine::Delay(type == Type::BlendBlackToLight ? 2.1 : 1.1);
}

void UISceneChange::Hide() {
    gameObject()->SetActive(false);
}
