// An older, self-contained scene audio manager: sounds by name on reusable audio sources of its own
// object, and one music source. Kept for scenes that hold it; the game's own sounds go through the
// audio system. A name plays on at most one source at a time; auto-recovered sources are idle again
// 100 ms after their clip's length (real time). Main thread only.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/audio/AudioSource.h"
#include "framework/SingletonBehaviour.h"

class AudioManager : public SingletonBehaviour<AudioManager> {
  public:
    std::map<std::string, engine::Ref<engine::AudioSource>> playingAudioSources;
    std::deque<engine::Ref<engine::AudioSource>> idleAudioSources;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> audioClips;
    engine::Ref<engine::AudioSource> BgmAudio;

    // None for an empty name; a failed load is remembered as none.
    engine::AudioClip* FindAudioClip(const std::string& name, const std::string& path);
    void PlayAudio(const std::string& name, bool loop, bool autoRecover, const std::string& path);
    // With no source: the one playing under `name`.
    void RecoverAudioSource(const std::string& name, engine::AudioSource* source);
    void PlayBgm(const std::string& name);
    void StopBgm();

  protected:
    void OnCreated() override;

  private:
    engine::Task<void> RecoverLater(std::string name, int ms);
};
