/*
 * Runs each source's play state on its own clock and, when a device is open, mirrors it to
 * SDL_mixer. A source holds a channel number that AudioDevice::Start hands out and passes it back
 * to Halt, SetPaused and SetVolume: -1 is no output, -2 the music stream, 0 and up a mixing
 * channel. The loaded sounds and the stream's current owner are shared by all sources through D().
 * Without a device those calls do nothing, while the clock and flags go on working.
 */
#include "engine/audio/AudioSource.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct Device {
    bool open = false;
    // Decoded sounds by path, kept until Close. A null entry marks a file that failed to load.
    std::map<std::string, Mix_Chunk*> chunks;
    Mix_Music* music = nullptr;
    std::string musicPath;
    // Not owned. A source that holds the stream clears this through Halt when it stops or is
    // destroyed, so it does not dangle.
    AudioSource* musicOwner = nullptr;
};

// Never destroyed: sources left at exit may be freed after every other static.
Device& D() {
    static Device* device = new Device();
    return *device;
}

float GroupGain(const AudioMixerGroup* g) {
    return g ? g->Gain() : 1.0f;
}

}  // namespace

// Only the settings are copied. The copy keeps channel_ at -1 and is not playing, so destroying it
// cannot halt the original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      volume(other.volume),
      pitch(other.pitch),
      spatialBlend(other.spatialBlend),
      outputAudioMixerGroup(other.outputAudioMixerGroup) {}

AudioSource::~AudioSource() {
    if (channel_ != -1)
        AudioDevice::Halt(channel_, this);
}

void AudioSource::Start() {
    if (playOnAwake && !playing_)
        Play();
}

void AudioSource::Play() {
    if (!clip)
        return;
    // Playing again restarts the sound; without this halt the old one would go on under the new
    // one on another channel.
    if (channel_ != -1)
        AudioDevice::Halt(channel_, this);
    playing_ = true;
    paused_ = false;
    time_ = 0;
    const bool stream = outputAudioMixerGroup && outputAudioMixerGroup->streams();
    // playing_ is already set and stays set if this returns -1, so a source that cannot be heard
    // still runs for its clip's length.
    channel_ = AudioDevice::Start(*clip, loop, stream, this);
    if (channel_ != -1)
        AudioDevice::SetVolume(channel_, volume * GroupGain(outputAudioMixerGroup));
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
    if (channel_ != -1)
        AudioDevice::Halt(channel_, this);
    channel_ = -1;
}

void AudioSource::Pause() {
    if (!playing_)
        return;
    paused_ = true;
    if (channel_ != -1)
        AudioDevice::SetPaused(channel_, true);
}

void AudioSource::UnPause() {
    if (!playing_)
        return;
    paused_ = false;
    if (channel_ != -1)
        AudioDevice::SetPaused(channel_, false);
}

void AudioSource::Update() {
    if (!playing_ || paused_)
        return;
    time_ += Time::unscaledDeltaTime();
    const float length = clip ? clip->length() : 0;
    // A clip taken away during play ends it too, even for a looping source.
    if (!clip || (!loop && time_ >= length)) {
        Stop();
        return;
    }
    // Drops the whole loops already played: with a length of 2 s and a time of 5 s, 5 / 2
    // truncates to 2 and the time becomes 1 s.
    if (loop && length > 0 && time_ >= length)
        time_ -= length * static_cast<float>(static_cast<int>(time_ / length));
    // Sent again on each playing frame, so changes to the source's volume or to the mixer are
    // heard while the sound runs.
    if (channel_ != -1)
        AudioDevice::SetVolume(channel_, volume * GroupGain(outputAudioMixerGroup));
}

void AudioSource::OnDisable() {
    Stop();
}

bool AudioDevice::Open(bool headless) {
    if (D().open)
        return true;
    if (headless)
        return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    // The backend already said that there is no sound device; the dummy driver hears nothing.
    if (!driver || std::string(driver) == "dummy")
        return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("Sound output could not start, sounds are silent: ") + Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(32);
    D().open = true;
    return true;
}

void AudioDevice::Close() {
    Device& d = D();
    if (!d.open)
        return;
    // Playback has to end before the chunks and music it reads from are freed, and both are freed
    // before the device closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : d.chunks)
        Mix_FreeChunk(chunk);
    d.chunks.clear();
    if (d.music)
        Mix_FreeMusic(d.music);
    d = Device{};
    Mix_CloseAudio();
}

bool AudioDevice::isNull() {
    return !D().open;
}

int AudioDevice::Start(const AudioClip& clip, bool loop, bool stream, AudioSource* owner) {
    Device& d = D();
    if (!d.open)
        return -1;
    if (stream) {
        // The former owner stops itself, which ends its clock as well and comes back through Halt
        // to clear musicOwner.
        if (d.musicOwner && d.musicOwner != owner)
            d.musicOwner->Stop();
        // The last track stays loaded, so playing it again skips the load. After a failed load the
        // path is emptied and the next attempt tries the file again.
        if (d.musicPath != clip.path()) {
            if (d.music)
                Mix_FreeMusic(d.music);
            d.music = Mix_LoadMUS(clip.path().c_str());
            d.musicPath = d.music ? clip.path() : std::string();
            if (!d.music) {
                Log::Warning("[Error] AudioSource cannot stream " + clip.path());
                return -1;
            }
        }
        Mix_PlayMusic(d.music, loop ? -1 : 0);
        d.musicOwner = owner;
        return -2;
    }
    auto it = d.chunks.find(clip.path());
    if (it == d.chunks.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(clip.path().c_str());
        if (!chunk)
            Log::Warning("[Error] AudioSource cannot decode " + clip.path());
        // The null result of a failed decode is stored too, so the file is tried and warned about
        // once, not at every play.
        it = d.chunks.emplace(clip.path(), chunk).first;
    }
    if (!it->second)
        return -1;
    // Mix_PlayChannel picks a free channel and gives -1 when all are busy. The lower bound keeps a
    // result from being taken for the stream's -2.
    return std::max(-1, Mix_PlayChannel(-1, it->second, loop ? -1 : 0));
}

void AudioDevice::Halt(int channel, const AudioSource* owner) {
    Device& d = D();
    if (!d.open)
        return;
    if (channel == -2) {
        // A source that no longer owns the stream must not silence the one that does.
        if (d.musicOwner == owner) {
            Mix_HaltMusic();
            d.musicOwner = nullptr;
        }
    } else if (channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

void AudioDevice::SetPaused(int channel, bool paused) {
    if (!D().open)
        return;
    if (channel == -2)
        paused ? Mix_PauseMusic() : Mix_ResumeMusic();
    else if (channel >= 0)
        paused ? Mix_Pause(channel) : Mix_Resume(channel);
}

void AudioDevice::SetVolume(int channel, float volume) {
    if (!D().open)
        return;
    // Gains above 1, as from a positive decibel setting, are capped. Adding 0.5 rounds to the
    // nearest step: 0.7 * 128 + 0.5 = 90.1 gives 90.
    const int v = static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
    if (channel == -2)
        Mix_VolumeMusic(v);
    else if (channel >= 0)
        Mix_Volume(channel, v);
}

}  // namespace engine
