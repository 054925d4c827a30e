// The movie components of the first scenes. MyVideoPlayer plays a list of files of the streaming
// "Movie/" folder one after another on the VideoPlayer beside it and calls its finish callback once,
// when the list is over or stopped; a movie that cannot start is logged and counts as ended. The
// index of the next movie is never reset, so a finished list completes at once on the next Play
// (the logo scene relies on it). The movie's frames show on `screen` (the raw image beside it unless
// given), which keeps its own colour until the first frame. LogoScene plays its player's list, then
// enters the title scene. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/video/VideoPlayer.h"

class MyVideoPlayer final : public engine::Behaviour {
  public:
    std::vector<std::string> VideoNames;
    int nowPlayIndex = 0;
    engine::Ref<engine::ui::RawImage> screen;

    void Play(std::function<void()> callback);
    void Stop();
    void PlayerVideo(const std::string& videoName);
    // A movie asset instead of a file name; none goes on as if a movie had ended.
    void PlayerVideo(std::shared_ptr<const engine::VideoClip> clip);

  protected:
    void Awake() override;
    void Update() override;

  private:
    void OnVideoPlayFinish();

    engine::Ref<engine::VideoPlayer> _videoPlayer;
    std::function<void()> onPlayFinish;
};

class LogoScene final : public engine::Behaviour {
  public:
    engine::Ref<MyVideoPlayer> myVideoPlayer;

  protected:
    void Start() override;

  private:
    static void EnterStartScene();
};
