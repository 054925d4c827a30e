// The difficulty screen, the one way to a new game: three choices with a tip under the pointer, a
// back button to the start menu; a choice closes the screen, plays the prologue on the movie panel
// and, when it ends or is skipped, starts the new game and enters the battle scene. The movie panel
// UIMediaPlayer plays its list from the first movie each time, with a skip button. Main thread only.
#pragma once

#include <functional>

#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/GameTypes.h"
#include "framework/UIPanel.h"
#include "presentation/MyVideoPlayer.h"

class UIDifficulty : public UIPanel {
  public:
    GameDifficulty selectDifficulty = GameDifficulty::Simple;
    engine::Ref<engine::ui::Button> btnBack;
    engine::Ref<engine::ui::Button> btnNewbie;
    engine::Ref<engine::ui::Button> btnNormal;
    engine::Ref<engine::ui::Button> btnHard;
    engine::Ref<engine::ui::Text> tips;

    void Bind(const engine::ui::BindContext& context) override;
    void BindEvent();
    engine::Task<void> OnBackClick();
    engine::Task<void> OnSelectBtnClick(GameDifficulty difficulty);
    engine::Task<void> OnMovieEnd();
    void EnterBtn(const engine::ui::Button* button);
    void SetTips(const std::string& msg);

  protected:
    // The pointer entering a difficulty button shows its tip.
    void Update() override;

  private:
    const engine::ui::Button* hovered_ = nullptr;
};

class UIMediaPlayer : public UIPanel {
  public:
    engine::Ref<MyVideoPlayer> mPlayer;
    engine::Ref<engine::ui::Button> btnSkip;

    void Bind(const engine::ui::BindContext& context) override;
    // Plays the movie list from its first movie; `callback` runs once, at its end or on a skip.
    void PlayMovie(std::function<void()> callback);
    void SkipMovie();
};
