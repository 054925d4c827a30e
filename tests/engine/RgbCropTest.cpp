/*
 * Checks cropping of RGB images and the refusal of malformed JPEG and PNG data. All inputs are
 * built in memory, so no image files are needed. A refused crop or decode gives a result that
 * tests as false.
 */
#include "engine/image/RgbImage.h"
#include "engine/platform/ImageFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

TEST(RgbCrop, TakesTheRectangleFromTheTopLeftAndRefusesWhatLiesOutside) {
    // 4 x 3 picture whose red channel holds the pixel's index.
    engine::RgbImage image{4, 3, {}};
    for (int i = 0; i < 12; ++i)
        image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(i), 0, 0});

    auto part = engine::Crop(image, 1, 1, 2, 2);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width, 2);
    EXPECT_EQ(part->height, 2);
    std::vector<int> reds;
    for (std::size_t p = 0; p < part->pixels.size(); p += 3)
        reds.push_back(part->pixels[p]);
    // Red is y * 4 + x, so the crop at (1, 1) starts with 1 * 4 + 1 = 5, and its second row starts
    // one picture width later, at 9.
    EXPECT_EQ(reds, (std::vector<int>{5, 6, 9, 10}));
    EXPECT_TRUE(engine::Crop(image, 0, 0, 4, 3));

    struct Bad {
        int x, y, w, h;
    };
    // In turn: starts left of the picture, ends at column 5 of 4, ends at row 4 of 3, and has no
    // width.
    for (const Bad b : {Bad{-1, 0, 2, 2}, Bad{3, 0, 2, 1}, Bad{0, 2, 1, 2}, Bad{0, 0, 0, 1}})
        EXPECT_FALSE(engine::Crop(image, b.x, b.y, b.w, b.h))
            << b.x << "," << b.y << " " << b.w << "x" << b.h;
}

TEST(RgbDecode, RefusesAJpegHuffmanTableWithMoreCodesThanItHolds) {
    // Start of image, then a table whose 16 counts claim 16 x 255 codes, then its symbols.
    std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xC4, 0x10, 0x13, 0x00};
    jpeg.insert(jpeg.end(), 16, 0xFF);
    jpeg.insert(jpeg.end(), 4080, 0x01);
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    EXPECT_FALSE(engine::DecodeImage(jpeg));
}

TEST(RgbDecode, RefusesAPngWhoseChunkIsLongerThanTheFile) {
    const engine::RgbImage image{6, 4, std::vector<std::uint8_t>(6 * 4 * 3, 90)};
    std::vector<std::uint8_t> png = engine::EncodePng(image);
    // The untouched bytes must decode first, so that the refusal below can only come from the
    // changed length.
    ASSERT_TRUE(engine::DecodeImage(png));
    // The data chunk's length (the 4 bytes before its type) claims 2 GiB.
    const std::string_view type = "IDAT";
    auto at = std::search(png.begin(), png.end(), type.begin(), type.end());
    ASSERT_NE(at, png.end());
    // PNG lengths are big-endian, so this is the highest byte: 0x7F makes the length at least
    // 0x7F000000, far beyond the few bytes that follow.
    at[-4] = 0x7F;
    EXPECT_FALSE(engine::DecodeImage(png));
}
