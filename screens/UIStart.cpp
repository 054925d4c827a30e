/*
 * Runs the title menu: it sets up the actor, the music and the buttons, and opens the screen that
 * each button leads to. Bind joins the clicks, and Enter starts EnterSteps, which waits for the
 * music player and then goes on to the menu or the sign-in panel. After a sign-in,
 * OnTapTapLoginClick leads to ShowStart, so both ways end in CheckFirstShow. Work that resumes
 * after an await or a callback tests a Ref to the screen before touching its members.
 */
#include "screens/UIStart.h"

#include <fmt/format.h>

#include "data/DotHelper.h"
#include "data/SdkManager.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "framework/Game.h"
#include "framework/RunReset.h"
#include "framework/UISystem.h"
#include "presentation/StartBG.h"
#include "screens/UIDifficulty.h"
#include "screens/UIHistory.h"
#include "ui/PanelKit.h"

namespace {

// A new run shows the update notes again on its first menu.
const bool registered = RunReset::Add([] { UIStart::firstShow = true; });

// Skips a button the layout did not give, which spares Bind a null test for each one.
template <class F>
void OnClick(engine::ui::Button* button, F handler) {
    if (button)
        button->onClick.AddListener(std::move(handler));
}

}  // namespace

void UIStart::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    mCentreRoot = c.Child("Centre", "mCentreRoot");
    btnStart = c.Get<engine::ui::Button>("Centre/btnStart", "btnStart");
    btnContinue = c.Get<engine::ui::Button>("Centre/btnContinue", "btnContinue");
    btnExit = c.Get<engine::ui::Button>("Centre/btnExit", "btnExit");
    mRightRoot = c.Child("Right", "mRightRoot");
    btnSettings = c.Get<engine::ui::Button>("Right/btnSettings", "btnSettings");
    btnNotice = c.Get<engine::ui::Button>("Right/btnNotice", "btnNotice");
    btnAchieve = c.Get<engine::ui::Button>("Right/btnAchieve", "btnAchieve");
    btnIcons = c.Get<engine::ui::Button>("Right/btnIcons", "btnIcons");
    _Version = c.Get<engine::ui::Text>("Version", "_Version");
    mAttestationObj = c.Child("Attestation", "mAttestationObj");
    btnTapLogin = c.Get<engine::ui::Button>("Attestation/btnTapLogin", "btnTapLogin");
    _Actor = c.Get<engine::ui::RawImage>("Actor", "_Actor");
    if (auto* sky = c.Get<engine::ui::RawImage>("Sky", "backdrop"))
        sky->picture = StartBG::BackdropPicture();

    // The outer lambda is the plain click listener; the inner one makes the coroutine, which
    // StartTask then runs.
    OnClick(btnStart.get(), [this] { StartTask([this] { return OnStartClick(); }); });
    OnClick(btnContinue.get(), [this] { StartTask([this] { return OnContinueClick(); }); });
    OnClick(btnExit.get(), [this] { OnExitClick(); });
    OnClick(btnSettings.get(), [this] { StartTask([this] { return OnSettingsClick(); }); });
    OnClick(btnNotice.get(), [this] { StartTask([this] { return OnNoticeClick(); }); });
    OnClick(btnAchieve.get(), [this] { StartTask([this] { return OnAchieveClick(); }); });
    OnClick(btnIcons.get(), [this] { StartTask([this] { return OnIconsClick(); }); });
}

// The base Enter is not called here: EnterSteps calls it once the music has answered.
void UIStart::Enter() {
    StartTask([this] { return EnterSteps(); }, "UIStart.Enter");
}

engine::Task<void> UIStart::EnterSteps() {
    const engine::Ref<UIStart> self = this;
    if (StartBG* bg = StartBG::Instance()) {
        bg->ShowStartActor(true);
        if (_Actor) {
            _Actor->renderTexture = bg->MainTexture();
            _Actor->transparentColor = StartBG::kClearColour;
        }
    }
    // Kept in a local until self has been tested, since the screen may be gone when the await
    // returns. It stays null without an audio system.
    AudioPlayer* bgm = nullptr;
    if (AudioSystem* audio = Game::Audio())
        bgm = co_await audio->Music("BGM_DengLu", true, 0);
    if (!self)
        co_return;
    mBGM = bgm;
    CheckVersion();
    UIPanel::Enter();
    SDK::SdkManager* sdk = SDK::SdkManager::Instance();
    // Without an SDK manager there is nothing to sign in to, so that case is treated like a player
    // already signed in.
    if (!sdk || sdk->Logined) {
        if (mAttestationObj)
            mAttestationObj->SetActive(false);
        CheckFirstShow();
        co_return;
    }
    SetRoots(false);
    if (mAttestationObj)
        mAttestationObj->SetActive(true);
    if (btnTapLogin) {
        // EnterSteps runs at each showing; without clearing the listeners first, every return to
        // the menu would add one more login call per click.
        btnTapLogin->onClick.RemoveAllListeners();
        btnTapLogin->onClick.AddListener([this] { OnTapTapLoginClick(); });
    }
}

void UIStart::Exit() {
    if (StartBG* bg = StartBG::Instance())
        bg->ShowStartActor(false);
    if (mBGM) {
        mBGM->Stop();
        mBGM = nullptr;
    }
    UIPanel::Exit();
}

void UIStart::CheckVersion() {
    if (_Version && Game::Instance)
        _Version->text = Game::Instance->Version;
}

void UIStart::CheckFirstShow() {
    if (!firstShow)
        return;
    // Cleared before the task starts, so a second call cannot open the notes again while the first
    // is still opening them.
    firstShow = false;
    StartTask([this] { return OnNoticeClick(); });
}

void UIStart::SetRoots(bool buttons) {
    if (mCentreRoot)
        mCentreRoot->SetActive(buttons);
    if (mRightRoot)
        mRightRoot->SetActive(buttons);
}

void UIStart::ShowStart() {
    SetRoots(true);
    CheckFirstShow();
}

void UIStart::OnTapTapLoginClick() {
    SDK::SdkManager* sdk = SDK::SdkManager::Instance();
    if (!sdk)
        return;
    const engine::Ref<UIStart> self = this;
    sdk->LoginAndVerify([self](bool ok, const std::string& msg) {
        // Shown before the screen is tested, so the player gets the message even if the menu has
        // closed meanwhile.
        PanelKit::Toast(msg);
        if (!ok || !self)
            return;
        self->StartTask([self]() -> engine::Task<void> {
            // Leaves the sign-in panel up for half a second after success. The screen may close
            // during the wait, hence the second test of self.
            co_await engine::DelayRealtime(0.5);
            if (!self)
                co_return;
            if (self->mAttestationObj)
                self->mAttestationObj->SetActive(false);
            self->ShowStart();
        });
    });
}

// The menu pops itself first, so from then on only the local ui and static calls are used.
engine::Task<void> UIStart::OnStartClick() {
    UISystem* ui = Game::UI();
    if (!ui)
        co_return;
    ui->Pop<UIStart>();
    co_await ui->Push<UIDifficulty>();
    SDK::SdkManager::DotEvent(SDK::DotConst::Evn_StartGame, SDK::DotStep{"click_start"}, true);
}

engine::Task<void> UIStart::OnContinueClick() {
    UISystem* ui = Game::UI();
    if (!ui)
        co_return;
    // The menu stays on the stack underneath. The mode is set after the push because
    // SetHistoryMode also fills the rows; a failed push gives null and nothing more happens.
    if (UIHistory* history = co_await ui->Push<UIHistory>())
        history->SetHistoryMode(HistoryMode::HM_Load);
}

void UIStart::OnExitClick() {
    Game::Exit();
}

namespace {

// Opens a panel without popping the menu, unlike OnStartClick. Without a panel system it does
// nothing.
template <class T>
engine::Task<void> PushOver() {
    if (UISystem* ui = Game::UI())
        co_await ui->Push<T>();
}

}  // namespace

// This and the three handlers below are not coroutines themselves: they hand back PushOver's task,
// which does not depend on this screen.
engine::Task<void> UIStart::OnSettingsClick() {
    return PushOver<UISetting>();
}
engine::Task<void> UIStart::OnNoticeClick() {
    return PushOver<UINotice>();
}
engine::Task<void> UIStart::OnAchieveClick() {
    return PushOver<UIAchieve>();
}
engine::Task<void> UIStart::OnIconsClick() {
    return PushOver<UIIcons>();
}
