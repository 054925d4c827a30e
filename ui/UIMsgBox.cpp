/*
 * Shows a message with yes, no and close buttons and runs the caller's action for the chosen
 * answer. Binding the panel finds the inner box and hands it a close step, which the inner box
 * hooks to each button it has. A click then goes from the inner OnClose through mCloseEvent to the
 * panel's OnClose, which pops the panel and drops both actions. SetBox and SetEvent are passed
 * down to the inner box and have no effect while mBox is null.
 */
#include "ui/UIMsgBox.h"

#include "framework/Game.h"
#include "framework/UISystem.h"

// Each call hooks the buttons again, so a second call would run the close step twice per click.
void PopMsgBox::AddListener(std::function<void()> closeEvent) {
    mCloseEvent = std::move(closeEvent);
    engine::Ref<PopMsgBox> self(this);
    for (auto* button : {mBtnYes.get(), mBtnNo.get(), mBtnClose.get()}) {
        if (button)
            button->onClick.AddListener([self] {
                if (self)
                    self->OnClose();
            });
    }
}

void PopMsgBox::OnClose() {
    if (mCloseEvent)
        mCloseEvent();
    else if (UISystem* ui = Game::UI())
        ui->Pop();
}

void PopMsgBox::SetBox(const std::string& content, const std::optional<std::string>& title) {
    if (mTitle) {
        // No title hides the title object, while an empty string leaves it shown but blank.
        mTitle->gameObject()->SetActive(title.has_value());
        mTitle->text = title.value_or("");
    }
    if (mContent)
        mContent->text = content;
}

void PopMsgBox::SetEvent(std::function<void()> yes, std::function<void()> no) {
    // Listeners from the previous showing go first, or one click would run old and new actions
    // together. An id of 0 means none is attached.
    if (mBtnYes && yesListener_)
        mBtnYes->onClick.RemoveListener(yesListener_);
    if (mBtnNo && noListener_)
        mBtnNo->onClick.RemoveListener(noListener_);
    yesListener_ = noListener_ = 0;
    if (mBtnYes && yes)
        yesListener_ = mBtnYes->onClick.AddListener(std::move(yes));
    if (mBtnNo && no)
        noListener_ = mBtnNo->onClick.AddListener(std::move(no));
}

void PopMsgBox::Bind(const engine::ui::BindContext& context) {
    mTitle = context.Get<engine::ui::Text>("Title", "mTitle");
    mContent = context.Get<engine::ui::Text>("Content", "mContent");
    mBtnYes = context.Get<engine::ui::Button>("BtnYes", "mBtnYes");
    mBtnNo = context.Get<engine::ui::Button>("BtnNo", "mBtnNo");
    mBtnClose = context.Get<engine::ui::Button>("BtnClose", "mBtnClose");
}

void UIMsgBox::SetBox(const std::string& content, const std::optional<std::string>& title) {
    if (mBox)
        mBox->SetBox(content, title);
}

void UIMsgBox::SetEvent(std::function<void()> yes, std::function<void()> no) {
    if (mBox)
        mBox->SetEvent(std::move(yes), std::move(no));
}

void UIMsgBox::OnClose() {
    if (UISystem* ui = Game::UI())
        ui->Pop<UIMsgBox>();
    if (mBox)
        mBox->SetEvent(nullptr, nullptr);
}

void UIMsgBox::Bind(const engine::ui::BindContext& context) {
    UIPanel::Bind(context);
    mBox = context.Get<PopMsgBox>("Box", "mBox");
    engine::Ref<UIMsgBox> self(this);
    if (mBox)
        mBox->AddListener([self] {
            if (self)
                self->OnClose();
        });
}
