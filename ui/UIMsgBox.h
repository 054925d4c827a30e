// The modal message box: PopMsgBox is its body (title line, message, yes / no / close buttons, the
// actions attached for the current showing), UIMsgBox the stacked panel around it (key "UI_MsgBox").
// Confirmations use the title "温馨提示". Any button closes the box first and detaches both actions,
// then the action attached for this showing runs once; nothing attached for an earlier showing runs
// again. Missing parts are skipped. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/ui/Widgets.h"
#include "framework/UILoading.h"
#include "framework/UIPanel.h"

class PopMsgBox : public engine::Behaviour, public engine::ui::LayoutBound, public IMsgBoxBody {
  public:
    engine::Ref<engine::ui::Text> mTitle;
    engine::Ref<engine::ui::Text> mContent;
    engine::Ref<engine::ui::Button> mBtnYes;
    engine::Ref<engine::ui::Button> mBtnNo;
    engine::Ref<engine::ui::Button> mBtnClose;
    std::function<void()> mCloseEvent;

    // The owner's close step; every present button runs OnClose.
    void AddListener(std::function<void()> closeEvent);
    // The owner's close step, or the top panel's Pop without one.
    void OnClose();
    void SetBox(const std::string& content, const std::optional<std::string>& title) override;
    void SetEvent(std::function<void()> yes, std::function<void()> no) override;
    void Bind(const engine::ui::BindContext& context) override;

  private:
    int yesListener_ = 0;
    int noListener_ = 0;
};

class UIMsgBox : public UIPanel {
  public:
    engine::Ref<PopMsgBox> mBox;

    void SetBox(const std::string& content, const std::optional<std::string>& title);
    void SetEvent(std::function<void()> yes, std::function<void()> no);
    // Closes the box when it is the top panel, then detaches both actions.
    void OnClose();
    void Bind(const engine::ui::BindContext& context) override;
};
