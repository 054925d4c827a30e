// The audio system over the null mixer: players from their pools with their clips, one-shots that
// end by real time at any game speed, loops that do not, clips that are missing, volumes in
// decibels, and level music (missing, unsafe and broken names keep what plays).
#include "framework/AudioSystem.h"
#include "framework/LevelMusicRecord.h"

#include <filesystem>

#include "engine/assets/Asset.h"
#include "engine/assets/ResourceStore.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "framework/StoreFixture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Builds a small content folder in a temp directory, catalogs for the mixer, one clip and two
// player pools, and an AudioSystem wired to them. Tests ask audio_ for sounds or music, step the
// engine by frames and then look at the player, the pool and the log.
class AudioSystemTest : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        const fs::path assets = fs::path(TAVREL_SOURCE_DIR) / "assets";
        const fs::path audio = fs::path(TAVREL_FIXTURES_DIR) / "audio";
        fs::create_directories(root_.path() / "audio");
        fs::create_directories(root_.path() / "config");
        fs::create_directories(root_.path() / "streaming/BGM");
        fs::copy_file(audio / "one_second.wav", root_.path() / "audio/one_second.wav");
        fs::copy_file(audio / "broken.mp3", root_.path() / "streaming/BGM/Broken.mp3");
        fs::copy_file(assets / "streaming/BGM/Battle01.mp3", root_.path() / "streaming/BGM/Battle01.mp3");
        fs::copy_file(assets / "config/AudioMixer.json", root_.path() / "config/AudioMixer.json");
        // The same playable track lies outside streaming/BGM, so when "../../audio/secret" is
        // refused it is for its path and not because no file is there.
        fs::copy_file(assets / "streaming/BGM/Battle01.mp3", root_.path() / "audio/secret.mp3");
        // Catalog targets such as "audio/one_second.wav" are relative, so the content root has to
        // point at the temp folder before anything is loaded from them.
        engine::Paths::SetContentRoot(root_.path().string());
        engine::CatalogEntry mixer = Entry("AudioMixer", "");
        mixer.kind = engine::CatalogEntry::Kind::Text;
        mixer.target = "config/AudioMixer.json";
        engine::Catalog::Add("Addressables", mixer);
        engine::CatalogEntry one = Entry("One", "Fight");
        one.kind = engine::CatalogEntry::Kind::Audio;
        one.target = "audio/one_second.wav";
        engine::Catalog::Add("AudioClipStoreSO", one);
        for (const char* pool : {"AudioPlayer_Music", "AudioPlayer_Sound"}) {
            // pool is captured by value because the factory runs long after this loop has ended;
            // the literal it points to lives as long as the program.
            engine::Templates::Register(pool, [pool](engine::Transform* parent) {
                engine::GameObject* go = engine::GameObject::Create(pool, parent);
                go->AddComponent<AudioPlayer>();
                return go;
            });
        }
        engine::CatalogEntry music = Entry("Music", "Fight");
        // The target is the name of a template registered above, from which the pool makes its
        // players.
        music.target = "AudioPlayer_Music";
        engine::CatalogEntry sound = Entry("Sound", "Fight", 1);
        sound.target = "AudioPlayer_Sound";
        engine::Catalog::Add("AudioPlayerStoreSO", music);
        engine::Catalog::Add("AudioPlayerStoreSO", sound);

        engine::GameObject* go = engine::GameObject::Create("AudioSystem");
        audio_ = go->AddComponent<AudioSystem>();
        audio_->Clips = engine::GameObject::Create("Clips", go->transform())->AddComponent<AudioClipSystem>();
        auto clips = std::make_shared<AudioClipStoreSO>();
        clips->LoadCatalog("AudioClipStoreSO");
        audio_->Clips->SetStore(clips);
        audio_->Players =
            engine::GameObject::Create("Players", go->transform())->AddComponent<AudioPlayerSytem>();
        auto players = std::make_shared<AudioPlayerStoreSO>();
        players->LoadCatalog("AudioPlayerStoreSO");
        audio_->Players->SetStore(players);
        // The clips and players have their stores by now. The mixer arrives some frames after Run,
        // so the engine is stepped until it is there; a test that asked for a mixer group earlier
        // could get none.
        audio_->Run();
        engine::Engine::RunUntil([&] { return audio_->Players->Mixer() != nullptr; }, 10);
        ILevelMusicRecord::Install(&record_);
    }
    void TearDown() override {
        // record_ is a member of this fixture, so it must be uninstalled before the fixture is
        // destroyed or the global pointer would dangle.
        ILevelMusicRecord::Uninstall(&record_);
        // The time scale is global, and a failed ASSERT in the game speed test would otherwise
        // leave 2 or 3 for the tests that follow.
        engine::Time::setTimeScale(1);
        StoreFixture::TearDown();
    }
    // Drives the task with Finish and gives its player. A task that faulted or did not complete
    // gives nullptr, the same as a sound without a clip, so tests that need the player assert it
    // first.
    AudioPlayer* Get(engine::Task<AudioPlayer*> task) {
        Finish(task);
        return task.IsCompleted() && !task.IsFaulted() ? task.Result() : nullptr;
    }
    // Players waiting in the named pool, not those in use. -1 means the pool does not exist, which
    // keeps it apart from an empty pool's 0.
    int Idle(const char* pool) {
        AudioPlayerPool* p = audio_->Players->Store()->GetAsset(pool);
        return p ? static_cast<int>(p->Store().size()) : -1;
    }
    TempDir root_{"audio-system"};
    AudioSystem* audio_ = nullptr;
    std::string recorded_;
    // Stands in for the real record of the level's music: it writes the name through the pointer
    // it was given, so tests read it from recorded_.
    struct Record final : ILevelMusicRecord {
        std::string* into;
        explicit Record(std::string* to) : into(to) {}
        void RememberLevelBgm(const std::string& name) override { *into = name; }
    } record_{&recorded_};
};

TEST_F(AudioSystemTest, TheMixerGroupsAndVolumesInDecibels) {
    ASSERT_TRUE(audio_->MasterMixer());
    EXPECT_EQ(audio_->MasterMixer()->path(), "Master");
    EXPECT_EQ(audio_->MusicMixer()->path(), "Master/Music");
    EXPECT_EQ(audio_->SoundMixer()->path(), "Master/Sound");
    audio_->SetMusicVolume(0.25f);
    // The two points checked, 0.25 at -60 dB and 1 at 0 dB, lie on a straight line over 80 dB. As
    // a gain, -60 dB is 10^(-60/20) = 0.001.
    EXPECT_FLOAT_EQ(audio_->Players->GetMusicVolume(), -60);
    EXPECT_FLOAT_EQ(audio_->GetMusicVolume(), 0.25f);
    EXPECT_NEAR(audio_->MusicMixer()->Gain(), 0.001f, 1e-6);
    audio_->SetMasterVolume(0);
    // The comparison is exact: volume 0 must mean silence, not the 0.0001 that -80 dB would give.
    EXPECT_EQ(audio_->SoundMixer()->Gain(), 0);  // the master silences its children
    EXPECT_FLOAT_EQ(audio_->GetMasterVolume(), 0);
    audio_->SetSoundVolume(1);
    EXPECT_FLOAT_EQ(audio_->Players->GetSoundVolume(), 0);
}

TEST_F(AudioSystemTest, ANegativeDelayGivesThePlayerUnstarted) {
    // With a delay below zero the player comes with its clip and mixer group set but is not
    // running, so starting it is left to the caller.
    AudioPlayer* p = Get(audio_->Sound("One", false, -1));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->IsHaveClip());
    EXPECT_FALSE(p->isRuning);
    EXPECT_FALSE(p->_Source->isPlaying());
    EXPECT_EQ(p->_Source->outputAudioMixerGroup, audio_->SoundMixer());
    // The clip lasts one second; the 0.2 on top is the margin before a one-shot goes back to its
    // pool.
    EXPECT_FLOAT_EQ(p->PlayTime(), 1.2f);
}

TEST_F(AudioSystemTest, AOneShotIsBackInItsPoolByRealTimeAtAnyGameSpeed) {
    for (float scale : {1.0f, 2.0f, 3.0f}) {
        // Frames are 1/60 s of real time. At scale 3 the 54 frames below are 2.7 s of game time,
        // well past the 1.2 s play time, so a timer that followed game time would cut the sound
        // off and fail here.
        engine::Time::setTimeScale(scale);
        AudioPlayer* p = Get(audio_->Sound("One", false, 0));
        ASSERT_TRUE(p);
        engine::Engine::Step();
        ASSERT_TRUE(p->isRuning) << scale;
        // Counted after the player has left the pool, so its return shows as exactly one more.
        const int idle = Idle("Sound");
        engine::Engine::RunFrames(54);  // 0.9 s of real time: still heard whole
        EXPECT_TRUE(p->isRuning) << scale;
        // With the first Step this makes 73 frames, about 1.217 s, just past the 1.2 s limit.
        engine::Engine::RunFrames(18);  // 1.2 s
        EXPECT_FALSE(p->IsHaveClip()) << scale;
        EXPECT_EQ(Idle("Sound"), idle + 1) << scale;
        p->Stop();  // back in the pool: nothing, and it is not queued twice
        EXPECT_EQ(Idle("Sound"), idle + 1) << scale;
    }
}

TEST_F(AudioSystemTest, ALoopPlaysUntilStoppedAndPauseHolds) {
    AudioPlayer* p = Get(audio_->Sound("One", true, 0));
    ASSERT_TRUE(p);
    // Five seconds, more than four times the play time after which a one-shot would have been
    // returned.
    engine::Engine::RunFrames(300);
    EXPECT_TRUE(p->isRuning);
    EXPECT_TRUE(p->_Source->isPlaying());
    p->Pause();
    EXPECT_FALSE(p->_Source->isPlaying());
    p->Resume();
    EXPECT_TRUE(p->_Source->isPlaying());
    p->Stop();
    EXPECT_FALSE(p->IsHaveClip());
}

TEST_F(AudioSystemTest, AMissingClipGivesThePlayerBackAndWarnsWithTheKey) {
    engine::LogCapture log;
    AudioPlayer* first = Get(audio_->Sound("One", false, -1));  // the pool's instance
    ASSERT_TRUE(first);
    // Puts one idle player in the pool. If the failed request below took it and did not give it
    // back, the count would fall from 1 to 0.
    first->Stop();
    const int idle = Idle("Sound");
    ASSERT_EQ(idle, 1);
    EXPECT_EQ(Get(audio_->Sound("NoSuchSound", false, 0)), nullptr);
    EXPECT_EQ(Idle("Sound"), idle);
    EXPECT_EQ(log.Count("Can`t find audio. Name:NoSuchSound"), 1);
    // The empty marching name of a unit without a marching sound is quiet.
    log.Clear();
    EXPECT_EQ(Get(audio_->Sound("", true, 0)), nullptr);
    EXPECT_EQ(Idle("Sound"), idle);
    EXPECT_FALSE(log.Contains("Can`t find audio"));
}

TEST_F(AudioSystemTest, LevelMusicPlaysAndBadNamesKeepIt) {
    audio_->BGMAsync("Battle01");
    // BGMAsync is not awaited, so the engine runs until the music player exists and has started.
    engine::Engine::RunUntil([&] { return audio_->BGMPlayer && audio_->BGMPlayer->isRuning; }, 10);
    ASSERT_TRUE(audio_->BGMPlayer);
    AudioPlayer* playing = audio_->BGMPlayer.get();
    EXPECT_TRUE(playing->_Source->loop);
    EXPECT_EQ(playing->_Source->outputAudioMixerGroup, audio_->MusicMixer());
    EXPECT_GT(playing->_Source->clip->length(), 5);
    EXPECT_EQ(recorded_, "Battle01");
    engine::LogCapture log;
    // One name has no file, two climb out of the folder with either kind of slash, one names a
    // subfolder, and Broken has a file that cannot be opened as audio. All must end in the same
    // message and leave the music alone.
    for (const char* bad :
         {"NoSuchTrack", "../../audio/secret", "..\\audio\\secret", "sub/Battle01", "Broken"}) {
        audio_->BGMAsync(bad);
        engine::Engine::RunFrames(3);
        EXPECT_EQ(log.Count(std::string("Not find bgm audio clip. Name:") + bad), 1) << bad;
        EXPECT_EQ(audio_->BGMPlayer.get(), playing) << bad;
        EXPECT_TRUE(playing->_Source->isPlaying()) << bad;
        // A name is remembered only once its track plays, so a bad one must not replace the last
        // good one.
        EXPECT_EQ(recorded_, "Battle01") << bad;
    }
    audio_->BGMStop();
    EXPECT_FALSE(audio_->BGMPlayer);
    EXPECT_FALSE(playing->IsHaveClip());
    audio_->BGMStop();  // none playing: nothing
}

TEST_F(AudioSystemTest, SourceSettersRefuseWhatIsMissing) {
    engine::AudioSource* source = engine::GameObject::Create("s")->AddComponent<engine::AudioSource>();
    // The path leaves off ".wav"; the extension is found on opening.
    auto clip = engine::OpenAudioClip("one", (root_.path() / "audio/one_second").string());
    // The setters answer false for a null source, clip or mixer group and true when the value was
    // set, so callers need no null checks of their own.
    EXPECT_FALSE(AudioUtils::Set_Clip(nullptr, clip.get()));
    EXPECT_FALSE(AudioUtils::Set_Clip(source, nullptr));
    EXPECT_FALSE(AudioUtils::Set_Mixer(source, nullptr));
    EXPECT_FALSE(AudioUtils::Set_Volume(nullptr, 0.5f));
    EXPECT_TRUE(AudioUtils::Set_Clip(source, clip.get()));
    EXPECT_TRUE(AudioUtils::Set_Mixer(source, audio_->SoundMixer()));
    EXPECT_TRUE(AudioUtils::Set_Volume(source, 0.5f));
    EXPECT_TRUE(AudioUtils::Set_Loop(source, true));
    EXPECT_TRUE(AudioUtils::Set_3D(source, 1));
    EXPECT_TRUE(AudioUtils::Set_Awake(source, false));
    EXPECT_TRUE(AudioUtils::Set_Enable(source, false));
    EXPECT_EQ(source->clip.get(), clip.get());
    EXPECT_EQ(source->outputAudioMixerGroup, audio_->SoundMixer());
    EXPECT_TRUE(source->loop);
    EXPECT_FALSE(source->enabled());
}

TEST_F(AudioSystemTest, ClipsKnowTheirLengthAndBrokenFilesWarnOnce) {
    engine::LogCapture log;
    auto clip = engine::OpenAudioClip("one", (root_.path() / "audio/one_second").string());
    // The length is read through the pointer next, so a null clip has to end the test here.
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 1.0f, 0.01f);
    EXPECT_FALSE(engine::OpenAudioClip("broken", (root_.path() / "streaming/BGM/Broken.mp3").string()));
    EXPECT_EQ(log.Count("Broken.mp3"), 1);
}

}  // namespace
