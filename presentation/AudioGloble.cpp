/*
 * Turns interface events and arm classes into sound keys. The Play methods hand their key to
 * OneShot, which asks Game::Audio() anew on each call and stays silent without an audio system;
 * GetRunAudioNameByActorType plays nothing and just returns a key for the caller to use.
 */
#include "presentation/AudioGloble.h"

#include "framework/AudioSystem.h"
#include "framework/Game.h"

namespace {

void OneShot(std::string_view key) {
    if (AudioSystem* audio = Game::Audio())
        audio->SoundAsync(std::string(key), 0);
}

}  // namespace

void AudioGloble::PlayGold() {
    OneShot(AudioClipConst::AUDIO_UI_BUY);
}
void AudioGloble::PlayViewClose() {
    OneShot(AudioClipConst::AUDIO_UI_CLOSE);
}
void AudioGloble::PlayBtnEnter() {
    OneShot(AudioClipConst::AUDIO_UI_MOVE);
}
void AudioGloble::PlayBtnClick() {
    OneShot(AudioClipConst::AUDIO_UI_CLICK);
}
void AudioGloble::PlayWeaponRepair() {
    OneShot(AudioClipConst::AUDIO_UI_XIULI);
}
void AudioGloble::PlayWeaponReplace() {
    OneShot(AudioClipConst::AUDIO_UI_ZHUANGBEI);
}
void AudioGloble::PlayBtnAddOrDel() {
    OneShot(AudioClipConst::AUDIO_UI_JIAJIAN);
}

// None and values outside the enum both reach the final return, so callers must expect an empty
// string.
std::string AudioConfig::GetRunAudioNameByActorType(ActorArmClass armClass) {
    switch (armClass) {
        case ActorArmClass::QB:
            return std::string(AudioName::AudioRunQB);
        case ActorArmClass::BB:
            return std::string(AudioName::AudioRunBB);
        case ActorArmClass::ZJ:
            return std::string(AudioName::AudioRunZJB);
        case ActorArmClass::ZC:
            return std::string(AudioName::AudioRunTSC);
        case ActorArmClass::None:
            break;
    }
    return {};
}
