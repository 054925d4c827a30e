/*
 * Plays named sounds on a pool of audio sources and music on a source of its own. PlayAudio takes
 * a source from idleAudioSources or adds one, files it in playingAudioSources under the name, and
 * RecoverAudioSource later moves it back. Clips stay in audioClips, which owns them while the
 * sources get raw pointers.
 */
#include "presentation/AudioManager.h"

#include "data/GameGloble.h"
#include "engine/core/Log.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "framework/LevelMusicRecord.h"
#include "framework/RELoader.h"
#include "framework/WWWLoader.h"

void AudioManager::OnCreated() {
    SingletonBehaviour<AudioManager>::OnCreated();
    BgmAudio = gameObject()->AddComponent<engine::AudioSource>();
}

// The cache key is the name alone, so path counts only on a name's first lookup. A null result is
// stored too and is not loaded again.
engine::AudioClip* AudioManager::FindAudioClip(const std::string& name, const std::string& path) {
    if (name.empty())
        return nullptr;
    auto it = audioClips.find(name);
    if (it == audioClips.end())
        it = audioClips.emplace(name, RELoader::Load<engine::AudioClip>(name, path, false)).first;
    return it->second.get();
}

void AudioManager::PlayAudio(const std::string& name, bool loop, bool autoRecover, const std::string& path) {
    if (auto it = playingAudioSources.find(name); it != playingAudioSources.end())
        RecoverAudioSource(name, it->second.get());
    engine::AudioClip* clip = FindAudioClip(name, path);
    if (!clip) {
        engine::Log::Warning("Can`t find audio. Name:" + name);
        return;
    }
    engine::Ref<engine::AudioSource> source;
    // References whose source is gone test false and are dropped here until a usable one turns up
    // or the queue is empty.
    while (!idleAudioSources.empty() && !source) {
        source = idleAudioSources.front();
        idleAudioSources.pop_front();
    }
    if (!source) {
        source = gameObject()->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
    }
    playingAudioSources[name] = source;
    source->clip = clip;
    source->loop = loop;
    AudioSystem* audio = Game::Audio();
    source->outputAudioMixerGroup = audio ? audio->SoundMixer() : nullptr;
    source->Play();
    // A clip of 1.5 s gives 1500 + 100 = 1600 ms.
    if (autoRecover)
        StartTask([this, name,
                   ms = static_cast<int>(clip->length() * 1000) + 100] { return RecoverLater(name, ms); },
                  "AudioManager.PlayAudio");
}

// The name is taken by value because the coroutine still needs it after the wait, when a caller's
// string may be gone.
engine::Task<void> AudioManager::RecoverLater(std::string name, int ms) {
    const engine::CancellationToken alive = destroyCancellationToken();
    co_await engine::DelayRealtime(ms / 1000.0, alive);
    RecoverAudioSource(name, nullptr);
}

void AudioManager::RecoverAudioSource(const std::string& name, engine::AudioSource* source) {
    auto it = playingAudioSources.find(name);
    if (!source) {
        if (it == playingAudioSources.end() || !it->second)
            return;
        source = it->second.get();
    }
    source->Stop();
    source->clip = nullptr;
    if (it != playingAudioSources.end())
        playingAudioSources.erase(it);
    idleAudioSources.emplace_back(source);
}

void AudioManager::PlayBgm(const std::string& name) {
    std::shared_ptr<engine::AudioClip> clip;
    // A name holding a slash, a backslash or ".." is not loaded and ends in the warning below,
    // which keeps the path inside the music folder.
    const bool safe = name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                      name.find("..") == std::string::npos;
    // The callback writes to a local by reference and clip is read right afterwards, so it has to
    // run before LoadAudio returns.
    if (safe)
        WWWLoader::LoadAudio(GameGloble::BgmPath() + name + ".mp3", [&clip](auto loaded) { clip = loaded; });
    if (!clip) {
        engine::Log::Warning("Not find bgm audio clip. Name:" + name);
        return;
    }
    // The prefix keeps a music track apart from a sound effect of the same name.
    audioClips["BGM:" + name] = clip;
    BgmAudio->clip = clip.get();
    BgmAudio->loop = true;
    AudioSystem* audio = Game::Audio();
    BgmAudio->outputAudioMixerGroup = audio ? audio->MusicMixer() : nullptr;
    BgmAudio->Play();
    ILevelMusicRecord::Get().RememberLevelBgm(name);
}

void AudioManager::StopBgm() {
    if (BgmAudio)
        BgmAudio->Stop();
}
