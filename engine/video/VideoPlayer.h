// A movie played from a file path onto a picture: Play opens and starts it, each frame step decodes
// on the main thread the video frame that is due by then (real time since Play, pauses left out),
// and the end of the file either loops or stops the player and raises loopPointReached. A file that
// cannot be opened or decoded raises errorReceived with the reason (one warning line), then
// loopPointReached, so whoever waits for the end never waits for ever. The picture (texture()) is
// what a screen draws. A movie with a sound track is heard on a mixing channel of the sound device,
// from Play on, paused and stopped with the picture, at the direct audio volume; without a device
// (headless) the sound is not decoded. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Picture;

// A movie file as an asset: while a player holds one as its clip, it plays the clip's file instead
// of its url.
struct VideoClip {
    std::string name;
    std::string path;
};

class VideoPlayer final : public Behaviour {
  public:
    VideoPlayer();
    VideoPlayer(const VideoPlayer& other);
    ~VideoPlayer() override;

    std::string url;
    std::shared_ptr<const VideoClip> clip;
    bool isLooping = false;
    bool playOnAwake = false;
    std::function<void(VideoPlayer&)> loopPointReached;
    std::function<void(VideoPlayer&, const std::string&)> errorReceived;

    // The file Play opens: the clip's while one is set, else url.
    const std::string& source() const { return clip ? clip->path : url; }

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

    // A movie's sound track, interleaved signed 16-bit samples at `rate` Hz in `channels` (1 or 2)
    // channels; empty when the file has no sound track or it cannot be decoded.
    static std::vector<std::int16_t> DecodeSound(const std::string& path, int rate, int channels);

  protected:
    void Start() override;
    void Update() override;

  private:
    struct Decoder;
    struct Sound;
    void Fail(const std::string& reason);
    void End();
    void StartSound();

    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<Sound> sound_;
    std::shared_ptr<Picture> picture_;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0;
    std::int64_t frames_ = 0;
    float volume_ = 1;
    std::string failed_;  // reported at the next step
};

}  // namespace engine
