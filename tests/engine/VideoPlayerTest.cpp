// Movies: frames decoded as they fall due, the end event (once, or at each loop), pause, broken
// or missing files that report an error and then the end, the sound track's samples, and FFmpeg
// opened at run time: without its libraries a movie is skipped as a missing file is.
#include "engine/video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/MediaProbe.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/FfmpegLibrary.h"
#include "engine/render/Sprite.h"

namespace {

using engine::Engine;

class VideoPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override {
        Engine::Reset();
        engine::SetFfmpegLibraryNames(engine::DefaultFfmpegLibraryNames());
    }
    engine::VideoPlayer* Player(const std::string& file) {
        auto* v = engine::GameObject::Create("Movie")->AddComponent<engine::VideoPlayer>();
        v->url = std::string(TAVREL_FIXTURES_DIR) + "/video/" + file;
        v->loopPointReached = [this](engine::VideoPlayer&) { events.push_back("end"); };
        v->errorReceived = [this](engine::VideoPlayer&, const std::string&) { events.push_back("error"); };
        return v;
    }
    std::vector<std::string> events;
};

TEST_F(VideoPlayerTest, PlaysItsFramesAsTheyFallDueAndEndsOnce) {
    engine::VideoPlayer* v = Player("tiny.mp4");
    v->Play();
    ASSERT_TRUE(v->isPrepared());
    EXPECT_EQ(v->width(), 64);
    EXPECT_EQ(v->height(), 48);
    EXPECT_NEAR(v->length(), 1.0, 0.05);
    Engine::RunFrames(30);  // half a second: about five of its ten frames
    EXPECT_GE(v->frameCount(), 4);
    EXPECT_LE(v->frameCount(), 6);
    ASSERT_TRUE(v->texture());
    EXPECT_EQ(v->texture()->width(), 64);
    v->Pause();
    const auto held = v->frameCount();
    Engine::RunFrames(60);
    EXPECT_EQ(v->frameCount(), held);
    EXPECT_TRUE(events.empty());
    v->Play();
    Engine::RunFrames(60);
    EXPECT_EQ(events, (std::vector<std::string>{"end"}));
    EXPECT_FALSE(v->isPlaying());
    v->SetDirectAudioVolume(0, 0.4f);
    EXPECT_FLOAT_EQ(v->GetDirectAudioVolume(0), 0.4f);
}

TEST_F(VideoPlayerTest, ALoopingMovieReachesItsLoopPointEachTime) {
    engine::VideoPlayer* v = Player("tiny.mp4");
    v->isLooping = true;
    v->Play();
    Engine::RunFrames(150);  // two and a half seconds
    EXPECT_EQ(events, (std::vector<std::string>{"end", "end"}));
    EXPECT_TRUE(v->isPlaying());
}

TEST_F(VideoPlayerTest, BrokenAndMissingMoviesReportAnErrorThenTheEnd) {
    for (const char* file : {"broken.mp4", "no-such-movie.mp4"}) {
        engine::LogCapture log;
        events.clear();
        engine::VideoPlayer* v = Player(file);
        v->Play();
        Engine::RunFrames(3);
        EXPECT_EQ(events, (std::vector<std::string>{"error", "end"})) << file;
        EXPECT_EQ(log.Count(file), 1) << file;
        EXPECT_FALSE(v->isPlaying());
    }
}

// tiny_sound.mp4 holds a second of a 440 Hz tone (22,050 Hz mono, AAC) beside the test pattern.
TEST_F(VideoPlayerTest, TheSoundTrackIsDecodedAtTheDevicesRateAndChannels) {
    const std::string dir = std::string(TAVREL_FIXTURES_DIR) + "/video/";
    struct Case {
        const char* file;
        int rate, channels;
        std::size_t samples;  // 0: nothing decoded
    };
    const Case cases[] = {
        {"tiny_sound.mp4", 44100, 2, 2 * 44100},
        {"tiny_sound.mp4", 8000, 1, 8000},
        {"tiny_sound.mp4", 44100, 3, 0},
        {"tiny.mp4", 44100, 2, 0},
        {"broken.mp4", 44100, 2, 0},
        {"no-such-movie.mp4", 44100, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.rate) + "/" + std::to_string(c.channels));
        const std::vector<std::int16_t> s =
            engine::VideoPlayer::DecodeSound(dir + c.file, c.rate, c.channels);
        if (c.samples == 0) {
            EXPECT_TRUE(s.empty());
            continue;
        }
        // The encoder's priming and padding add a few hundredths of a second.
        EXPECT_GE(s.size(), c.samples);
        EXPECT_LE(s.size(), c.samples * 11 / 10);
        int loudest = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            loudest = std::max(loudest, std::abs(static_cast<int>(s[i])));
            if (c.channels == 2 && i % 2 == 1) {
                ASSERT_EQ(s[i], s[i - 1]) << i;  // a mono track on both sides
            }
        }
        EXPECT_GT(loudest, 2000);  // the tone peaks at an eighth of full scale
    }
}

TEST_F(VideoPlayerTest, AMovieWithSoundPlaysSilentlyWithoutADevice) {
    engine::LogCapture log;
    engine::VideoPlayer* v = Player("tiny_sound.mp4");
    v->Play();
    Engine::RunFrames(90);
    EXPECT_EQ(events, (std::vector<std::string>{"end"}));
    EXPECT_FALSE(log.Contains("[Error]"));
}

TEST_F(VideoPlayerTest, WithoutFfmpegAMovieIsSkippedWithOneLineAndPlaysOnceItLoads) {
    const std::string dir = std::string(TAVREL_FIXTURES_DIR) + "/video/";
    engine::FfmpegLibraryNames missing = engine::DefaultFfmpegLibraryNames();
    missing.codec = "libavcodec-not-installed.so.0";
    engine::SetFfmpegLibraryNames(missing);
    {
        engine::LogCapture log;
        for (int movie = 0; movie < 2; ++movie) {
            events.clear();
            engine::VideoPlayer* v = Player("tiny.mp4");
            v->Play();
            EXPECT_FALSE(v->isPrepared());
            Engine::RunFrames(3);
            EXPECT_EQ(events, (std::vector<std::string>{"error", "end"})) << movie;
            EXPECT_FALSE(v->isPlaying());
            EXPECT_FALSE(v->texture());
        }
        EXPECT_TRUE(engine::VideoPlayer::DecodeSound(dir + "tiny_sound.mp4", 44100, 2).empty());
        EXPECT_FALSE(engine::ProbeMedia(dir + "tiny_sound.mp4"));
        // The loader tries once and says why; each movie then reports itself.
        EXPECT_EQ(log.Count("[Error] FFmpeg could not be loaded, movies are skipped: "), 1);
        EXPECT_EQ(log.Count("libavcodec-not-installed.so.0"), 1);
        EXPECT_EQ(log.Count("tiny.mp4: no FFmpeg to play it"), 2);
    }
    engine::SetFfmpegLibraryNames(engine::DefaultFfmpegLibraryNames());
    events.clear();
    engine::VideoPlayer* v = Player("tiny.mp4");
    v->Play();
    ASSERT_TRUE(v->isPrepared());
    Engine::RunFrames(90);
    EXPECT_GE(v->frameCount(), 9);
    EXPECT_EQ(events, (std::vector<std::string>{"end"}));
    ASSERT_TRUE(engine::ProbeMedia(dir + "tiny_sound.mp4"));
    EXPECT_TRUE(engine::ProbeMedia(dir + "tiny_sound.mp4")->hasAudio);
}

}  // namespace
