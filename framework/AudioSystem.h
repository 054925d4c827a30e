// The audio system front with its two keyed systems: the clip system (audio clips by key from the clip
// store, or straight from the loader for other keys) and the player system (pools of audio players,
// "Music" and "Sound"). Run and Stop run and stop both; the scene switch drives their group loads.
// not yet complete: playing, the mixer and its volumes, level music and the players' own timing come
// later; this is the store-driven part. Main thread only.
#pragma once

#include "engine/assets/Asset.h"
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

class AudioPlayer : public ComponentItem {
  public:
    float runTime = 0;
    void Repair(int) override {
        isRuning = false;
        runTime = 0;
    }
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

class AudioPlayerSytem : public ComponentSystem<AudioPlayerStoreSO, AudioPlayerPool, AudioPlayer> {};

class AudioSystem : public TSystem {
  public:
    engine::Ref<AudioClipSystem> Clips;
    engine::Ref<AudioPlayerSytem> Players;

    void Run() override {
        if (Clips)
            Clips->Run();
        if (Players)
            Players->Run();
    }
    void Stop() override {
        if (Clips)
            Clips->Stop();
        if (Players)
            Players->Stop();
    }
};
