/*
 * Tests the static loaders of WWWLoader on files in a temporary folder and in the audio fixtures
 * folder. Text and bytes come back as optionals, so a failure is an empty optional plus log lines,
 * while sounds and pictures go to a callback that receives null on failure. The results are
 * checked right after the call with no frames run between, so the callbacks have to run before the
 * loader returns.
 */
#include "framework/WWWLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include "engine/assets/Asset.h"

#include "engine/assets/Addressables.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "support/TempDir.h"

TEST(WWWLoader, ReadsLocalFilesByPath) {
    TempDir dir("wwwloader");
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("a.xml"), "<a>关</a>"));
    EXPECT_EQ(WWWLoader::Load(dir.File("a.xml")).value_or(""), "<a>关</a>");
    auto bytes = WWWLoader::LoadBytes(dir.File("a.xml"));
    ASSERT_TRUE(bytes.has_value());
    // The tags take 3 and 4 bytes and the one Chinese character takes 3 in UTF-8, which makes 10:
    // nothing is converted or appended.
    EXPECT_EQ(bytes->size(), 10u);
    // An empty file is an empty text, not a failure.
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("empty"), ""));
    EXPECT_EQ(WWWLoader::Load(dir.File("empty")).value_or("x"), "");
}

TEST(WWWLoader, UnreadableFilesLogAndGiveNothing) {
    TempDir dir("wwwloader_missing");
    const std::string missing = dir.File("missing.bytes");
    // The second path is the folder itself, which exists but cannot be read as a file.
    for (const std::string& path : {missing, dir.path().string()}) {
        engine::LogCapture log;
        EXPECT_FALSE(WWWLoader::Load(path).has_value()) << path;
        EXPECT_FALSE(WWWLoader::LoadBytes(path).has_value()) << path;
        EXPECT_TRUE(log.Contains("Load file error: " + path));
        EXPECT_TRUE(log.Contains("Load bytes error: " + path));
        EXPECT_EQ(log.Lines().size(), 4u);
    }
}

TEST(WWWLoader, StreamedSoundsAndPicturesCompleteWithTheAssetOrNone) {
    const std::string audio = std::string(TAVREL_FIXTURES_DIR) + "/audio/";
    std::shared_ptr<engine::AudioClip> clip;
    WWWLoader::LoadAudio(audio + "one_second.wav", [&](auto c) { clip = c; });
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 1.0f, 0.01f);
    engine::LogCapture log;
    bool called = false;
    // The last entry is the fixtures folder. The flag is needed because the null check inside the
    // callback would also pass if no callback ran.
    for (const std::string& bad : {audio + "broken.mp3", audio + "missing.mp3", audio}) {
        WWWLoader::LoadAudio(bad, [&](auto c) {
            called = true;
            EXPECT_FALSE(c) << bad;
        });
    }
    EXPECT_TRUE(called);
    // Counted before the picture load below, whose own error line also contains this file name.
    EXPECT_EQ(log.Count("broken.mp3"), 1);
    EXPECT_EQ(log.Count("Load audio error: " + audio + "missing.mp3"), 1);
    std::shared_ptr<engine::Picture> picture;
    WWWLoader::LoadTexture(audio + "broken.mp3", [&](auto p) { picture = p; });
    EXPECT_FALSE(picture);
    EXPECT_EQ(log.Count("Picture cannot decode " + audio + "broken.mp3"), 1);
}
