// The mixer file and the sound output: gains through the group tree, broken mixer files, and the
// null mixer when there is no sound device to hear.
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/App.h"

namespace {

TEST(AudioMixer, GroupsMultiplyTheirParentsGainsAndBrokenFilesAreRefused) {
    auto mixer = engine::AudioMixer::FromJson(
        R"({"groups": [{"path": "Master", "parameter": "MasterVolume"},
                       {"path": "Master/Sound", "parameter": "SoundVolume", "volume": -6},
                       {"path": "Other", "parameter": "OtherVolume"}]})",
        "test");
    ASSERT_TRUE(mixer);
    ASSERT_EQ(mixer->FindMatchingGroups("Master").size(), 2u);
    engine::AudioMixerGroup* sound = mixer->FindMatchingGroups("Master/Sound").at(0);
    EXPECT_EQ(sound->name(), "Sound");
    EXPECT_NEAR(sound->Gain(), 0.501f, 0.001f);
    EXPECT_TRUE(mixer->SetFloat("MasterVolume", -20));
    EXPECT_NEAR(sound->Gain(), 0.0501f, 0.0001f);
    EXPECT_TRUE(mixer->SetFloat("MasterVolume", -80));
    EXPECT_EQ(sound->Gain(), 0);
    EXPECT_FALSE(mixer->SetFloat("NoSuchVolume", 0));
    float dB = 1;
    EXPECT_FALSE(mixer->GetFloat("NoSuchVolume", dB));
    EXPECT_EQ(dB, 1);

    engine::LogCapture log;
    EXPECT_FALSE(engine::AudioMixer::FromJson("{not json", "broken.json"));
    EXPECT_FALSE(engine::AudioMixer::FromJson(R"({"groups": [{"path": "Master/Music"}]})", "orphan.json"));
    EXPECT_FALSE(engine::AudioMixer::FromJson(R"({"groups": [{"volume": 0}]})", "nameless.json"));
    EXPECT_EQ(log.Count("broken.json"), 1);
    EXPECT_EQ(log.Count("orphan.json"), 1);
    EXPECT_EQ(log.Count("nameless.json"), 1);
}

TEST(AudioDevice, NoSoundCardMeansTheNullMixer) {
    // The tests run on SDL's dummy drivers: a window without a display, sound without a card.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::App app({false, 1, ""});
    ASSERT_TRUE(app.Start());
    EXPECT_TRUE(engine::AudioDevice::isNull());
    EXPECT_EQ(app.Run(), 0);
}

}  // namespace
