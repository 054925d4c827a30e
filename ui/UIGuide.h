// The guide picture of a level script's image action (key "UI_Guide"): the battle engine pushes the
// panel, gives it the picture's address key and the callback that continues the level script;
// closing the panel runs that callback once. The picture is read from its addressable file, shown at
// its own size and released when the panel closes; one that arrives after the close is released at
// once. A key that names no picture leaves the image empty, and closing still continues the script.
// The animator's "Show" and "Hide" (controller "UIGuide") fade the panel. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/Addressables.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"

class UIGuide : public UIPanel {
  public:
    engine::Ref<engine::ui::Image> mImage;
    engine::Ref<engine::ui::Button> mBtnClose;
    engine::Ref<engine::Animator> mAnim;
    // The sprite key the loaded picture is shown under; empty when none is held.
    std::string mSprite;
    std::function<void()> mCallBack;

    void Bind(const engine::ui::BindContext& context) override;
    void Enter() override;
    void Exit() override;
    // Loads and shows the picture of `key` (started, not awaited).
    void SetImage(std::string key);
    // The same, with the callback that runs when the panel closes.
    void SetImage(std::string key, std::function<void()> closeCallback);
    void SetCall(std::function<void()> callback) { mCallBack = std::move(callback); }
    void OnClose();

    static void RegisterController();

  private:
    engine::Task<void> LoadImage(std::string key, int opening);
    void Release();
    std::optional<engine::AsyncOperationHandle> handle_;
    int opening_ = 0;
};
