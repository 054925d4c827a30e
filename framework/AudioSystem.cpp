/*
 * Plays sounds and music through pooled players and turns 0..1 volumes into mixer decibels. Allot
 * takes a player from its pool, then loads a clip, puts it on the player and asks it to run; the
 * player counts its playing time in Update and hands itself back through Stop. Level music goes
 * another way: PlayBgm loads a file and keeps one player until BGMStop. The mixer arrives from a
 * background task, so until SetMixer has run the groups are null and volume changes are dropped.
 */
#include "framework/AudioSystem.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "framework/AALoader.h"
#include "framework/LevelMusicRecord.h"
#include "framework/WWWLoader.h"

bool AudioUtils::Set_Enable(engine::AudioSource* source, bool enabled) {
    if (!source)
        return false;
    source->setEnabled(enabled);
    return true;
}
bool AudioUtils::Set_Clip(engine::AudioSource* source, engine::AudioClip* clip) {
    if (!source || !clip)
        return false;
    source->clip = clip;
    return true;
}
bool AudioUtils::Set_Loop(engine::AudioSource* source, bool loop) {
    if (!source)
        return false;
    source->loop = loop;
    return true;
}
bool AudioUtils::Set_Awake(engine::AudioSource* source, bool awake) {
    if (!source)
        return false;
    source->playOnAwake = awake;
    return true;
}
bool AudioUtils::Set_3D(engine::AudioSource* source, float blend) {
    if (!source)
        return false;
    source->spatialBlend = blend;
    return true;
}
bool AudioUtils::Set_Mixer(engine::AudioSource* source, engine::AudioMixerGroup* group) {
    if (!source || !group)
        return false;
    source->outputAudioMixerGroup = group;
    return true;
}
bool AudioUtils::Set_Volume(engine::AudioSource* source, float volume) {
    if (!source)
        return false;
    source->volume = volume;
    return true;
}

// A source assigned beforehand is kept. Playing on awake is switched off so that sound begins only
// through an explicit start.
void AudioPlayer::Awake() {
    if (!_Source) {
        engine::AudioSource* source = GetComponent<engine::AudioSource>();
        _Source = source ? source : gameObject()->AddComponent<engine::AudioSource>();
    }
    _Source->playOnAwake = false;
}

// Silences the player for its next use. Volume, mixer group and spatial blend are left as they
// were, so whoever takes the player sets those it depends on.
void AudioPlayer::Repair(int) {
    isRuning = false;
    delayTime = 0;
    runTime = 0;
    // Raised before the source check, so a delayed start still waiting finds its number outdated
    // even when there is no source.
    ++runs_;
    if (!_Source)
        return;
    _Source->Stop();
    _Source->setEnabled(false);
    _Source->playOnAwake = false;
    _Source->clip = nullptr;
    _Source->loop = false;
}

void AudioPlayer::Run(float delay) {
    if (!IsHaveClip())
        return;
    StartTask([this, delay] { return RunAfter(delay); }, "AudioPlayer.Run");
}

// Waits, then plays, provided this is still the latest start. Each call takes a new number: if it
// takes 5 and Repair or another Run raises runs_ to 6 during the wait, 5 no longer matches and
// nothing plays.
engine::Task<void> AudioPlayer::RunAfter(float delay) {
    const int run = ++runs_;
    // Whole milliseconds, cut toward zero: 0.25 gives 250 and a wait of 0.25 s, while 0.0005 gives
    // 0 and starts without waiting, as a negative delay does.
    const int ms = static_cast<int>(delay * 1000);
    // The token is a local: a temporary in a co_await operand may be destroyed twice by g++ 12.
    const engine::CancellationToken alive = destroyCancellationToken();
    if (ms > 0)
        co_await engine::DelayRealtime(ms / 1000.0, alive);
    // A player handed back (and perhaps out again) meanwhile is no longer this start's.
    if (run != runs_ || !IsHaveClip())
        co_return;
    SetEnabled(true);
    _Source->Play();
    runTime = 0;
    isRuning = true;
}

void AudioPlayer::Stop() {
    if (!IsHaveClip())
        return;
    runTime = 0;
    isRuning = false;
    _Source->Stop();
    // Comes last because it gives the player up to the pool.
    Recovery();
}

void AudioPlayer::Pause() {
    if (!IsHaveClip())
        return;
    _Source->Pause();
    // Clearing this freezes runTime and keeps Update from taking a paused sound for a finished
    // one.
    isRuning = false;
}

void AudioPlayer::Resume() {
    if (!IsHaveClip())
        return;
    _Source->UnPause();
    isRuning = true;
}

void AudioPlayer::Update() {
    if (!IsHaveClip() || !isRuning || _Source->loop)
        return;
    // Real time: a sound plays at its own speed whatever the game speed, so its end is counted so too.
    runTime += engine::Time::unscaledDeltaTime();
    // A 2 s clip ends at 2.2 s by this count. The source is asked too, so a sound that stopped
    // early does not hold its player until the time is up.
    if (runTime >= PlayTime() || !_Source->isPlaying())
        Stop();
}

void AudioPlayer::SetClip(engine::AudioClip* clip) {
    if (_Source)
        _Source->clip = clip;
}
void AudioPlayer::SetLoop(bool loop) {
    if (_Source)
        _Source->loop = loop;
}
void AudioPlayer::SetGroup(engine::AudioMixerGroup* group) {
    if (_Source)
        _Source->outputAudioMixerGroup = group;
}
void AudioPlayer::SetVolume(float volume) {
    if (_Source)
        _Source->volume = volume;
}
void AudioPlayer::SetEnabled(bool enabled) {
    if (_Source)
        _Source->setEnabled(enabled);
}
void AudioPlayer::SetAwake(bool awake) {
    if (_Source)
        _Source->playOnAwake = awake;
}
void AudioPlayer::Set3D(float blend) {
    if (_Source)
        _Source->spatialBlend = blend;
}
void AudioPlayer::SetDelayed(float delayed) {
    if (_Source)
        delayTime = delayed;
}

void AudioPlayer::TestRun() {
    if (!IsHaveClip())
        return;
    SetEnabled(true);
    _Source->Play();
    runTime = 0;
    isRuning = true;
}

void AudioPlayerSytem::Run() {
    ComponentSystem::Run();
    StartTask([this] { return LoadMixer(); }, "AudioPlayerSytem.LoadMixer");
}

engine::Task<void> AudioPlayerSytem::LoadMixer() {
    engine::TextAsset* text = nullptr;
    try {
        text = co_await AALoader::LoadAsset<engine::TextAsset>("AudioMixer");
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[Error] AudioPlayerSytem no mixer AudioMixer: ") + e.what());
        co_return;
    }
    if (text)
        SetMixer(engine::AudioMixer::FromJson(text->text(), "AudioMixer"));
}

// The groups are bare pointers obtained from the mixer, so both are replaced together. Master,
// Music and Sound are picked from this list by index 0, 1 and 2, which makes the order of the
// found groups matter.
void AudioPlayerSytem::SetMixer(std::shared_ptr<engine::AudioMixer> mixer) {
    mMixer = std::move(mixer);
    mGroups = mMixer ? mMixer->FindMatchingGroups("Master") : std::vector<engine::AudioMixerGroup*>{};
}

void AudioSystem::Run() {
    if (Clips)
        Clips->Run();
    if (Players)
        Players->Run();
}

void AudioSystem::Stop() {
    if (Clips)
        Clips->Stop();
    if (Players)
        Players->Stop();
}

// The players' load begins once the clips' load is done, and a failure of the clips leaves here
// before the players are touched.
engine::Task<void> AudioSystem::Auto(std::string group) {
    if (Clips)
        co_await Clips->Auto(group);
    if (Players)
        co_await Players->Auto(group);
}

// Takes the player first and holds it in a Ref across the wait for the clip; the second null test
// covers a player that is gone by then.
engine::Task<AudioPlayer*> AudioSystem::Allot(std::string name, std::string key, bool isLoop, float delayed) {
    if (!Players)
        co_return nullptr;
    engine::Ref<AudioPlayer> player = co_await Players->Load(name);
    if (!player)
        co_return nullptr;
    // Another pool name, or a mixer not loaded yet, gives no group, and the player then keeps the
    // output it already has.
    engine::AudioMixerGroup* group = name == AudioPlayerConst::MUSIC   ? MusicMixer()
                                     : name == AudioPlayerConst::SOUND ? SoundMixer()
                                                                       : nullptr;
    if (group)
        player->SetGroup(group);
    engine::AudioClip* clip = nullptr;
    if (Clips && !key.empty()) {
        // A failed load is treated like a missing clip; letting the exception out would skip the
        // Recovery below and keep the player from its pool.
        try {
            clip = co_await Clips->Load(key);
        } catch (const std::exception&) {
            clip = nullptr;  // reported below, with the key
        }
    }
    if (!player)
        co_return nullptr;
    if (!clip) {
        // An unplayable player would never be stopped, so never handed back: give it back now.
        if (!key.empty())
            engine::Log::Warning("Can`t find audio. Name:" + key);
        player->Recovery();
        co_return nullptr;
    }
    player->SetClip(clip);
    // Repair does not reset the volume, so one left by an earlier use is overwritten here.
    player->SetVolume(1);
    player->SetLoop(isLoop);
    if (delayed >= 0)
        player->Run(delayed);
    co_return player.get();
}

engine::Task<AudioPlayer*> AudioSystem::Music(std::string key, bool isLoop, float delayed) {
    return Allot(std::string(AudioPlayerConst::MUSIC), std::move(key), isLoop, delayed);
}

engine::Task<AudioPlayer*> AudioSystem::Sound(std::string key, bool isLoop, float delayed) {
    return Allot(std::string(AudioPlayerConst::SOUND), std::move(key), isLoop, delayed);
}

void AudioSystem::SoundAsync(std::string name, float delayed) {
    // The task's own frame holds what it needs: a lambda's captures would be gone after its first wait.
    StartTask([this, &name, delayed] { return SoundOnce(std::move(name), delayed); },
              "AudioSystem.SoundAsync");
}

engine::Task<void> AudioSystem::SoundOnce(std::string name, float delayed) {
    co_await Sound(std::move(name), false, delayed);
}

void AudioSystem::BGMAsync(std::string name) {
    StartTask([this, name = std::move(name)] { return PlayBgm(name); }, "AudioSystem.BGMAsync");
}

std::string AudioSystem::BgmFolder() {
    return engine::Paths::StreamingAssetsPath() + "/BGM/";
}

engine::Task<void> AudioSystem::PlayBgm(std::string name) {
    std::shared_ptr<engine::AudioClip> clip;
    // A name is a file of the music folder, never a path that leads out of it.
    const bool safe = name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                      name.find("..") == std::string::npos;
    co_await engine::NextFrame();
    if (safe)
        WWWLoader::LoadAudio(BgmFolder() + name + ".mp3", [&clip](auto loaded) { clip = loaded; });
    // A refused name leaves the clip null and ends here like a missing file, before a player is
    // taken or the current music touched.
    if (!clip) {
        engine::Log::Warning("Not find bgm audio clip. Name:" + name);
        co_return;
    }
    if (!BGMPlayer) {
        BGMPlayer = co_await Players->Load(std::string(AudioPlayerConst::MUSIC));
        if (!BGMPlayer)
            co_return;
    }
    bgmClip_ = clip;
    BGMPlayer->SetClip(clip.get());
    BGMPlayer->SetLoop(true);
    BGMPlayer->SetGroup(MusicMixer());
    BGMPlayer->Run(0);
    ILevelMusicRecord::Get().RememberLevelBgm(name);
}

// The player is stopped before the clip it plays is released. Dropping the reference makes the
// next PlayBgm take a player from the pool again.
void AudioSystem::BGMStop() {
    if (BGMPlayer)
        BGMPlayer->Stop();
    BGMPlayer = nullptr;
    bgmClip_.reset();
}

// With mMax at 80, 1 becomes 0 dB, 0.5 becomes -40 dB and 0 becomes -80 dB. The value is not
// clamped here.
void AudioSystem::SetMasterVolume(float value) {
    if (Players)
        Players->SetMasterVolume(ToDecibels(value));
}
void AudioSystem::SetMusicVolume(float value) {
    if (Players)
        Players->SetMusicVolume(ToDecibels(value));
}
void AudioSystem::SetSoundVolume(float value) {
    if (Players)
        Players->SetSoundVolume(ToDecibels(value));
}
// Answers 0 without a player system, but 1 when that system has no mixer: its 0 dB gives (0 + 80)
// / 80.
float AudioSystem::GetMasterVolume() const {
    return Players ? FromDecibels(Players->GetMasterVolume()) : 0;
}
float AudioSystem::GetMusicVolume() const {
    return Players ? FromDecibels(Players->GetMusicVolume()) : 0;
}
float AudioSystem::GetSoundVolume() const {
    return Players ? FromDecibels(Players->GetSoundVolume()) : 0;
}

namespace {

// Music played without a save record to hold it (the audio's own tests, a tool).
class NoRecord final : public ILevelMusicRecord {
  public:
    void RememberLevelBgm(const std::string&) override {
        NoteDefault("ILevelMusicRecord", "the level music is not remembered");
    }
};

}  // namespace

ILevelMusicRecord& ILevelMusicRecord::Default() {
    static NoRecord none;
    return none;
}
