/*
 * Feeds one engine VideoPlayer from a list of names and funnels the end of a movie, or a missing
 * player, into OnVideoPlayFinish, which either starts the next name or runs the waiting callback.
 * Awake must have wired the player's end event before Play, since that event is what moves the
 * list on. Update separately copies the player's current frame to the screen image. LogoScene is a
 * small client whose callback enters the next scene.
 */
#include "presentation/MyVideoPlayer.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"

void MyVideoPlayer::Awake() {
    if (!screen)
        screen = GetComponent<engine::ui::RawImage>();
    _videoPlayer = GetComponent<engine::VideoPlayer>();
    if (!_videoPlayer) {
        engine::Log::Error("MyVideoPlayer: no VideoPlayer beside it; its movies count as ended");
        return;
    }
    _videoPlayer->loopPointReached = [this](engine::VideoPlayer&) { OnVideoPlayFinish(); };
    // The player raises its end right after the error, so the list goes on from there.
    _videoPlayer->errorReceived = [](engine::VideoPlayer& player, const std::string& reason) {
        engine::Log::Error(fmt::format("MyVideoPlayer {}: {}", player.url, reason));
    };
}

void MyVideoPlayer::Update() {
    if (!screen || !_videoPlayer)
        return;
    std::shared_ptr<engine::Picture> frame = _videoPlayer->texture();
    if (!frame || frame == screen->picture)
        return;
    screen->picture = std::move(frame);
    // White shows the movie in its own colours, where the colour kept until now would tint it.
    screen->color = {1, 1, 1, 1};
}

void MyVideoPlayer::Play(std::function<void()> callback) {
    if (nowPlayIndex >= static_cast<int>(VideoNames.size())) {
        if (callback)
            callback();
        return;
    }
    onPlayFinish = std::move(callback);
    if (_videoPlayer && Game::Audio())
        _videoPlayer->SetDirectAudioVolume(0, Game::Audio()->GetMasterVolume());
    const std::string name = VideoNames[nowPlayIndex++];
    PlayerVideo(name);
}

void MyVideoPlayer::Stop() {
    if (_videoPlayer)
        _videoPlayer->Stop();
    // The callback is moved out before it runs, so it can call Play and set a new one without
    // losing it, and a second Stop finds nothing to call.
    if (auto finish = std::exchange(onPlayFinish, nullptr))
        finish();
}

void MyVideoPlayer::PlayerVideo(const std::string& videoName) {
    // Without a player the names are used up by recursion: with two names, Play sets the index to
    // 1, this branch leads to OnVideoPlayFinish, which sets it to 2 and comes back here, and then
    // the callback runs.
    if (!_videoPlayer) {
        OnVideoPlayFinish();
        return;
    }
    _videoPlayer->Stop();
    _videoPlayer->clip.reset();
    _videoPlayer->url = engine::Paths::StreamingAssetsPath() + "/Movie/" + videoName;
    _videoPlayer->Play();
}

void MyVideoPlayer::PlayerVideo(std::shared_ptr<const engine::VideoClip> clip) {
    if (!_videoPlayer || !clip) {
        OnVideoPlayFinish();
        return;
    }
    _videoPlayer->Stop();
    _videoPlayer->clip = std::move(clip);
    _videoPlayer->Play();
}

void MyVideoPlayer::OnVideoPlayFinish() {
    if (_videoPlayer) {
        _videoPlayer->clip.reset();
        _videoPlayer->url.clear();
    }
    if (nowPlayIndex < static_cast<int>(VideoNames.size())) {
        const std::string name = VideoNames[nowPlayIndex++];
        PlayerVideo(name);
        return;
    }
    if (auto finish = std::exchange(onPlayFinish, nullptr))
        finish();
}

void LogoScene::Start() {
    if (!myVideoPlayer) {
        engine::Log::Error("LogoScene: no movie player; entering the title scene");
        EnterStartScene();
        return;
    }
    myVideoPlayer->Play(&LogoScene::EnterStartScene);
}

void LogoScene::EnterStartScene() {
    // Fire and forget: the task runs on its own once started.
    [[maybe_unused]] auto entering = Game::Enter("Start", false);
}
