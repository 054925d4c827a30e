// The toast strip (key "UI_MsgTips"): short notices queued from anywhere and shown one after another,
// each for mKeep (3) seconds of game time, with one frame between two; it never takes input. AddMsg
// enters the panel directly when it is not running (it is not pushed on the panel stack). While no
// live toast panel exists, a message is dropped. A none or empty message is skipped. Main thread only.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "engine/ui/Graphic.h"
#include "framework/UIPanel.h"

class UIMsgTips : public UIPanel {
  public:
    // The last toast panel created (null once it is gone).
    static UIMsgTips* Instance() { return instance_.get(); }

    std::deque<std::string> mQueue;
    engine::Ref<engine::ui::RectTransform> mBar;
    engine::Ref<engine::ui::Text> mText;
    std::optional<std::string> mMsg;
    float mKeep = 3;
    float mTime = 0;

    void AddMsg(const std::optional<std::string>& msg);
    void SetMsg(const std::optional<std::string>& msg, bool state);
    void Enter() override;
    void Exit() override;
    void Bind(const engine::ui::BindContext& context) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    static inline engine::Ref<UIMsgTips> instance_;
};
