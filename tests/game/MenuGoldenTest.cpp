// The title screen and the settings screen's audio page over it, as a headless run of the game draws
// them after its scripted clicks, compared pixel for pixel with their recorded pictures. Glyphs depend
// on the face, so the test names the font the pictures were drawn with and skips when fontconfig finds
// another one. TAVREL_UPDATE_GOLDEN=1 writes the pictures instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/image/RgbImage.h"
#include "engine/platform/PlayerPrefs.h"
#include "support/Golden.h"
#include "support/ImageRead.h"
#include "support/TavrelRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct GoldenCase {
    const char* name;
    const char* script;  // under the fixtures folder
    const char* golden;
};

class MenuGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(MenuGoldenTest, DrawsAsRecorded) {
    const GoldenCase& c = GetParam();
    if (const std::string skip = testsupport::GoldenFontSkipReason("the golden pictures were drawn");
        !skip.empty())
        GTEST_SKIP() << skip;
    TempDir tmp("menu_golden");
    const std::string shot = tmp.File("shot.png");
    const std::string script = std::string(TAVREL_FIXTURES_DIR) + "/" + c.script;
    const std::string user = tmp.File("user");
    ASSERT_EQ(testsupport::RunTavrel({"--headless", "--user-dir", user, "--frames", "400", "--input", script,
                                      "--screenshot", shot}),
              0);
    engine::PlayerPrefs::Open("");
    const engine::RgbImage frame = testsupport::ReadImageRGB(shot);
    const std::string golden = std::string(TAVREL_FIXTURES_DIR) + "/" + c.golden;
    if (testsupport::CompareWithGolden(frame, golden))
        GTEST_SKIP() << "wrote " << golden;
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuGoldenTest,
                         ::testing::Values(GoldenCase{"Title", "title/close_notes.txt", "title/golden.png"},
                                           GoldenCase{"SettingsAudio", "menus/settings_audio.txt",
                                                      "menus/golden.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
