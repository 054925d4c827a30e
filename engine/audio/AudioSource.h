// A sound on an object: a clip played once or in a loop through a mixer group, with play, stop,
// pause and resume. Its clock is the mixer's: a playing source advances by the real (unscaled)
// frame time and a one-shot stops being isPlaying when its clip's length has passed, with or without
// a sound device. With a device (AudioDevice) the sound is heard too: clips of a streaming group
// ("stream" in the mixer file, the music group) play as the one music stream, the others on mixing
// channels, at the source's volume times its group's gain. Pitch is kept, not applied. Main thread
// only.
#pragma once

#include <memory>

#include "engine/assets/Asset.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"

namespace engine {

class AudioSource final : public Behaviour {
  public:
    Ref<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1;
    float pitch = 1;
    float spatialBlend = 0;
    AudioMixerGroup* outputAudioMixerGroup = nullptr;

    // From the start; nothing without a clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return playing_ && !paused_; }
    // Seconds played since Play.
    float time() const { return time_; }

    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

  protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    int channel_ = -1;  // device channel; -2: the music stream
};

// The sound output. Null (no output, clocks only) headless, without a sound device and until Open;
// else SDL_mixer on the audio driver the backend opened.
class AudioDevice {
  public:
    // False (one warning) when no device can be used: the null mixer stays.
    static bool Open(bool headless);
    static void Close();
    static bool isNull();

  private:
    friend class AudioSource;
    static int Start(const AudioClip& clip, bool loop, bool stream, AudioSource* owner);
    static void Halt(int channel, const AudioSource* owner);
    static void SetPaused(int channel, bool paused);
    static void SetVolume(int channel, float volume);
};

}  // namespace engine
