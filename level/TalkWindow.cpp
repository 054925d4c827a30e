#include "level/TalkWindow.h"

#include <array>

#include "engine/async/Post.h"
#include "engine/async/Scheduler.h"
#include "engine/reflect/Describe.h"
#include "framework/Game.h"
#include "framework/LogUtils.h"
#include "framework/UISystem.h"
#include "ui/UIGuide.h"
#include "ui/UIHeadManager.h"
#include "ui/dialogue/UIFightTalk.h"

namespace {

// Forwards each call to the panel through a reference that is tested every time, so a call made
// when the reference is empty does nothing. It only refers to the panel; TalkWindow::Close pops it
// from the UI.
class PanelWindow : public ITalkWindow {
  public:
    explicit PanelWindow(UIFightTalk* panel) : panel_(panel) {}

    void SetSkip(Callback skipEvent) override {
        if (panel_)
            panel_->SetSkip(std::move(skipEvent));
    }
    void ActorShow(const std::string& head, const std::string& name, HeadShowPos pos, HeadShowType type,
                   Callback callback) override {
        if (panel_)
            panel_->ActorShow(head, name, pos, type, std::move(callback));
    }
    void ActorHide(HeadShowPos pos, HeadHideType type, Callback callback) override {
        if (panel_)
            panel_->ActorHide(pos, type, std::move(callback));
    }
    void ActorMove(HeadMoveType type, Callback callback, bool onSkip) override {
        if (panel_)
            panel_->ActorMove(type, std::move(callback), onSkip);
    }
    void ActorTalk(HeadShowPos pos, const std::string& words, bool isThink, Callback callback) override {
        if (panel_)
            panel_->ActorTalk(pos, words, isThink, std::move(callback));
    }
    void ActorTalkOnce(const std::string& head, const std::string& name, HeadShowPos pos,
                       const std::string& words, Callback callback) override {
        if (panel_)
            panel_->ActorTalkOnce(head, name, pos, words, std::move(callback));
    }
    void Narrator(NarratorPos pos, const std::string& words, Callback callback) override {
        if (panel_)
            panel_->Narrator(pos, words, std::move(callback));
    }
    void ShowOptions(const std::string& text, const std::string& option1, const std::string& option2,
                     const std::string& option3, std::function<void(int)> action) override {
        if (panel_)
            panel_->ShowOptions(text, option1, option2, option3, std::move(action));
    }

  private:
    engine::Ref<UIFightTalk> panel_;
};

// Keeps the names shown on the slots so a story's speech names its speaker in the log.
class StandInWindow : public ITalkWindow {
  public:
    void SetSkip(Callback) override {}
    void ActorShow(const std::string&, const std::string& name, HeadShowPos pos, HeadShowType,
                   Callback callback) override {
        names_[Slot(pos)] = name;
        engine::PostNextFrame(std::move(callback), "TalkWindow.ActorShow");
    }
    void ActorHide(HeadShowPos pos, HeadHideType, Callback callback) override {
        names_[Slot(pos)].clear();
        engine::PostNextFrame(std::move(callback), "TalkWindow.ActorHide");
    }
    void ActorMove(HeadMoveType type, Callback callback, bool) override {
        int from = 0;
        int to = 0;
        // The names move with the heads, so a later ActorTalk on the new slot logs the right
        // speaker. When MoveSlots returns false the names stay put, but the callback is still
        // posted.
        if (UIFightTalk::MoveSlots(type, from, to))
            std::swap(names_[from], names_[to]);
        engine::PostNextFrame(std::move(callback), "TalkWindow.ActorMove");
    }
    void ActorTalk(HeadShowPos pos, const std::string& words, bool isThink, Callback callback) override {
        LogUtils::Log(std::string(isThink ? "[Think] " : "[Talk] ") + names_[Slot(pos)] + "：" + words);
        engine::PostNextFrame(std::move(callback), "TalkWindow.ActorTalk");
    }
    void ActorTalkOnce(const std::string&, const std::string& name, HeadShowPos pos, const std::string& words,
                       Callback callback) override {
        // The name stays on the slot afterwards, so a following ActorTalk at the same position is
        // logged under it.
        names_[Slot(pos)] = name;
        LogUtils::Log("[Talk] " + name + "：" + words);
        engine::PostNextFrame(std::move(callback), "TalkWindow.ActorTalkOnce");
    }
    void Narrator(NarratorPos, const std::string& words, Callback callback) override {
        LogUtils::Log("[Narrator] " + words);
        engine::PostNextFrame(std::move(callback), "TalkWindow.Narrator");
    }
    void ShowOptions(const std::string& text, const std::string&, const std::string&, const std::string&,
                     std::function<void(int)> action) override {
        LogUtils::Log("[Options] " + text + " → 1 (no dialogue panel: first answer)");
        // With nobody to choose, the answer is 1. The action is tested first because calling an
        // empty std::function throws.
        engine::PostNextFrame([action = std::move(action)] { action ? action(1) : void(); },
                              "TalkWindow.ShowOptions");
    }
    void Close() override { names_ = {}; }

  private:
    // The mask keeps the index inside the four names: 0 to 3 pass unchanged, and 5 would give 1.
    static std::size_t Slot(HeadShowPos pos) { return static_cast<std::size_t>(pos) & 3; }
    std::array<std::string, 4> names_;
};

std::shared_ptr<ITalkWindow>& Installed() {
    static std::shared_ptr<ITalkWindow> window;
    return window;
}

std::shared_ptr<StandInWindow>& StandIn() {
    static auto window = std::make_shared<StandInWindow>();
    return window;
}

// Takes its arguments by value because the coroutine can outlive the caller's strings while it
// waits for the push. onClose is moved on only one path: into the guide if it opened, otherwise
// into the next-frame post.
engine::Task<void> ShowImageAsync(std::string imageName, std::function<void()> onClose) {
    if (UISystem* ui = Game::UI()) {
        if (engine::Ref<UIGuide> guide = co_await ui->Push<UIGuide>()) {
            guide->SetImage(imageName, std::move(onClose));
            co_return;
        }
    }
    LogUtils::Log("[Image] " + imageName + " (no image window)");
    engine::PostNextFrame(std::move(onClose), "TalkWindow.ShowImage");
}

}  // namespace

namespace TalkWindow {

engine::Task<std::shared_ptr<ITalkWindow>> Open() {
    if (std::shared_ptr<ITalkWindow> window = Installed())
        co_return window;
    if (UISystem* ui = Game::UI()) {
        engine::Ref<UIFightTalk> panel = co_await ui->Push<UIFightTalk>();
        if (panel)
            co_return std::make_shared<PanelWindow>(panel.get());
        LogUtils::Warning("TalkWindow.Open: the dialogue panel did not open; the stand-in speaks");
    }
    co_return StandIn();
}

void Close() {
    if (std::shared_ptr<ITalkWindow> window = Installed()) {
        window->Close();
        return;
    }
    StandIn()->Close();
    if (UISystem* ui = Game::UI())
        ui->Pop<UIFightTalk>();
}

void Install(std::shared_ptr<ITalkWindow> window) {
    Installed() = std::move(window);
}

void ShowImage(const std::string& imageName, std::function<void()> onClose) {
    engine::Start(ShowImageAsync(imageName, std::move(onClose)), "TalkWindow.ShowImage");
}

// Both strings are cleared first, so whatever the lookup does not fill is empty instead of keeping
// the previous speaker's text.
void GetHead(int heroId, std::string& head, std::string& name) {
    head.clear();
    name.clear();
    UIHeadManager::GetHead(heroId, HeadSize::Big, head, name);
}

}  // namespace TalkWindow
