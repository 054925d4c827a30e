// The movie list player: one finish call after the last movie, Stop cutting the list short, a
// finished or empty list completing at once, a broken or missing file logged and skipped.
#include "presentation/MyVideoPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::Engine;

// Plays short movie files from a temporary content folder through a real video player, and counts
// how often the finish callback runs. The tests let frames pass at sixty a second and compare that
// with a movie of one second, so the frame counts decide which movie should be showing. The
// callback and the component refer to the fixture and its folder, so the engine is reset before
// either goes away.
class MyVideoPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        // Kept before it is replaced: the content root is global, and TearDown puts it back for
        // the tests that follow.
        previousContent = engine::Paths::ContentRoot();
        const fs::path movies = dir.path() / "streaming" / "Movie";
        fs::create_directories(movies);
        // The lists give bare file names, so the files have to lie in the folder where the player
        // looks them up. No missing.mp4 is copied, and one test relies on that.
        for (const char* name : {"tiny.mp4", "broken.mp4"})
            fs::copy_file(fs::path(TAVREL_FIXTURES_DIR) / "video" / name, movies / name);
        engine::Paths::SetContentRoot(dir.path().string());
    }
    void TearDown() override {
        // The engine goes first, so no player is still using a movie or the callback when the root
        // changes and the folder is removed.
        Engine::Reset();
        engine::Paths::SetContentRoot(previousContent);
    }
    // The video player is put on the same object but never handed over; MyVideoPlayer has to find
    // it there. The list is set before any frame runs.
    MyVideoPlayer* Player(std::vector<std::string> names) {
        engine::GameObject* go = engine::GameObject::Create("Movies");
        video = go->AddComponent<engine::VideoPlayer>();
        auto* player = go->AddComponent<MyVideoPlayer>();
        player->VideoNames = std::move(names);
        return player;
    }
    // Captures the fixture, so the function must not be called after the test object is gone.
    std::function<void()> Count() {
        return [this] { ++finished; };
    }

    TempDir dir{"myvideoplayer"};
    std::string previousContent;
    engine::VideoPlayer* video = nullptr;
    int finished = 0;
};

TEST_F(MyVideoPlayerTest, TwoMoviesFinishOnceAfterTheSecondAndAFinishedListCompletesAtOnce) {
    MyVideoPlayer* player = Player({"tiny.mp4", "tiny.mp4"});
    player->Play(Count());
    // 75 frames are 1.25 seconds, a quarter of a second into the second movie. The index already
    // reads 2 by then because it moves on as a movie starts, so it names the next entry, not the
    // current one.
    Engine::RunFrames(75);  // the first movie (one second) is over, the second is playing
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(player->nowPlayIndex, 2);
    EXPECT_TRUE(video->isPlaying());
    Engine::RunFrames(75);
    EXPECT_EQ(finished, 1);
    Engine::RunFrames(30);
    EXPECT_EQ(finished, 1);
    // The index is already at the end of the list, so the callback comes from inside Play, without
    // a frame in between.
    player->Play(Count());
    EXPECT_EQ(finished, 2);
}

TEST_F(MyVideoPlayerTest, AClipAssetPlaysItsFileAndNoClipCountsAsEnded) {
    MyVideoPlayer* player = Player({});
    Engine::RunFrames(1);
    auto clip = std::make_shared<engine::VideoClip>(
        engine::VideoClip{"tiny", (dir.path() / "streaming" / "Movie" / "tiny.mp4").string()});
    player->Play(Count());  // nothing listed: done at once
    EXPECT_EQ(finished, 1);
    // A clip given directly plays from its own path and does not need the list, which is empty
    // here.
    player->PlayerVideo(clip);
    Engine::RunFrames(10);
    EXPECT_TRUE(video->isPlaying());
    EXPECT_EQ(video->source(), clip->path);
    Engine::RunFrames(75);
    EXPECT_FALSE(video->isPlaying());
    EXPECT_EQ(video->clip, nullptr) << "the end of a movie clears the clip";
    // Opened only now, so it holds just the lines written by the call with no clip, which has to
    // count as an end and not as an error.
    engine::LogCapture log;
    player->PlayerVideo(std::shared_ptr<const engine::VideoClip>());
    EXPECT_FALSE(video->isPlaying());
    EXPECT_FALSE(log.Contains("[Error]"));
}

TEST_F(MyVideoPlayerTest, TheFramesShowOnTheRawImageBesideIt) {
    MyVideoPlayer* player = Player({"tiny.mp4"});
    auto* screen = player->gameObject()->AddComponent<engine::ui::RawImage>();
    // Black at first, so the red value of 1 at the end shows that the player lit the image up when
    // it gave it a picture.
    screen->color = {0, 0, 0, 1};
    player->screen = screen;
    Engine::RunFrames(1);
    EXPECT_EQ(screen->picture, nullptr);
    player->Play(Count());
    Engine::RunFrames(10);
    ASSERT_NE(screen->picture, nullptr);
    EXPECT_EQ(screen->picture, video->texture());
    EXPECT_EQ(screen->color.r, 1);
}

TEST_F(MyVideoPlayerTest, StopDuringTheFirstMovieFinishesAtOnceAndTheSecondNeverStarts) {
    MyVideoPlayer* player = Player({"tiny.mp4", "tiny.mp4"});
    player->Play(Count());
    Engine::RunFrames(20);
    // Twenty frames are a third of a second, so the first movie is still running and the callback
    // can only come from Stop.
    player->Stop();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(video->isPlaying());
    // 2.5 seconds would cover both movies, so a second one starting, or a late end of the first,
    // would show in the count or the index.
    Engine::RunFrames(150);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(player->nowPlayIndex, 1);
    // The callback was used up by the first Stop, so another one has nothing to report.
    player->Stop();
    EXPECT_EQ(finished, 1);
}

TEST_F(MyVideoPlayerTest, AnEmptyListCompletesAtOnce) {
    MyVideoPlayer* player = Player({});
    // No frame is run, so completion has to happen within the call itself.
    player->Play(Count());
    EXPECT_EQ(finished, 1);
}

TEST_F(MyVideoPlayerTest, BrokenAndMissingFilesAreLoggedAndTheListGoesOn) {
    std::vector<std::string> lines;
    // The listener writes into a local list by reference, so it is removed before the list goes
    // out of scope.
    const int sink =
        engine::Log::AddListener([&](engine::LogType, std::string_view line) { lines.emplace_back(line); });
    MyVideoPlayer* player = Player({"broken.mp4", "missing.mp4", "tiny.mp4"});
    player->Play(Count());
    // Ten frames are enough to get past both bad files. The index of 3 shows that each used up its
    // place in the list and the good movie has started.
    Engine::RunFrames(10);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(player->nowPlayIndex, 3);
    EXPECT_TRUE(video->isPlaying());
    Engine::RunFrames(90);
    EXPECT_EQ(finished, 1);
    engine::Log::RemoveListener(sink);
    int errors = 0;
    // Adds one for each line that names the player, whatever its type. Two means one line for the
    // broken file and one for the missing file.
    for (const std::string& line : lines)
        errors += line.find("MyVideoPlayer") != std::string::npos;
    EXPECT_EQ(errors, 2);
}

}  // namespace
