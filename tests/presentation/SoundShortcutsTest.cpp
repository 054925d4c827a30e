// The sound shortcuts over the shipped content: marching sounds by arm class, the button sounds, and
// the scene audio manager's reused and recovered sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Addressables.h"
#include "engine/assets/Catalog.h"
#include "engine/assets/ResourceStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutFile.h"
#include "engine/ui/Widgets.h"
#include "framework/AudioSystem.h"
#include "framework/Game.h"
#include "game/RootSystems.h"
#include "presentation/AudioGloble.h"
#include "presentation/AudioManager.h"
#include "presentation/UIButtonAudio.h"

namespace {

// Drives the sound entry points and reads back which clips are playing. Each test starts from a
// reset engine with the content root set to the source tree's assets, the game's systems built on
// a "Launcher" object and the audio system started. The usual path is to trigger a sound, run a
// few frames, then compare the clip keys collected by Playing(). The layout check and the scene
// audio manager test look at components and sources directly instead.
class SoundShortcuts : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset();
        engine::Paths::SetContentRoot(std::string(TAVREL_SOURCE_DIR) + "/assets");
        Game::Instance = std::make_shared<Game>();
        RootSystems::Build(engine::GameObject::Create("Launcher"), *Game::Instance);
        Game::Audio()->Run();
        // Players->Mixer() can still be null when Run returns, so the engine is stepped until it
        // is set. The limit of 10 keeps a mixer that never arrives from hanging the test.
        engine::Engine::RunUntil([] { return Game::Audio()->Players->Mixer() != nullptr; }, 10);
    }
    void TearDown() override {
        Reset();
        Game::Instance.reset();
    }
    static void Reset() {
        engine::Engine::Reset();
        engine::Addressables::Reset();
        engine::Catalog::Reset();
        engine::ResourceStore::Reset();
    }
    // The keys of the clips that handed-out players are playing.
    static std::vector<std::string> Playing() {
        std::vector<std::string> keys;
        // Players that are not running or hold no clip are dropped, so a sound that has ended no
        // longer counts. The order is that of the object search, which is why the tests compare a
        // single key or just the size.
        for (AudioPlayer* p : engine::FindObjectsOfType<AudioPlayer>(true)) {
            if (p->isRuning && p->IsHaveClip())
                keys.push_back(p->_Source->clip->name());
        }
        return keys;
    }
};

TEST_F(SoundShortcuts, MarchingSoundsByArmClass) {
    // Four arm classes have a clip name. None and the cast value 9 must both give an empty string
    // rather than fall back to another class's sound.
    const std::pair<ActorArmClass, const char*> cases[] = {{ActorArmClass::QB, "Run_QiBing"},
                                                           {ActorArmClass::BB, "Run_BuBing"},
                                                           {ActorArmClass::ZJ, "Run_ZhongJiaBing"},
                                                           {ActorArmClass::ZC, "Run_TouShiChe"},
                                                           {ActorArmClass::None, ""},
                                                           {static_cast<ActorArmClass>(9), ""}};
    for (const auto& [arm, name] : cases)
        EXPECT_EQ(AudioConfig::GetRunAudioNameByActorType(arm), name);
}

TEST_F(SoundShortcuts, AButtonClicksAlwaysAndHoversOnlyWhenItCanBePressed) {
    UIButtonAudio* b = engine::GameObject::Create("Button")->AddComponent<UIButtonAudio>();
    b->hasButton = true;
    b->buttonInteractable = false;
    // Both handlers run before a frame passes, so the one-key result below checks two things at
    // once: the click sounded and the hover on the disabled button did not.
    b->OnPointerEnter();
    b->OnPointerClick();
    engine::Engine::RunFrames(3);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"Audio_UI_Click"}));
    // Gives the click time to end; a click still playing would appear beside Audio_UI_Move in the
    // next comparison.
    engine::Engine::RunFrames(60);
    b->buttonInteractable = true;
    b->OnPointerEnter();
    engine::Engine::RunFrames(3);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"Audio_UI_Move"}));
}

TEST_F(SoundShortcuts, EveryLayoutButtonCarriesTheButtonSounds) {
    int buttons = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(TAVREL_SOURCE_DIR) + "/assets/ui")) {
        // The game's layouts (the authoring kit's own, under dev/, belong to its tool).
        if (!file.is_regular_file() || file.path().extension() != ".xml")
            continue;
        engine::GameObject* root = engine::ui::LayoutFile::Build(file.path().string(), nullptr);
        ASSERT_NE(root, nullptr) << file.path();
        for (engine::ui::Button* b : root->GetComponentsInChildren<engine::ui::Button>(true)) {
            ++buttons;
            EXPECT_NE(b->GetComponent<UIButtonAudio>(), nullptr)
                << file.path().filename() << " " << b->gameObject()->name();
        }
        // Each layout is removed at once, so that the scenes of earlier files do not pile up while
        // the directory is walked.
        engine::DestroyImmediate(root);
    }
    // Guards against an empty pass: with no layouts or no buttons found, the loop would check
    // nothing and still succeed.
    EXPECT_GT(buttons, 100);
}

TEST_F(SoundShortcuts, ALayoutButtonSoundsThroughThePointerHandlers) {
    engine::GameObject* root =
        engine::ui::LayoutFile::Build(std::string(TAVREL_SOURCE_DIR) + "/assets/ui/UI_Start.xml", nullptr);
    ASSERT_NE(root, nullptr);
    engine::Transform* exit = root->transform()->Find("Centre/btnExit");
    ASSERT_NE(exit, nullptr);
    // Here the Button's own interactable is changed, not a field of the sound component, so the
    // component has to follow the button it sits beside.
    exit->gameObject()->GetComponent<engine::ui::Button>()->interactable = false;
    engine::ui::PointerEventData data;
    // What the event system calls on the object under the pointer.
    for (auto* h : engine::ui::FindHandlers<engine::ui::IPointerEnterHandler>(exit->gameObject()))
        h->OnPointerEnter(data);
    for (auto* h : engine::ui::FindHandlers<engine::ui::IPointerClickHandler>(exit->gameObject()))
        h->OnPointerClick(data);
    engine::Engine::RunFrames(3);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"Audio_UI_Click"}))
        << "a greyed button is silent to a hover";
    engine::Engine::RunFrames(60);
    exit->gameObject()->GetComponent<engine::ui::Button>()->interactable = true;
    for (auto* h : engine::ui::FindHandlers<engine::ui::IPointerEnterHandler>(exit->gameObject()))
        h->OnPointerEnter(data);
    engine::Engine::RunFrames(3);
    EXPECT_EQ(Playing(), (std::vector<std::string>{"Audio_UI_Move"}));
}

TEST_F(SoundShortcuts, EveryShortcutHasItsClip) {
    engine::LogCapture log;
    for (auto play : {&AudioGloble::PlayGold, &AudioGloble::PlayViewClose, &AudioGloble::PlayBtnEnter,
                      &AudioGloble::PlayBtnClick, &AudioGloble::PlayWeaponRepair,
                      &AudioGloble::PlayWeaponReplace, &AudioGloble::PlayBtnAddOrDel})
        play();
    engine::Engine::RunFrames(3);
    // The seven shortcuts are called within one frame and must each get a player of their own; a
    // shared player would bring the count below 7.
    EXPECT_EQ(Playing().size(), 7u);
    EXPECT_FALSE(log.Contains("Can`t find audio"));
}

TEST_F(SoundShortcuts, TheSceneAudioManagerReusesAndRecoversSources) {
    AudioManager::InitManager("AudioManager");
    AudioManager* m = AudioManager::Instance();
    ASSERT_TRUE(m);
    m->PlayAudio("UI-Wrong", false, true, "Audio/");
    engine::AudioSource* first = m->playingAudioSources.at("UI-Wrong").get();
    m->PlayAudio("UI-Wrong", false, true, "Audio/");
    EXPECT_EQ(m->playingAudioSources.at("UI-Wrong").get(), first);  // recovered, then reused
    EXPECT_TRUE(first->isPlaying());
    engine::Engine::RunFrames(30);  // the clip is 0.25 s; idle 0.1 s later
    EXPECT_TRUE(m->playingAudioSources.empty());
    // One idle source after two plays shows that the second play took the first source back
    // instead of creating another.
    EXPECT_EQ(m->idleAudioSources.size(), 1u);
    engine::LogCapture log;
    m->PlayAudio("NoSuchSound", false, false, "Audio/");
    EXPECT_TRUE(log.Contains("Can`t find audio. Name:NoSuchSound"));
    EXPECT_EQ(m->FindAudioClip("", "Audio/"), nullptr);
}

}  // namespace
