// The title screen and the settings screen's audio page over it, as a headless run of the game draws
// them after its scripted clicks, compared pixel for pixel with their recorded pictures. Glyphs depend
// on the face, so the test names the font the pictures were drawn with and skips when fontconfig finds
// another one. TAVREL_UPDATE_GOLDEN=1 writes the pictures instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/image/RgbImage.h"
#include "engine/platform/Font.h"
#include "engine/platform/ImageFile.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "framework/RunReset.h"
#include "game/TavrelMain.h"
#include "support/ImageRead.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const char* kGoldenFont = "wqy-microhei.ttc";

struct GoldenCase {
    const char* name;
    const char* script;  // under the fixtures folder
    const char* golden;
};

class MenuGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(MenuGoldenTest, DrawsAsRecorded) {
    const GoldenCase& c = GetParam();
    const std::string font = fs::path(engine::FindCjkFont().path).filename().string();
    if (font != kGoldenFont)
        GTEST_SKIP() << "the golden pictures were drawn with " << kGoldenFont
                     << "; this machine's CJK font is " << (font.empty() ? "none" : font);
    TempDir tmp("menu_golden");
    const std::string shot = tmp.File("shot.png");
    const std::string script = std::string(TAVREL_FIXTURES_DIR) + "/" + c.script;
    const std::string user = tmp.File("user");
    std::vector<std::string> args = {"tavrel", "--headless", "--user-dir", user,           "--frames",
                                     "400",    "--input",    script,       "--screenshot", shot};
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    RunReset::ResetForNewRun();
    engine::Screen::Reset();
    ASSERT_EQ(TavrelMain(static_cast<int>(argv.size()), argv.data()), 0);
    engine::PlayerPrefs::Open("");
    const engine::RgbImage frame = testsupport::ReadImageRGB(shot);
    const std::string golden = std::string(TAVREL_FIXTURES_DIR) + "/" + c.golden;
    if (const char* update = std::getenv("TAVREL_UPDATE_GOLDEN"); update && update[0] == '1') {
        ASSERT_TRUE(engine::SavePng(golden, frame));
        GTEST_SKIP() << "wrote " << golden;
    }
    const engine::RgbImage expected = testsupport::ReadImageRGB(golden);
    ASSERT_EQ(expected.width, frame.width);
    ASSERT_EQ(expected.height, frame.height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < frame.pixels.size(); ++i)
        differing += frame.pixels[i] != expected.pixels[i];
    EXPECT_EQ(differing, 0u) << c.name << " drawn with " << font;
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuGoldenTest,
                         ::testing::Values(GoldenCase{"Title", "title/close_notes.txt", "title/golden.png"},
                                           GoldenCase{"SettingsAudio", "menus/settings_audio.txt",
                                                      "menus/golden.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
