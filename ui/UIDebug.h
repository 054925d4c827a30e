// The error-log panel: it lives in the scene's UI from start-up (installed into its pool by the panel
// system, never on the panel stack) and listens to the engine's log. Every error, failed assertion or
// exception opens it and appends the message in red, until the text passes 1000 UTF-16 units; warnings,
// plain lines and the graphics drivers' shader chatter are ignored, and a line logged while a message
// is being handled is not handled again. Its cache clear, asked first, deletes the real folders
// directly under the game-owned user root except the record folder; loose files stay. Main thread only.
#pragma once

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/UIPanel.h"

class UIDebug : public UIPanel {
  public:
    static constexpr std::size_t kMaxLength = 1000;

    engine::Ref<engine::ui::Text> mDebugInfo;
    engine::Ref<engine::ui::Button> mBtnClose;
    engine::Ref<engine::ui::Button> mBtnClear;
    engine::Ref<engine::ui::Button> mBtnBackup;

    void Bind(const engine::ui::BindContext& context) override;
    void AddDebugInfo(const std::string& msg);
    void LogCallback(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    // Asks "是否清理缓存？存档不会删除。"; on yes clears and shows the result.
    engine::Task<void> ClearCatch();
    // Deletes the folders; false at the first folder that cannot be deleted (its error logged and
    // shown), true with "清理完成，请重启游戏!" in the text.
    bool ClearCache();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void SetInfo(std::string text);
    int listener_ = 0;
    bool handling_ = false;
};
