// A movie played from a file path onto a picture: Play opens and starts it, each frame step decodes
// on the main thread the video frame that is due by then (real time since Play, pauses left out),
// and the end of the file either loops or stops the player and raises loopPointReached. A file that
// cannot be opened or decoded raises errorReceived with the reason (one warning line), then
// loopPointReached, so whoever waits for the end never waits for ever. The picture (texture()) is
// what a screen draws. not yet complete: the movie's own sound is not played; its volume is kept.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"

namespace engine {

class Picture;

class VideoPlayer final : public Behaviour {
  public:
    VideoPlayer();
    VideoPlayer(const VideoPlayer& other);
    ~VideoPlayer() override;

    std::string url;
    bool isLooping = false;
    bool playOnAwake = false;
    std::function<void(VideoPlayer&)> loopPointReached;
    std::function<void(VideoPlayer&, const std::string&)> errorReceived;

    void Play();
    void Stop();
    void Pause();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPrepared() const;
    // Seconds into the movie, and its length (0 until opened).
    double time() const { return time_; }
    double length() const;
    int width() const;
    int height() const;
    // The frame shown; null until the first frame is decoded.
    std::shared_ptr<Picture> texture() const { return picture_; }
    std::int64_t frameCount() const { return frames_; }

    void SetDirectAudioVolume(int track, float volume);
    float GetDirectAudioVolume(int track) const;

  protected:
    void Start() override;
    void Update() override;

  private:
    struct Decoder;
    void Fail(const std::string& reason);
    void End();

    std::unique_ptr<Decoder> decoder_;
    std::shared_ptr<Picture> picture_;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0;
    std::int64_t frames_ = 0;
    float volume_ = 1;
    std::string failed_;  // reported at the next step
};

}  // namespace engine
