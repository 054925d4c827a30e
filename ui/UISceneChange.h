// The fade overlay of the battle view: a full-screen black picture whose animator (controller
// "UISceneChange") fades it to black, back to clear, or from full black to clear. ShowAsync shows it,
// fires the trigger named after the fade and completes after 1.1 s (2.1 s from full black) divided by
// the time scale current when it starts, measured on real time; the overlay then stays until Hide.
// It starts hidden. Instance is the last one created. Main thread only.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "framework/SingletonBehaviour.h"

class UISceneChange : public SingletonBehaviour<UISceneChange> {
  public:
    enum class Type { BlendToBlack = 0, BlendToLight = 1, BlendBlackToLight = 2 };

    engine::Ref<engine::Animator> Anim;

    engine::Task<void> ShowAsync(Type type);
    void Hide();

    // The controller with its three fades of the property "alpha".
    static void RegisterController();

  protected:
    void OnCreated() override;
};
