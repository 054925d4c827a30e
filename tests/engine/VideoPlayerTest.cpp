// Movies: frames decoded as they fall due, the end event (once, or at each loop), pause, and broken
// or missing files that report an error and then the end.
#include "engine/video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace {

using engine::Engine;

class VideoPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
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

}  // namespace
