/*
 * Builds a working audio system from shipped content and publishes it through Game::Instance.
 * Player templates and both stores are in place before the system runs, and frames are then
 * stepped until its mixer exists.
 */
#include "support/HostedAudio.h"

#include <memory>

#include "engine/assets/Asset.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"

namespace testsupport {

AudioSystem* HostAudio() {
    engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
    // The catalog is loaded only when its clip list is absent, so a test that already loaded it
    // does not load it twice.
    if (!engine::Catalog::HasList("AudioClipStoreSO"))
        engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
    // Each pool name becomes a template that builds a bare object with an AudioPlayer.
    for (const char* pool : {"AudioPlayer_Music", "AudioPlayer_Sound"})
        engine::Templates::Register(pool, [pool](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::Create(pool, parent);
            go->AddComponent<AudioPlayer>();
            return go;
        });
    engine::GameObject* go = engine::GameObject::Create("AudioSystem");
    auto* audio = go->AddComponent<AudioSystem>();
    audio->Clips = engine::GameObject::Create("Clips", go->transform())->AddComponent<AudioClipSystem>();
    auto clips = std::make_shared<AudioClipStoreSO>();
    clips->LoadCatalog("AudioClipStoreSO");
    audio->Clips->SetStore(clips);
    audio->Players = engine::GameObject::Create("Players", go->transform())->AddComponent<AudioPlayerSytem>();
    auto players = std::make_shared<AudioPlayerStoreSO>();
    players->LoadCatalog("AudioPlayerStoreSO");
    audio->Players->SetStore(players);
    audio->Run();
    // Waits at most 10 frames, so the mixer may still be null on return if it takes longer.
    engine::Engine::RunUntil([audio] { return audio->Players->Mixer() != nullptr; }, 10);
    Game::Instance = std::make_shared<Game>();
    Game::Instance->SetSystems(nullptr, nullptr, nullptr, audio, nullptr);
    return audio;
}

void DropAudio() {
    Game::Instance.reset();
}

}  // namespace testsupport
