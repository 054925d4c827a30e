/*
 * Shows queued notices one at a time in a bar. AddMsg queues a text and starts the panel if it is
 * idle. From then on Update does the work: it moves the front of mQueue into mMsg, counts its
 * time, clears it, and pops the panel once the queue is empty too.
 */
#include "ui/UIMsgTips.h"

#include "engine/core/Time.h"
#include "framework/Game.h"
#include "framework/UISystem.h"

void UIMsgTips::Awake() {
    UIPanel::Awake();
    instance_ = this;
}

void UIMsgTips::AddMsg(const std::optional<std::string>& msg) {
    // An empty message would leave the strip shown and empty until a later one expires.
    if (!msg || msg->empty())
        return;
    mQueue.push_back(*msg);
    if (!isRuning)
        Enter();
}

void UIMsgTips::SetMsg(const std::optional<std::string>& msg, bool state) {
    if (mText)
        mText->text = msg.value_or("");
    if (mBar)
        mBar->gameObject()->SetActive(state);
}

void UIMsgTips::Enter() {
    UIPanel::Enter();
    if (mGroup)
        mGroup->blocksRaycasts = false;
}

void UIMsgTips::Exit() {
    // Only the message on show is dropped; those waiting stay in mQueue.
    mMsg.reset();
    SetMsg(std::nullopt, false);
    UIPanel::Exit();
}

void UIMsgTips::Update() {
    if (!isRuning)
        return;
    if (!mMsg) {
        if (!mQueue.empty()) {
            mMsg = mQueue.front();
            mQueue.pop_front();
            SetMsg(mMsg, true);
        } else if (UISystem* ui = Game::UI()) {
            ui->Pop<UIMsgTips>();
        }
        // The frame that takes a message adds no time, so counting starts on the next one.
        return;
    }
    mTime += engine::Time::deltaTime();
    if (mTime >= mKeep) {
        // Time past mKeep is discarded, not carried over: at 3.02 the counter still goes to 0.
        mTime = 0;
        mMsg.reset();
        SetMsg(std::nullopt, false);
    }
}

void UIMsgTips::Bind(const engine::ui::BindContext& context) {
    UIPanel::Bind(context);
    mBar = context.Get<engine::ui::RectTransform>("Bar", "mBar");
    mText = context.Get<engine::ui::Text>("Bar/Text", "mText");
    SetMsg(std::nullopt, false);
}
