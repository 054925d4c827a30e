/*
 * Compares a drawn frame with its recorded PNG, or rewrites that PNG when the environment asks for
 * it. Differences are reported through gtest's non-fatal EXPECT macros, so the calling test
 * carries on after a mismatch. The font name is looked up both for the skip reason and for the
 * mismatch message, since a different face changes the glyph pixels.
 */
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Font.h"
#include "engine/platform/ImageFile.h"
#include "support/ImageRead.h"

namespace testsupport {

std::string CjkFontName() {
    return std::filesystem::path(engine::FindCjkFont().path).filename().string();
}

std::string GoldenFontSkipReason(const std::string& recorded) {
    const std::string font = CjkFontName();
    if (font == kGoldenFont)
        return "";
    return recorded + " with " + kGoldenFont + "; this machine's CJK font is " +
           (font.empty() ? "none" : font);
}

bool UpdatingGolden() {
    const char* update = std::getenv("TAVREL_UPDATE_GOLDEN");
    // Just the first character counts: "1" and "10" both switch writing on, "true" does not.
    return update && update[0] == '1';
}

bool CompareWithGolden(const engine::RgbImage& frame, const std::string& recorded) {
    if (UpdatingGolden()) {
        const std::filesystem::path folder = std::filesystem::path(recorded).parent_path();
        if (!folder.empty())
            std::filesystem::create_directories(folder);
        EXPECT_TRUE(engine::SavePng(recorded, frame)) << recorded;
        return true;
    }
    const engine::RgbImage expected = ReadImageRGB(recorded);
    EXPECT_EQ(expected.width, frame.width) << recorded;
    EXPECT_EQ(expected.height, frame.height) << recorded;
    // Leaving here keeps the loop below from indexing past the end of a smaller expected picture.
    if (expected.width != frame.width || expected.height != frame.height)
        return false;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < frame.pixels.size(); ++i)
        differing += frame.pixels[i] != expected.pixels[i];
    EXPECT_EQ(differing, 0u) << recorded << " drawn with " << CjkFontName();
    return false;
}

}  // namespace testsupport
