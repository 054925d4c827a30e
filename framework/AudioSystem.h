// The audio system front with its two keyed systems: the clip system (audio clips by key from the clip
// store, or straight from the loader for other keys) and the player system (pools of audio players,
// "Music" and "Sound", and the mixer "AudioMixer" with its Master, Music and Sound groups). Run and
// Stop run and stop both; the scene switch drives their group loads.
//
// The front hands out a player with a clip on it (Music, Sound), keeps the one level-music player
// (BGMAsync, BGMStop) and maps 0..1 volumes to mixer decibels (80 × v − 80). A one-shot player goes
// back to its pool when its clip's length plus 0.2 s of real time has passed or its source stopped,
// whatever the time scale; a looping one only by Stop. A key that gives no clip hands the player
// back at once and answers none. Level music names are file names: one with a path in it is refused
// like a missing file. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "framework/AssetSystem.h"
#include "framework/ComponentPool.h"

struct AudioClipConst {
    static constexpr std::string_view BGM_DENGLU = "BGM_DengLu";
    static constexpr std::string_view AUDIO_UI_CLICK = "Audio_UI_Click";
    static constexpr std::string_view AUDIO_UI_MOVE = "Audio_UI_Move";
    static constexpr std::string_view AUDIO_UI_BUY = "Audio_UI_Buy";
    static constexpr std::string_view AUDIO_UI_CLOSE = "Audio_UI_Close";
    static constexpr std::string_view AUDIO_UI_JIAJIAN = "Audio_UI_JiaJian";
    static constexpr std::string_view AUDIO_UI_ZHUANGBEI = "Audio_UI_ZhuangBei";
    static constexpr std::string_view AUDIO_UI_XIULI = "Audio_UI_XiuLi";
};

struct AudioPlayerConst {
    static constexpr std::string_view MUSIC = "Music";
    static constexpr std::string_view SOUND = "Sound";
};

class AssetReferenceAudio : public engine::AssetReference {
  public:
    using engine::AssetReference::AssetReference;
};

class AudioClipAddress : public AssetAddress<engine::AudioClip> {
  public:
    AssetReferenceAudio _Reference;
    engine::AssetReference* Reference() override { return ReferenceOrNull(_Reference); }
    void Configure(const engine::CatalogEntry& entry) override {
        AssetAddress<engine::AudioClip>::Configure(entry);
        _Reference = AssetReferenceAudio(entry.reference);
    }
};

class AudioClipStoreSO : public AssetStoreSO<AudioClipAddress, engine::AudioClip> {
  public:
    std::string_view ConstType() const override { return "AudioClipConst"; }
};

class AudioClipSystem : public AssetSystem<AudioClipStoreSO, AudioClipAddress, engine::AudioClip> {};

// Null-safe setters of an audio source: false when the source (or, for Set_Clip and Set_Mixer, the
// clip or the group) is missing, else the value is set.
class AudioUtils {
  public:
    static bool Set_Enable(engine::AudioSource* source, bool enabled);
    static bool Set_Clip(engine::AudioSource* source, engine::AudioClip* clip);
    static bool Set_Loop(engine::AudioSource* source, bool loop);
    static bool Set_Awake(engine::AudioSource* source, bool awake);
    static bool Set_3D(engine::AudioSource* source, float blend);
    static bool Set_Mixer(engine::AudioSource* source, engine::AudioMixerGroup* group);
    static bool Set_Volume(engine::AudioSource* source, float volume);
};

// What a pooled player does.
class IAudioPlayer {
  public:
    virtual ~IAudioPlayer() = default;
    virtual void Run(float delay) = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

// The component of a pooled player object; its audio source is found on the object, or added.
class AudioPlayer : public ComponentItem, public IAudioPlayer {
  public:
    engine::Ref<engine::AudioSource> _Source;
    float delayTime = 0;
    float runTime = 0;

    void Repair(int state) override;
    // Starts after `delay` seconds of real time; nothing without a clip.
    void Run(float delay) override;
    // Stops and goes back to the pool; nothing without a clip (a player in its pool has none).
    void Stop() override;
    void Pause() override;
    void Resume() override;

    bool IsHaveClip() const { return _Source && _Source->clip; }
    // The clip's length + 0.2 s; 0 without a clip.
    float PlayTime() const { return IsHaveClip() ? _Source->clip->length() + 0.2f : 0; }
    void SetClip(engine::AudioClip* clip);
    void SetLoop(bool loop);
    void SetGroup(engine::AudioMixerGroup* group);
    void SetVolume(float volume);
    void SetEnabled(bool enabled);
    void SetAwake(bool awake);
    void Set3D(float blend);
    void SetDelayed(float delayed);
    void TestRun();

  protected:
    void Awake() override;
    void Update() override;

  private:
    engine::Task<void> RunAfter(float delay);
    // Counts the starts, so that a delayed start of an earlier use never plays a later one.
    int runs_ = 0;
};

class AudioPlayerReference : public ComponentReference<AudioPlayer> {
  public:
    using ComponentReference<AudioPlayer>::ComponentReference;
};

class AudioPlayerPool : public ComponentPool<AudioPlayer> {
  public:
    AudioPlayerReference _Reference;
    engine::AssetReference* Reference() override { return ReferenceOrNull(_Reference); }
    void Configure(const engine::CatalogEntry& entry) override {
        ComponentPool<AudioPlayer>::Configure(entry);
        _Reference = AudioPlayerReference(entry.reference);
    }
};

class AudioPlayerStoreSO : public ComponentStoreSO<AudioPlayerPool, AudioPlayer> {
  public:
    std::string_view ConstType() const override { return "AudioPlayerConst"; }
};

class AudioPlayerSytem : public ComponentSystem<AudioPlayerStoreSO, AudioPlayerPool, AudioPlayer> {
  public:
    // The pools, then the mixer "AudioMixer" without blocking start-up.
    void Run() override;
    void Unload(bool isForce) override { ComponentSystem::Unload(isForce); }

    engine::AudioMixerGroup* Master() const { return Group(0); }
    engine::AudioMixerGroup* Music() const { return Group(1); }
    engine::AudioMixerGroup* Sound() const { return Group(2); }
    const std::vector<engine::AudioMixerGroup*>& Groups() const { return mGroups; }
    engine::AudioMixer* Mixer() const { return mMixer.get(); }
    // Puts a mixer in place (what Run's load does when it completes).
    void SetMixer(std::shared_ptr<engine::AudioMixer> mixer);

    void SetMasterVolume(float volume) { Set("MasterVolume", volume); }
    void SetMusicVolume(float volume) { Set("MusicVolume", volume); }
    void SetSoundVolume(float volume) { Set("SoundVolume", volume); }
    // Decibels; 0 without a mixer.
    float GetMasterVolume() const { return Get("MasterVolume"); }
    float GetMusicVolume() const { return Get("MusicVolume"); }
    float GetSoundVolume() const { return Get("SoundVolume"); }

  private:
    engine::AudioMixerGroup* Group(std::size_t i) const { return i < mGroups.size() ? mGroups[i] : nullptr; }
    void Set(const char* parameter, float dB) {
        if (mMixer)
            mMixer->SetFloat(parameter, dB);
    }
    float Get(const char* parameter) const {
        float dB = 0;
        if (mMixer)
            mMixer->GetFloat(parameter, dB);
        return dB;
    }
    engine::Task<void> LoadMixer();

    std::shared_ptr<engine::AudioMixer> mMixer;
    std::vector<engine::AudioMixerGroup*> mGroups;
};

class AudioSystem : public TSystem {
  public:
    engine::Ref<AudioClipSystem> Clips;
    engine::Ref<AudioPlayerSytem> Players;
    float mMax = 80;
    engine::Ref<AudioPlayer> BGMPlayer;

    void Run() override;
    void Stop() override;
    engine::Task<void> Auto(std::string group);

    // The level-music folder of the content root, ending in '/' (GameGloble::BgmPath answers it).
    static std::string BgmFolder();

    engine::AudioMixerGroup* MasterMixer() const { return Players ? Players->Master() : nullptr; }
    engine::AudioMixerGroup* MusicMixer() const { return Players ? Players->Music() : nullptr; }
    engine::AudioMixerGroup* SoundMixer() const { return Players ? Players->Sound() : nullptr; }

    // A player of the pool `name` with the clip of `key`, started after `delayed` real seconds (a
    // negative delay leaves it unstarted); none when the pool or the clip is missing.
    engine::Task<AudioPlayer*> Allot(std::string name, std::string key, bool isLoop, float delayed);
    engine::Task<AudioPlayer*> Music(std::string key, bool isLoop, float delayed);
    engine::Task<AudioPlayer*> Sound(std::string key, bool isLoop, float delayed);
    void SoundAsync(std::string name, float delayed);
    // Level music "BGM/" + name + ".mp3" from the streaming folder, looping.
    void BGMAsync(std::string name);
    void BGMStop();

    void SetMasterVolume(float value);
    void SetMusicVolume(float value);
    void SetSoundVolume(float value);
    float GetMasterVolume() const;
    float GetMusicVolume() const;
    float GetSoundVolume() const;

  private:
    engine::Task<void> PlayBgm(std::string name);
    engine::Task<void> SoundOnce(std::string name, float delayed);
    float ToDecibels(float value) const { return mMax * value - 80; }
    float FromDecibels(float dB) const { return mMax > 0 ? (dB + 80) / mMax : 0; }
    // The level-music clip, kept alive while it plays.
    std::shared_ptr<engine::AudioClip> bgmClip_;
};
