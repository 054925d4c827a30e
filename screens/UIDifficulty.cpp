/*
 * Leads from a choice of difficulty to a running new game. A button click starts a coroutine that
 * stores the choice, swaps this screen for the movie panel and hands that panel a callback; the
 * callback starts OnMovieEnd, which reads the stored choice, creates the game and enters the
 * battle scene. This screen is popped long before the movie ends, so the later steps hold a
 * reference to it and test that before use.
 */
#include "screens/UIDifficulty.h"

#include <fmt/format.h>

#include "data/DotHelper.h"
#include "data/GameManager.h"
#include "data/SdkManager.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/reflect/Describe.h"
#include "framework/Game.h"
#include "framework/UISystem.h"
#include "screens/UIStart.h"

void UIDifficulty::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    btnBack = c.Get<engine::ui::Button>("btnBack", "btnBack");
    btnNewbie = c.Get<engine::ui::Button>("Choices/btnNewbie", "btnNewbie");
    btnNormal = c.Get<engine::ui::Button>("Choices/btnNormal", "btnNormal");
    btnHard = c.Get<engine::ui::Button>("Choices/btnHard", "btnHard");
    tips = c.Get<engine::ui::Text>("tips", "tips");
    BindEvent();
}

void UIDifficulty::BindEvent() {
    // Each click starts its handler as a task of this panel. Listeners are added without a check
    // for earlier ones, so a second Bind on the same instance would run every handler twice.
    auto bind = [this](engine::ui::Button* button, auto handler) {
        if (button)
            button->onClick.AddListener(
                [this, handler] { StartTask([this, handler] { return handler(this); }); });
    };
    bind(btnBack.get(), [](UIDifficulty* self) { return self->OnBackClick(); });
    bind(btnNewbie.get(), [](UIDifficulty* self) { return self->OnSelectBtnClick(GameDifficulty::Simple); });
    bind(btnNormal.get(), [](UIDifficulty* self) { return self->OnSelectBtnClick(GameDifficulty::Normal); });
    bind(btnHard.get(), [](UIDifficulty* self) { return self->OnSelectBtnClick(GameDifficulty::Hard); });
}

void UIDifficulty::Update() {
    const engine::ui::Button* inside = nullptr;
    for (const engine::ui::Button* b : {btnNewbie.get(), btnNormal.get(), btnHard.get()})
        if (b && b->isPointerInside())
            inside = b;
    // Only a change to another button writes the tip, not each frame. Leaving the buttons sets
    // hovered_ to null but keeps the last tip on show, and coming back to the same button counts
    // as entering again.
    if (inside != hovered_ && inside)
        EnterBtn(inside);
    hovered_ = inside;
}

void UIDifficulty::EnterBtn(const engine::ui::Button* button) {
    if (!button)
        return;
    if (button == btnNewbie.get())
        SetTips("此模式下游戏难度简单");
    else if (button == btnNormal.get())
        SetTips("此模式下游戏难度一般");
    else if (button == btnHard.get())
        SetTips("此模式下游戏难度困难");
}

void UIDifficulty::SetTips(const std::string& msg) {
    if (tips)
        tips->text = msg;
}

engine::Task<void> UIDifficulty::OnBackClick() {
    UISystem* ui = Game::UI();
    if (!ui)
        co_return;
    ui->Pop<UIDifficulty>();
    co_await ui->Push<UIStart>();
}

engine::Task<void> UIDifficulty::OnSelectBtnClick(GameDifficulty difficulty) {
    // Pop can end this screen while the coroutine waits for Push, so members may be touched
    // afterwards only once self has been tested.
    const engine::Ref<UIDifficulty> self = this;
    // Stored before the first wait, because OnMovieEnd reads it after the movie.
    selectDifficulty = difficulty;
    UISystem* ui = Game::UI();
    if (!ui)
        co_return;
    ui->Pop<UIDifficulty>();
    UIMediaPlayer* media = co_await ui->Push<UIMediaPlayer>();
    if (!self)
        co_return;
    if (media)
        media->PlayMovie([self] {
            if (!self)
                return;
            // The switch it starts unloads this screen's group, so it must not stop with the screen.
            engine::TokenScope unbound{engine::CancellationToken{}};
            engine::Start(self->OnMovieEnd(), "UIDifficulty.OnMovieEnd");
        });
    SDK::SdkManager::DotEvent(SDK::DotConst::Evn_StartGame,
                              SDK::DotStep{fmt::format("diff_{}", engine::reflect::EnumName(difficulty))},
                              true);
}

engine::Task<void> UIDifficulty::OnMovieEnd() {
    // The new game is set up before the scene is entered, so the battle starts from the chosen
    // difficulty's data.
    if (GameManager* manager = GameManager::Instance())
        manager->StartNewGame(selectDifficulty);
    co_await Game::Enter("Fight", true);
}

void UIMediaPlayer::Bind(const engine::ui::BindContext& c) {
    UIPanel::Bind(c);
    mPlayer = c.Get<MyVideoPlayer>("Movie", "mPlayer");
    btnSkip = c.Get<engine::ui::Button>("btnSkip", "btnSkip");
    if (btnSkip)
        btnSkip->onClick.AddListener([this] { SkipMovie(); });
}

void UIMediaPlayer::PlayMovie(std::function<void()> callback) {
    // Without a player the callback runs at once; otherwise the new game would wait for an end
    // that never comes.
    if (!mPlayer) {
        engine::Log::Error("UIMediaPlayer: no movie player; the movie counts as ended");
        if (callback)
            callback();
        return;
    }
    // A second new game in one run sees the prologue again.
    mPlayer->nowPlayIndex = 0;
    mPlayer->Play(std::move(callback));
}

// Runs no callback itself. PlayMovie gave the callback to the player, and stopping the player is
// all that a skip does here.
void UIMediaPlayer::SkipMovie() {
    if (mPlayer)
        mPlayer->Stop();
}
